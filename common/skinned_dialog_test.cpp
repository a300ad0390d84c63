// A skinned test dialog of the small controls together: its background
// picture, skinned push buttons (one disabled), a latched toggle, a
// transparent label, a colour edit and a bitmap menu opened from a button.
// It shows on the headless screen and on a real X server (Xvfb); each run
// writes its screenshot as a PNG into screenshots/ of the test's working
// folder (the build tree under CTest), reads it back and probes it.
#include "common/bitmap_menu.h"
#include "common/color_edit.h"
#include "common/skin_button.h"
#include "common/skin_path.h"
#include "common/skin_test_support.h"
#include "common/skin_toggle_button.h"
#include "common/transparent_label.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/png_writer.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/x11_backend.h"
#include "platform/ui/xvfb_test_server.h"
#include "tools/fixtures/png_reader.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Xlib last: its macros clash with names of ours.
#include "platform/ui/x11_display.h"
#include "platform/ui/x11_test_support.h"

#include <X11/Xutil.h>

namespace {

using plat::COLORREF;
using plat::Point;
using plat::Rect;
using plat::RGB;

constexpr int kAdd = 1001;
constexpr int kDelete = 1002;
constexpr int kMenuButton = 1003;
constexpr int kPage = 1004;
constexpr int kTitle = 1005;
constexpr int kContent = 1006;
constexpr plat::UINT kMenuShows = plat::WM_APP + 1;

constexpr plat::DWORD kOwnerDrawn = plat::WS_VISIBLE | plat::BS_OWNERDRAW;
const plat::DialogTemplate kTemplate { 7100, plat::WS_POPUP, 0, 0, 0, 200, 100, u"", u"", 0,
    {
        { u"Button", kAdd, 0, 0, 10, 10, kOwnerDrawn, 0, u"添加" },
        { u"Button", kDelete, 0, 0, 10, 10, kOwnerDrawn, 0, u"刪除" },
        { u"Button", kMenuButton, 0, 0, 10, 10, kOwnerDrawn, 0, u"修改" },
        { u"Button", kPage, 0, 0, 10, 10, kOwnerDrawn, 0, u"頁" },
        { u"Static", kTitle, 0, 0, 10, 10, plat::WS_VISIBLE | plat::SS_LEFT, 0, u"" },
        { u"Edit", kContent, 0, 0, 10, 10, plat::WS_VISIBLE, 0, u"" },
    } };

constexpr Point kDialogAt { 100, 80 };
// Where the dialog places its controls (client coordinates).
constexpr Rect kAddAt { 40, 310, 98, 333 };
constexpr Rect kDeleteAt { 110, 310, 168, 333 };
constexpr Rect kMenuButtonAt { 180, 310, 238, 333 };
constexpr Rect kPageAt { 260, 311, 310, 332 };
constexpr Rect kTitleAt { 230, 55, 330, 79 };
constexpr Rect kContentAt { 230, 83, 450, 107 };
constexpr COLORREF kEditGround = RGB(243, 243, 242);

// The menu's commands and their pictures; "delete" is grayed.
const plat::UINT kCommands[] = { 32800, 32801, 32802 };
const char* const kItems[] = { "add", "modify", "delete" };

// The pictures a run uses, as the skin generator writes them.
struct Skins {
    TempDir dir;
    std::string root; // the installation folder, ending in a slash

    Skins()
    {
        std::size_t count = 0;
        for (const char* prefix : { "Image\\Dialog\\Datum\\", "Image\\Dialog\\Print\\Page", "image\\menu\\note\\" }) {
            const skins::SkinRoots roots = skin_testing::WriteGeneratedSkins(dir.Path(), prefix, &count);
            EXPECT_GT(count, 0u) << prefix;
            root = roots.installation.string() + "/";
        }
    }
    std::string Path(const std::string& name) const { return root + name; }
    plat::Bitmap Load(const std::string& name) const { return LoadSkinBitmap(Path(name)); }
};

class SkinnedTestDialog : public plat::CDialog {
public:
    explicit SkinnedTestDialog(const Skins& skins) : plat::CDialog(kTemplate), m_skins(skins) { }

    // Run from inside the menu's loop once it shows.
    std::function<void()> whileMenuShows;
    std::vector<int> chosen;

