/*
 * Drives real windows through the message pump and checks which of them paint, in what order, with
 * what rectangle, and which pixels end up on the screen. The fixture puts a blue popup at
 * (100,100)-(300,250) with a red child at (20,20)-(80,60) of its client area, so client and screen
 * coordinates differ by 100 here. Each Painter adds its name to the fixture's log through a global
 * pointer. A test changes something, calls PumpPending to have the queued WM_PAINT messages
 * delivered, then reads the log, the last paint rectangle or a captured pixel.
 */
#include "platform/ui/paint.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include "tools/fixtures/png_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PumpPending;
using testing::UiTestEnvironment;

// Points at the running test's log. TearDown sets it to null while the windows still exist, and
// OnPaint then records nothing.
std::vector<std::string>* g_paintLog = nullptr;

// Paints its client area in its colour and writes down each paint with
// its paint rectangle and whether it was asked to erase.
class Painter : public CWnd {
public:
    explicit Painter(std::string name, COLORREF color) : m_name(std::move(name)), m_color(color) { }
    Rect lastPaint;
    int erases = 0;
    bool drawOutside = false; // paints a band beyond its own client area too

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Paint(&Painter::OnPaint),
            on::EraseBkgnd(&Painter::OnEraseBkgnd),
        });
        return map;
    }

private:
    void OnPaint()
    {
        // The constructor calls BeginPaint, which fills in rcPaint and validates the window;
        // EndPaint follows when dc leaves the scope, after the fill.
        CPaintDC dc(m_hWnd);
        lastPaint = dc.Paint().rcPaint;
        if (g_paintLog)
            g_paintLog->push_back(m_name);
        Rect client;
        GetClientRect(&client);
        // Reaches 50 pixels past each edge, so that only the clipping of the context keeps the
        // band off the neighbours.
        if (drawOutside)
            client = { -50, -50, client.right + 50, client.bottom + 50 };
        dc->FillRect(client, Brush::CreateSolidBrush(m_color));
    }
    bool OnEraseBkgnd(DC*)
    {
        // Returning true reports the background as erased; the counter shows how often BeginPaint
        // asked.
        ++erases;
        return true;
    }

    std::string m_name;
    COLORREF m_color;
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test, but the static initialiser registers the class only the
        // first time.
        static bool registered = RegisterClass({ 0, nullptr, nullptr, Brush(), u"Painter" });
        (void)registered;
        g_paintLog = &log;
        ASSERT_TRUE(parent.CreateEx(0, u"Painter", u"", WS_POPUP | WS_VISIBLE, { 100, 100, 300, 250 }, nullptr, 0));
        ASSERT_TRUE(child.CreateEx(0, u"Painter", u"", WS_CHILD | WS_VISIBLE, { 20, 20, 80, 60 }, parent.m_hWnd, 1));
        // Drains the paints caused by creation, so the log holds only what the test itself sets
        // off.
        PumpPending();
        log.clear();
    }
    void TearDown() override { g_paintLog = nullptr; }

    COLORREF ScreenPixel(int x, int y)
    {
        // Takes a new capture on each call and selects it into a memory context, so x and y are
        // screen coordinates.
        std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(CaptureScreen());
        return dc->GetPixel(x, y);
    }

    // The order of these members matters: the environment is built before the windows and
    // destroyed after them, and the log outlives both painters.
    UiTestEnvironment env;
    std::vector<std::string> log;
    Painter parent { "parent", RGB(0, 0, 255) };
    Painter child { "child", RGB(255, 0, 0) };
};

TEST_F(PaintTest, AnInvalidAreaPaintsOnceWithItsRectangleAndErase)
{
    // Neither rectangle touches the child, although their union (5,5)-(160,120) covers it. The
    // child must stay out of the log, so overlap counts per invalidation, not for the union.
    Rect a { 5, 5, 10, 10 };
    Rect b { 150, 100, 160, 120 };
    parent.InvalidateRect(&a, false);
    parent.InvalidateRect(&b, true);
    // Set-up may have erased already, so only the difference counts. One of the two invalidations
    // asks to erase, and that is enough for one erase.
    int erasesBefore = parent.erases;
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "parent" }));
    EXPECT_EQ(parent.lastPaint, Rect({ 5, 5, 160, 120 })) << "the union of what was invalidated";
    EXPECT_EQ(parent.erases, erasesBefore + 1);

    log.clear();
    PumpPending();
    EXPECT_TRUE(log.empty()) << "BeginPaint validated the window";
    Rect update;
    EXPECT_FALSE(GetUpdateRect(parent.m_hWnd, &update, false));
}

TEST_F(PaintTest, APaintOfTheParentRepaintsTheChildrenOnTopAfterIt)
{
    parent.Invalidate(false);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "parent", "child" }));

    log.clear();
    child.Invalidate(false);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "child" })) << "a child paints over its parent without it";

    log.clear();
    // Starts at x 150, well to the right of the child's edge at 80.
    Rect away { 150, 100, 190, 140 };
    parent.InvalidateRect(&away, false);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "parent" })) << "a part the child does not cover";
}

