/*
 * Runs the X11 backend against a private Xvfb server and checks it from outside. A test drives the
 * layer (CreateEx, ShowWindow, MoveWindow), pumps the layer's messages, then reads the result over
 * a second X connection, the peer, so it sees what the server holds and not what the backend
 * believes. In the other direction the peer sends X events and the test waits for the layer's
 * messages or window changes that follow. The two connections are not ordered with each other, so
 * the backend has to be synced before the peer reads. The last tests cover how a backend is chosen
 * and installed.
 */
#include "platform/ui/x11_backend.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/png_writer.h"
#include "platform/ui/backend_choice.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/xvfb_test_server.h"
#include "tools/fixtures/png_reader.h"
#include "tools/skins/skin_catalog.h"
#include "tools/skins/skin_painter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros clash with names of ours.
#include "platform/ui/x11_display.h"
#include "platform/ui/x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace plat {
namespace {

using plat::testing::PumpPending;
using plat::testing::PumpUntil;

// The result refers into the catalog, and the first matching entry wins. A missing name throws, so
// the test fails there and not later on an empty bitmap.
const skins::SkinEntry& SkinNamed(const std::string& shows)
{
    for (const skins::SkinEntry& e : skins::Catalog().entries)
        if (e.shows == shows)
            return e;
    throw std::runtime_error("no skin " + shows);
}

// Matches the end of the path, so callers need not know the folder. The size test has to come
// before compare: with a path shorter than the file name the unsigned subtraction would wrap and
// compare would throw.
const skins::SkinEntry& ButtonFace(const std::string& file)
{
    for (const skins::SkinEntry& e : skins::Catalog().entries)
        if (e.style == skins::SkinStyle::Button && e.path.size() >= file.size()
            && e.path.compare(e.path.size() - file.size(), file.size(), file) == 0)
            return e;
    throw std::runtime_error("no button face " + file);
}

// A COLORREF keeps red in its lowest byte, while the X pixels it is compared with keep red
// highest, so the bytes are repacked: COLORREF 0x332211 has red 0x11, green 0x22 and blue 0x33 and
// becomes 0x112233.
std::uint32_t RgbAt(const Bitmap& b, int x, int y)
{
    COLORREF c = b.Surface()->ValueToColor(b.Surface()->GetValue(x, y));
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// A skinned dialog: its background picture with a button face on it, a
// caption band to drag by, and a record of the messages it gets.
class SkinnedWindow : public CWnd {
public:
    Bitmap background;
    Bitmap button;
    // In client coordinates, as the button is drawn at this offset from the background's corner.
    Point buttonAt { 0, 0 };
    int paints = 0;
    // Height in pixels of the strip at the top that answers as caption; with 0 no point passes the
    // hit test and the window cannot be dragged.
    int bandHeight = 0;
    std::vector<MSG> received;

    // Recorded messages still go on to CWnd, so recording does not change what the window does: a
    // WM_CLOSE is noted and then closes the window. Only painting and hits in the caption band are
    // answered here.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_CLOSE:
            // Time and point stay zero; the tests read only the message and its two parameters.
            received.push_back({ m_hWnd, message, wParam, lParam, 0, {} });
            break;
        case WM_NCHITTEST: {
            // The hit test carries screen coordinates and the band is measured from the window's
            // own top, hence the conversion. With the window's top at 100 and a band of 37, a
            // press at screen y 110 becomes 10 and counts as caption.
            Point p = PointFromLParam(lParam);
            ScreenToClient(&p);
            if (p.y >= 0 && p.y < bandHeight)
                return HTCAPTION;
            break;
        }
        case WM_PAINT: {
            CPaintDC dc(m_hWnd);
            std::unique_ptr<DC> memory = DC::CreateCompatibleDC(dc.get());
            if (background) {
                memory->SelectObject(background);
                Size s = background.GetSize();
                dc->BitBlt(0, 0, s.cx, s.cy, memory.get(), 0, 0, SRCCOPY);
            }
            // Drawn after the background so that it lies on top; the same memory DC serves both
            // pictures in turn.
            if (button) {
                memory->SelectObject(button);
                Size s = button.GetSize();
                dc->BitBlt(buttonAt.x, buttonAt.y, s.cx, s.cy, memory.get(), 0, 0, SRCCOPY);
            }
            ++paints;
            return 0;
        }
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // The wParam of each recorded message of one kind, in order of arrival: virtual keys for
    // WM_KEYDOWN and WM_KEYUP, UTF-16 units for WM_CHAR.
    std::vector<UINT> Messages(UINT kind) const
    {
        std::vector<UINT> got;
        for (const MSG& m : received)
            if (m.message == kind)
                got.push_back(UINT(m.wParam));
        return got;
    }
    // Null until such a message has come, which lets it serve as a wait condition. The pointer
    // goes into received, so it is good only until the next message is recorded or the list is
    // cleared.
    const MSG* First(UINT kind) const
    {
        for (const MSG& m : received)
            if (m.message == kind)
                return &m;
        return nullptr;
    }
};

class X11BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A function's static is initialised once per process, so the class is registered for the
        // first test and shared by the later ones.
        static bool registered = RegisterClass({ 0, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), u"X11Skinned" });
        (void)registered;
        QVRO_START_XVFB(server);
        std::string error;
        backend = X11Backend::Open(server.Display(), &error);
        ASSERT_TRUE(backend) << error;
        SetUiBackend(backend);
        // The peer's connection is separate from the backend's: requests on one say nothing about
        // the progress of the other.
        peer = XOpenDisplay(server.Display().c_str());
        ASSERT_TRUE(peer);
        // The count runs on across tests, so TearDown compares with this starting value and not
        // with zero.
        errorsBefore = X11ErrorsSeen();
    }
    // Google Test calls this even when SetUp or the test body failed, so backend and peer may be
    // null here. The windows go first, while the backend is still installed, so that the requests
    // for their removal are included in the error check.
    void TearDown() override
    {
        // Some tests destroy their window themselves or never open the second one.
        for (SkinnedWindow* w : { &first, &second })
            if (IsWindow(w->m_hWnd))
                w->DestroyWindow();
        PumpPending();
        if (backend && !backend->ConnectionLost()) {
            EXPECT_EQ(X11ErrorsSeen(), errorsBefore) << "the backend's requests failed";
        }
        // The layer lets go of the backend before the fixture drops its own reference.
        SetUiBackend(nullptr);
        backend.reset();
        if (peer)
            XCloseDisplay(peer);
    }

    // The rectangle holds edges, not a size: { 10, 10, 210, 110 } is 200 by 100. The style lacks
    // WS_VISIBLE, so each test shows the window itself.
    bool Open(SkinnedWindow& w, const Rect& r, DWORD exStyle = 0, std::u16string_view title = u"")
    {
        return w.CreateEx(exStyle, u"X11Skinned", title, WS_POPUP, r, nullptr, 0);
    }
    Window X(const SkinnedWindow& w) { return Window(backend->WindowOf(w.m_hWnd)); }

    // A window as the server reports it, with x and y on the screen. The defaults read as an
    // unmapped window of no size, which is also what PlacementOf returns when the window's
    // attributes cannot be read.
    struct Placement {
        int x = 0, y = 0;
        unsigned width = 0, height = 0;
        int mapState = 0;
        bool overrideRedirect = false;
    };
    Placement PlacementOf(Window xid)
    {
        // Without this round trip the peer could be answered before the backend's latest move or
        // map request has been handled, and the test would see the old state.
        backend->Sync();
        Placement p;
        XWindowAttributes a {};
        if (!XGetWindowAttributes(peer, xid, &a))
            return p;
        Window child = 0;
        // The attributes give a position relative to the parent; translating the window's own
        // origin gives root coordinates whatever the parent is.
        XTranslateCoordinates(peer, xid, DefaultRootWindow(peer), 0, 0, &p.x, &p.y, &child);
        p.width = unsigned(a.width);
        p.height = unsigned(a.height);
        p.mapState = a.map_state;
        p.overrideRedirect = a.override_redirect;
        return p;
    }
    // Our windows among the root's children, bottom first.
    std::vector<Window> Stacking(std::vector<Window> ours)
    {
        // As in PlacementOf, restacking requests have to be handled before the tree is read.
        backend->Sync();
        Window rootReturn = 0, parentReturn = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> order;
        // The server lists children from bottom to top, and the filter below keeps that order.
        // Unmapped children are listed too, so callers who want visible windows must check
        // mapState.
        XQueryTree(peer, DefaultRootWindow(peer), &rootReturn, &parentReturn, &children, &count);
        for (unsigned i = 0; i < count; ++i)
            if (std::find(ours.begin(), ours.end(), children[i]) != ours.end())
                order.push_back(children[i]);
        if (children)
            XFree(children);
        return order;
    }
    // For text properties, which have 8-bit items: the five-character title in the dialog test
    // comes back as 15 bytes of UTF-8. A missing property gives an empty string. It does not sync
    // the backend, so call PlacementOf first.
    std::string Property(Window xid, const char* name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(peer, xid, XInternAtom(peer, name, False), 0, 4096, False, AnyPropertyType, &type,
                &format, &items, &after, &data)
                == Success
            && data) {
            value.assign(reinterpret_cast<char*>(data), items * unsigned(format / 8));
            XFree(data);
        }
        return value;
    }
    std::vector<long> LongProperty(Window xid, const char* name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        // Xlib hands out 32-bit property items as C longs, which are 8 bytes wide on 64-bit Linux,
        // so the data is read through a long pointer and not as 4-byte integers. Like Property,
        // this does not sync.
        if (XGetWindowProperty(peer, xid, XInternAtom(peer, name, False), 0, 64, False, AnyPropertyType, &type,
                &format, &items, &after, &data)
                == Success
            && data && format == 32) {
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
        }
        // Freed outside the branch, because data of another format is allocated as well although
        // it is not used.
        if (data)
            XFree(data);
        return values;
    }

    // Events as the server would deliver them, sent by the peer.
    void SendButton(Window xid, int type, unsigned button, Point root, unsigned state = 0)
    {
        // The window position is derived from the screen position: a press at (130, 140) on a
        // window at (100, 100) is sent as (30, 40). PlacementOf also makes sure that the server
        // knows the window's latest place.
        Placement p = PlacementOf(xid);
        plat::testing::SendButtonEvent(peer, xid, type, button, { root.x - p.x, root.y - p.y }, root, state);
    }
    // Only the screen position is filled in; the window-relative x and y stay 0. The event reaches
    // clients that selected pointer motion on this window.
    void SendMotion(Window xid, Point root, unsigned state)
    {
        XMotionEvent e {};
        e.type = MotionNotify;
        e.display = peer;
        e.window = xid;
        e.root = DefaultRootWindow(peer);
        e.x_root = root.x;
        e.y_root = root.y;
        e.state = state;
        e.same_screen = True;
        XSendEvent(peer, xid, False, PointerMotionMask, reinterpret_cast<XEvent*>(&e));
        // The peer does not wait for a reply here, so without a flush the event could stay in
        // Xlib's output buffer while the test waits for its effect.
        XFlush(peer);
    }
    // As in real X events, state holds the modifiers from just before the event: Shift's own press
    // carries 0 and its release ShiftMask.
    void SendKey(Window xid, int type, unsigned keycode, unsigned state = 0)
    {
        XKeyEvent e {};
        e.type = type;
        e.display = peer;
        e.window = xid;
        e.root = DefaultRootWindow(peer);
        e.time = CurrentTime;
        e.state = state;
        e.keycode = keycode;
        e.same_screen = True;
        XSendEvent(peer, xid, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        XFlush(peer);
    }
    // Key code 0 means that the keyboard has no key for the symbol. The assertion leaves only this
    // helper, not the test that called it.
    void Tap(Window xid, KeySym keysym, unsigned state = 0)
    {
        unsigned code = XKeysymToKeycode(peer, keysym);
        ASSERT_NE(code, 0u) << std::hex << keysym;
        SendKey(xid, KeyPress, code, state);
        SendKey(xid, KeyRelease, code, state);
    }

    // Declared first and therefore destroyed last, after the members that may depend on a running
    // server.
    plat::testing::XvfbServer server;
    std::shared_ptr<X11Backend> backend;
    Display* peer = nullptr;
    int errorsBefore = 0;
    SkinnedWindow first;
    SkinnedWindow second;
};