    bool OnInitDialog() override
    {
        plat::CDialog::OnInitDialog();
        m_background = m_skins.Load("Image\\Dialog\\Datum\\datum.bmp");
        const plat::Size size = m_background.GetSize();
        MoveWindow(kDialogAt.x, kDialogAt.y, size.cx, size.cy);

        Attach(m_add, kAdd, kAddAt);
        m_add.LoadBitmapFiles(Face("add1").c_str(), Face("add2").c_str(), Face("add3").c_str(), Face("add4").c_str());
        Attach(m_delete, kDelete, kDeleteAt);
        m_delete.LoadBitmapFiles(Face("delete1").c_str(), Face("delete2").c_str(), Face("delete3").c_str(),
            Face("delete4").c_str());
        m_delete.EnableWindow(false);
        Attach(m_menuButton, kMenuButton, kMenuButtonAt);
        m_menuButton.LoadBitmapFiles(Face("modify1").c_str(), Face("modify2").c_str(), Face("modify3").c_str());
        Attach(m_page, kPage, kPageAt);
        const std::string page = m_skins.Path("Image\\Dialog\\Print\\Page");
        m_page.LoadBitmapFiles((page + "1.bmp").c_str(), nullptr, (page + "3.bmp").c_str(), (page + "4.bmp").c_str());
        m_page.SetChecked(true);
        Attach(m_title, kTitle, kTitleAt);
        m_title.SetText(u"書籤筆記的一個很長很長的標題");
        Attach(m_content, kContent, kContentAt);
        m_content.SetWindowText(u"書名 title");
        m_content.SetBackgroundColor(kEditGround);

        m_menu.CreatePopupMenu();
        for (int i = 0; i < 3; ++i) {
            m_menu.AppendMenu(plat::MF_STRING, kCommands[i], u"item");
            m_menu.SetOwnerDrawItem(kCommands[i], kItems[i], false);
        }
        m_menu.EnableMenuItem(kCommands[2], plat::MF_GRAYED);
        m_menu.SetImageFolder(m_skins.Path("image\\menu\\note\\"));
        m_menu.SetItemSize(94, 40);
        return true;
    }

    const plat::MessageMap& GetMessageMap() const override
    {
        static const plat::MessageMap map(&plat::CDialog::GetMessageMap(), {
            plat::on::EraseBkgnd(&SkinnedTestDialog::OnEraseBkgnd),
            plat::on::Clicked(kMenuButton, &SkinnedTestDialog::OnMenuButton),
            plat::on::Message(kMenuShows, &SkinnedTestDialog::OnMenuShows),
            plat::on::Timer(&SkinnedTestDialog::OnTimer),
        });
        return map;
    }

    plat::HMENU Menu() const { return m_menu; }

    // Closes the menu after a while if it is still open, so that input
    // which never arrives fails the test instead of hanging it.
    void CancelMenuAfter(plat::UINT ms) { SetTimer(kMenuWatchdog, ms); }

private:
    std::string Face(const std::string& name) const { return m_skins.Path("Image\\Dialog\\Datum\\" + name + ".bmp"); }

    void Attach(plat::CWnd& control, int id, const Rect& at)
    {
        ASSERT_TRUE(control.SubclassDlgItem(id, m_hWnd)) << id;
        control.MoveWindow(at);
    }

    bool OnEraseBkgnd(plat::DC* dc)
    {
        std::unique_ptr<plat::DC> memory = plat::DC::CreateCompatibleDC(dc);
        if (memory->SelectObject(m_background)) {
            const plat::Size size = m_background.GetSize();
            dc->BitBlt(0, 0, size.cx, size.cy, memory.get(), 0, 0, plat::SRCCOPY);
        }
        return true;
    }

    // The menu opens under its button; the button gets its normal picture
    // back when the menu has closed.
    void OnMenuButton()
    {
        Rect r;
        m_menuButton.GetWindowRect(&r);
        PostMessage(kMenuShows, 0, 0);
        chosen.push_back(m_menu.TrackPopupMenu(plat::TPM_LEFTALIGN | plat::TPM_RETURNCMD, r.left, r.bottom, this));
        m_menuButton.SetState(1);
    }

    plat::LRESULT OnMenuShows(plat::WPARAM, plat::LPARAM)
    {
        if (plat::HWND menuWindow = plat::TrackedMenuWindow())
            plat::UpdateWindow(menuWindow);
        if (whileMenuShows)
            whileMenuShows();
        return 0;
    }

    void OnTimer(plat::UINT_PTR id)
    {
        if (id != kMenuWatchdog)
            return;
        KillTimer(id);
        if (plat::HWND menuWindow = plat::TrackedMenuWindow())
            plat::SendMessage(menuWindow, plat::WM_CANCELMODE, 0, 0);
    }

    static constexpr plat::UINT_PTR kMenuWatchdog = 77;

