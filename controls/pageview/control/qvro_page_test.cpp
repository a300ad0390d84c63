/*
 * Drives the control as its host does, through dispatch ids, window messages and URL puts, and
 * compares what comes back with the object's inner state and its pixels. The environment and the
 * installation must stand before a control is created, because creation reads the screen, the
 * stored settings and the picture files. A page arrives by a URL that names a live record; the
 * control copies what it needs during the put, and a URL that names none clears the page. The
 * remaining tests cover the type information, the window's ground, the owner-drawn edit menu and
 * the count of live controls.
 */
#include "controls/pageview/control/qvro_page.h"

#include "controls/pageview/control/page_control_test_support.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/window_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace page_control_test;
using namespace folioc;
using plat::Variant;

// The members are built before a test creates its HostedPage and go after it, so the control has
// its screen and its installation folder for its whole life.
class QvroPageTest : public ::testing::Test {
protected:
    plat::testing::UiTestEnvironment m_ui { 1024, 768 };
    TestInstallation m_installation;
};

// Scripts and hosts bind to these names, ids and types, so a change to one of them breaks existing
// callers. The count is compared as well as the entries, so a member added without a row here
// fails too.
TEST(QvroPageInterface, MembersHaveTheirIdsNamesAndTypes)
{
    struct Member {
        const char16_t* name;
        plat::DISPID id;
        uint16_t kinds;
        plat::VARTYPE type;
    } const members[] = {
        { u"DisplayType", kDispDisplayType, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_I2 },
        { u"TextMode", kDispTextMode, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_I2 },
        { u"Action", kDispAction, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_I2 },
        { u"URL", kDispUrl, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_BSTR },
        { u"SelectAll", kDispSelectAll, plat::DISPATCH_METHOD, plat::VT_EMPTY },
        { u"UnSelected", kDispUnSelected, plat::DISPATCH_METHOD, plat::VT_EMPTY },
        { u"HidePage", kDispHidePage, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_I2 },
        { u"BookName", kDispBookName, plat::DISPATCH_PROPERTYPUT, plat::VT_BSTR },
        { u"DatumNew", kDispDatumNew, plat::DISPATCH_PROPERTYPUT, plat::VT_I4 },
        { u"DatumDel", kDispDatumDel, plat::DISPATCH_METHOD, plat::VT_EMPTY },
        { u"DisplayMode", kDispDisplayMode, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_I2 },
        { u"Pattern", kDispPattern, plat::DISPATCH_PROPERTYGET | plat::DISPATCH_PROPERTYPUT, plat::VT_I4 },
        { u"SmallWidth", kDispSmallWidth, plat::DISPATCH_PROPERTYGET, plat::VT_I4 },
        { u"BigWidth", kDispBigWidth, plat::DISPATCH_PROPERTYGET, plat::VT_I4 },
        { u"SetFont", kDispSetFont, plat::DISPATCH_METHOD, plat::VT_EMPTY },
    };
    // The type information can be read from a bare object; no window or installation is needed.
    CQvroPage page;
    const plat::InterfaceInfo& info = *page.GetTypeInfo();
    EXPECT_EQ(info.Iid(), kIidQvroPage);
    EXPECT_EQ(info.Members().size(), std::size(members));
    for (const Member& m : members) {
        SCOPED_TRACE(std::string(m.name, m.name + std::char_traits<char16_t>::length(m.name)));
        std::u16string lower(m.name);
        // The lookup must not depend on case, so it is asked for the name in lower case: "URL" is
        // looked up as "url".
        for (char16_t& c : lower)
            c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        // Starts at -1, so a lookup that reports success without setting the id does not match by
        // accident.
        plat::DISPID id = -1;
        ASSERT_EQ(page.GetIDsOfNames(lower, id), plat::S_OK);
        EXPECT_EQ(id, m.id);
        const plat::MemberInfo* member = info.FindMember(m.id);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->kinds, m.kinds);
        EXPECT_EQ(member->type, m.type);
        // The value of a property put is described by the member's type and not by a parameter, so
        // the list is empty for properties and methods alike.
        EXPECT_TRUE(member->params.empty());
    }

    const plat::InterfaceInfo& events = CQvroPage::EventsInfo();
    EXPECT_EQ(events.Iid(), kIidQvroPageEvents);
    struct Event {
        const char16_t* name;
        plat::DISPID id;
        plat::VARTYPE argument;
    } const kEvents[] = {
        { u"ShowStatus", kEventShowStatus, plat::VT_BSTR },
        { u"AddDatum", kEventAddDatum, plat::VT_UI4 },
        { u"HanziInfo", kEventHanziInfo, plat::VT_UI4 },
    };
    ASSERT_EQ(events.Members().size(), std::size(kEvents));
    for (const Event& e : kEvents) {
        const plat::MemberInfo* member = events.FindMember(e.name);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->id, e.id);
        // Unlike the members above, an event carries its value as a parameter, and exactly one.
        EXPECT_EQ(member->params, std::vector<plat::VARTYPE> { e.argument });
    }
}

