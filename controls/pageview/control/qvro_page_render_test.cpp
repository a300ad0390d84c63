// Pages as the control shows them after a URL put: text pages in both
// display modes and every colour pattern on the two screens the main pages
// are laid out for, the book name from the next load on, a second load of
// the same record, undecodable pages, and scanned pages fitted and at their
// own size.
#include "controls/pageview/control/qvro_page.h"

#include "controls/pageview/control/page_control_test_support.h"
#include "controls/pageview/model/text_page_picture.h"
#include "controls/pageview/view/page_view_messages.h"
#include "controls/pageview/view/view_test_support.h"

#include "platform/gdi/png_writer.h"
#include "platform/msgbox/message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace page_control_test;
using namespace folioc;
using page_test::HasColour;
using page_test::Inset;

// A text page record of the sample page, with its search hits.
std::unique_ptr<PageRecord> SampleRecord(const TestInstallation& installation, int32_t pageNumber = 21)
{
    // The record is returned on the heap so that a test can free it right after the load and show
    // that the control no longer depends on it.
    auto record = std::make_unique<PageRecord>();
    record->pageNumber = pageNumber;
    // The number given to Encipher must be the one the record carries, since the control decodes
    // with the record's own page number. The decoding cases further down load data enciphered for
    // page 21 under the number 4000 and get the page data message.
    record->data = installation.Encipher(page_test::SampleTextPage(), uint32_t(pageNumber));
    record->hitRanges = page_test::SampleHits();
    record->hitWord = page_test::SampleHitWord();
    return record;
}

// Ink in every character cell (the highlight for hits), in every cell of
// the book name, and the outer frame on both sides; only cells that lie
// inside `shown` are looked at.
void ProbeShownPage(const plat::BitmapSurface& surface, const CPageGrid& grid, const CPageTextParser& parser,
    const CPageRenderSettings& settings, const plat::Rect& shown)
{
    // A cell counts only when it lies wholly inside `shown`: cutting it to the shown area must
    // leave it unchanged. A cell half cut off by the window edge could have its ink in the hidden
    // half and would fail without reason.
    auto visible = [&](const plat::Rect& r) { return r.Intersect(shown) == r; };
    const int checked = page_test::ForEachShownCharacter(grid, parser, shown,
        [&](const CPageCharItem& item, const plat::Rect& cell) {
            // A hit is looked for in the highlight's text colour, since its ink is not drawn in
            // the plain text colour. The cell is inset by 3 pixels so that colour at its border
            // does not count as ink.
            const bool hit = item.flags & kCharHit;
            EXPECT_TRUE(HasColour(surface, Inset(cell, 3), hit ? settings.HighlightText() : settings.TextColour()))
                << "character " << item.column << ":" << item.row;
        });
    // Without this a grid that puts no character inside `shown` would pass with nothing looked at.
    EXPECT_GT(checked, 0);
    const int length = int(settings.BookName().size());
    for (int i = 0; i < length; ++i) {
        // The second argument is the length of the name, not a column: the strip is divided by the
        // number of characters. A name of two characters is looked up as (0, 2) and (1, 2).
        const plat::Rect cell = *grid.CellRect(i, length, CellKind::Book);
        if (visible(cell)) {
            EXPECT_TRUE(HasColour(surface, cell, settings.TextColour())) << "book name cell " << i;
        }
    }
    const plat::Rect page = grid.Rectangle();
    const int middle = page.top + page.Height() / 2;
    // The two x values are the middles of the left and right frame lines. In the magnified mode
    // the right line can fall outside the client, so each point is probed only when it is shown.
    for (int x : { page.left + grid.Thick() / 2, page.right - 1 - grid.Thick() / 2 })
        if (shown.Contains({ x, middle })) {
            EXPECT_EQ(page_test::PixelAt(surface, x, middle), settings.FrameColour()) << "frame at " << x;
        }
}

// A screen size together with the control's place on it. The two go together because the control
// is laid out for the screen it runs on.
struct Screen {
    int width;
    int height;
    plat::Rect control; // where the main page of that screen puts the control
};

