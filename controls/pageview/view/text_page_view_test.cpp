/*
 * Runs the text page view in a window of the headless backend with one sample record, and checks
 * the window's pixels, the clipboard, the commands and the message boxes. Before each test the
 * fixture hands the view its window, menu and lens and loads the record. Expected pixels come from
 * an earlier capture or from a second picture that renders the same record with the same settings.
 * Where a menu may open, its answer is queued before the button-up call, because the menu runs its
 * own loop inside that call.
 */
#include "controls/pageview/view/text_page_view.h"

#include "controls/pageview/view/page_view_messages.h"
#include "controls/pageview/view/view_test_support.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_test_support.h"
#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "common/registry_settings.h"
#include "platform/clipboard/clipboard.h"
#include "platform/msgbox/message_box.h"
#include "platform/text/utf_conversion.h"

#include <gtest/gtest.h>

namespace {

using namespace view_test;
using plat::testing::PumpPending;

constexpr int kWidth = kViewWidth;
constexpr int kHeight = kViewHeight;

class TextPageViewTest : public PageViewTest<CTextPageView> {
protected:
    // The base SetUp calls this once the window exists, and clears the clipboard and the recorded
    // message boxes afterwards. The fallback popup is null, so a menu that opens came from the
    // menu object.
    void ShowPage() override
    {
        // The edit menu as the control holds it: in the menu object.
        m_menuObject.SetMenu(m_menu, 0);
        ASSERT_TRUE(m_view.Setup(m_window.m_hWnd, &m_menuObject, nullptr, &m_lens));
        ASSERT_TRUE(m_view.LoadText(m_record.data(), m_record.size()));
    }