// The expected size has to match the screen that SetUp's server is started with. The one
// descriptor is the counterpart of the empty list expected in ALostServerEndsTheLoop.
TEST_F(X11BackendTest, TheScreenIsTheServersScreen)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetScreenInfo().bitsPerPixel, 32);
    EXPECT_EQ(backend->WaitDescriptors().size(), 1u);
}

TEST_F(X11BackendTest, ASkinnedDialogShowsItsPixelsInAnUndecoratedWindow)
{
    const skins::SkinEntry& ground = SkinNamed("logon dialog background");
    first.background = skins::DrawSkin(ground);
    first.button = skins::DrawSkin(ButtonFace("ok1.bmp"));
    first.buttonAt = { 90, 150 };
    ASSERT_TRUE(first.background && first.button);
    Rect where { 120, 90, 120 + ground.width, 90 + ground.height };
    ASSERT_TRUE(Open(first, where, 0, u"登錄伺服器"));
    first.ShowWindow(SW_SHOW);
    // The first paint shows that the window has drawn; pumping on lets the rest of the update
    // reach the X window before its pixels are read.
    ASSERT_TRUE(PumpUntil([&] { return first.paints > 0; }));
    PumpPending();

    Window xid = X(first);
    ASSERT_NE(xid, 0u);
    Placement p = PlacementOf(xid);
    EXPECT_EQ(p.mapState, IsViewable);
    EXPECT_FALSE(p.overrideRedirect);
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 90);
    EXPECT_EQ(int(p.width), ground.width);
    EXPECT_EQ(int(p.height), ground.height);
    // The window manager is asked for no decorations and given the title.
    std::vector<long> motif = LongProperty(xid, "_MOTIF_WM_HINTS");
    // The Motif hints are five longs: flags, functions, decorations, input mode and status. Bit 2
    // of the flags says that the decorations field counts, and 0 there asks for none; without the
    // flag the 0 would mean nothing.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2);
    EXPECT_EQ(motif[2], 0);
    EXPECT_EQ(Property(xid, "_NET_WM_NAME"), "登錄伺服器");

    // The server refuses to read a window that is unmapped or reaches off the screen, so the
    // dialog has to be viewable and fit within the screen. The PlacementOf call above has already
    // synced the backend.
    XImage* image = XGetImage(peer, xid, 0, 0, p.width, p.height, AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    Size face = first.button.GetSize();
    int wrong = 0;
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) {
            // For example, (93, 153) lies on the button placed at (90, 150) and is compared with
            // the button's pixel (3, 3); points outside the face are compared with the background.
            bool onButton = x >= first.buttonAt.x && x < first.buttonAt.x + face.cx && y >= first.buttonAt.y
                && y < first.buttonAt.y + face.cy;
            std::uint32_t expected = onButton ? RgbAt(first.button, x - first.buttonAt.x, y - first.buttonAt.y)
                                              : RgbAt(first.background, x, y);
            // The mask drops the top byte, which carries no colour. The counter rises only on a
            // mismatch, and just the first five are reported, so a wholly wrong picture does not
            // flood the log.
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << XGetPixel(image, x, y)
                              << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0);

    // The screenshot, as the server shows the dialog.
    Bitmap shot = plat::testing::BitmapFromXImage(image, int(p.width), int(p.height));
    XDestroyImage(image);
    // Into the test's working folder, which is the build tree under CTest.
    std::filesystem::path file = std::filesystem::current_path() / "x11-skinned-dialog.png";
    ASSERT_TRUE(WritePng(file, shot));
    std::optional<PngPixels> back = ReadPngFile(file);
    ASSERT_TRUE(back);
    // A point just inside the button shows that the file kept position and colour order through
    // writing and reading.
    EXPECT_EQ(back->At(first.buttonAt.x + 3, first.buttonAt.y + 3),
        RgbAt(first.button, 3, 3));
}

