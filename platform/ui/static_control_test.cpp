/*
 * Checks a bitmap static from creation to click against a real parent window: the size it takes,
 * the pixels it paints and the notification it sends. The parent answers WM_CTLCOLORSTATIC with a
 * known brush and logs commands, so the test can read both the uncovered background and the click.
 * Pending messages must be pumped before the screen is captured and again before the command log
 * is read.
 */
#include "platform/ui/static_control.h"

#include "platform/ui/screenshot.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

using testing::PushClick;
using testing::PumpPending;

// Answers the statics' colours with the dialogs' light skin.
class Parent : public testing::CommandLog {
public:
    // A member, because WindowProc hands out its address and the static paints with it after the
    // call has returned.
    Brush back = Brush::CreateSolidBrush(RGB(239, 237, 232));
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_CTLCOLORSTATIC)
            return reinterpret_cast<LRESULT>(&back);
        return CommandLog::WindowProc(message, wp, lp);
    }
};

class StaticTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 }, nullptr, 0));
    }
    // Declared before parent, so it is set up first and destroyed last, after the parent window.
    testing::UiTestEnvironment env;
    Parent parent;
};

TEST_F(StaticTest, ABitmapStaticShowsItsBitmapAtItsSizeOrCentred)
{
    Bitmap picture = CreateBitmap(108, 23, 1, 32, nullptr);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(picture);
    dc->FillRect({ 0, 0, 108, 23 }, Brush::CreateSolidBrush(RGB(0, 90, 180)));
    dc.reset();

    CStatic choice;
    ASSERT_TRUE(choice.Create(u"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY, { 228, 202, 238, 212 },
        parent.m_hWnd, 1005));
    EXPECT_FALSE(choice.SetBitmap(picture)) << "nothing before";
    Rect r;
    choice.GetWindowRect(&r);
    // 228 + 108 = 336 and 202 + 23 = 225: the 10 by 10 rectangle given to Create keeps only its
    // corner.
    EXPECT_EQ(r, (Rect { 228, 202, 336, 225 })) << "the static takes the bitmap's size";
    EXPECT_TRUE(choice.GetBitmap() == picture);

    CStatic centred;
    ASSERT_TRUE(centred.Create(u"", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, { 10, 100, 210, 150 },
        parent.m_hWnd, 7));
    centred.SetBitmap(picture);
    PumpPending();
    Bitmap shot = CaptureScreen();
    auto at = [&](int x, int y) { return shot.Surface()->ValueToColor(shot.Surface()->GetValue(x, y)); };
    EXPECT_EQ(at(230, 205), RGB(0, 90, 180));
    // The 200 by 50 static at (10, 100) leaves 46 pixels left and 13 above the bitmap, which so
    // starts near (56, 113): (110, 125) falls inside it and (20, 105) outside.
    EXPECT_EQ(at(110, 125), RGB(0, 90, 180)) << "centred";
    EXPECT_EQ(at(20, 105), RGB(239, 237, 232)) << "the parent's brush around it";
    centred.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 200) << "a centring static keeps its size";

    // x = 240 lies beyond the right edge of 238 given to Create, so the click arrives only if the
    // static really grew.
    PushClick({ 240, 210 });
    PumpPending();
    EXPECT_EQ(parent.Codes(), (std::vector<WORD> { STN_CLICKED }));
}

} // namespace
} // namespace plat