// Checks each rendering in two ways: the probes look for ink and frame where the grid puts them,
// then the whole client is compared pixel by pixel with a picture drawn straight from the model.
// The probes guard against a blank page that both sides would draw alike; the comparison finds
// errors between the probed points.
TEST(QvroPageRender, TheSampleTextPageInBothModesAndEveryPatternOnBothScreens)
{
    for (const Screen& screen : { Screen { 800, 600, { 0, 0, 623, 492 } }, Screen { 1024, 768, { 0, 0, 797, 631 } } }) {
        // The environment and the installation are made anew for each screen and before the
        // control, which takes its settings and pictures from them when it is created.
        plat::testing::UiTestEnvironment ui(screen.width, screen.height);
        TestInstallation installation;
        HostedPage host(screen.control);
        host.Put(kDispBookName, std::u16string(u"史記"));
        const plat::Rect client { 0, 0, screen.control.Width(), screen.control.Height() };
        for (int pattern = 1; pattern <= 6; ++pattern) {
            // The pattern is put before the load, so the page is rendered in its colours from the
            // start. A change of pattern under a loaded page has its own test below.
            host.Put(kDispPattern, int32_t(pattern));
            std::unique_ptr<PageRecord> record = SampleRecord(installation);
            host.Load(*record, kTextPage);
            // The record is gone before anything is captured, so a control that still read from it
            // while painting would be caught here.
            record.reset();
            ASSERT_TRUE(host.Page().TextView().HasPage());
            const CPageTextParser& parser = host.Page().TextView().Parser();
            ASSERT_EQ(parser.Grid().Rectangle(), client);

            // The model's own rendering of the same page, as a reference.
            CPageRenderSettings settings;
            // These settings are built apart from the control's own. They must get the same
            // pattern, book name and font before the reference is loaded, or the comparison below
            // would differ for reasons that have nothing to do with the control.
            settings.SetPattern(pattern);
            settings.SetBookName(u"史記");
            settings.ReadFont();
            CTextPagePicture reference(settings);
            ASSERT_TRUE(reference.Setup(client, nullptr));
            reference.SetHits(page_test::SampleHits(), page_test::SampleHitWord());
            // The reference takes the plain bytes while the control got the enciphered ones. Equal
            // pictures therefore also show that the control decoded the record correctly.
            const std::vector<uint8_t> plain = page_test::SampleTextPage();
            ASSERT_TRUE(reference.LoadText(plain.data(), plain.size()));

            for (int16_t mode : { 0, 1 }) {
                SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height << " pattern " << pattern
                                                  << " mode " << mode);
                host.Put(kDispDisplayMode, mode);
                // The tests ask for a repaint themselves after putting DisplayMode and do not
                // count on the put to do it.
                plat::InvalidateRect(host.Window(), nullptr, false);
                const plat::Bitmap shown = host.Capture();
                ASSERT_TRUE(shown);
                const plat::BitmapSurface& surface = *shown.Surface();
                ASSERT_TRUE(plat::WritePng(page_test::RenderFolder()
                        / ("control_text_" + std::to_string(screen.width) + "x" + std::to_string(screen.height)
                            + "_mode" + std::to_string(mode) + "_pattern" + std::to_string(pattern) + ".png"),
                    surface));
                // A copy, because the parser's grid stays laid out for the fitted page in both
                // modes. For mode 1 the copy is moved to the magnified rectangle, so the probes
                // look where the enlarged cells are drawn.
                CPageGrid grid = parser.Grid();
                if (mode == 1)
                    grid.SetRectangle(reference.MagnifiedRect());
                ProbeShownPage(surface, grid, parser, settings, client);

                std::unique_ptr<plat::DC> expected = plat::DC::CreateCompatibleDC(nullptr);
                expected->SelectObject(plat::CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr));
                // The scroll offset is 0, 0 because nothing has dragged this control's page; in
                // mode 1 both pictures then show the same part of the page.
                reference.Draw(*expected, client, mode, { 0, 0 });
                // The differences are counted and checked once, so a wrong page gives one failure
                // with its extent and not one for each pixel.
                int differing = 0;
                for (int y = 0; y < client.bottom; ++y)
                    for (int x = 0; x < client.right; ++x)
                        differing += page_test::PixelAt(surface, x, y) != expected->GetPixel(x, y);
                EXPECT_EQ(differing, 0);
            }
            // The mode stays with the control from one page to the next. It goes back to 0 here so
            // that the next pattern's page is loaded in the fitted mode again.
            host.Put(kDispDisplayMode, int16_t(0));
        }
    }
}

// Message boxes are recorded outside the fixture, so the list is emptied on both sides of a test:
// boxes from an earlier test would spoil the counts here, and those made here would spoil later
// ones.
class QvroPageLoadTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearRecordedMessageBoxes(); }
    void TearDown() override { plat::ClearRecordedMessageBoxes(); }

    // The strip's book-name cells as they show.
    std::vector<plat::COLORREF> StripPixels(HostedPage& host)
    {
        plat::InvalidateRect(host.Window(), nullptr, false);
        const plat::Bitmap shown = host.Capture();
        const CPageGrid& grid = host.Page().TextView().Parser().Grid();
        std::vector<plat::COLORREF> pixels;
        // The strip is cut into four cells whatever the name's length, so captures taken under a
        // name of two characters and one of four cover the same pixels and can be compared.
        for (int i = 0; i < 4; ++i) {
            const plat::Rect cell = *grid.CellRect(i, 4, CellKind::Book);
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                    pixels.push_back(Pixel(shown, x, y));
        }
        return pixels;
    }

    plat::testing::UiTestEnvironment m_ui { 1024, 768 };
    TestInstallation m_installation;
};