TEST_F(X11BackendTest, PlaceVisibilityAndOrderFollowTheLayer)
{
    ASSERT_TRUE(Open(first, { 10, 10, 210, 110 }));
    ASSERT_TRUE(Open(second, { 50, 40, 150, 140 }, WS_EX_TOOLWINDOW));
    first.ShowWindow(SW_SHOW);
    second.ShowWindow(SW_SHOW);
    PumpPending();
    // The ids are taken once and used for all the steps, so the test also requires that hiding,
    // moving and minimising keep the same X windows.
    Window a = X(first), b = X(second);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(PlacementOf(b).overrideRedirect); // menus and tooltips stay out of the window manager's hands
    EXPECT_FALSE(PlacementOf(a).overrideRedirect);

    // The shown windows in the layer's order, bottom first, as X windows.
    auto layerOrder = [&] {
        std::vector<Window> order;
        // The layer enumerates from the top down, so each window is inserted at the front to get
        // the server's bottom-first order: second, then first, becomes { a, b }. Returning true
        // goes on to the next window.
        EnumWindows([&](HWND w) {
            if (IsWindowVisible(w) && !IsIconic(w))
                order.insert(order.begin(), Window(backend->WindowOf(w)));
            return true;
        });
        return order;
    };
    // The expected a is the state of the first window after the step, and top is the highest
    // viewable X window of the two. The overrideRedirect member of a is not compared.
    struct Step {
        const char* what;
        std::function<void()> act;
        Placement a;
        Window top; // 0: b is hidden or does not matter
    };
    // The steps build on each other and cannot be reordered: the window hidden at (300, 200) is
    // moved to (20, 30) while hidden, and the next step expects it to appear there. Showing it
    // again also brings it above the second window.
    const Step steps[] = {
        { "both shown", [] {}, { 10, 10, 200, 100, IsViewable }, b },
        { "moved and sized", [&] { first.MoveWindow(300, 200, 150, 90); }, { 300, 200, 150, 90, IsViewable }, b },
        { "brought to the top", [&] { first.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
            { 300, 200, 150, 90, IsViewable }, a },
        { "hidden", [&] { first.ShowWindow(SW_HIDE); }, { 300, 200, 150, 90, IsUnmapped }, b },
        { "moved while hidden", [&] { first.MoveWindow(20, 30, 150, 90); }, { 20, 30, 150, 90, IsUnmapped }, b },
        { "shown again", [&] { first.ShowWindow(SW_SHOW); }, { 20, 30, 150, 90, IsViewable }, a },
        { "the other one on top", [&] { second.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
            { 20, 30, 150, 90, IsViewable }, b },
        { "minimised", [&] { first.ShowWindow(SW_MINIMIZE); }, { 20, 30, 150, 90, IsUnmapped }, b },
    };
    for (const Step& s : steps) {
        s.act();
        PumpPending();
        Placement got = PlacementOf(a);
        EXPECT_EQ(got.mapState, s.a.mapState) << s.what;
        EXPECT_EQ(got.x, s.a.x) << s.what;
        EXPECT_EQ(got.y, s.a.y) << s.what;
        EXPECT_EQ(got.width, s.a.width) << s.what;
        EXPECT_EQ(got.height, s.a.height) << s.what;
        // Hidden windows stay in the server's tree but are left out of layerOrder, so they are
        // dropped here before the two lists are compared. While the first window is hidden both
        // are just { b }.
        std::vector<Window> mapped;
        for (Window w : Stacking({ a, b }))
            if (PlacementOf(w).mapState == IsViewable)
                mapped.push_back(w);
        EXPECT_EQ(mapped, layerOrder()) << s.what;
        // Stops before back(), which is undefined on an empty vector.
        ASSERT_FALSE(mapped.empty()) << s.what;
        EXPECT_EQ(mapped.back(), s.top) << s.what;
    }
    second.DestroyWindow();
    // The layer's mapping is checked here and the server's tree next, with the id saved in b,
    // since WindowOf no longer gives it.
    EXPECT_EQ(backend->WindowOf(second.m_hWnd), 0u);
    EXPECT_TRUE(Stacking({ b }).empty()); // the X window went with it
}

TEST_F(X11BackendTest, ButtonsAndKeysOfTheServerReachTheWindow)
{
    ASSERT_TRUE(Open(first, { 100, 100, 300, 250 }));
    first.ShowWindow(SW_SHOW);
    PumpPending();
    Window xid = X(first);
    ASSERT_NE(xid, 0u);

    SendButton(xid, ButtonPress, Button1, { 130, 140 });
    SendButton(xid, ButtonRelease, Button1, { 130, 140 }, Button1Mask);
    SendButton(xid, ButtonPress, Button3, { 150, 160 });
    // The right press was sent last and events keep their order, so once it is here the left press
    // and release are here too.
    ASSERT_TRUE(PumpUntil([&] { return first.First(WM_RBUTTONDOWN); }));
    ASSERT_TRUE(first.First(WM_LBUTTONDOWN));
    EXPECT_EQ(PointFromLParam(first.First(WM_LBUTTONDOWN)->lParam), (Point { 30, 40 }));
    EXPECT_EQ(PointFromLParam(first.First(WM_LBUTTONUP)->lParam), (Point { 30, 40 }));
    EXPECT_EQ(PointFromLParam(first.First(WM_RBUTTONDOWN)->lParam), (Point { 50, 60 }));
    // Releases the button so that the key part starts with none held.
    SendButton(xid, ButtonRelease, Button3, { 150, 160 }, Button3Mask);

    // A key the layer's layout types, Shift with it, and a key whose text
    // only the X keyboard knows: a key code mapped to U+6F22 for the test.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(peer, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(peer, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    // Looks from the highest key code down for one whose perCode symbols are all empty, so that
    // remapping it takes no key in use. X key codes start at 8, which leaves 0 free to mean none
    // found.
    for (int code = maxCode; code >= minCode && !spare; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty &= map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty)
            spare = code;
    }
    XFree(map);
    ASSERT_NE(spare, 0);
    // X writes a Unicode character as the key symbol 0x1000000 plus its code point, so U+6F22 is
    // 0x1006F22.
    KeySym han = 0x1006F22;
    XChangeKeyboardMapping(peer, spare, 1, &han, 1);
    // The new mapping is in force before any key is sent; the server tells all clients of the
    // change with a MappingNotify event.
    XSync(peer, False);

    // Drops the mouse messages, so that the lists below hold only what the keys cause.
    first.received.clear();
    Tap(xid, XK_a);
    unsigned shift = XKeysymToKeycode(peer, XK_Shift_L);
    SendKey(xid, KeyPress, shift);
    Tap(xid, XK_1, ShiftMask);
    SendKey(xid, KeyRelease, shift, ShiftMask);
    SendKey(xid, KeyPress, unsigned(spare));
    SendKey(xid, KeyRelease, unsigned(spare));
    Tap(xid, XK_Return);
    // Five keys are released but four WM_KEYUP are expected: the remapped key has no virtual key
    // and yields only its WM_CHAR. The fourth is that of Return, sent last, so everything before
    // it has arrived.
    ASSERT_TRUE(PumpUntil([&] { return first.Messages(WM_KEYUP).size() >= 4; }));
    EXPECT_EQ(first.Messages(WM_KEYDOWN), (std::vector<UINT> { 'A', VK_SHIFT, '1', VK_RETURN }));
    EXPECT_EQ(first.Messages(WM_KEYUP), (std::vector<UINT> { 'A', '1', VK_SHIFT, VK_RETURN }));
    // Shift gives no character of its own but turns 1 into an exclamation mark.
    EXPECT_EQ(first.Messages(WM_CHAR), (std::vector<UINT> { 'a', '!', 0x6F22, '\r' }));
}

TEST_F(X11BackendTest, DraggingTheCaptionMovesTheRealWindow)
{
    first.bandHeight = 37;
    ASSERT_TRUE(Open(first, { 100, 100, 400, 300 }));
    first.ShowWindow(SW_SHOW);
    PumpPending();
    Window xid = X(first);
    // Client y is 110 - 100 = 10, inside the band of 37, so the press starts a move.
    SendButton(xid, ButtonPress, Button1, { 150, 110 });
    SendMotion(xid, { 170, 120 }, Button1Mask);
    SendMotion(xid, { 190, 135 }, Button1Mask);
    SendButton(xid, ButtonRelease, Button1, { 190, 135 }, Button1Mask);
    // All of it arrives at once, yet the drag follows it.
    ASSERT_TRUE(PumpUntil([&] {
        Rect r;
        first.GetWindowRect(&r);
        // The position alone is not enough: it is reached at the last motion, before the release.
        // Waiting for the high bit of the button state to clear makes sure that the drag has
        // ended.
        return r.left == 140 && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    }));
    Rect r;
    first.GetWindowRect(&r);
    // The pointer went from (150, 110) to (190, 135), so every edge moves by 40 across and 25 down
    // and the size stays 300 by 200.
    EXPECT_EQ(r, (Rect { 140, 125, 440, 325 }));
    Placement p = PlacementOf(xid);
    EXPECT_EQ(p.x, 140);
    EXPECT_EQ(p.y, 125);
    // A press on the caption arrives as a non-client message, which WindowProc does not record; a
    // WM_LBUTTONDOWN here would mean that the hit test was passed over.
    EXPECT_TRUE(first.received.empty()); // the caption took the press
}

TEST_F(X11BackendTest, AWindowManagersMoveAndCloseRequestReachTheLayer)
{
    ASSERT_TRUE(Open(first, { 100, 100, 300, 200 }));
    first.ShowWindow(SW_SHOW);
    PumpPending();
    Window xid = X(first);
    // The peer acts as a window manager would.
    XMoveWindow(peer, xid, 333, 222);
    XFlush(peer);
    ASSERT_TRUE(PumpUntil([&] {
        Rect r;
        first.GetWindowRect(&r);
        return r.left == 333 && r.top == 222;
    }));
    Rect r;
    first.GetWindowRect(&r);
    // The move must not disturb the size: 300 - 100 is still 200.
    EXPECT_EQ(r.Width(), 200);

    XClientMessageEvent close {};
    close.type = ClientMessage;
    close.window = xid;
    close.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    close.format = 32;
    // The close request follows the usual protocol: a 32-bit WM_PROTOCOLS message with the
    // protocol's atom as its first item.
    close.data.l[0] = long(XInternAtom(peer, "WM_DELETE_WINDOW", False));
    close.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever that client has selected.
    XSendEvent(peer, xid, False, NoEventMask, reinterpret_cast<XEvent*>(&close));
    XFlush(peer);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(first.m_hWnd); }));
    // The record belongs to the C++ object and so outlives the window. It shows that the window
    // was closed through WM_CLOSE and not destroyed directly.
    ASSERT_TRUE(first.First(WM_CLOSE));
}