// Nothing is put before the values are read, so they are what creation itself sets up from the
// window's size, the stored settings and the installation folder.
TEST_F(QvroPageTest, CreationTakesTheWindowSettingsAndPictures)
{
    // Written before the control exists, because the stored pattern is read at creation; the get
    // below returns this 5.
    ASSERT_EQ(WriteColorPattern(5), 1);
    HostedPage host({ 0, 0, 797, 631 });
    ASSERT_TRUE(host.Window());
    EXPECT_EQ(host.Get(kDispSmallWidth).I4(), 797);
    // The big width is five thirds of the small one with the fraction dropped: 797 * 5 / 3 gives
    // 1328, and the 623 of the narrow control below gives 1038.
    EXPECT_EQ(host.Get(kDispBigWidth).I4(), 1328);
    EXPECT_EQ(host.Get(kDispHidePage).I2(), 1);
    EXPECT_EQ(host.Get(kDispUrl).BstrValue().Str(), u"");
    EXPECT_EQ(host.Get(kDispPattern).I4(), 5);
    EXPECT_EQ(host.Get(kDispTextMode).I2(), 1);
    EXPECT_EQ(host.Get(kDispAction).I2(), 0);
    EXPECT_EQ(host.Get(kDispDisplayMode).I2(), 0);
    EXPECT_EQ(host.Page().Settings().Root(), m_installation.Folder());
    EXPECT_TRUE(host.Page().Background());
    EXPECT_TRUE(plat::IsMenu(host.Page().EditMenu()));
    EXPECT_EQ(plat::GetMenuItemCount(host.Page().EditMenu()), 4);
    // Its items are drawn from the pictures named by their data.
    struct Item {
        plat::UINT command;
        const char* baseName;
    } const items[] = {
        { kCommandSelectAll, "selall" }, { kCommandUnselect, "unsel" }, { kCommandCopy, "copy" },
        { kCommandWordPad, "writer" },
    };
    for (const Item& item : items) {
        plat::MenuItemInfo info;
        ASSERT_TRUE(plat::GetMenuItemInfo(host.Page().EditMenu(), item.command, false, &info));
        EXPECT_TRUE(info.flags & plat::MF_OWNERDRAW);
        EXPECT_EQ(info.id, item.command);
        // The item data is a pointer to the picture's base name, so the text it points to must
        // live as long as the menu.
        EXPECT_STREQ(reinterpret_cast<const char*>(info.itemData), item.baseName);
    }

    HostedPage narrow({ 0, 0, 623, 528 });
    EXPECT_EQ(narrow.Get(kDispSmallWidth).I4(), 623);
    EXPECT_EQ(narrow.Get(kDispBigWidth).I4(), 1038);
}

