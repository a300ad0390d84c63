// The mouse, the focus and the edit menu through the control's window: a
// drag selection in the select action opens the edit menu, whose commands
// reach the view of the page shown; the methods SelectAll and UnSelected;
// the lens by double clicks; the focus leaving drops the selection.
#include "controls/pageview/control/qvro_page.h"

#include "controls/pageview/control/page_control_test_support.h"
#include "controls/pageview/view/view_test_support.h"

#include "platform/clipboard/clipboard.h"
#include "platform/ui/message_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace page_control_test;
using namespace folioc;
using plat::testing::PumpPending;
using view_test::ClipboardBitmap;
using view_test::ClipboardText;
using view_test::EmptyTheClipboard;

class QvroPageInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = std::make_unique<HostedPage>(plat::Rect { 0, 0, 400, 300 });
        m_host->Put(kDispPattern, int32_t(4));
        auto record = std::make_unique<PageRecord>();
        record->pageNumber = 8;
        record->data = m_installation.Encipher(page_test::SampleTextPage(), 8);
        m_host->Load(*record, kTextPage);
        ASSERT_TRUE(m_host->Page().TextView().HasPage());
        PumpPending();
        EmptyTheClipboard();
    }
    void TearDown() override { m_host.reset(); }

    plat::Point Centre(int row, int column) const
    {
        const plat::Rect cell = *m_host->Page().TextView().Parser().Grid().CellRect(row, column, CellKind::Main);
        return { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
    }
    plat::Point OnScreen(plat::Point client) const
    {
        plat::ClientToScreen(m_host->Window(), &client);
        return client;
    }
    // A drag with the mouse over the window; the edit menu, when it shows,
    // gets `choice` (-1 closes it).
    view_test::MenuSeen Drag(plat::Point from, plat::Point to, int choice)
    {
        // Apart from the press before, so that it is no double click.
        m_ui.clock->Advance(2000);
        m_ui.screen->Enqueue(plat::ui_step::Drag(OnScreen(from), OnScreen(to)));
        view_test::MenuSeen seen;
        view_test::AnswerMenu(*m_ui.screen, m_host->Window(), m_host->Page().EditMenu(), choice, &seen);
        for (int i = 0; i < 100 && !m_ui.screen->ScriptDone(); ++i)
            PumpPending();
        PumpPending();
        return seen;
    }
    bool AnySelected() { return m_host->Page().TextView().Parser().Chars().AnySelected(); }

    plat::testing::UiTestEnvironment m_ui { 1024, 768 };
    TestInstallation m_installation;
    std::unique_ptr<HostedPage> m_host;
};

TEST_F(QvroPageInputTest, ADragInTheSelectActionOpensTheEditMenuWhoseCommandsReachTheView)
{
    // Outside the select action a drag selects nothing and opens no menu.
    view_test::MenuSeen seen = Drag(Centre(0, 0), Centre(2, 0), 2);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(ClipboardText(), std::nullopt);

    m_host->Put(kDispAction, int16_t(kActionSelect));
    seen = Drag(Centre(0, 0), Centre(2, 0), 2); // Copy
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(ClipboardText(), u"天地玄");
    EXPECT_TRUE(m_host->events.events.empty());

    // UnSel from the menu drops the selection.
    seen = Drag(Centre(4, 0), Centre(6, 0), 1);
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(AnySelected());

    // SelAll from the menu selects the whole page and copies it.
    EmptyTheClipboard();
    seen = Drag(Centre(4, 0), Centre(6, 0), 0);
    EXPECT_TRUE(seen.shown);
    const std::optional<std::u16string> all = ClipboardText();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->substr(0, 4), u"天地玄黃");
    EXPECT_NE(all->find(u"推位讓國"), std::u16string::npos);

    // A right click over a selection still opens nothing.
    view_test::MenuSeen right;
    view_test::AnswerMenu(*m_ui.screen, m_host->Window(), m_host->Page().EditMenu(), -1, &right);
    plat::testing::PushClick(OnScreen(Centre(5, 0)), plat::MouseButton::Right);
    PumpPending();
    EXPECT_FALSE(right.shown);
    EXPECT_TRUE(m_host->events.events.empty());
}