    const Skins& m_skins;
    plat::Bitmap m_background;
    CSkinButton m_add;
    CSkinButton m_delete;
    CSkinButton m_menuButton;
    CSkinToggleButton m_page;
    CTransparentLabel m_title;
    CColorEdit m_content;
    CBitmapMenu m_menu;
};

std::uint32_t Rgb(COLORREF c)
{
    return std::uint32_t(plat::GetRValue(c)) << 16 | std::uint32_t(plat::GetGValue(c)) << 8 | plat::GetBValue(c);
}

std::uint32_t PixelOf(const plat::Bitmap& b, int x, int y)
{
    return Rgb(b.Surface()->ValueToColor(b.Surface()->GetValue(x, y)));
}

// How many pixels of the picture differ from the screenshot where the
// picture stands at `at` (screen coordinates).
int Differences(const PngPixels& shot, Point at, const plat::Bitmap& picture)
{
    const plat::Size size = picture.GetSize();
    if (size.cx == 0 || at.x < 0 || at.y < 0 || at.x + size.cx > shot.width || at.y + size.cy > shot.height)
        return -1;
    int wrong = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            wrong += shot.At(at.x + x, at.y + y) != PixelOf(picture, x, y);
    return wrong;
}

Rect OnScreen(const Rect& client)
{
    return { kDialogAt.x + client.left, kDialogAt.y + client.top, kDialogAt.x + client.right,
        kDialogAt.y + client.bottom };
}

Point TopLeft(const Rect& r)
{
    return { r.left, r.top };
}

// What the screenshot of the dialog with its menu open must show.
void ExpectTheDialogAndItsMenu(const PngPixels& shot, const Skins& skins, const std::vector<Rect>& items)
{
    const plat::Bitmap background = skins.Load("Image\\Dialog\\Datum\\datum.bmp");
    ASSERT_TRUE(background);
    // The background where no control stands: the drag band and below the edit.
    for (Point p : { Point { 5, 5 }, Point { 240, 20 }, Point { 300, 200 }, Point { 470, 345 } })
        EXPECT_EQ(shot.At(kDialogAt.x + p.x, kDialogAt.y + p.y), PixelOf(background, p.x, p.y)) << p.x << "," << p.y;

    EXPECT_EQ(Differences(shot, TopLeft(OnScreen(kAddAt)), skins.Load("Image\\Dialog\\Datum\\add1.bmp")), 0) << "add, normal";
    EXPECT_EQ(Differences(shot, TopLeft(OnScreen(kDeleteAt)), skins.Load("Image\\Dialog\\Datum\\delete4.bmp")), 0)
        << "delete, disabled";
    EXPECT_EQ(Differences(shot, TopLeft(OnScreen(kPageAt)), skins.Load("Image\\Dialog\\Print\\Page3.bmp")), 0)
        << "page, checked";

    // The label has no ground: its corner is the background, its text is
    // drawn over it.
    const Rect title = OnScreen(kTitleAt);
    EXPECT_EQ(shot.At(title.left, title.top), PixelOf(background, kTitleAt.left, kTitleAt.top));
    int ink = 0;
    for (int y = kTitleAt.top; y < kTitleAt.bottom; ++y)
        for (int x = kTitleAt.left; x < kTitleAt.right; ++x)
            ink += shot.At(kDialogAt.x + x, kDialogAt.y + y) != PixelOf(background, x, y);
    EXPECT_GT(ink, 20) << "the title is written on the label";

    const Rect content = OnScreen(kContentAt);
    EXPECT_EQ(shot.At(content.left + 1, content.top + 1), Rgb(kEditGround));
    EXPECT_EQ(shot.At(content.right - 3, (content.top + content.bottom) / 2), Rgb(kEditGround));

    // The menu under its button: at rest every item shows picture 1, the
    // grayed one picture 3.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].left, kDialogAt.x + kMenuButtonAt.left + 2) << "inside the menu's frame";
    EXPECT_EQ(items[0].top, kDialogAt.y + kMenuButtonAt.bottom + 2);
    const char* const pictures[] = { "add1", "modify1", "delete3" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Differences(shot, { items[i].left, items[i].top },
                      skins.Load(std::string("image\\menu\\note\\") + pictures[i] + ".bmp")),
            0)
            << pictures[i];
}

std::vector<Rect> TrackedItemRects(const SkinnedTestDialog& dialog)
{
    std::vector<Rect> rects(3);
    for (plat::UINT i = 0; i < 3; ++i)
        plat::GetMenuItemRect(dialog.m_hWnd, dialog.Menu(), i, &rects[i]);
    return rects;
}

Point CentreOf(const Rect& r)
{
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

std::filesystem::path ScreenshotPath(const char* name)
{
    std::filesystem::create_directories("screenshots");
    std::filesystem::path file = std::filesystem::path("screenshots") / name;
    std::filesystem::remove(file);
    return file;
}

TEST(SkinnedDialogTest, TheHeadlessScreenshotShowsEveryControlAndTheOpenMenu)
{
    plat::testing::UiTestEnvironment env;
    Skins skins;
    SkinnedTestDialog dialog(skins);
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(plat::SW_SHOW);
    plat::testing::PumpPending();

    const std::filesystem::path file = ScreenshotPath("skinned_test_dialog.png");
    std::vector<Rect> items;
    dialog.whileMenuShows = [&] {
        items = TrackedItemRects(dialog);
        EXPECT_TRUE(plat::SaveScreenshot(file));
        plat::testing::PushClick(CentreOf(items[2])); // grayed: not chosen
        plat::testing::PushClick(CentreOf(items[1]));
    };
    plat::testing::PushClick(CentreOf(OnScreen(kMenuButtonAt)));
    plat::testing::PumpPending();
    EXPECT_EQ(dialog.chosen, std::vector<int>({ int(kCommands[1]) }));

    std::optional<PngPixels> shot = ReadPngFile(file);
    ASSERT_TRUE(shot);
    ExpectTheDialogAndItsMenu(*shot, skins, items);
}

using plat::testing::PumpUntil;

// A client of the server beside the backend: reads the screen back and
// clicks as the user would.
class ServerPeer {
public:
    explicit ServerPeer(const std::string& display) : m_display(XOpenDisplay(display.c_str())) { }
    ~ServerPeer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ServerPeer(const ServerPeer&) = delete;
    ServerPeer& operator=(const ServerPeer&) = delete;

    explicit operator bool() const { return m_display != nullptr; }

    // The screen as the server shows it.
    plat::Bitmap Screen()
    {
        const int width = DisplayWidth(m_display, DefaultScreen(m_display));
        const int height = DisplayHeight(m_display, DefaultScreen(m_display));
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, unsigned(width), unsigned(height),
            AllPlanes, ZPixmap);
        if (!image)
            return {};
        plat::Bitmap shot = plat::testing::BitmapFromXImage(image, width, height);
        XDestroyImage(image);
        return shot;
    }

    // A left click at a screen point on the X window, as the server
    // delivers it.
    void Click(unsigned long xid, Point at) { plat::testing::SendClick(m_display, xid, at); }

private:
    Display* m_display;
};

TEST(SkinnedDialogTest, UnderXTheServerShowsEveryControlAndTheOpenMenu)
{
    plat::testing::XvfbServer server;
    QVRO_START_XVFB(server);
    std::string error;
    std::shared_ptr<plat::X11Backend> backend = plat::X11Backend::Open(server.Display(), &error);
    ASSERT_TRUE(backend) << error;
    plat::SetUiBackend(backend);
    struct PutBack {
        ~PutBack() { plat::SetUiBackend(nullptr); }
    } putBack;
    ServerPeer peer(server.Display());
    ASSERT_TRUE(peer);

    Skins skins;
    const plat::Bitmap background = skins.Load("Image\\Dialog\\Datum\\datum.bmp");
    const plat::Bitmap menuItem = skins.Load("image\\menu\\note\\add1.bmp");
    // The server shows what the layer drew once a probe point has it.
    auto shows = [&](Point at, std::uint32_t expected) {
        backend->Sync();
        plat::Bitmap screen = peer.Screen();
        return screen && PixelOf(screen, at.x, at.y) == expected;
    };

    std::optional<PngPixels> shot;
    std::vector<Rect> items;
    const std::filesystem::path file = ScreenshotPath("x11_skinned_test_dialog.png");
    {
        SkinnedTestDialog dialog(skins);
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(plat::SW_SHOW);
        const Point bandPoint { kDialogAt.x + 240, kDialogAt.y + 20 };
        ASSERT_TRUE(PumpUntil([&] { return shows(bandPoint, PixelOf(background, 240, 20)); }));
        const Point contentPoint { OnScreen(kContentAt).left + 1, OnScreen(kContentAt).top + 1 };
        ASSERT_TRUE(PumpUntil([&] { return shows(contentPoint, Rgb(kEditGround)); }));

        dialog.whileMenuShows = [&] {
            dialog.CancelMenuAfter(5000);
            items = TrackedItemRects(dialog);
            const Point firstItem { items[0].left + 3, items[0].top + 3 };
            EXPECT_TRUE(PumpUntil([&] { return shows(firstItem, PixelOf(menuItem, 3, 3)); }));
            EXPECT_TRUE(plat::WritePng(file, peer.Screen()));
            peer.Click(backend->WindowOf(plat::TrackedMenuWindow()), CentreOf(items[1]));
        };
        peer.Click(backend->WindowOf(dialog.m_hWnd), CentreOf(OnScreen(kMenuButtonAt)));
        EXPECT_TRUE(PumpUntil([&] { return !dialog.chosen.empty(); }));
        EXPECT_EQ(dialog.chosen, std::vector<int>({ int(kCommands[1]) }));
        dialog.whileMenuShows = nullptr;
    }
    plat::testing::PumpPending();

    shot = ReadPngFile(file);
    ASSERT_TRUE(shot);
    ExpectTheDialogAndItsMenu(*shot, skins, items);
}

} // namespace
