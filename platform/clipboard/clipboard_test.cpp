#include "platform/clipboard/clipboard.h"

#include "platform/text/code_page.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

HWND Window(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    void TearDown() override { CloseClipboard(); }
};

TEST_F(ClipboardTest, UnicodeTextWithASurrogatePairComesBackWhole)
{
    std::u16string text = u"甲乙（丙丁）戊 \U00020000 end";
    ASSERT_TRUE(OpenClipboard(Window(1)));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardText(text));
    ASSERT_TRUE(CloseClipboard());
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
    b.Surface()->SetValue(5, 3, 0x123456);
    ASSERT_TRUE(OpenClipboard(Window(1)));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardBitmap(b));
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
    SetActiveCodePage(950);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardNarrowText(CF_OEMTEXT, "\xA4\xA4\xA4\xE5")); // 中文 in Big5
    EXPECT_FALSE(SetClipboardNarrowText(CF_BITMAP, "x"));
    EXPECT_EQ(GetClipboardText(), u"中文");
    EmptyClipboard();
    SetClipboardText(u"中文");
    EXPECT_EQ(GetClipboardNarrowText(CF_TEXT), "\xA4\xA4\xA4\xE5");
    CloseClipboard();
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
    EXPECT_EQ(backend.changes, 1);
    OpenClipboard(nullptr);
    EXPECT_EQ(GetClipboardText(), u"ours");
    CloseClipboard();
    SetClipboardBackend(nullptr);
}

} // namespace
} // namespace plat