TEST_F(QvroPageInputTest, TheSelectionMethodsAndTheFocus)
{
    m_host->Put(kDispAction, int16_t(kActionSelect));
    m_host->Call(kDispSelectAll);
    EXPECT_TRUE(AnySelected());
    const std::optional<std::u16string> all = ClipboardText();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->substr(0, 4), u"天地玄黃");
    m_host->Call(kDispUnSelected);
    EXPECT_FALSE(AnySelected());

    // The menu's commands sent as the menu sends them.
    EmptyTheClipboard();
    plat::SendMessage(m_host->Window(), plat::WM_COMMAND, kCommandSelectAll, 0);
    EXPECT_TRUE(AnySelected());
    EXPECT_EQ(ClipboardText(), all);
    EmptyTheClipboard();
    plat::SendMessage(m_host->Window(), plat::WM_COMMAND, kCommandCopy, 0);
    EXPECT_EQ(ClipboardText(), all);
    plat::SendMessage(m_host->Window(), plat::WM_COMMAND, kCommandUnselect, 0);
    EXPECT_FALSE(AnySelected());

    // Losing the focus drops the selection.
    m_host->Call(kDispSelectAll);
    plat::SetFocus(m_host->Window());
    ASSERT_TRUE(AnySelected());
    plat::SetFocus(nullptr);
    EXPECT_FALSE(AnySelected());
}

TEST_F(QvroPageInputTest, TheLensShowsAndHidesByDoubleClicksInTheMagnifierAction)
{
    plat::SendMessage(m_host->Window(), plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON, plat::LParamFromPoint({ 100, 100 }));
    EXPECT_FALSE(m_host->Page().TextView().LensShown());
    m_host->Put(kDispAction, int16_t(kActionMagnifier));
    EXPECT_TRUE(m_host->Page().TextView().LensShown());
    plat::SendMessage(m_host->Window(), plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON, plat::LParamFromPoint({ 100, 100 }));
    EXPECT_FALSE(m_host->Page().TextView().LensShown());
    plat::SendMessage(m_host->Window(), plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON, plat::LParamFromPoint({ 100, 100 }));
    EXPECT_TRUE(m_host->Page().TextView().LensShown());
    // Leaving the action hides it with the action.
    m_host->Put(kDispAction, int16_t(kActionBrowse));
    EXPECT_EQ(m_host->Page().TextView().Action(), kActionBrowse);
    EXPECT_EQ(m_host->Page().ImageView().Action(), kActionBrowse);
}

TEST_F(QvroPageInputTest, OnAScannedPageSelectAllCopiesTheWholeWindow)
{
    PageRecord record;
    record.pageNumber = 2;
    record.data = view_test::ScannedPage(800, 600, { 100, 100, 300, 300 });
    m_host->Load(record, kImagePage);
    ASSERT_TRUE(m_host->Page().ImageView().HasImage());
    m_host->Put(kDispAction, int16_t(kActionSelect));
    // The copy is of the window as it shows.
    m_host->Capture();
    m_host->Call(kDispSelectAll);
    const plat::Bitmap copied = ClipboardBitmap();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied.GetSize(), (plat::Size { 400, 300 }));
    // The square, fitted to half its size, at (50, 50) .. (150, 150).
    EXPECT_EQ(Pixel(copied, 100, 100), m_host->Page().Settings().TextColour());
    EXPECT_EQ(Pixel(copied, 200, 200), m_host->Page().Settings().PageBackground());
    // A text selection of the page before has nothing to copy here.
    EXPECT_EQ(ClipboardText(), std::nullopt);
}

} // namespace