TEST_F(X11BackendTest, CursorsBecomeXCursorsWithoutErrors)
{
    ASSERT_TRUE(Open(first, { 0, 0, 100, 100 }));
    first.ShowWindow(SW_SHOW);
    PumpPending();
    const skins::SkinCursor& drawn = skins::Catalog().cursors.at(0);
    CursorObject skinCursor;
    // Picture and mask are separate catalog entries, found by their paths; if either is missing
    // the assertion below stops the test.
    for (const skins::SkinEntry& e : skins::Catalog().entries) {
        if (e.path == drawn.PicturePath())
            skinCursor.image = skins::DrawSkin(e);
        if (e.path == drawn.MaskPath())
            skinCursor.mask = skins::DrawSkin(e);
    }
    ASSERT_TRUE(skinCursor.image && skinCursor.mask);
    skinCursor.hotSpot = drawn.hotspot;
    // The skin cursor comes twice, so it is set once afresh and once after other cursors, with no
    // cursor at all in between.
    for (HCURSOR c : { HCURSOR(&skinCursor), LoadSystemCursor(IDC_WAIT), HCURSOR(nullptr), HCURSOR(&skinCursor) })
        SetCursor(c);
    // skinCursor is a local object and its address is the handle, so another cursor has to be
    // current before it goes out of scope.
    SetCursor(LoadSystemCursor(IDC_ARROW));
    // Errors arrive asynchronously; once the server has handled all requests, those for the
    // cursors are known when TearDown compares the counts.
    backend->Sync();
    // TearDown checks that the server refused none of it.
}

