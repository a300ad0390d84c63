// The road of a page through the page view control itself: main768.htm in
// the browser control of a face on the headless screen hosts folioc.so,
// registered into a machine of the test's own and created by class id from
// the registry. A page record of the sample collection goes to the control
// by token through the page's "pageFlag" handler, is freed, and the control
// paints the page from what it took; clicks on the page come back to the
// host as the page's command URLs while the click runs.
#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_test_support.h"
#include "controls/pageview/model/page_text_decoder.h"
#include "controls/pageview/model/text_page_picture.h"
#include "platform/com/dispatch_call.h"
#include "platform/html/hosted_control.h"
#include "platform/ui/paint.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"
#include "reader/host/folioc_installation.h"
#include "reader/host/main_face.h"
#include "reader/host/page_attribute_table.h"
#include "reader/host/sample_pages.h"
#include "search/frequency_files.h"
#include "search/page_record_token.h"
#include "search/pending_datum_token.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using host_test::kMain768;
using plat::Variant;

// The browser area of the main window's face at 1024 x 768.
constexpr plat::Rect kBrowserArea{227, 93, 1024, 768};
constexpr int32_t kPattern = 5;
// The stored note of the sample record: a bookmark at page point (200, 120).
constexpr int32_t kSampleNoteId = 7;
// The id of a pending marker that describes a new point.
constexpr int32_t kNewPoint = -1;

const bool kFaceClass = plat::RegisterClass({0, nullptr, nullptr, plat::Brush(), u"RoadOfAPageFace"});

struct Screen {
    Screen()
        : frame(plat::CreateWindowEx(0, u"RoadOfAPageFace", u"", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 1024, 768,
              nullptr, 0))
    {
    }
    plat::testing::UiTestEnvironment environment;
    plat::HWND frame;
};

// The page as the model lays it out for the control's client: where its
// frame and characters are.
struct ExpectedPage {
    explicit ExpectedPage(const plat::Rect& client) : picture(settings)
    {
        settings.SetPattern(kPattern);
        EXPECT_TRUE(picture.Setup(client, nullptr));
    }
    CPageRenderSettings settings;
    CTextPagePicture picture;
};

