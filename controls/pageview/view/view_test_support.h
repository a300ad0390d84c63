// For the tests of the page views (include from *_test.cpp only): a window
// that plays the control's part (paints through the view, hands it the
// mouse and the edit menu's commands), the edit menu, answers to the menu
// while it shows, the clipboard as another program reads it, the lens
// pictures, a scanned page, an editor program that reports what it was
// started with, and the fixture the tests of both views start from.
#pragma once

#include "controls/pageview/model/magnifier_lens.h"
#include "controls/pageview/model/page_render_settings.h"

#include "common/registry_settings.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/msgbox/message_box.h"
#include "platform/sysroot/sysroot.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/paint.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"
#include "tools/fixtures/bilevel_image.h"
#include "tools/fixtures/page_image_substituter.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace view_test {

// The commands of the edit menu.
inline constexpr plat::UINT kSelAll = 32768;
inline constexpr plat::UINT kUnSel = 32769;
inline constexpr plat::UINT kCopy = 57634;
inline constexpr plat::UINT kOpenWordPad = 32771;

inline const char16_t* StandInClass()
{
    static const bool registered = plat::RegisterClass(
        { plat::CS_DBLCLKS, nullptr, nullptr, plat::Brush::CreateSolidBrush(plat::RGB(255, 255, 255)), u"ViewStandIn" });
    (void)registered;
    return u"ViewStandIn";
}

// What the control does with its messages while a view is active.
template <class View>
class ControlStandIn : public plat::CWnd {
public:
    View* view = nullptr;
    std::vector<plat::UINT> commands;
    int menusShown = 0;
    bool repaintAsked = false; // what the last double click answered

    bool Make(const plat::Rect& rect)
    {
        return CreateEx(0, StandInClass(), u"", plat::WS_POPUP | plat::WS_VISIBLE, rect, nullptr, 0);
    }

    plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wp, plat::LPARAM lp) override
    {
        const plat::Point point = plat::PointFromLParam(lp);
        switch (message) {
        case plat::WM_PAINT: {
            plat::PAINTSTRUCT paint;
            plat::DC* dc = plat::BeginPaint(m_hWnd, &paint);
            plat::Rect client;
            GetClientRect(&client);
            if (dc && view)
                view->Draw(*dc, client);
            plat::EndPaint(m_hWnd, &paint);
            return 0;
        }
        case plat::WM_ERASEBKGND:
            return 0;
        case plat::WM_INITMENUPOPUP:
            ++menusShown;
            break;
        case plat::WM_COMMAND:
            if (lp == 0 && view) {
                commands.push_back(plat::LOWORD(wp));
                switch (plat::LOWORD(wp)) {
                case kSelAll: view->SelectAll(); break;
                case kUnSel: view->Unselect(); break;
                case kCopy: view->Copy(); break;
                case kOpenWordPad: view->OpenWordPad(); break;
                }
                return 0;
            }
            break;
        case plat::WM_LBUTTONDOWN:
            if (view)
                view->OnButtonDown(point);
            return 0;
        case plat::WM_MOUSEMOVE:
            if (view)
                view->OnMouseMove(point, static_cast<plat::UINT>(wp));
            return 0;
        case plat::WM_LBUTTONUP:
            if (view)
                view->OnButtonUp(point);
            return 0;
        case plat::WM_LBUTTONDBLCLK:
            repaintAsked = view && view->OnDoubleClick(point);
            if (repaintAsked)
                plat::InvalidateRect(m_hWnd, nullptr, false);
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
};

// The edit menu with its four commands; the caller destroys it.
inline plat::HMENU MakeEditMenu()
{
    plat::HMENU menu = plat::CreatePopupMenu();
    plat::AppendMenu(menu, plat::MF_STRING, kSelAll, u"SelAll");
    plat::AppendMenu(menu, plat::MF_STRING, kUnSel, u"UnSel");
    plat::AppendMenu(menu, plat::MF_STRING, kCopy, u"Copy");
    plat::AppendMenu(menu, plat::MF_STRING, kOpenWordPad, u"打开写字板");
    return menu;
}

// What a menu answer saw: whether a menu showed, and where.
struct MenuSeen {
    bool shown = false;
    plat::Rect rect; // screen rectangle of its first item
};

// The next time the thread idles (inside a menu loop when a menu shows,
// else after the current call): notes whether a menu shows and chooses
// the item at `position` in it, or closes it with Esc for -1.
inline void AnswerMenu(plat::HeadlessBackend& screen, plat::HWND owner, plat::HMENU menu, int position,
    MenuSeen* seen)
{
    screen.Enqueue(plat::ui_step::Call([=] {
        if (plat::TrackedMenu() != menu)
            return;
        seen->shown = true;
        plat::GetMenuItemRect(owner, menu, 0, &seen->rect);
        if (position < 0) {
            plat::testing::PushKeyPress(plat::VK_ESCAPE);
            return;
        }
        plat::Rect item;
        plat::GetMenuItemRect(owner, menu, static_cast<plat::UINT>(position), &item);
        plat::testing::PushClick({ (item.left + item.right) / 2, (item.top + item.bottom) / 2 });
    }));
}

inline void EmptyTheClipboard()
{
    ASSERT_TRUE(plat::OpenClipboard(nullptr));
    plat::EmptyClipboard();
    plat::CloseClipboard();
}

// The clipboard's CF_UNICODETEXT; nothing when it holds none.
inline std::optional<std::u16string> ClipboardText()
{
    if (!plat::OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::u16string> text;
    if (plat::IsClipboardFormatAvailable(plat::CF_UNICODETEXT))
        text = plat::GetClipboardText();
    plat::CloseClipboard();
    return text;
}

// The clipboard's CF_BITMAP; null when it holds none.
inline plat::Bitmap ClipboardBitmap()
{
    if (!plat::OpenClipboard(nullptr))
        return {};
    plat::Bitmap bitmap = plat::GetClipboardBitmap();
    plat::CloseClipboard();
    return bitmap;
}

// The window's client area as it shows now.
inline plat::Bitmap Shot(plat::HWND window)
{
    plat::testing::PumpPending();
    return plat::CaptureWindow(window);
}

inline plat::COLORREF Pixel(const plat::Bitmap& bitmap, int x, int y)
{
    return bitmap.Surface()->ValueToColor(bitmap.Surface()->GetValue(x, y));
}

inline bool SamePixels(const plat::Bitmap& a, const plat::Rect& inA, const plat::Bitmap& b, plat::Point atB)
{
    for (int y = inA.top; y < inA.bottom; ++y)
        for (int x = inA.left; x < inA.right; ++x)
            if (Pixel(a, x, y) != Pixel(b, atB.x + x - inA.left, atB.y + y - inA.top))
                return false;
    return true;
}

inline int CountColour(const plat::Bitmap& bitmap, const plat::Rect& rect, plat::COLORREF colour)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += Pixel(bitmap, x, y) == colour;
    return count;
}

// Lens pictures of the NT family, 20 x 20: glass the square from 4 to 16,
// frame (in kLensFrame) the ring out to the square from 2 to 18.
inline constexpr int kLensSize = 20;
inline constexpr plat::COLORREF kLensFrame = plat::RGB(200, 0, 0);

inline void WriteLensPictures(const std::filesystem::path& folder)
{
    auto picture = [](int bits, auto colour) {
        plat::Bitmap bitmap = plat::CreateBitmap(kLensSize, kLensSize, 1, bits, nullptr);
        std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(bitmap);
        for (int y = 0; y < kLensSize; ++y)
            for (int x = 0; x < kLensSize; ++x)
                dc->FillRect({ x, y, x + 1, y + 1 }, plat::Brush::CreateSolidBrush(colour(x, y)));
        return bitmap;
    };
    auto glass = [](int x, int y) { return x >= 4 && x < 16 && y >= 4 && y < 16; };
    auto lens = [](int x, int y) { return x >= 2 && x < 18 && y >= 2 && y < 18; };
    const plat::COLORREF white = plat::RGB(255, 255, 255);
    const plat::COLORREF black = plat::RGB(0, 0, 0);
    std::filesystem::create_directories(folder);
    plat::WriteBmpFile(folder / kNtLensPictures.a, picture(1, [&](int x, int y) { return glass(x, y) ? black : white; }));
    plat::WriteBmpFile(folder / kNtLensPictures.b,
        picture(1, [&](int x, int y) { return lens(x, y) && !glass(x, y) ? black : white; }));
    plat::WriteBmpFile(folder / kNtLensPictures.c, picture(24, [](int, int) { return kLensFrame; }));
}

// A substituted scanned page, white with a black square at `square`.
inline std::vector<uint8_t> ScannedPage(int width, int height, const plat::Rect& square)
{
    BilevelImage image(width, height);
    for (int y = square.top; y < square.bottom && y < height; ++y)
        image.FillRun(y, square.left, std::min(square.right, width), false);
    return SubstitutePageImage(WriteGroup4Tiff(image));
}

// A system root whose path holds a space, so that a file below it reaches
// a program only as one whole argument.
class SpacedRoot {
public:
    SpacedRoot()
        : m_root(m_dir.Path() / "system root")
    {
        std::filesystem::create_directories(m_root);
        plat::SetSystemRoot(m_root);
    }
    ~SpacedRoot() { plat::SetSystemRoot({}); }
    const std::filesystem::path& Path() const { return m_root; }

private:
    TempDir m_dir;
    std::filesystem::path m_root;
};

// An editor program: writes the number of its arguments and each argument
// (one a line) to <itself>.arguments, after copying its first argument to
// <itself>.received.
inline std::filesystem::path WriteEditorScript(const std::filesystem::path& folder)
{
    const std::filesystem::path script = folder / "editor.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                             "cp \"$1\" \"$0.received\"\n"
                             "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.tmp\"\n"
                             "mv \"$0.tmp\" \"$0.arguments\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// The lines the editor script reported, once it has (waiting at most 20 s).
inline std::optional<std::vector<std::string>> EditorArguments(const std::filesystem::path& script)
{
    const std::filesystem::path report = script.string() + ".arguments";
    for (int i = 0; i < 2000 && !std::filesystem::exists(report); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(report);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The client size of the window the view tests show their view in.
inline constexpr int kViewWidth = 400;
inline constexpr int kViewHeight = 300;

// Where the tests of both views start: the registry in a spaced system
// root, colour pattern 4, the lens from its pictures, the edit menu and the
// stand-in window showing the view, the clipboard empty and no message box
// recorded. ShowPage hands the view the window, the menu and the lens and
// loads its page.
template <class View>
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateRegistryKeys(), 1);
        m_settings.SetPattern(4);
        WriteLensPictures(m_root.Path() / "mag");
        m_lens.Setup(m_root.Path() / "mag");
        ASSERT_EQ(m_lens.Variant(), LensVariant::Nt);
        m_menu = MakeEditMenu();
        ASSERT_TRUE(m_window.Make({ 0, 0, kViewWidth, kViewHeight }));
        m_window.view = &m_view;
        ASSERT_NO_FATAL_FAILURE(ShowPage());
        plat::InvalidateRect(m_window.m_hWnd, nullptr, false);
        plat::testing::PumpPending();
        EmptyTheClipboard();
        plat::ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        m_window.DestroyWindow();
        plat::ClearRecordedMessageBoxes();
    }

    virtual void ShowPage() = 0;

    // A drag in action 1 from one point to another, the menu answered with
    // the item at `choice` (-1: closed) when it shows.
    MenuSeen Drag(plat::Point from, plat::Point to, int choice)
    {
        m_view.SetAction(1);
        MenuSeen seen;
        AnswerMenu(*m_env.screen, m_window.m_hWnd, m_menu, choice, &seen);
        m_view.OnButtonDown(from);
        m_view.OnMouseMove({ (from.x + to.x) / 2, (from.y + to.y) / 2 }, plat::MK_LBUTTON);
        m_view.OnMouseMove(to, plat::MK_LBUTTON);
        m_view.OnButtonUp(to);
        plat::testing::PumpPending();
        return seen;
    }

    // As the control gets it: a double click that hid the lens repaints.
    bool DoubleClick(plat::Point point)
    {
        m_window.SendMessage(plat::WM_LBUTTONDBLCLK, plat::MK_LBUTTON, plat::LParamFromPoint(point));
        return m_window.repaintAsked;
    }

    // The pixels of the lens frame the window shows around a point.
    int LensFramePixels(plat::Point at)
    {
        return CountColour(Shot(m_window.m_hWnd), { at.x - 10, at.y - 10, at.x + 10, at.y + 10 }, kLensFrame);
    }

    SpacedRoot m_root;
    plat::testing::UiTestEnvironment m_env;
    CPageRenderSettings m_settings;
    CMagnifierLens m_lens;
    plat::HMENU m_menu = nullptr;
    View m_view { m_settings };
    ControlStandIn<View> m_window;
};

} // namespace view_test