TEST_F(X11BackendTest, ALostServerEndsTheLoop)
{
    ASSERT_TRUE(Open(first, { 0, 0, 100, 100 }));
    first.ShowWindow(SW_SHOW);
    PumpPending();
    // The peer has to close before the server stops, because Xlib ends the process by default when
    // a call finds its connection broken. The null pointer keeps TearDown from closing it again.
    XCloseDisplay(peer);
    peer = nullptr;
    server.Stop();
    bool quit = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    MSG m;
    while (!quit && std::chrono::steady_clock::now() < end) {
        // PeekMessage returns true for WM_QUIT as well, so the loop must look at the message
        // itself. An empty queue sleeps briefly, and the deadline of five seconds keeps a missing
        // WM_QUIT from hanging the test.
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        quit = m.message == WM_QUIT;
        DispatchMessage(&m);
    }
    EXPECT_TRUE(quit);
    EXPECT_TRUE(backend->ConnectionLost());
    EXPECT_TRUE(backend->WaitDescriptors().empty());
    // The layer goes on without a server.
    first.MoveWindow(10, 10, 50, 50);
    // Moving, repainting and destroying all reach the backend, which has to take them without a
    // connection.
    first.InvalidateRect(nullptr);
    PumpPending();
    first.DestroyWindow();
}