// Collects how puts behave at their limits: some are ignored, some are kept as they are, some are
// cut short or converted.
TEST_F(QvroPageTest, PropertyEdgeCases)
{
    HostedPage host;
    // No page kind before a page: DisplayType reads 0 whatever was put.
    EXPECT_EQ(host.Get(kDispDisplayType).I2(), 0);
    host.Put(kDispDisplayType, int16_t(2));
    EXPECT_EQ(host.Get(kDispDisplayType).I2(), 0);

    // DisplayMode takes 0 and 1 only.
    for (int16_t mode : { 2, -1, 7 }) {
        host.Put(kDispDisplayMode, mode);
        EXPECT_EQ(host.Get(kDispDisplayMode).I2(), 0) << mode;
    }
    host.Put(kDispDisplayMode, int16_t(1));
    EXPECT_EQ(host.Get(kDispDisplayMode).I2(), 1);
    // A refused mode leaves the current one in place. The puts above could not show this, since
    // the mode was 0 already; here it has to stay 1.
    host.Put(kDispDisplayMode, int16_t(2));
    EXPECT_EQ(host.Get(kDispDisplayMode).I2(), 1);

    // A pattern outside 1 to 6 is kept and gives its colours.
    host.Put(kDispPattern, int32_t(9));
    EXPECT_EQ(host.Get(kDispPattern).I4(), 9);
    EXPECT_EQ(host.Page().Settings().HighlightBackground(), plat::RGB(0, 0, 0));

    host.Put(kDispTextMode, int16_t(4));
    EXPECT_EQ(host.Get(kDispTextMode).I2(), 4);
    host.Put(kDispAction, int16_t(3));
    EXPECT_EQ(host.Get(kDispAction).I2(), 3);

    // The book name keeps 127 units.
    host.Put(kDispBookName, std::u16string(130, u'書'));
    EXPECT_EQ(host.Page().Settings().BookName(), std::u16string(127, u'書'));
    // It has no get.
    Variant value;
    // BookName is declared for put only, so asking for it must fail and not return an empty
    // string.
    EXPECT_NE(plat::GetProperty(*host.Object(), kDispBookName, value), plat::S_OK);

    // The page's script writes numbers as numbers: they convert.
    EXPECT_EQ(plat::PutProperty(*host.Object(), kDispAction, Variant(2.0)), plat::S_OK);
    EXPECT_EQ(host.Get(kDispAction).I2(), 2);
    // A number put as the URL turns into its decimal text. The text "0" names no record, so this
    // put loads no page.
    EXPECT_EQ(plat::PutProperty(*host.Object(), kDispUrl, Variant(int32_t(0))), plat::S_OK);
    EXPECT_EQ(host.Get(kDispUrl).BstrValue().Str(), u"0");
}

// The value runs against the name: 1, the value after creation, shows the window and 0 hides it.
TEST_F(QvroPageTest, HidePageShowsAndHidesTheWindow)
{
    HostedPage host;
    EXPECT_TRUE(plat::IsWindowVisible(host.Window()));
    host.Put(kDispHidePage, int16_t(0));
    EXPECT_FALSE(plat::IsWindowVisible(host.Window()));
    EXPECT_EQ(host.Get(kDispHidePage).I2(), 0);
    host.Put(kDispHidePage, int16_t(1));
    EXPECT_TRUE(plat::IsWindowVisible(host.Window()));
}