    // The centre of the main-text cell.
    plat::Point Centre(int row, int column) const
    {
        // The result is dereferenced directly, so row and column have to name a main-text cell the
        // grid has.
        const plat::Rect cell = *m_view.Parser().Grid().CellRect(row, column, CellKind::Main);
        return { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
    }
    plat::Rect Cell(int row, int column) const
    {
        return *m_view.Parser().Grid().CellRect(row, column, CellKind::Main);
    }

    bool ShowsHighlight()
    {
        // Searches the whole client and relies on an unselected page having no pixel in the
        // highlight text colour.
        const plat::Bitmap shot = Shot(m_window.m_hWnd);
        return CountColour(shot, { 0, 0, kWidth, kHeight }, m_settings.HighlightText()) > 0;
    }

    const std::vector<uint8_t> m_record = page_test::SampleTextPage();
    // The view is given a pointer to this object, which is destroyed before the base fixture's
    // members; TearDown has destroyed the window by then.
    CBitmapPopupMenu m_menuObject; // holds m_menu
};

TEST_F(TextPageViewTest, DrawsTheFittedPageAndLoadsTheSameRecordAgain)
{
    const plat::Bitmap first = Shot(m_window.m_hWnd);
    // What the picture alone renders for the client is what the window shows.
    CTextPagePicture picture(m_settings);
    // No reference DC is given here, while the view passes its window's; the comparison expects
    // the same pixels from both.
    ASSERT_TRUE(picture.Setup({ 0, 0, kWidth, kHeight }, nullptr));
    ASSERT_TRUE(picture.LoadText(m_record.data(), m_record.size()));
    const plat::Bitmap& fitted = picture.FittedSurface()->GetCurrentBitmap();
    EXPECT_TRUE(SamePixels(first, { 0, 0, kWidth, kHeight }, fitted, { 0, 0 }));

    const std::vector<uint8_t> before = m_record;
    ASSERT_TRUE(m_view.LoadText(m_record.data(), m_record.size()));
    EXPECT_EQ(m_record, before);
    EXPECT_TRUE(m_view.HasPage());
    // LoadText asks for no repaint, so the test does, and the second shot shows the newly loaded
    // picture instead of old pixels.
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_TRUE(SamePixels(Shot(m_window.m_hWnd), { 0, 0, kWidth, kHeight }, first, { 0, 0 }));
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(TextPageViewTest, ARecordThatDoesNotLoadShowsThePageDataMessageAndKeepsThePicture)
{
    const plat::Bitmap before = Shot(m_window.m_hWnd);
    std::vector<uint8_t> broken = m_record;
    // The first half stays intact, so the reader can refuse the record only by noticing that the
    // rest is missing.
    broken.resize(broken.size() / 2);
    struct Case {
        const char* name;
        std::function<bool()> load;
    } cases[] = {
        { "refused record", [&] { return m_view.LoadText(broken.data(), broken.size()); } },
        { "no record", [&] { return m_view.LoadText(nullptr, 0); } },
        { "did not decode", [&] {
             m_view.ShowPageDataError();
             return false;
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that exactly one box can be demanded of each.
        plat::ClearRecordedMessageBoxes();
        EXPECT_FALSE(c.load());
        const std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, plat::MessageBoxKind::Platform);
        EXPECT_EQ(boxes[0].owner, m_window.m_hWnd);
        EXPECT_EQ(boxes[0].text, u"葉面數據錯誤");
        EXPECT_EQ(boxes[0].caption, u"Qvrolis原文及全文檢索版");
        EXPECT_EQ(boxes[0].flags, plat::MB_OK);
        // Without a forced paint the capture could show old pixels even if the picture had been
        // lost.
        plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
        EXPECT_TRUE(SamePixels(Shot(m_window.m_hWnd), { 0, 0, kWidth, kHeight }, before, { 0, 0 }));
    }
}

class TextSelectionTest : public TextPageViewTest {
};

TEST_F(TextSelectionTest, ADragThatSelectsOpensTheMenuAndCopyPlacesUtf16Text)
{
    // Column 0 holds 天地玄黃宇宙洪荒日月 from row 0; column 9 holds text
    // only in rows 2 to 5.
    const struct {
        const char* name;
        plat::Point from;
        plat::Point to;
        bool menu;
        std::u16string copied;
    } cases[] = {
        { "click without movement", Centre(1, 0), Centre(1, 0), false, u"" },
        { "down one column", Centre(0, 0), Centre(2, 0), true, u"天地玄" },
        { "up the column", Centre(6, 0), Centre(4, 0), true, u"宇宙洪" },
        { "across two columns", Centre(8, 0), Centre(3, 1), true, u"日月盈昃" },
        { "empty part of a column", Centre(10, 9), Centre(15, 9), false, u"" },
    };
    // The copied text follows the page, not the drag: from row 6 up to row 4 of column 0 it is
    // still 宇宙洪. Across columns, rows 8 and 9 of column 0 give 日月 and column 1 down to row 3 adds
    // 盈昃.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyTheClipboard();
        // The choice is a position in the menu, not a command: SelAll is 0, UnSel 1, Copy 2 and
        // OpenWordPad 3. When no menu shows, the queued answer finds none and seen.shown stays
        // false.
        const MenuSeen seen = Drag(c.from, c.to, 2); // Copy
        EXPECT_EQ(seen.shown, c.menu);
        EXPECT_EQ(m_window.menusShown > 0, c.menu);
        m_window.menusShown = 0;
        if (c.menu) {
            // The menu opens at the release point.
            plat::Point screen = c.to;
            plat::ClientToScreen(m_window.m_hWnd, &screen);
            // seen.rect is the first item's rectangle, not the menu's; the 4 pixels leave room for
            // the menu's border.
            EXPECT_GE(seen.rect.left, screen.x);
            EXPECT_LE(seen.rect.left, screen.x + 4);
            EXPECT_GE(seen.rect.top, screen.y);
            EXPECT_LE(seen.rect.top, screen.y + 4);
            EXPECT_EQ(m_window.commands.back(), kCopy);
            EXPECT_EQ(ClipboardText(), c.copied);
        } else {
            EXPECT_FALSE(m_view.Parser().Chars().AnySelected());
            // nullopt means that no text was placed at all; an empty string would mean that the
            // copy had run.
            EXPECT_EQ(ClipboardText(), std::nullopt);
            EXPECT_FALSE(ShowsHighlight());
        }
    }
}

TEST_F(TextSelectionTest, TheMenuOpensInsideTheClientForAReleaseOutsideIt)
{
    // The release at (-60, 380) is outside the 400 x 300 client and is held at (0, 299). Choice -1
    // closes the menu with Esc, so the selection is still there for the last check.
    const MenuSeen seen = Drag(Centre(0, 0), { -60, kHeight + 80 }, -1);
    ASSERT_TRUE(seen.shown);
    plat::Point held { 0, kHeight - 1 };
    plat::ClientToScreen(m_window.m_hWnd, &held);
    EXPECT_GE(seen.rect.left, held.x);
    EXPECT_LE(seen.rect.left, held.x + 4);
    EXPECT_TRUE(m_view.Parser().Chars().AnySelected());
}

TEST_F(TextSelectionTest, TheHighlightStaysThroughRepaintsAndGoesWithTheSelection)
{
    // The middle one of the three cells dragged over, so it is selected wherever in the end cells
    // the drag begins and stops.
    const plat::Rect selected = Cell(1, 0);
    auto highlighted = [&] {
        const plat::Bitmap shot = Shot(m_window.m_hWnd);
        return CountColour(shot, selected, m_settings.HighlightText()) > 0;
    };
    struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        { "leaving action 1", [&] { m_view.SetAction(0); } },
        { "the UnSel command", [&] { m_view.Unselect(); } },
        { "a click", [&] {
             // The press alone clears the selection; the release on the same point then counts as
             // a click and opens no menu.
             m_view.OnButtonDown(Centre(5, 3));
             m_view.OnButtonUp(Centre(5, 3));
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drag sets action 1 itself, which the first case has left and which Unselect needs in
        // order to do anything.
        ASSERT_TRUE(Drag(Centre(0, 0), Centre(2, 0), -1).shown);
        EXPECT_TRUE(highlighted());
        // A repaint (the menu closing, another window moving) keeps it.
        plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
        EXPECT_TRUE(highlighted());
        c.end();
        EXPECT_FALSE(m_view.Parser().Chars().AnySelected());
        EXPECT_FALSE(highlighted());
        EXPECT_FALSE(ShowsHighlight());
    }
}

TEST_F(TextSelectionTest, SelectAllCopiesTheWholePageInAnyAction)
{
    // SelectAll and Copy do not look at the action, so each of these values has to give the same
    // text.
    for (int action : { 0, 1, 2, 3, 4 }) {
        SCOPED_TRACE(action);
        EmptyTheClipboard();
        m_view.SetAction(action);
        m_view.SelectAll();
        const std::optional<std::u16string> text = ClipboardText();
        ASSERT_TRUE(text);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(text->rfind(u"天地玄黃宇宙洪荒日月盈昃", 0), 0u);
        EXPECT_NE(text->find(u"（"), std::u16string::npos);
        EXPECT_EQ(*text, m_view.Parser().Chars().SelectedText());
        // Every character and one pair of brackets around the small text.
        EXPECT_EQ(text->size(), m_view.Parser().Chars().Items().size() + 2);
        // Unselect works only in action 1. Coming from another action the switch alone clears
        // nothing, since SetAction drops the selection on leaving action 1.
        m_view.SetAction(1);
        m_view.Unselect();
    }
}

TEST_F(TextSelectionTest, CopyWithoutASelectionLeavesTheClipboardAlone)
{
    ASSERT_TRUE(plat::OpenClipboard(nullptr));
    plat::EmptyClipboard();
    plat::SetClipboardText(u"kept");
    plat::CloseClipboard();
    m_view.SetAction(1);
    // With no selected text the copy returns before it opens the clipboard, so the text placed
    // above survives.
    m_view.Copy();
    EXPECT_EQ(ClipboardText(), u"kept");
}

TEST_F(TextSelectionTest, OpenWordPadHandsTheCopiedTextToTheEditorSet)
{
    const std::filesystem::path script = WriteEditorScript(m_root.Path());

    // Without a setting: the copy is made, the user is told, nothing starts.
    ASSERT_TRUE(Drag(Centre(0, 0), Centre(2, 0), 3).shown);
    EXPECT_EQ(m_window.commands.back(), kOpenWordPad);
    EXPECT_EQ(ClipboardText(), u"天地玄");
    const std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNoEditorText);
    EXPECT_EQ(boxes[0].owner, m_window.m_hWnd);
    // The script creates this file when it runs, so its absence shows that no editor reported.
    EXPECT_FALSE(std::filesystem::exists(script.string() + ".arguments"));

    ASSERT_EQ(WriteEditorPath(script.c_str()), 1);
    plat::ClearRecordedMessageBoxes();
    ASSERT_TRUE(Drag(Centre(8, 0), Centre(3, 1), 3).shown);
    // The script copies the file it was given before it renames its report into place, so once the
    // report exists the .received file can be read too.
    const std::optional<std::vector<std::string>> arguments = EditorArguments(script);
    ASSERT_TRUE(arguments);
    // The first line is the argument count and the second the path. The system root's path has a
    // space in it, so a path that was split there would give a count above 1.
    ASSERT_EQ(arguments->size(), 2u);
    EXPECT_EQ((*arguments)[0], "1");
    EXPECT_EQ(std::filesystem::path((*arguments)[1]).parent_path(), plat::TempFolder());
    EXPECT_EQ(FileBytes(script.string() + ".received"), plat::Utf16ToUtf8(u"日月盈昃"));
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(TextPageViewTest, TheMagnifiedViewScrollsBetweenZeroAndTwiceTheClient)
{
    // Passing false renders nothing anew; LoadText has already made the magnified rendering that
    // this mode shows.
    m_view.SetDisplayMode(1, false);
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    PumpPending();
    CTextPagePicture expected(m_settings);
    ASSERT_TRUE(expected.Setup({ 0, 0, kWidth, kHeight }, nullptr));
    ASSERT_TRUE(expected.LoadText(m_record.data(), m_record.size()));
    std::unique_ptr<plat::DC> reference = plat::DC::CreateCompatibleDC(nullptr);
    reference->SelectObject(plat::CreateBitmap(kWidth, kHeight, 1, 32, nullptr));

    const struct {
        plat::Point point;
        plat::UINT keys;
        plat::Point scroll;
    } moves[] = {
        { { 200, 150 }, plat::MK_LBUTTON, { 0, 0 } },        // the grab
        { { 100, 100 }, plat::MK_LBUTTON, { 100, 50 } },     // left and up scrolls right and down
        { { -2000, -2000 }, plat::MK_LBUTTON, { 800, 600 } }, // held at twice the client
        { { -1990, -1995 }, plat::MK_LBUTTON, { 790, 595 } },
        { { 5000, 5000 }, plat::MK_LBUTTON, { 0, 0 } },       // right and down back to 0
        { { 5005, 5003 }, 0, { 0, 0 } },                      // released: no grab
        { { 4000, 4000 }, plat::MK_LBUTTON, { 0, 0 } },       // a new grab
        { { 3999, 3990 }, plat::MK_LBUTTON, { 1, 10 } },
        { { 4000, 3990 }, plat::MK_LBUTTON, { 0, 10 } }, // 0 on one axis is taken
        { { 4000, 4100 }, plat::MK_LBUTTON, { 0, 0 } },
    };
    // Each held move scrolls by the last point less the new one, clamped on each axis. From (100,
    // 100) to (-2000, -2000) the sum would be (2200, 2150), held at (800, 600): three times the
    // 400 x 300 client less one client. The next move counts from the last point, so 10 and 5
    // pixels back give (790, 595).
    for (const auto& move : moves) {
        SCOPED_TRACE(std::to_string(move.point.x) + "," + std::to_string(move.point.y));
        // A move without the button lets go of the page, so the next held move only grabs.
        // Otherwise the jump from 5000 to 4000 would scroll to the limit.
        m_view.OnMouseMove(move.point, move.keys);
        EXPECT_EQ(m_view.ScrollPosition(), move.scroll);
        // The window shows the magnified page at the position, at once.
        const plat::Bitmap shown = plat::CaptureWindow(m_window.m_hWnd);
        // Drawn at the table's position, not the view's, so pixels from a wrong part of the page
        // fail even when ScrollPosition answers correctly.
        expected.Draw(*reference, { 0, 0, kWidth, kHeight }, 1, move.scroll);
        ASSERT_TRUE(SamePixels(shown, { 0, 0, kWidth, kHeight }, reference->GetCurrentBitmap(), { 0, 0 }));
    }
    // A repaint shows the same part; a new page starts at 0.
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_TRUE(SamePixels(Shot(m_window.m_hWnd), { 0, 0, kWidth, kHeight }, reference->GetCurrentBitmap(), { 0, 0 }));
    // The last held point was (4000, 4100), so this move scrolls far from 0 and gives LoadText a
    // position to reset.
    m_view.OnMouseMove({ 100, 100 }, plat::MK_LBUTTON);
    EXPECT_NE(m_view.ScrollPosition(), (plat::Point { 0, 0 }));
    ASSERT_TRUE(m_view.LoadText(m_record.data(), m_record.size()));
    EXPECT_EQ(m_view.ScrollPosition(), (plat::Point { 0, 0 }));
}

TEST_F(TextPageViewTest, InTheMagnifiedViewADragScrollsAndSelectsNothing)
{
    m_view.SetAction(1);
    m_view.SetDisplayMode(1, true);
    MenuSeen seen;
    // Queued although no menu is expected: seen.shown would turn true if the release opened one.
    AnswerMenu(*m_env.screen, m_window.m_hWnd, m_menu, -1, &seen);
    m_view.OnButtonDown({ 300, 200 });
    m_view.OnMouseMove({ 300, 200 }, plat::MK_LBUTTON);
    // The first move only grabs at (300, 200); this one scrolls by 300 - 100 = 200 and 200 - 100 =
    // 100.
    m_view.OnMouseMove({ 100, 100 }, plat::MK_LBUTTON);
    m_view.OnButtonUp({ 100, 100 });
    PumpPending();
    EXPECT_FALSE(seen.shown);
    EXPECT_FALSE(m_view.Parser().Chars().AnySelected());
    EXPECT_EQ(m_view.ScrollPosition(), (plat::Point { 200, 100 }));
}

TEST_F(TextPageViewTest, ADoubleClickHidesAndShowsTheLens)
{
    const plat::Point first { 100, 100 };
    const plat::Point second { 150, 120 };
    const plat::Point third { 250, 200 };
    m_view.SetAction(2);
    EXPECT_TRUE(m_view.LensShown());
    m_view.OnMouseMove(first, 0); // the lens's first point: nothing drawn yet
    EXPECT_EQ(LensFramePixels(first), 0);
    m_view.OnMouseMove(second, 0);
    // The frame ring of the lens picture, 16 x 16 less the 12 x 12 glass.
    EXPECT_EQ(LensFramePixels(second), 16 * 16 - 12 * 12);

    EXPECT_TRUE(DoubleClick(second));
    EXPECT_FALSE(m_view.LensShown());
    EXPECT_EQ(LensFramePixels(second), 0);
    m_view.OnMouseMove(third, 0); // a hidden lens only moves
    EXPECT_EQ(LensFramePixels(third), 0);

    // Showing the lens answers false because the view draws it itself; only hiding needs the
    // window to paint over it.
    EXPECT_FALSE(DoubleClick(third));
    EXPECT_TRUE(m_view.LensShown());
    EXPECT_EQ(LensFramePixels(third), 16 * 16 - 12 * 12);
    // A repaint draws it again where it was last.
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_EQ(LensFramePixels(third), 16 * 16 - 12 * 12);

    // Outside action 2 a double click does nothing.
    m_view.SetAction(0);
    // Paints the page without the lens first, so a frame found below could come only from the
    // double click.
    plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
    EXPECT_FALSE(DoubleClick(third));
    EXPECT_EQ(LensFramePixels(third), 0);
}

TEST_F(TextPageViewTest, AMouseDragThroughTheWindowCopiesTheSelection)
{
    m_view.SetAction(1);
    plat::Point from = Centre(0, 0);
    plat::Point to = Centre(2, 0);
    // The scripted drag takes screen points. Unlike Drag, which calls the view directly, it goes
    // through the window's mouse messages.
    plat::ClientToScreen(m_window.m_hWnd, &from);
    plat::ClientToScreen(m_window.m_hWnd, &to);
    m_env.screen->Enqueue(plat::ui_step::Drag(from, to));
    MenuSeen seen;
    // Queued behind the drag, so its turn comes when the release has opened the menu.
    AnswerMenu(*m_env.screen, m_window.m_hWnd, m_menu, 2, &seen);
    // The limit of 100 rounds makes a stalled script fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 100 && !m_env.screen->ScriptDone(); ++i)
        PumpPending();
    PumpPending();
    EXPECT_TRUE(seen.shown);
    // Comparing the whole list also rules out a second command from the same choice.
    EXPECT_EQ(m_window.commands, (std::vector<plat::UINT> { kCopy }));
    EXPECT_EQ(ClipboardText(), u"天地玄");
}

} // namespace