TEST_F(PaintTest, HidingOrMovingAChildRepaintsWhatItCovered)
{
    child.ShowWindow(SW_HIDE);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "parent" }));
    EXPECT_EQ(parent.lastPaint, Rect({ 20, 20, 80, 60 }));
    EXPECT_EQ(ScreenPixel(140, 140), RGB(0, 0, 255));

    log.clear();
    child.ShowWindow(SW_SHOW);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "child" }));
    EXPECT_EQ(ScreenPixel(140, 140), RGB(255, 0, 0));

    log.clear();
    // Position and size, not a rectangle: the child now covers (100,20)-(160,60) of the parent, on
    // screen (200,120)-(260,160). Point (140,140) lies in the old place and (220,140) in the new
    // one.
    child.MoveWindow(100, 20, 60, 40);
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>({ "parent", "child" }));
    EXPECT_EQ(ScreenPixel(140, 140), RGB(0, 0, 255)) << "the old place shows the parent again";
    EXPECT_EQ(ScreenPixel(220, 140), RGB(255, 0, 0));
}

TEST_F(PaintTest, WindowsDrawOnlyInsideTheirShowingPart)
{
    child.drawOutside = true;
    child.Invalidate(false);
    PumpPending();
    // Client point (15,15) of the parent lies in the child's oversized band but left of and above
    // its corner at (20,20).
    EXPECT_EQ(ScreenPixel(115, 115), RGB(0, 0, 255)) << "outside the child's client area";
    EXPECT_EQ(ScreenPixel(125, 125), RGB(255, 0, 0));

    // A child reaching past its parent is cut at the parent's edge.
    child.MoveWindow(180, 120, 60, 60);
    PumpPending();
    // The parent's client area is 200 by 150, so of the child at (180,120) only 20 columns and 30
    // rows show. Column 5 is drawn, column 30 is not.
    Bitmap shot = CaptureWindow(child.m_hWnd);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(shot);
    EXPECT_EQ(dc->GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(30, 5), RGB(0, 0, 0)) << "beyond the parent: not shown";
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndGetDcDrawsOutsidePaint)
{
    parent.Invalidate(false);
    // Only the parent is painted at once; the child, invalidated along with it, still waits for
    // the pump and so is missing from the log.
    parent.UpdateWindow();
    EXPECT_EQ(log, std::vector<std::string>({ "parent" }));
    {
        std::unique_ptr<DC> dc = child.GetDC();
        dc->FillRect({ 0, 0, 10, 10 }, Brush::CreateSolidBrush(RGB(0, 255, 0)));
    }
    // Read without pumping, since the child's pending paint would fill the green square with red
    // again.
    EXPECT_EQ(ScreenPixel(125, 125), RGB(0, 255, 0));
}

TEST_F(PaintTest, TheClassBrushErasesAndTheScreenshotIsAPng)
{
    RegisterClass({ 0, nullptr, nullptr, Brush::CreateSolidBrush(RGB(0, 128, 0)), u"GreenBack" });
    HWND green = CreateWindowEx(0, u"GreenBack", u"", WS_POPUP | WS_VISIBLE, 400, 400, 50, 40, nullptr, 0);
    ASSERT_TRUE(green);
    PumpPending();
    EXPECT_EQ(ScreenPixel(420, 420), RGB(0, 128, 0));
    EXPECT_EQ(ScreenPixel(10, 10), GetSysColor(COLOR_BACKGROUND)) << "the desktop between windows";

    std::filesystem::create_directories("screenshots");
    std::filesystem::path file = "screenshots/ui_paint.png";
    ASSERT_TRUE(SaveScreenshot(file));
    std::optional<PngPixels> png = ReadPngFile(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1024);
    EXPECT_EQ(png->height, 768);
    // The PNG reader gives red in the high byte, while a COLORREF has it in the low one, so the
    // parent's RGB(0, 0, 255) reads as 0x0000FF.
    EXPECT_EQ(png->At(420, 420), 0x008000u);
    EXPECT_EQ(png->At(250, 200), 0x0000FFu);
    EXPECT_EQ(png->At(150, 150), 0xFF0000u);
}

TEST_F(PaintTest, TopLevelWindowsShowInZOrderAndNotWhenMinimised)
{
    // Overlaps the parent's lower right corner in (250,200)-(300,250), where the probe (270,220)
    // lies.
    Painter cover("cover", RGB(255, 255, 0));
    ASSERT_TRUE(cover.CreateEx(0, u"Painter", u"", WS_POPUP | WS_VISIBLE, { 250, 200, 350, 300 }, nullptr, 0));
    PumpPending();
    EXPECT_EQ(ScreenPixel(270, 220), RGB(255, 255, 0));
    parent.BringWindowToTop();
    PumpPending();
    EXPECT_EQ(ScreenPixel(270, 220), RGB(0, 0, 255));
    parent.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(parent.IsIconic());
    EXPECT_EQ(ScreenPixel(270, 220), RGB(255, 255, 0));
    // This point was the child's, which disappears together with its minimised parent.
    EXPECT_EQ(ScreenPixel(150, 150), GetSysColor(COLOR_BACKGROUND));
}

} // namespace
} // namespace plat
