// Note markers through the control: clicks by page kind, action and point
// fire AddDatum with the pending marker's token (which the host resolves and
// rewrites) or HanziInfo; DatumNew adds the stored note, DatumDel goes back
// to the notes of the loaded page, after the host freed its record.
#include "controls/pageview/control/qvro_page.h"

#include "controls/pageview/control/page_control_test_support.h"
#include "controls/pageview/markers/marker_test_support.h"
#include "controls/pageview/view/view_test_support.h"

#include "platform/ui/message_queue.h"
#include "search/pending_datum_token.h"

#include <gtest/gtest.h>

namespace {

using namespace page_control_test;
using folioc::kDispAction;
using folioc::kDispDatumDel;
using folioc::kDispDatumNew;
using folioc::kDispDisplayMode;
using folioc::kEventAddDatum;
using folioc::kEventHanziInfo;
using folioc::kImagePage;
using folioc::kTextPage;

constexpr plat::Rect kControl { 0, 0, 400, 300 };

class QvroPageMarkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marker_test::WriteBookmarkResources(m_installation.Folder() / "dll" / "folioc.res", 20, 24);
        m_host = std::make_unique<HostedPage>(kControl);
        m_host->Put(folioc::kDispPattern, int32_t(1));
    }
    void TearDown() override { m_host.reset(); }

    void LoadText(bool mainAtRow5, std::vector<DatumItem> notes = {})
    {
        auto record = std::make_unique<PageRecord>();
        record->pageNumber = 30;
        record->data = m_installation.Encipher(marker_test::TextPage(mainAtRow5), 30);
        record->noteItems = std::move(notes);
        record->noteCount = int32_t(record->noteItems.size());
        m_host->Load(*record, kTextPage);
        ASSERT_TRUE(m_host->Page().TextView().HasPage());
    }
    void LoadImage(std::vector<DatumItem> notes = {})
    {
        PageRecord record;
        record.pageNumber = 31;
        record.data = view_test::ScannedPage(800, 600, { 0, 0, 1, 1 });
        record.noteItems = std::move(notes);
        record.noteCount = int32_t(record.noteItems.size());
        m_host->Load(record, kImagePage);
        ASSERT_TRUE(m_host->Page().ImageView().HasImage());
    }

    plat::Rect Cell(int row, int column, CellKind kind) const
    {
        return *m_host->Page().TextView().Parser().Grid().CellRect(row, column, kind);
    }
    // A press and release at the point, as the mouse gives them.
    std::vector<PageEvent> Click(int16_t action, plat::Point point)
    {
        m_host->Put(kDispAction, action);
        m_host->events.events.clear();
        m_ui.clock->Advance(2000);
        plat::SendMessage(m_host->Window(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::LParamFromPoint(point));
        plat::SendMessage(m_host->Window(), plat::WM_LBUTTONUP, 0, plat::LParamFromPoint(point));
        return m_host->events.events;
    }
    PageEvent AddDatum() const { return { kEventAddDatum, uint32_t(m_host->Page().Pending().Token()) }; }
    const DatumItem& Pending() const { return m_host->Page().Pending().Item(); }
    static int32_t PagePosition(plat::Point p) { return (p.y * 600 / 300) << 16 | (p.x * 400 / 400); }

    plat::testing::UiTestEnvironment m_ui { 1024, 768 };
    TestInstallation m_installation;
    std::unique_ptr<HostedPage> m_host;
};

TEST_F(QvroPageMarkerTest, ClicksOnATextPageByActionAndPoint)
{
    ASSERT_NE(m_host->Page().Pending().Token(), 0);
    for (bool main : { false, true }) {
        SCOPED_TRACE(main ? "main text" : "small text");
        LoadText(main);
        const plat::Point zhi = marker_test::Centre(Cell(5, 3, main ? CellKind::Main : CellKind::SmallLeft));
        const plat::Point tian = marker_test::Centre(Cell(0, 3, CellKind::Main));
        const plat::Point empty = marker_test::Centre(Cell(5, 2, CellKind::Main));
        const uint32_t zhiWord = (main ? 0x8305u : 0x0385u) << 16 | 0x4E4B;
        struct Case {
            const char* name;
            int16_t action;
            plat::Point point;
            std::vector<PageEvent> events;
            int32_t type; // of the pending marker after an AddDatum
        } const cases[] = {
            { "note on 之", 3, zhi, { AddDatum() }, int32_t(zhiWord) },
            { "note on an empty cell", 3, empty, { AddDatum() }, 0 },
            { "character of 天", 4, tian, { { kEventHanziInfo, 0x5929 } }, 0 },
            { "character of an empty cell", 4, empty, {}, 0 },
            { "browsing without a marker", 0, zhi, {}, 0 },
            { "the magnifier", 2, zhi, {}, 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Click(c.action, c.point), c.events);
            if (!c.events.empty() && c.events[0].id == kEventAddDatum) {
                EXPECT_EQ(Pending().DatumID, kNewDatumId);
                EXPECT_EQ(Pending().Type, c.type);
                EXPECT_EQ(Pending().Position, PagePosition(c.point));
            }
        }
    }
}