TEST_F(QvroPageTest, OnlyAUrlThatNamesARecordLoadsAPageAndTheControlKeepsItsOwnCopy)
{
    HostedPage host;
    auto record = std::make_unique<PageRecord>();
    record->pageNumber = 12;
    record->data = m_installation.Encipher(page_test::SampleTextPage(), 12);
    // The second note's position holds the column in the high byte and the row in the low one: 3
    // << 8 | 5 is column 3, row 5. The first one holds y in the upper 16 bits and x in the lower,
    // here y 10 and x 20.
    record->noteItems = { { 5, 2, 10 << 16 | 20 }, { 6, 3 | 4 << 16, 3 << 8 | 5 } };
    record->noteCount = 2;
    host.Load(*record, kImagePage);
    EXPECT_TRUE(host.Page().HasPage());
    EXPECT_EQ(host.Get(kDispDisplayType).I2(), kImagePage);
    // The host frees its record as soon as the put returned.
    record.reset();
    ASSERT_EQ(host.Page().PageNotes().size(), 2u);
    EXPECT_EQ(host.Page().PageNotes()[1].Position, 3 << 8 | 5);
    // DatumDel sets the markers back to the page's notes and must leave the notes themselves
    // alone, or a second call would have nothing to go back to.
    host.Call(kDispDatumDel);
    EXPECT_EQ(host.Page().PageNotes().size(), 2u);
    ASSERT_EQ(host.Page().Markers().Items().size(), 2u);
    EXPECT_EQ(host.Page().Markers().Items()[1].Position, 3 << 8 | 5);

    PageRecord kept;
    auto stale = std::make_unique<PageRecordToken>(kept);
    const std::u16string staleText = stale->Text();
    // The token's text stops naming the record once the token is gone, although `kept` itself is
    // still alive. What counts is the token, not the record.
    stale.reset();
    for (const std::u16string& url : { std::u16string(u"0"), std::u16string(u"abc"), staleText,
             std::u16string(u"99999"), std::u16string() }) {
        SCOPED_TRACE(std::string(url.begin(), url.end()));
        // A page is loaded before each bad URL so that there is something to clear. This record
        // has no page data, yet HasPage holds: it tells that the URL named a record, not that the
        // page could be drawn.
        PageRecord good;
        good.noteItems = { { 1, 2, 3 } };
        good.noteCount = 1;
        host.Load(good, kTextPage);
        ASSERT_TRUE(host.Page().HasPage());
        host.Put(kDispUrl, url);
        EXPECT_FALSE(host.Page().HasPage());
        EXPECT_EQ(host.Get(kDispDisplayType).I2(), 0);
        EXPECT_TRUE(host.Page().PageNotes().empty());
        // The property keeps the text that was put even when it names nothing, so the host reads
        // back its own value.
        EXPECT_EQ(host.Get(kDispUrl).BstrValue().Str(), url);
        // Without a page DatumDel does nothing.
        host.Call(kDispDatumDel);
        EXPECT_TRUE(host.Page().PageNotes().empty());
        EXPECT_TRUE(host.Page().Markers().Items().empty());
    }
}

struct GroundCase {
    int screenWidth;
    int screenHeight;
    bool stretched;
};

class QvroPageGroundTest : public ::testing::TestWithParam<GroundCase> { };