// Putting BookName only stores the name, and the page keeps the strip it was rendered with until a
// load renders it anew. StripPixels forces a paint before it looks, so an unchanged strip really
// is the old rendering and not just a window that was not repainted.
TEST_F(QvroPageLoadTest, TheBookNameShowsFromTheNextLoadAndTheSameRecordLoadsAgain)
{
    HostedPage host;
    host.Put(kDispBookName, std::u16string(u"史記"));
    std::unique_ptr<PageRecord> record = SampleRecord(m_installation);
    // Kept to compare after each load: decoding in place would change the record's bytes and make
    // the second load fail.
    const std::vector<uint8_t> data = record->data;
    host.Load(*record, kTextPage);
    EXPECT_EQ(record->data, data);
    const std::vector<plat::COLORREF> first = StripPixels(host);

    host.Put(kDispBookName, std::u16string(u"漢書藝文"));
    EXPECT_EQ(StripPixels(host), first);

    // The same record again: the control worked on copies, so it shows the
    // page, now with the new name.
    host.Load(*record, kTextPage);
    EXPECT_EQ(record->data, data);
    ASSERT_TRUE(host.Page().TextView().HasPage());
    const std::vector<plat::COLORREF> second = StripPixels(host);
    EXPECT_NE(second, first);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());

    // The host has freed the record; the page stays as it was.
    record.reset();
    EXPECT_EQ(StripPixels(host), second);
}