// The names are matched exactly, so "X11" is unknown. "x11" is obeyed even without a display,
// while "auto" takes X11 only when the display is set and not empty.
TEST(X11BackendChoiceTest, TheSettingChoosesTheBackend)
{
    struct Case {
        const char* setting;
        const char* display;
        UiBackendKind kind;
    };
    const Case cases[] = {
        { nullptr, ":0", UiBackendKind::Headless },
        { "", ":0", UiBackendKind::Headless },
        { "headless", ":0", UiBackendKind::Headless },
        { "x11", nullptr, UiBackendKind::X11 },
        { "auto", ":1", UiBackendKind::X11 },
        { "auto", "", UiBackendKind::Headless },
        { "auto", nullptr, UiBackendKind::Headless },
        { "X11", ":0", UiBackendKind::Headless }, // unknown: reported, headless
    };
    // An unset setting is a null pointer, which must not be streamed as text.
    for (const Case& c : cases)
        EXPECT_EQ(ChosenUiBackend(c.setting, c.display), c.kind) << (c.setting ? c.setting : "(unset)");
}

TEST(X11BackendChoiceTest, AMissingDisplayLeavesTheBackendAsItWas)
{
    SetUiBackend(nullptr);
    // Taken after the reset to the default backend, so comparing addresses shows that the failed
    // attempt replaced nothing.
    UiBackend* before = &CurrentUiBackend();
    std::string error;
    EXPECT_FALSE(UseX11Backend("/nonexistent/display:99", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_EQ(&CurrentUiBackend(), before);
}

// Works without the fixture, because UseX11Backend opens and installs the backend itself.
TEST(X11BackendChoiceTest, TheX11BackendIsInstalledOnAServer)
{
    if (plat::testing::XvfbServer::Program().empty())
        GTEST_SKIP() << "the Xvfb program is not installed";
    plat::testing::XvfbServer server;
    std::string error;
    ASSERT_TRUE(server.Start("800x600x24", &error)) << error;
    ASSERT_TRUE(UseX11Backend(server.Display(), &error)) << error;
    EXPECT_NE(dynamic_cast<X11Backend*>(&CurrentUiBackend()), nullptr);
    // The width differs from the 1024 of the fixture's server, so it can only come from the server
    // started here.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    // The backend is uninstalled while its server still runs, as server is destroyed at the end of
    // this scope. Passing null brings the headless backend back, which the last check confirms.
    SetUiBackend(nullptr);
    EXPECT_NE(CurrentHeadlessBackend(), nullptr);
}

} // namespace
} // namespace plat