class RoadOfAPage : protected Screen, protected host_test::FoliocInstallation, public host_test::MainFace,
                    public ::testing::Test {
protected:
    RoadOfAPage()
        : MainFace(frame, kBrowserArea)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(kFaceClass && frame);
        ASSERT_TRUE(Install(m_host.Install())) << Errors();
        std::string error;
        m_sample = host_test::SampleTextPage(m_host.Root(), 3, error);
        ASSERT_TRUE(m_sample) << error;
        Open(kMain768);
        plat::testing::PumpPending();
        ASSERT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();

        std::vector<plat::HostedControlPlacement> hosted = m_host.Engine().HostedControls();
        ASSERT_EQ(hosted.size(), 1u);
        ASSERT_EQ(hosted[0].element->Control()->Clsid(), folioc::kClsidQvroPage);
        m_control = hosted[0].control;
        m_rect = hosted[0].rect;
        ASSERT_EQ(m_rect, (plat::Rect{0, 44, 797, 675}));
        // The window at the middle of the control's place on the screen is
        // the control's, a child of the browser's.
        m_window = plat::WindowFromPoint({kBrowserArea.left + m_rect.left + m_rect.Width() / 2,
            kBrowserArea.top + m_rect.top + m_rect.Height() / 2});
        ASSERT_TRUE(m_window);
        ASSERT_EQ(plat::GetParent(m_window), m_host.Control().Window()->m_hWnd);

        m_expected = std::make_unique<ExpectedPage>(Client());
        CPageTextDecoder decoder;
        decoder.SetPath(m_host.Install() / "data" / kFrequencyTableFile);
        std::optional<std::vector<uint8_t>> text = decoder.Decode(uint32_t(m_sample->record.pageNumber),
            m_sample->record.data.data(), m_sample->record.data.size());
        ASSERT_TRUE(text);
        ASSERT_TRUE(m_expected->picture.LoadText(text->data(), text->size()));
    }

    plat::Rect Client() const { return {0, 0, m_rect.Width(), m_rect.Height()}; }

    Variant Property(plat::DISPID id) const
    {
        Variant value;
        EXPECT_EQ(plat::GetProperty(*m_control, id, value), plat::S_OK) << id;
        return value;
    }

    // What the host does with a fetched page: the catalogue's names and the
    // colour pattern first, then the record registered for the length of
    // the click on "pageFlag"; the record is freed (and its bytes spoiled)
    // right after.
    void ShowSamplePage()
    {
        ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrColorPattern, kPattern));
        m_host.bridge.ClickElement("Pattern");
        ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrBookName, m_sample->bookName));
        m_host.bridge.ClickElement("BookFlag");

        auto record = std::make_unique<PageRecord>(m_sample->record);
        {
            PageRecordToken token(*record);
            m_token = token.Text();
            ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrPageHandle, m_token));
            ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrDisplayType, int32_t(folioc::kTextPage)));
            m_host.bridge.ClickElement("pageFlag");
        }
        std::fill(record->data.begin(), record->data.end(), uint8_t(0xEE));
        std::fill(record->noteItems.begin(), record->noteItems.end(), DatumItem{99, 99, 99});
        record.reset();
        ASSERT_EQ(LookupPageRecord(plat::Utf16ToUtf8(m_token)), nullptr);
    }

    // The action as the host sets it, then a press and release at a point
    // of the control's client, as the mouse gives them.
    void Click(int32_t action, plat::Point point)
    {
        ASSERT_TRUE(m_host.bridge.SetPageAttribute(kAttrQvroAction, action));
        m_host.bridge.ClickElement("ActionFlag");
        environment.clock->Advance(2000);
        plat::SendMessage(m_window, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::LParamFromPoint(point));
        plat::SendMessage(m_window, plat::WM_LBUTTONUP, 0, plat::LParamFromPoint(point));
    }

    // The main characters of the page, in reading order.
    std::vector<const CPageCharItem*> MainCharacters() const
    {
        std::vector<const CPageCharItem*> found;
        for (const CPageCharItem& item : m_expected->picture.Parser().Chars().Items())
            if (item.IsMain())
                found.push_back(&item);
        return found;
    }
    plat::Rect Cell(const CPageCharItem& item) const
    {
        return *m_expected->picture.Parser().Grid().CellRect(item.row, item.column, CellKind::Main);
    }
    static plat::Point Centre(const plat::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    std::optional<host_test::SamplePage> m_sample;
    plat::DispatchPtr m_control;
    plat::Rect m_rect;
    plat::HWND m_window = nullptr;
    std::unique_ptr<ExpectedPage> m_expected;
    std::u16string m_token;
};