TEST_F(QvroPageMarkerTest, TheHostRewritesThePendingMarkerAndDatumNewDrawsIt)
{
    LoadText(false, { marker_test::Bookmark(5, 300, 500) });
    const plat::Rect zhiCell = Cell(5, 3, CellKind::SmallLeft);
    const plat::Point zhi = marker_test::Centre(zhiCell);
    // The host resolves the token during the event and writes what it
    // stored: a full stop in the cell of 之.
    m_host->events.onAddDatum = [](uint32_t token) {
        DatumItem* item = LookupPendingDatum(plat::HandleToken(token));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->DatumID, kNewDatumId);
        item->Type = 3 | 1 << 16;
        item->Position = 3 << 8 | 5;
    };
    ASSERT_EQ(Click(3, zhi), (std::vector<PageEvent> { AddDatum() }));
    m_host->events.onAddDatum = nullptr;
    const plat::Bitmap before = m_host->Capture();
    EXPECT_FALSE(page_test::HasColour(*before.Surface(), Cell(5, 3, CellKind::Main), kPunctuationColour));

    // "No note stored" adds nothing.
    m_host->Put(kDispDatumNew, int32_t(-1));
    EXPECT_EQ(m_host->Page().Markers().Items().size(), 1u);
    // The stored note joins the markers and shows at once.
    m_host->Put(kDispDatumNew, int32_t(77));
    ASSERT_EQ(m_host->Page().Markers().Items().size(), 2u);
    EXPECT_EQ(m_host->Page().Markers().Items()[1].DatumID, 77);
    EXPECT_TRUE(page_test::HasColour(*plat::CaptureWindow(m_host->Window()).Surface(), Cell(5, 3, CellKind::Main),
        kPunctuationColour));
    // And after a paint.
    plat::InvalidateRect(m_host->Window(), nullptr, false);
    EXPECT_TRUE(page_test::HasColour(*m_host->Capture().Surface(), Cell(5, 3, CellKind::Main), kPunctuationColour));

    // Browsing chooses it: the pending marker takes its id and the
    // character the cell held before any correction (none).
    ASSERT_EQ(Click(0, zhi), (std::vector<PageEvent> { AddDatum() }));
    EXPECT_EQ(Pending().DatumID, 77);
    EXPECT_EQ(Pending().Type, 0);

    // DatumDel goes back to the page's own notes.
    m_host->Call(kDispDatumDel);
    ASSERT_EQ(m_host->Page().Markers().Items().size(), 1u);
    EXPECT_EQ(m_host->Page().Markers().Items()[0].DatumID, 5);
    EXPECT_FALSE(page_test::HasColour(*m_host->Capture().Surface(), Cell(5, 3, CellKind::Main), kPunctuationColour));
}

TEST_F(QvroPageMarkerTest, ClicksOnAScannedPage)
{
    // A bookmark at page (100, 200): client (100, 100); a full stop that
    // the image page neither shows nor finds.
    LoadImage({ marker_test::Bookmark(9, 100, 200), marker_test::Punctuation(10, 1, 3, 5) });
    const plat::Point spot { 300, 150 };
    ASSERT_EQ(Click(3, spot), (std::vector<PageEvent> { AddDatum() }));
    EXPECT_EQ(Pending().DatumID, kNewDatumId);
    EXPECT_EQ(Pending().Type, 0);
    EXPECT_EQ(Pending().Position, PagePosition(spot));

    EXPECT_EQ(Click(0, { 100, 100 }), (std::vector<PageEvent> { AddDatum() }));
    EXPECT_EQ(Pending().DatumID, 9);
    EXPECT_EQ(Click(3, { 100, 100 }), (std::vector<PageEvent> { AddDatum() }));
    EXPECT_EQ(Pending().DatumID, 9);
    EXPECT_TRUE(Click(0, spot).empty());
    EXPECT_TRUE(Click(4, { 100, 100 }).empty());

    // The bookmark shows in the fitted view only.
    plat::Bitmap shown = m_host->Capture();
    EXPECT_EQ(Pixel(shown, 95, 100), marker_test::kBookmarkColour);
    m_host->Put(kDispDisplayMode, int16_t(1));
    plat::InvalidateRect(m_host->Window(), nullptr, false);
    shown = m_host->Capture();
    EXPECT_NE(Pixel(shown, 95, 100), marker_test::kBookmarkColour);
}

TEST_F(QvroPageMarkerTest, APageWithMoreThan60NotesShowsThemAllAndTakesNoNewOne)
{
    std::vector<DatumItem> notes;
    for (int i = 0; i < 75; ++i)
        notes.push_back(marker_test::Bookmark(100 + i, 10 + (i % 15) * 25, 20 + (i / 15) * 30));
    LoadText(true, notes);
    EXPECT_EQ(m_host->Page().Markers().Items().size(), 75u);
    const plat::Bitmap shown = m_host->Capture();
    // The last one, at page (360, 140): client (355 .. 365, 70).
    EXPECT_EQ(Pixel(shown, 355, 70), marker_test::kBookmarkColour);
    EXPECT_TRUE(Click(3, { 200, 280 }).empty());
    // Choosing one of them still works (the right side of the last one is
    // beyond the one before).
    EXPECT_EQ(Click(3, { 375, 70 }), (std::vector<PageEvent> { AddDatum() }));
    EXPECT_EQ(Pending().DatumID, 174);
}

TEST_F(QvroPageMarkerTest, WithoutAPageClicksFireNothing)
{
    for (int16_t action : { 0, 3, 4 })
        EXPECT_TRUE(Click(action, { 100, 100 }).empty()) << action;
    m_host->Put(folioc::kDispUrl, std::u16string(u"12345"));
    EXPECT_TRUE(Click(3, { 100, 100 }).empty());
}

} // namespace
