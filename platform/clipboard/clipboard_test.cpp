/*
 * Exercises the clipboard through its public functions, with small in-memory backends playing the
 * part of other programs. The clipboard state is one object shared by the tests, so the fixture
 * empties it before each one. Tests that register a backend or change the active code page put
 * that back themselves at their end, as the fixture does not.
 */
#include "platform/clipboard/clipboard.h"

#include "platform/text/code_page.h"
#include "platform/text/code_page_conversion.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

HWND Window(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening must succeed here, which also shows that no earlier test left the clipboard
        // open. Emptying then removes whatever that test stored, and clears the owner, since the
        // opener is null.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    // Closes a session that a failed ASSERT left open. After a test that closed its own, this just
    // returns false, which is ignored.
    void TearDown() override { CloseClipboard(); }
};

TEST_F(ClipboardTest, UnicodeTextWithASurrogatePairComesBackWhole)
{
    // U+20000 lies outside the basic plane and takes two UTF-16 units, D840 DC00, so a copy that
    // lost or changed either half would not compare equal.
    std::u16string text = u"甲乙（丙丁）戊 \U00020000 end";
    ASSERT_TRUE(OpenClipboard(Window(1)));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardText(text));
    ASSERT_TRUE(CloseClipboard());
    // The owner outlasts the session: closing does not clear it, and the second open below does
    // not replace it, because nothing empties the clipboard there.
    EXPECT_EQ(GetClipboardOwner(), Window(1));

    ASSERT_TRUE(OpenClipboard(Window(2)));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(GetClipboardText(), text);
    CloseClipboard();
}

TEST_F(ClipboardTest, ABitmapComesBackWithItsPixels)
{
    Bitmap b = CreateBitmap(6, 4, 1, 32, nullptr);
    // In a 6 by 4 bitmap, (5, 3) is the last pixel of the last row, so a wrong size or row layout
    // is likely to show.
    b.Surface()->SetValue(5, 3, 0x123456);
    ASSERT_TRUE(OpenClipboard(Window(1)));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardBitmap(b));
    // A refused null bitmap must not disturb the one just stored, which is read back below.
    EXPECT_FALSE(SetClipboardBitmap(Bitmap()));
    CloseClipboard();
    b = Bitmap(); // the clipboard keeps it alive

    ASSERT_TRUE(OpenClipboard(nullptr));
    Bitmap back = GetClipboardBitmap();
    ASSERT_TRUE(back);
    EXPECT_EQ(back.GetSize(), (Size { 6, 4 }));
    EXPECT_EQ(back.Surface()->GetValue(5, 3), 0x123456u);
    EXPECT_FALSE(GetClipboardText());
    // Emptying drops it.
    EmptyClipboard();
    EXPECT_FALSE(GetClipboardBitmap());
    CloseClipboard();
}

TEST_F(ClipboardTest, ASecondOpenFailsWhileTheFirstIsHeld)
{
    ASSERT_TRUE(OpenClipboard(Window(1)));
    EXPECT_FALSE(OpenClipboard(Window(2)));
    // The window makes no difference: even the one that holds the clipboard cannot open it again.
    EXPECT_FALSE(OpenClipboard(Window(1)));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(Window(2)));
    CloseClipboard();

    // Nothing is read or written while it is closed.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(SetClipboardText(u"x"));
    EXPECT_FALSE(GetClipboardText());
}

TEST_F(ClipboardTest, NarrowAndUnicodeTextStandInForEachOtherInTheActiveCodePage)
{
    int saved = ActiveCodePage();
    // The byte strings below are Big5, so the conversions need code page 950 to be active.
    SetActiveCodePage(950);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardNarrowText(CF_OEMTEXT, "\xA4\xA4\xA4\xE5")); // 中文 in Big5
    // CF_BITMAP is not a narrow format. The call fails and leaves the stored bytes alone, as the
    // next line shows.
    EXPECT_FALSE(SetClipboardNarrowText(CF_BITMAP, "x"));
    EXPECT_EQ(GetClipboardText(), u"中文");
    // Without this the narrow bytes set above would still be held and returned as they are, and
    // the conversion from Unicode would go untested.
    EmptyClipboard();
    SetClipboardText(u"中文");
    EXPECT_EQ(GetClipboardNarrowText(CF_TEXT), "\xA4\xA4\xA4\xE5");
    CloseClipboard();
    SetActiveCodePage(saved);
}