// The ground picture is 300 x 200, its left half in one colour and its right half in the other.
// Stretched over 623 pixels the halves meet near x = 311, so 300 is still left and 320 already
// right. At its own size they meet between 149 and 150.
TEST_P(QvroPageGroundTest, WithoutAPageTheGroundIsStretchedUnlessTheScreenIs800Wide)
{
    const GroundCase c = GetParam();
    // Made here and not in a fixture, because the screen size differs from case to case and must
    // be set before the control is created.
    plat::testing::UiTestEnvironment ui(c.screenWidth, c.screenHeight);
    TestInstallation installation;
    HostedPage host({ 0, 0, 623, 528 });
    const plat::Bitmap shown = host.Capture();
    ASSERT_TRUE(shown);
    EXPECT_EQ(Pixel(shown, 0, 0), kGroundLeft);
    if (c.stretched) {
        EXPECT_EQ(Pixel(shown, 300, 264), kGroundLeft);
        EXPECT_EQ(Pixel(shown, 320, 264), kGroundRight);
        EXPECT_EQ(Pixel(shown, 622, 527), kGroundRight);
    } else {
        EXPECT_EQ(Pixel(shown, 149, 199), kGroundLeft);
        EXPECT_EQ(Pixel(shown, 150, 199), kGroundRight);
        EXPECT_EQ(Pixel(shown, 299, 199), kGroundRight);
        // Beyond the picture the window is not painted: the host's ground
        // shows through.
        EXPECT_NE(Pixel(shown, 300, 100), kGroundRight);
        EXPECT_NE(Pixel(shown, 100, 200), kGroundLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, QvroPageGroundTest,
    ::testing::Values(GroundCase { 800, 600, false }, GroundCase { 1024, 768, true }, GroundCase { 1280, 1024, true }));

TEST_F(QvroPageTest, ARightClickGivesNoMenuAndNoEvent)
{
    HostedPage host;
    for (int16_t action : { 0, 1, 3, 4 }) {
        host.Put(kDispAction, action);
        plat::Rect r;
        // The click is queued in screen coordinates, so the window's place on the screen has to be
        // added to the point.
        plat::GetWindowRect(host.Window(), &r);
        plat::testing::PushClick({ r.left + 200, r.top + 200 }, plat::MouseButton::Right);
        plat::testing::PumpPending();
        EXPECT_TRUE(host.events.events.empty()) << action;
    }
}

// The control takes the measure and draw messages only in action 1 and only with id 0, the id that
// Windows sends for menus; an id of 5 would belong to a child control. For the rest the structure
// and the canvas must stay untouched.
TEST_F(QvroPageTest, MenuItemsAreDrawnFromTheEditPicturesOnlyInTheSelectAction)
{
    HostedPage host;
    constexpr plat::COLORREF kGround = plat::RGB(1, 2, 3);
    static const char kCopy[] = "copy";
    const int checkWidth = int(plat::LOWORD(std::uintptr_t(plat::GetMenuCheckMarkDimensions())));
    struct Case {
        int16_t action;
        plat::WPARAM id;
        bool taken;
    } const cases[] = { { 1, 0, true }, { 0, 0, false }, { 2, 0, false }, { 3, 0, false }, { 1, 5, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " id " << c.id);
        host.Put(kDispAction, c.action);
        plat::MEASUREITEMSTRUCT measure;
        measure.CtlType = plat::ODT_MENU;
        // Width 7 and height 8 are values no picture gives, so finding them again shows that the
        // message was not taken.
        measure.itemWidth = 7;
        measure.itemHeight = 8;
        measure.itemData = reinterpret_cast<plat::UINT_PTR>(kCopy);
        plat::SendMessage(host.Window(), plat::WM_MEASUREITEM, c.id, plat::PtrToLParam(&measure));
        // Windows adds the width of the check mark to an owner-drawn menu item, so the control
        // reports the picture's 94 less that width and 1. With a check mark 13 wide it reports 80.
        EXPECT_EQ(measure.itemWidth, c.taken ? plat::UINT(94 - checkWidth - 1) : 7u);
        EXPECT_EQ(measure.itemHeight, c.taken ? 32u : 8u);

        skin_testing::TestCanvas canvas(120, 60, kGround);
        plat::DRAWITEMSTRUCT item =
            skin_testing::MenuItemDraw(canvas, plat::ODA_SELECT, plat::ODS_SELECTED, { 10, 5, 104, 38 }, kCopy);
        plat::SendMessage(host.Window(), plat::WM_DRAWITEM, c.id, plat::PtrToLParam(&item));
        // copy2.bmp over the item grown by two pixels.
        EXPECT_EQ(canvas.Pixel(8, 3) != kGround, c.taken);
        EXPECT_EQ(canvas.Pixel(60, 20) != kGround, c.taken);
        // The item starts at x = 10, so the grown picture begins at 8 and column 7 must keep the
        // canvas colour in every case.
        EXPECT_EQ(canvas.Pixel(7, 3), kGround);
    }
}

TEST_F(QvroPageTest, TheModuleMayUnloadOnlyWhenNoControlLives)
{
    // The count belongs to the class and not to this test, so only the change against the starting
    // value is checked. Leaving the inner block destroys the host and must release the control's
    // last reference.
    const int before = CQvroPage::LiveObjects();
    {
        HostedPage host;
        EXPECT_EQ(CQvroPage::LiveObjects(), before + 1);
    }
    EXPECT_EQ(CQvroPage::LiveObjects(), before);
}

} // namespace