// Each case fails at a different stage of decoding, yet each must end in exactly one message box
// and leave the control able to load the next page.
TEST_F(QvroPageLoadTest, PageTextThatDoesNotDecodeShowsThePageDataMessage)
{
    HostedPage host;
    const std::vector<uint8_t> good = m_installation.Encipher(page_test::SampleTextPage(), 21);
    // Replaces the decoded length, which the data holds in its first four bytes with the lowest
    // byte first. A length of 0x0102 is written as 02 01 00 00.
    auto withLength = [&](uint32_t length) {
        std::vector<uint8_t> data = good;
        for (int i = 0; i < 4; ++i)
            data[size_t(i)] = uint8_t(length >> (8 * i));
        return data;
    };
    // The cut is made before the enciphering, so this data decodes without complaint and only the
    // page reader finds that the text ends three bytes early.
    std::vector<uint8_t> shortBlock = page_test::SampleTextPage();
    shortBlock.resize(shortBlock.size() - 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int32_t pageNumber;
    } const cases[] = {
        { "no data", {}, 21 },
        { "eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11), 21 },
        { "a length above the cap", withLength(kMaxPageTextBytes + 1), 21 },
        { "a length the stream cannot hold", withLength(uint32_t((good.size() - 12) * 8 + 1)), 21 },
        { "a page past the frequency table", good, 4000 },
        { "a record the reader refuses", m_installation.Encipher(shortBlock, 21), 21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the single box expected below belongs to this load.
        plat::ClearRecordedMessageBoxes();
        PageRecord record;
        record.pageNumber = c.pageNumber;
        record.data = c.data;
        host.Load(record, kTextPage);
        const std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kPageDataErrorText);
        EXPECT_EQ(boxes[0].caption, kPageViewCaption);
        EXPECT_EQ(boxes[0].owner, host.Window());
        // The control stays usable: the next good page shows.
        std::unique_ptr<PageRecord> next = SampleRecord(m_installation);
        host.Load(*next, kTextPage);
        // Still the one box of the bad page: loading the good one adds none.
        EXPECT_EQ(plat::RecordedMessageBoxes().size(), 1u);
    }
}

TEST_F(QvroPageLoadTest, AScannedPageShowsFittedAndAtItsOwnSizeAndScrollsBetweenItsLimits)
{
    HostedPage host({ 0, 0, 400, 300 });
    host.Put(kDispPattern, int32_t(4));
    PageRecord record;
    record.pageNumber = 5;
    // 1200 x 900, three times the client; a black square at (600, 450).
    record.data = view_test::ScannedPage(1200, 900, { 600, 450, 660, 510 });
    const std::vector<uint8_t> data = record.data;
    host.Load(record, kImagePage);
    EXPECT_EQ(record.data, data);
    EXPECT_EQ(host.Get(kDispDisplayType).I2(), kImagePage);
    ASSERT_TRUE(host.Page().ImageView().HasImage());
    // A scan is shown in the pattern's colours: its black comes out as the text colour and its
    // white as the page background.
    const plat::COLORREF ink = host.Page().Settings().TextColour();
    const plat::COLORREF paper = host.Page().Settings().PageBackground();

    // Fitted: the square a third as large at (200, 150).
    plat::Bitmap shown = host.Capture();
    // Client (210, 160) is page (630, 480), inside the square; (190, 160) is page (570, 480), just
    // left of it.
    EXPECT_EQ(Pixel(shown, 210, 160), ink);
    EXPECT_EQ(Pixel(shown, 190, 160), paper);
    EXPECT_EQ(Pixel(shown, 100, 100), paper);

    // At its own size: the top left 400 x 300 of the page, then dragged.
    host.Put(kDispDisplayMode, int16_t(1));
    plat::InvalidateRect(host.Window(), nullptr, false);
    shown = host.Capture();
    EXPECT_EQ(Pixel(shown, 210, 160), paper);
    struct Move {
        plat::Point to;
        plat::Point scroll;
    } const moves[] = {
        { { 300, 250 }, { 0, 0 } },       // the grab
        { { 100, 100 }, { 200, 150 } },   // left and up scrolls right and down
        { { -900, -900 }, { 800, 600 } }, // held at image less client
        { { 2000, 2000 }, { 0, 0 } }, // right and down back to 0
    };
    // A drag is made of moves with the left button held, and the first one only sets the starting
    // point. The page moves against the pointer: from (300, 250) to (100, 100) scrolls by (200,
    // 150). The next move would give (1200, 1150) and is held at 1200 - 400 and 900 - 300.
    for (const Move& m : moves) {
        plat::SendMessage(host.Window(), plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::LParamFromPoint(m.to));
        EXPECT_EQ(host.Page().ImageView().ScrollPosition(), m.scroll) << m.to.x << "," << m.to.y;
    }
    // A move without the button ends the drag, so the next one is a new grab and scrolls nothing.
    // Had the old drag gone on, the way from (2000, 2000) to (400, 300) would have run the page to
    // its far limit, not left it at 0.
    plat::SendMessage(host.Window(), plat::WM_MOUSEMOVE, 0, plat::LParamFromPoint({ 0, 0 }));
    plat::SendMessage(host.Window(), plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::LParamFromPoint({ 400, 300 }));
    plat::SendMessage(host.Window(), plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::LParamFromPoint({ 0, 0 }));
    EXPECT_EQ(host.Page().ImageView().ScrollPosition(), (plat::Point { 400, 300 }));
    plat::InvalidateRect(host.Window(), nullptr, false);
    shown = host.Capture();
    // The square at (600, 450) of the page shows at (200, 150).
    EXPECT_EQ(Pixel(shown, 210, 160), ink);
    EXPECT_EQ(Pixel(shown, 190, 160), paper);

    // The same record loads again; the view starts at 0.
    host.Load(record, kImagePage);
    EXPECT_TRUE(host.Page().ImageView().HasImage());
    EXPECT_EQ(host.Page().ImageView().ScrollPosition(), (plat::Point { 0, 0 }));
}

TEST_F(QvroPageLoadTest, ANewPatternAndTheFontRenderTheTextPageAnew)
{
    HostedPage host({ 0, 0, 400, 300 });
    host.Put(kDispPattern, int32_t(1));
    std::unique_ptr<PageRecord> record = SampleRecord(m_installation);
    host.Load(*record, kTextPage);
    // Row 18 of column 9 holds no ink in the sample page at its centre, so the pixel there is the
    // pattern's own ground colour.
    const plat::Rect empty = *host.Page().TextView().Parser().Grid().CellRect(18, 9, CellKind::Whole);
    const plat::Point inside { (empty.left + empty.right) / 2, (empty.top + empty.bottom) / 2 };
    EXPECT_EQ(Pixel(host.Capture(), inside.x, inside.y), plat::RGB(0, 0, 0));
    host.Put(kDispPattern, int32_t(6));
    // The window is not invalidated by the test here, so the put has to bring the new colours
    // about by itself.
    EXPECT_EQ(Pixel(host.Capture(), inside.x, inside.y), plat::RGB(236, 217, 199));

    // Another weight in the settings shows after SetFont, not before.
    const plat::Bitmap before = host.Capture();
    ASSERT_EQ(WriteCurrentWS(700), 1);
    // The forced paint shows that painting alone does not pick up the stored weight; only SetFont
    // reads it again and renders the page with it.
    plat::InvalidateRect(host.Window(), nullptr, false);
    const plat::Bitmap unchanged = host.Capture();
    host.Call(kDispSetFont);
    EXPECT_EQ(host.Page().Settings().FontWeight(), 700);
    const plat::Bitmap bolder = host.Capture();
    const plat::Rect page { 0, 0, 400, 300 };
    EXPECT_TRUE(view_test::SamePixels(before, page, unchanged, { 0, 0 }));
    EXPECT_FALSE(view_test::SamePixels(before, page, bolder, { 0, 0 }));
}

} // namespace