// Another program's clipboard, as a backend sees it.
struct OutsideClipboard : ClipboardBackend {
    std::optional<std::u16string> text;
    Bitmap bitmap;
    // Counts the calls that reach the three External methods, so that a test can show that the
    // backend was not consulted.
    int asked = 0;
    void ClipboardChanged() override { }
    std::optional<std::u16string> ExternalText() override
    {
        ++asked;
        return text;
    }
    Bitmap ExternalBitmap() override
    {
        ++asked;
        return bitmap;
    }
    bool ExternalFormatAvailable(std::uint32_t format) override
    {
        ++asked;
        return format == CF_BITMAP ? bool(bitmap) : bool(text);
    }
};

TEST_F(ClipboardTest, WhatAnotherProgramHoldsIsReadOnlyWhileThisProcessHoldsNothing)
{
    int saved = ActiveCodePage();
    SetActiveCodePage(950);
    OutsideClipboard outside;
    outside.text = u"外來";
    outside.bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    SetClipboardBackend(&outside);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    // The clipboard itself refuses the unknown format. This backend would have said true, since it
    // treats anything but CF_BITMAP as text and has text.
    EXPECT_FALSE(IsClipboardFormatAvailable(99));
    EXPECT_EQ(GetClipboardText(), u"外來");
    EXPECT_EQ(GetClipboardNarrowText(CF_TEXT), Utf16ToActiveCodePage(u"外來"));
    EXPECT_EQ(GetClipboardBitmap(), outside.bitmap);
    CloseClipboard();

    // A bitmap of ours: the other program's text is not offered beside it.
    ASSERT_TRUE(OpenClipboard(Window(4)));
    EmptyClipboard();
    Bitmap ours = CreateBitmap(1, 1, 1, 32, nullptr);
    SetClipboardBitmap(ours);
    CloseClipboard();
    // The reads above have already raised the count to 6, so it starts afresh for the part that
    // expects none.
    outside.asked = 0;
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(GetClipboardText());
    EXPECT_FALSE(GetClipboardNarrowText(CF_TEXT));
    EXPECT_EQ(GetClipboardBitmap(), ours);
    CloseClipboard();
    EXPECT_EQ(outside.asked, 0);

    // The backend is a local object while the clipboard state lives on, so it has to be
    // unregistered before the test returns.
    SetClipboardBackend(nullptr);
    SetActiveCodePage(saved);
}

TEST_F(ClipboardTest, AnotherProgramTakingTheClipboardDropsOursUnlessWeAreWritingNow)
{
    int saved = ActiveCodePage();
    // Code page 936 covers the simplified characters stored below as narrow text.
    SetActiveCodePage(936);
    ASSERT_TRUE(OpenClipboard(Window(5)));
    EmptyClipboard();
    SetClipboardNarrowText(CF_TEXT, *Utf16ToActiveCodePage(u"简体"));
    SetClipboardBitmap(CreateBitmap(3, 1, 1, 32, nullptr));
    CloseClipboard();
    ClipboardContent held = ClipboardSnapshot();
    EXPECT_EQ(held.text, u"简体"); // narrow text handed out as Unicode
    ASSERT_TRUE(held.bitmap);
    EXPECT_EQ(held.bitmap.GetSize(), (Size { 3, 1 }));

    ClipboardTakenByOtherProgram();
    EXPECT_TRUE(ClipboardSnapshot().Empty());
    EXPECT_EQ(GetClipboardOwner(), nullptr);

    // While this process writes, its writing wins.
    ASSERT_TRUE(OpenClipboard(Window(6)));
    EmptyClipboard();
    SetClipboardText(u"mine");
    // The clipboard is open and changed, so this call returns early and keeps both the text and
    // the owner that EmptyClipboard set.
    ClipboardTakenByOtherProgram();
    CloseClipboard();
    EXPECT_EQ(ClipboardSnapshot().text, u"mine");
    EXPECT_EQ(GetClipboardOwner(), Window(6));
    SetActiveCodePage(saved);
}

TEST_F(ClipboardTest, ABackendHearsOfChangesAndSuppliesOutsideText)
{
    struct Recorder : ClipboardBackend {
        int changes = 0;
        void ClipboardChanged() override { ++changes; }
        std::optional<std::u16string> ExternalText() override { return u"from elsewhere"; }
    } backend;
    SetClipboardBackend(&backend);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardText(), u"from elsewhere");
    CloseClipboard();
    EXPECT_EQ(backend.changes, 0); // reading changes nothing
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardText(u"ours");
    CloseClipboard();
    // Emptying and setting text mark the same flag, so one session gives one notification, not
    // two.
    EXPECT_EQ(backend.changes, 1);
    OpenClipboard(nullptr);
    // The backend still offers its own text, but what this process holds comes first.
    EXPECT_EQ(GetClipboardText(), u"ours");
    CloseClipboard();
    SetClipboardBackend(nullptr);
}

} // namespace
} // namespace plat
