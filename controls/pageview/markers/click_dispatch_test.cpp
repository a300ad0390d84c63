#include "controls/pageview/markers/click_dispatch.h"

#include "controls/pageview/markers/marker_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace marker_test;

using Kind = ClickEvent::Kind;

constexpr plat::Size kClientSize { 800, 600 };
constexpr int kSelect = 1;
constexpr int kMagnifier = 2;

// What the pending marker held before the click.
constexpr DatumItem kBefore { 111, 222, 333 };

// The position word of a new point at a client pixel: page units are half
// the pixels across and the pixels down.
int32_t NewPosition(plat::Point client) { return client.y << 16 | client.x / 2; }

bool SameItem(const DatumItem& a, const DatumItem& b)
{
    return a.DatumID == b.DatumID && a.Type == b.Type && a.Position == b.Position;
}

std::string Describe(const DatumItem& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%d, 0x%08X, 0x%08X}", d.DatumID, static_cast<uint32_t>(d.Type),
        static_cast<uint32_t>(d.Position));
    return text;
}

TEST(ClickDispatch, PageKindActionPointAndMarkersGiveThePendingMarkerAndTheEvent)
{
    // Both pages have the same grid: column 3, row 5 holds 之 in the left
    // half and 乎 in the right (small) or 之 as main text (main).
    const bool small = false;
    const bool main = true;
    MarkedPage geometry(TextPage(main));

    const plat::Point smallLeft = geometry.In(5, 3, CellKind::SmallLeft);
    const plat::Point smallRight = geometry.In(5, 3, CellKind::SmallRight);
    const plat::Point mainCell = geometry.In(5, 3, CellKind::Main);
    const plat::Point emptyCell = geometry.In(5, 2, CellKind::Main);
    const plat::Point rule { geometry.Parser().Grid().Boundary(4), mainCell.y };
    const plat::Point frame { 2, 2 };
    const plat::Point onBookmark { 100, 500 };    // page (50, 500)
    const DatumItem bookmark = Bookmark(21, 50, 500);
    const DatumItem mark = Punctuation(31, 1, 3, 5);
    const DatumItem correction = Correction(41, 3, 5, true, u'也'); // the small 之
    const std::vector<DatumItem> none;

    struct Case {
        const char* what;
        PageKind page;
        bool mainPage; // which text page the layer looks cells up in
        int action;
        plat::Point point;
        std::vector<DatumItem> markers;
        Kind event;
        DatumItem after; // the pending marker after the click
        uint32_t hanzi = 0;
    } const cases[] = {
        // The note action on a text page: a new point carries its cell word.
        { "note, small left-half 之", PageKind::Text, small, kActionNote, smallLeft, none, Kind::AddDatum,
            { -1, int32_t(0x0385'4E4B), NewPosition(smallLeft) } },
        { "note, small right-half 乎", PageKind::Text, small, kActionNote, smallRight, none, Kind::AddDatum,
            { -1, int32_t(0x0305'4E4E), NewPosition(smallRight) } },
        { "note, main 之", PageKind::Text, main, kActionNote, mainCell, none, Kind::AddDatum,
            { -1, int32_t(0x8305'4E4Bu), NewPosition(mainCell) } },
        { "note, empty cell", PageKind::Text, main, kActionNote, emptyCell, none, Kind::AddDatum,
            { -1, 0, NewPosition(emptyCell) } },
        { "note, rule line", PageKind::Text, main, kActionNote, rule, none, Kind::AddDatum,
            { -1, 0, NewPosition(rule) } },
        { "note, outside the text", PageKind::Text, main, kActionNote, frame, none, Kind::AddDatum,
            { -1, 0, NewPosition(frame) } },
        // The note action on a marker chooses it: info becomes the cell's
        // character before any correction, the position stays.
        { "note, corrected 之", PageKind::Text, small, kActionNote, smallLeft, { correction }, Kind::AddDatum,
            { 41, u'之', 333 } },
        { "note, right half beside a left-half correction", PageKind::Text, small, kActionNote, smallRight,
            { correction }, Kind::AddDatum, { -1, int32_t(0x0305'4E4E), NewPosition(smallRight) } },
        { "note, punctuation mark", PageKind::Text, main, kActionNote, mainCell, { mark }, Kind::AddDatum,
            { 31, 0, 333 } },
        { "note, bookmark", PageKind::Text, main, kActionNote, onBookmark, { mark, bookmark }, Kind::AddDatum,
            { 21, 0, 333 } },
        // Browsing only chooses.
        { "browse, punctuation mark", PageKind::Text, main, kActionBrowse, mainCell, { mark }, Kind::AddDatum,
            { 31, 0, 333 } },
        { "browse, corrected 之", PageKind::Text, small, kActionBrowse, smallLeft, { correction }, Kind::AddDatum,
            { 41, u'之', 333 } },
        { "browse, nothing there", PageKind::Text, main, kActionBrowse, emptyCell, { mark }, Kind::None, kBefore },
        // Character information names the character shown, marker or not.
        { "character, main 之", PageKind::Text, main, kActionCharacterInfo, mainCell, { mark }, Kind::HanziInfo,
            kBefore, u'之' },
        { "character, corrected 之", PageKind::Text, small, kActionCharacterInfo, smallLeft, { correction },
            Kind::HanziInfo, kBefore, u'也' },
        { "character, empty cell", PageKind::Text, main, kActionCharacterInfo, emptyCell, none, Kind::None, kBefore },
        { "select, marker", PageKind::Text, main, kSelect, mainCell, { mark }, Kind::None, kBefore },
        { "magnifier, marker", PageKind::Text, main, kMagnifier, mainCell, { mark }, Kind::None, kBefore },

        // Image pages: a new point has no cell word, a chosen marker keeps
        // info and position; marks of cells are not there to be found.
        { "image note, empty spot", PageKind::Image, small, kActionNote, smallLeft, none, Kind::AddDatum,
            { -1, 0, NewPosition(smallLeft) } },
        { "image note, over a mark and a correction", PageKind::Image, small, kActionNote, smallLeft,
            { mark, correction }, Kind::AddDatum, { -1, 0, NewPosition(smallLeft) } },
        { "image note, bookmark", PageKind::Image, main, kActionNote, onBookmark, { bookmark }, Kind::AddDatum,
            { 21, 222, 333 } },
        { "image browse, bookmark", PageKind::Image, main, kActionBrowse, onBookmark, { bookmark }, Kind::AddDatum,
            { 21, 222, 333 } },
        { "image browse, mark", PageKind::Image, main, kActionBrowse, mainCell, { mark }, Kind::None, kBefore },
        { "image character", PageKind::Image, main, kActionCharacterInfo, mainCell, none, Kind::None, kBefore },
        { "image select, bookmark", PageKind::Image, main, kSelect, onBookmark, { bookmark }, Kind::None, kBefore },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedPage text(TextPage(c.mainPage));
        text.Layer().Load(c.markers.data(), c.markers.size());
        // The window has been painted, so corrections stand in the page.
        text.Paint(c.page == PageKind::Image);
        CPendingDatum pending;
        pending.Item() = kBefore;
        const ClickEvent event = ResolveClick(c.page, c.action, c.point, kClientSize, text.Layer(), pending);
        EXPECT_EQ(event.kind, c.event);
        EXPECT_TRUE(SameItem(pending.Item(), c.after)) << Describe(pending.Item()) << " expected " << Describe(c.after);
        if (c.event == Kind::AddDatum) {
            ASSERT_NE(pending.Token(), 0);
            EXPECT_EQ(event.argument, static_cast<uint32_t>(pending.Token()));
            EXPECT_EQ(LookupPendingDatum(static_cast<plat::HandleToken>(event.argument)), &pending.Item());
        }
        if (c.event == Kind::HanziInfo) {
            EXPECT_EQ(event.argument, c.hanzi);
        }
    }
}

TEST(ClickDispatch, SixtyMarkersStopPlacingButNotChoosing)
{
    MarkedPage page(TextPage(true));
    // 75 bookmarks in the upper quarter, 15 across 24 page units apart and
    // 5 down 30 apart; below page y 170 no click finds one.
    std::vector<DatumItem> notes;
    for (int i = 0; i < 75; ++i)
        notes.push_back(Bookmark(1000 + i, 20 + 24 * (i % 15), 20 + 30 * (i / 15)));
    page.Layer().Load(notes.data(), notes.size());
    page.Paint(false);
    for (const DatumItem& note : notes) {
        const int x = (note.Position & 0xFFFF) * 2;
        const int y = note.Position >> 16;
        EXPECT_EQ(PixelAt(page.Pixels(), x - 5, y), kBookmarkColour) << "bookmark " << note.DatumID;
    }
    EXPECT_FALSE(page.Layer().CanAdd());

    struct Case {
        PageKind page;
        int action;
        plat::Point point;
        Kind event;
        int32_t id;
    } const cases[] = {
        { PageKind::Text, kActionNote, page.In(5, 3, CellKind::Main), Kind::None, 111 },
        { PageKind::Image, kActionNote, { 400, 590 }, Kind::None, 111 },
        { PageKind::Text, kActionNote, { 40, 40 }, Kind::AddDatum, 1000 },
        { PageKind::Image, kActionNote, { 40, 40 }, Kind::AddDatum, 1000 },
        { PageKind::Text, kActionBrowse, { 2 * (20 + 24 * 14), 20 + 30 * 4 }, Kind::AddDatum, 1074 },
    };
    for (const Case& c : cases) {
        CPendingDatum pending;
        pending.Item() = kBefore;
        EXPECT_EQ(ResolveClick(c.page, c.action, c.point, kClientSize, page.Layer(), pending).kind, c.event)
            << c.point.x << ", " << c.point.y;
        EXPECT_EQ(pending.Item().DatumID, c.id);
    }

    // Notes the host stored still join.
    CPendingDatum pending;
    pending.Item() = Bookmark(0, 380, 580);
    EXPECT_TRUE(ApplyDatumNew(2000, pending, page.Layer(), page.Window()));
    EXPECT_EQ(page.Layer().Items().size(), 76u);
}

TEST(ClickDispatch, TheSixtiethMarkerIsTheLastThatMayBePlaced)
{
    MarkedPage page(TextPage(true));
    for (size_t count : { 59u, 60u }) {
        const std::vector<DatumItem> notes(count, Bookmark(1, 10, 10));
        page.Layer().Load(notes.data(), notes.size());
        CPendingDatum pending;
        pending.Item() = kBefore;
        const Kind expected = count < 60 ? Kind::AddDatum : Kind::None;
        EXPECT_EQ(ResolveClick(PageKind::Text, kActionNote, { 600, 400 }, kClientSize, page.Layer(), pending).kind,
            expected)
            << count;
        EXPECT_EQ(pending.Item().DatumID, count < 60 ? kNewDatumId : kBefore.DatumID) << count;
    }
}

TEST(ClickDispatch, DatumNewJoinsAStoredNoteAndDrawsItAtOnce)
{
    MarkedPage page(TextPage(true));
    page.Paint(false);
    const plat::BitmapSurface& pixels = page.Pixels();
    const std::vector<uint8_t> before(pixels.Bits().begin(), pixels.Bits().end());

    // The host rewrote the pending marker through its token, then
    // answered -1: nothing was stored.
    CPendingDatum pending;
    DatumItem* seen = LookupPendingDatum(pending.Token());
    ASSERT_NE(seen, nullptr);
    *seen = Bookmark(kNewDatumId, 100, 300);
    EXPECT_FALSE(ApplyDatumNew(-1, pending, page.Layer(), page.Window()));
    EXPECT_EQ(pending.Item().DatumID, -1);
    EXPECT_TRUE(page.Layer().Items().empty());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pixels.Bits().begin())) << "nothing drawn";

    // A stored note: the id joins, the marker is drawn without a repaint.
    EXPECT_TRUE(ApplyDatumNew(57, pending, page.Layer(), page.Window()));
    EXPECT_EQ(pending.Item().DatumID, 57);
    ASSERT_EQ(page.Layer().Items().size(), 1u);
    EXPECT_TRUE(SameItem(page.Layer().Items()[0], Bookmark(57, 100, 300)));
    EXPECT_EQ(PixelAt(pixels, 195, 300), kBookmarkColour);

    // The layer holds a copy: the pending marker moves on.
    pending.Item().Position = 0;
    EXPECT_EQ(page.Layer().Items()[0].Position, Bookmark(57, 100, 300).Position);
}

TEST(ClickDispatch, AClientWithoutSizeGivesNoEvent)
{
    MarkedPage page(TextPage(true));
    CPendingDatum pending;
    pending.Item() = kBefore;
    for (plat::Size size : { plat::Size { 0, 600 }, plat::Size { 800, 0 } })
        EXPECT_EQ(ResolveClick(PageKind::Text, kActionNote, { 10, 10 }, size, page.Layer(), pending).kind, Kind::None);
    EXPECT_TRUE(SameItem(pending.Item(), kBefore));
}

} // namespace