TEST_F(RoadOfAPage, TheControlPaintsThePageFromItsOwnCopyInsideTheFace)
{
    // The module was loaded from the installation for the page's <object>.
    void* loaded = dlopen((m_host.Install() / "dll" / folioc::kModuleFile).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(loaded);
    dlclose(loaded);
    // Without a page it shows its ground.
    EXPECT_EQ(skin_testing::WindowPixel(m_window, 600, 500), host_test::kFoliocGround);
    EXPECT_EQ(Property(folioc::kDispDisplayType), Variant(int16_t(0)));

    ShowSamplePage();
    EXPECT_EQ(Property(folioc::kDispDisplayType), Variant(int16_t(folioc::kTextPage))) << "a page is loaded";
    EXPECT_EQ(Property(folioc::kDispUrl), Variant(m_token));
    EXPECT_EQ(Property(folioc::kDispPattern), Variant(kPattern));
    EXPECT_EQ(Display(u"pagePane"), u"");
    EXPECT_EQ(Display(u"FrmResult"), u"none");
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();

    // Painted after the record is gone.
    plat::InvalidateRect(m_window, nullptr, true);
    plat::testing::PumpPending();
    ASSERT_TRUE(plat::SaveWindowShot(m_host.Control().Window()->m_hWnd,
        host_test::RenderFolder() / "main768_folioc_page.png"));
    const plat::Bitmap face = plat::CaptureWindow(m_host.Control().Window()->m_hWnd);
    const plat::Bitmap shown = plat::CaptureWindow(m_window);
    ASSERT_EQ(shown.Surface()->Width(), m_rect.Width());
    const plat::BitmapSurface& surface = *shown.Surface();
    const CPageRenderSettings& colours = m_expected->settings;

    EXPECT_FALSE(page_test::HasColour(surface, Client(), host_test::kFoliocGround)) << "the ground is covered";
    const CPageGrid& grid = m_expected->picture.Parser().Grid();
    const plat::Rect page = grid.Rectangle();
    const int middle = page.top + page.Height() / 2;
    for (int x : {page.left + grid.Thick() / 2, page.right - 1 - grid.Thick() / 2})
        EXPECT_EQ(page_test::PixelAt(surface, x, middle), colours.FrameColour()) << "the frame at " << x;
    const std::vector<const CPageCharItem*> characters = MainCharacters();
    ASSERT_GT(characters.size(), 10u);
    for (const CPageCharItem* item : characters)
        EXPECT_TRUE(page_test::HasColour(surface, page_test::Inset(Cell(*item), 3), colours.TextColour()))
            << "ink of the character at " << item->column << ":" << item->row;
    // The face around it: the status line above the control, in the face's
    // own capture at the same place as on the screen.
    EXPECT_EQ(page_test::PixelAt(*face.Surface(), 400, 5), plat::RGB(0x1E, 0x28, 0x2D));
    EXPECT_EQ(page_test::PixelAt(*face.Surface(), m_rect.left + page.left + grid.Thick() / 2, m_rect.top + middle),
        colours.FrameColour());
}

TEST_F(RoadOfAPage, ClicksOnThePageReachTheHostAsCommandsWhileTheyRun)
{
    ShowSamplePage();
    // The host's dispatcher: a marker's token is resolved while its command
    // runs, as the host reads and answers the pending marker then.
    std::vector<std::u16string> commands;
    std::vector<std::optional<DatumItem>> markers;
    onCommand = [&](const std::u16string& url) {
        commands.push_back(url);
        const std::u16string prefix = u"adddatum:";
        if (url.rfind(prefix, 0) == 0) {
            DatumItem* item = LookupPendingDatum(plat::Utf16ToUtf8(url.substr(prefix.size())));
            markers.push_back(item ? std::optional<DatumItem>(*item) : std::nullopt);
        }
    };

    // A character well away from the stored bookmark, and the bookmark's
    // point in the client.
    const CPageCharItem* character = nullptr;
    for (const CPageCharItem* item : MainCharacters()) {
        const plat::Point centre = Centre(Cell(*item));
        if (!character && std::abs(centre.x - 399) > 100)
            character = item;
    }
    ASSERT_TRUE(character);
    const plat::Point onCharacter = Centre(Cell(*character));
    const plat::Point onBookmark{399, 127};
    const plat::Point offThePage{2, 2};
    const std::u16string code = plat::Utf8ToUtf16(std::to_string(uint32_t(character->character)));

    struct Case {
        const char* what;
        int32_t action;
        plat::Point point;
        std::u16string command; // its prefix; empty for none
        int32_t markerId;       // of the pending marker, for "adddatum:"
    } const cases[] = {
        {"a note at a character", folioc::kActionNote, onCharacter, u"adddatum:", kNewPoint},
        {"the stored bookmark chosen in the note action", folioc::kActionNote, onBookmark, u"adddatum:", kSampleNoteId},
        {"the stored bookmark chosen while browsing", folioc::kActionBrowse, onBookmark, u"adddatum:", kSampleNoteId},
        {"browsing where no marker is", folioc::kActionBrowse, onCharacter, u"", 0},
        {"the character's dictionary entry", folioc::kActionCharacterInfo, onCharacter, u"showdictionary:" + code, 0},
        {"character information off the characters", folioc::kActionCharacterInfo, offThePage, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands.clear();
        markers.clear();
        Click(c.action, c.point);
        // No message pumped: what the click caused has reached the host.
        if (c.command.empty()) {
            EXPECT_TRUE(commands.empty()) << plat::Utf16ToUtf8(commands.empty() ? u"" : commands[0]);
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        if (c.command != u"adddatum:") {
            EXPECT_EQ(commands[0], c.command);
            continue;
        }
        ASSERT_EQ(markers.size(), 1u);
        ASSERT_TRUE(markers[0]) << "the token names the control's pending marker: " << plat::Utf16ToUtf8(commands[0]);
        EXPECT_EQ(markers[0]->DatumID, c.markerId);
        if (c.markerId == kNewPoint) {
            EXPECT_EQ(markers[0]->Type & 0xFFFF, int32_t(character->character)) << "the cell's character";
            const int32_t x = c.point.x * 400 / m_rect.Width();
            const int32_t y = c.point.y * 600 / m_rect.Height();
            EXPECT_EQ(markers[0]->Position, y << 16 | x) << "the point in page units";
        }
    }
    EXPECT_TRUE(m_host.Engine().Errors().empty()) << m_host.ErrorText();
}

} // namespace
