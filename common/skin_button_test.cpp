/*
 * Runs the skinned push button and toggle in real windows and judges them by the pixels they show.
 * The fixture makes a parent window that records the moves and clicks reaching it, writes pictures
 * in one colour each, and moves the pointer and a test clock by hand. Messages wait until
 * PumpPending runs, so the order of pointer move, pump, clock advance and pump decides what a
 * button has seen. Table-driven tests cover the choice of picture, scaling and loading; the others
 * follow input, hidden windows, timers and bitmap resources.
 */
#include "common/skin_button.h"
#include "common/skin_toggle_button.h"

#include "common/skin_path.h"
#include "common/skin_test_support.h"

#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/resource_module.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using plat::COLORREF;
using plat::HWND;
using plat::Point;
using plat::Rect;
using plat::RGB;
using plat::testing::PumpPending;
using plat::testing::UiTestEnvironment;
using skin_testing::WindowPixel;

// Each picture has one colour of its own, so a single pixel tells which picture is shown. The
// ground colour means that the button drew nothing.
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kHover = RGB(0, 200, 0);
constexpr COLORREF kPressed = RGB(0, 0, 200); // the checked picture of a toggle
constexpr COLORREF kDisabled = RGB(120, 120, 120);
constexpr COLORREF kGround = RGB(10, 20, 30);

// Which pictures a button is given besides its normal one.
enum : unsigned { kWithHover = 1, kWithPressed = 2, kWithDisabled = 4, kAll = 7 };

// One mouse move as the parent received it, with the point in the parent's client coordinates.
struct ParentMove {
    plat::UINT flags;
    Point point;
};

// The buttons' dialog: paints its ground and writes down the mouse moves
// and clicks that reach it.
class RecordingParent : public plat::CWnd {
public:
    std::vector<ParentMove> moves;
    std::vector<plat::UINT> clicks;   // control ids

    // Takes clicks from the whole range of control ids, so the second button of the focus test is
    // recorded too.
    const plat::MessageMap& GetMessageMap() const override
    {
        static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), {
            plat::on::MouseMove(&RecordingParent::OnMouseMove),
            plat::on::ControlRange(plat::BN_CLICKED, 0, 0xFFFF, &RecordingParent::OnClicked),
        });
        return map;
    }

private:
    void OnMouseMove(plat::UINT flags, Point point) { moves.push_back({ flags, point }); }
    void OnClicked(plat::UINT id) { clicks.push_back(id); }
};

class SkinButtonTest : public ::testing::Test {
protected:
    // The control id is also the id of the button's hover timer, which the test of foreign timer
    // ids relies on.
    static constexpr int kId = 1001;
    static constexpr int kX = 20;
    static constexpr int kY = 30;
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 20;

    void SetUp() override
    {
        // SetUp runs for each test, but a window class can be registered only once per process
        // under a name, hence the static.
        static bool registered
            = plat::RegisterClass({ 0, nullptr, nullptr, plat::Brush::CreateSolidBrush(kGround), u"SkinDialog" });
        (void)registered;
        // A bordered parent: its client area does not start at its window's corner.
        ASSERT_TRUE(parent.CreateEx(0, u"SkinDialog", u"", plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_BORDER,
            { 100, 100, 400, 300 }, nullptr, 0));
        PumpPending();
    }

    HWND MakeButton(plat::CWnd& object, int width = kWidth, int height = kHeight)
    {
        // Made as a plain platform button and then attached to the object, as a dialog's controls
        // are. The position is in the parent's client area, so recorded moves can be computed from
        // kX and kY.
        HWND button = plat::CreateWindowEx(0, u"Button", u"", plat::WS_CHILD | plat::WS_VISIBLE | plat::BS_OWNERDRAW,
            kX, kY, width, height, parent.m_hWnd, kId);
        EXPECT_TRUE(object.SubclassWindow(button));
        return button;
    }

    std::string Picture(const std::string& name, COLORREF colour)
    {
        // A file that exists is reused and the colour argument is then ignored, so within one test
        // a name must stay with one colour.
        std::filesystem::path path = dir.Path() / name;
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(skin_testing::WriteSolidPicture(path, kWidth, kHeight, colour));
        }
        return path.string();
    }

    // The normal picture and those of `present`; the third is the pressed
    // or the checked one.
    int Load(CSkinButtonBase& button, unsigned present)
    {
        // The four files are written whatever is asked for; the bits of present only decide which
        // names are passed on and which are null. With kWithHover alone, the third and fourth
        // names are null.
        std::string normal = Picture("n1.bmp", kNormal);
        std::string hover = Picture("n2.bmp", kHover);
        std::string third = Picture("n3.bmp", kPressed);
        std::string disabled = Picture("n4.bmp", kDisabled);
        return button.LoadBitmapFiles(normal.c_str(), (present & kWithHover) ? hover.c_str() : nullptr,
            (present & kWithPressed) ? third.c_str() : nullptr, (present & kWithDisabled) ? disabled.c_str() : nullptr);
    }

    static Point OnScreen(HWND button, Point client)
    {
        plat::ClientToScreen(button, &client);
        return client;
    }

    // The pointer comes onto the button and rests there for the hover delay.
    void RestOn(HWND button)
    {
        // The first pump delivers the move, which starts the hover timer; only then may the clock
        // advance. The second pump delivers the timer message, and the button finds the pointer on
        // itself and goes to state 2.
        Point p = OnScreen(button, { 5, 5 });
        plat::SetCursorPos(p.x, p.y);
        PumpPending();
        env.clock->Advance(kSkinHoverDelayMs);
        PumpPending();
    }

    // The check, on a push button and then on a toggle, each with all
    // four pictures.
    void ForBothClasses(const std::function<void(CSkinButtonBase& button, HWND hwnd, bool push)>& check)
    {
        CSkinButton push;
        CSkinToggleButton toggle;
        // The two buttons take turns at the same place and with the same control id, so the first
        // window is destroyed before the second is made.
        for (CSkinButtonBase* object : std::initializer_list<CSkinButtonBase*> { &push, &toggle }) {
            SCOPED_TRACE(object == &push ? "push" : "toggle");
            HWND hwnd = MakeButton(*object);
            Load(*object, kAll);
            check(*object, hwnd, object == &push);
            object->DestroyWindow();
        }
    }

    COLORREF Shown(HWND button)
    {
        // Pumps first, so that repaints still waiting are done, and then reads the middle pixel,
        // (20, 10) for the standard size.
        PumpPending();
        return WindowPixel(button, kWidth / 2, kHeight / 2);
    }

    // Declared first and so destroyed last: the windows and files of a test go while the
    // environment still stands.
    UiTestEnvironment env;
    TempDir dir;
    RecordingParent parent;
};

enum class Kind { Push, Toggle };

// One combination of state, enabling and loaded pictures, with the colour that must show.
struct ChoiceCase {
    const char* name;
    Kind kind;
    int state;       // 1 normal, 2 hover, 3 pressed (push buttons only)
    bool checked;    // toggles only
    bool enabled;
    unsigned present;
    COLORREF expected;
};

// The rows spell out an order of precedence: disabled, then pressed or checked, then hover, then
// normal, each skipped when its picture is not loaded. For example, a checked toggle in state 2
// with only a hover picture passes over the checked one and shows hover.
const ChoiceCase kChoiceCases[] = {
    { "push normal", Kind::Push, 1, false, true, kAll, kNormal },
    { "push hover", Kind::Push, 2, false, true, kAll, kHover },
    { "push pressed", Kind::Push, 3, false, true, kAll, kPressed },
    { "push hover without its picture", Kind::Push, 2, false, true, kWithPressed | kWithDisabled, kNormal },
    { "push pressed without its picture", Kind::Push, 3, false, true, kWithHover | kWithDisabled, kNormal },
    { "push disabled", Kind::Push, 1, false, false, kAll, kDisabled },
    { "push disabled while pressed", Kind::Push, 3, false, false, kAll, kDisabled },
    { "push disabled while hovered", Kind::Push, 2, false, false, kAll, kDisabled },
    { "push disabled pressed without a disabled picture", Kind::Push, 3, false, false, kWithHover | kWithPressed,
        kPressed },
    { "push disabled hovered without a disabled picture", Kind::Push, 2, false, false, kWithHover, kHover },
    { "push disabled without pictures", Kind::Push, 3, false, false, 0, kNormal },
    { "toggle normal", Kind::Toggle, 1, false, true, kAll, kNormal },
    { "toggle hover", Kind::Toggle, 2, false, true, kAll, kHover },
    { "toggle hover without its picture", Kind::Toggle, 2, false, true, kWithPressed | kWithDisabled, kNormal },
    { "toggle checked", Kind::Toggle, 1, true, true, kAll, kPressed },
    { "toggle checked beats hover", Kind::Toggle, 2, true, true, kAll, kPressed },
    { "toggle checked hover without a hover picture", Kind::Toggle, 2, true, true, kWithPressed, kPressed },
    { "toggle checked without its picture", Kind::Toggle, 1, true, true, kWithHover, kNormal },
    { "toggle checked hover without its picture", Kind::Toggle, 2, true, true, kWithHover, kHover },
    { "toggle disabled", Kind::Toggle, 1, false, false, kAll, kDisabled },
    { "toggle disabled beats checked", Kind::Toggle, 1, true, false, kAll, kDisabled },
    { "toggle disabled checked without a disabled picture", Kind::Toggle, 1, true, false, kWithPressed, kPressed },
    { "toggle disabled hovered without a disabled picture", Kind::Toggle, 2, false, false, kWithHover, kHover },
};

TEST_F(SkinButtonTest, ThePictureFollowsStateEnablingAndThePicturesGiven)
{
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::Push) {
            CSkinButton button;
            HWND hwnd = MakeButton(button);
            Load(button, c.present);
            // Enabling comes before SetState, which draws at once and so already takes both into
            // account.
            button.EnableWindow(c.enabled);
            button.SetState(c.state);
            EXPECT_EQ(Shown(hwnd), c.expected);
        } else {
            CSkinToggleButton toggle;
            HWND hwnd = MakeButton(toggle);
            Load(toggle, c.present);
            // The toggle is brought to its hover state by a real rest of the pointer. This has to
            // happen before the window is disabled below, since a disabled window receives no
            // mouse input.
            if (c.state == 2)
                RestOn(hwnd);
            toggle.SetChecked(c.checked);
            toggle.EnableWindow(c.enabled);
            EXPECT_EQ(Shown(hwnd), c.expected);
            EXPECT_EQ(toggle.IsChecked(), c.checked);
        }
        // Off the button for the next case.
        plat::SetCursorPos(0, 0);
        // Delivers what the jump of the pointer caused now, so that it does not reach the next
        // case's button.
        PumpPending();
    }
}

// Each pixel of the picture differs from its neighbours.
COLORREF Gradient(int x, int y)
{
    // For a 60 x 24 picture the largest values are 59 * 4 = 236 and 23 * 10 = 230, so no channel
    // overflows and no colour occurs twice.
    return RGB(x * 4, y * 10, 128);
}

// Red with its last two columns blue.
COLORREF Marked(int x, int)
{
    // In a picture 60 pixels wide the blue columns are 58 and 59.
    return x >= 58 ? RGB(0, 0, 255) : RGB(255, 0, 0);
}

// One button size to try with a picture of 60 x 24, and the pixels that tell a copy from a
// stretch.
struct SizeCase {
    const char* name;
    COLORREF (*picture)(int, int);   // drawn 60 x 24
    int buttonWidth;
    int buttonHeight;
    // Button pixels and what they must show.
    std::vector<std::pair<Point, COLORREF>> probes;
};

TEST_F(SkinButtonTest, APictureOfTheButtonsSizeIsCopiedAnyOtherIsStretched)
{
    // In the middle case, button column 57 maps to 57 * 60 / 58 = 58.9, a blue column, and column
    // 55 to 56.9, a red one. At twice the size each picture pixel covers two columns and two rows:
    // button pixel (61, 15) shows picture pixel (30, 7).
    const SizeCase cases[] = {
        { "same size: copied", &Gradient, 60, 24,
            { { { 0, 0 }, Gradient(0, 0) }, { { 59, 23 }, Gradient(59, 23) }, { { 31, 7 }, Gradient(31, 7) } } },
        // A copy would show the picture's red column 57 at the button's last column.
        { "58 x 23 with a 60 x 24 picture: stretched", &Marked, 58, 23,
            { { { 57, 10 }, RGB(0, 0, 255) }, { { 55, 10 }, RGB(255, 0, 0) }, { { 57, 22 }, RGB(0, 0, 255) } } },
        { "twice the size: stretched", &Gradient, 120, 48,
            { { { 0, 0 }, Gradient(0, 0) }, { { 119, 47 }, Gradient(59, 23) }, { { 61, 15 }, Gradient(30, 7) } } },
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is named after its picture function, so the two gradient cases share one file
        // and the marked picture gets another.
        const std::string file = (dir.Path() / (c.picture == &Marked ? "marked.bmp" : "gradient.bmp")).string();
        ASSERT_TRUE(skin_testing::WritePicture(file, 60, 24, c.picture));
        CSkinButton button;
        HWND hwnd = MakeButton(button, c.buttonWidth, c.buttonHeight);
        ASSERT_EQ(button.LoadBitmapFiles(file.c_str()), 1);
        // Loading does not draw. The repaint has to be asked for, and false leaves out erasing the
        // background.
        button.Invalidate(false);
        PumpPending();
        for (const auto& [at, colour] : c.probes)
            EXPECT_EQ(WindowPixel(hwnd, at.x, at.y), colour) << at.x << "," << at.y;
    }
    {
        // Every pixel of the copy.
        const std::string file = (dir.Path() / "gradient.bmp").string();
        CSkinButton button;
        HWND hwnd = MakeButton(button, 60, 24);
        ASSERT_EQ(button.LoadBitmapFiles(file.c_str()), 1);
        button.Invalidate(false);
        PumpPending();
        // Counts the differences and reports one number, instead of up to 1440 separate failures.
        int wrong = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 60; ++x)
                wrong += WindowPixel(hwnd, x, y) != Gradient(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// One set of files to load, the result expected of the load, and what the button shows afterwards
// in three situations.
struct LoadCase {
    const char* name;
    bool normalExists;
    const char* hover;    // "ok", "missing" or null (not given)
    const char* pressed;
    const char* disabled;
    int result;
    // What the button shows normal, pressed and disabled (kGround: nothing drawn).
    COLORREF normalShows;
    COLORREF pressedShows;
    COLORREF disabledShows;
};

TEST_F(SkinButtonTest, LoadingReportsAMissingFileAndKeepsWhatLoaded)
{
    // The result and the pictures are separate matters: a missing hover or pressed file gives 0,
    // yet the pictures after it are still loaded, as the disabled colour in those rows shows.
    // Without the normal picture nothing else is loaded, so the ground stays visible throughout.
    const LoadCase cases[] = {
        { "all there", true, "ok", "ok", "ok", 1, kNormal, kPressed, kDisabled },
        { "only the normal picture", true, nullptr, nullptr, nullptr, 1, kNormal, kNormal, kNormal },
        { "no normal picture: nothing drawn", false, "ok", "ok", "ok", 0, kGround, kGround, kGround },
        { "hover missing: the others stay", true, "missing", "ok", "ok", 0, kNormal, kPressed, kDisabled },
        { "pressed missing: the others stay", true, "ok", "missing", "ok", 0, kNormal, kNormal, kDisabled },
        { "disabled missing", true, "ok", "ok", "missing", 0, kNormal, kPressed, kNormal },
    };
    const std::string missing = (dir.Path() / "none.bmp").string();
    // Turns a table word into a file name. The pointers refer to strings declared in this test,
    // which outlive the load calls.
    auto file = [&](const char* what, const std::string& ok) -> const char* {
        if (!what)
            return nullptr;
        return std::string(what) == "ok" ? ok.c_str() : missing.c_str();
    };
    const std::string normal = Picture("n1.bmp", kNormal);
    const std::string hover = Picture("n2.bmp", kHover);
    const std::string pressed = Picture("n3.bmp", kPressed);
    const std::string disabled = Picture("n4.bmp", kDisabled);
    // A colour that no row expects: if a picture of the first load survived the second, it would
    // show in one of the checks.
    const std::string other = Picture("other.bmp", RGB(1, 1, 1));
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinButton button;
        HWND hwnd = MakeButton(button);
        // What an earlier load held goes, whatever the new load gives.
        ASSERT_EQ(button.LoadBitmapFiles(other.c_str(), other.c_str(), other.c_str(), other.c_str()), 1);
        EXPECT_EQ(button.LoadBitmapFiles(c.normalExists ? normal.c_str() : missing.c_str(), file(c.hover, hover),
                      file(c.pressed, pressed), file(c.disabled, disabled)),
            c.result);
        // Erases the parent's area as well, so that a button that draws nothing shows the ground
        // and not pixels left from an earlier case.
        plat::InvalidateRect(parent.m_hWnd, nullptr, true);
        button.SetState(1);
        EXPECT_EQ(Shown(hwnd), c.normalShows);
        button.SetState(3);
        EXPECT_EQ(Shown(hwnd), c.pressedShows);
        // Back to state 1 before disabling; otherwise a button without a disabled picture would
        // show the pressed one and not the normal one the table expects.
        button.SetState(1);
        button.EnableWindow(false);
        EXPECT_EQ(Shown(hwnd), c.disabledShows);
    }
}

TEST_F(SkinButtonTest, PressReleaseAndFocusLossChangeThePicture)
{
    CSkinButton button;
    HWND hwnd = MakeButton(button);
    Load(button, kAll);
    CSkinButton other;
    // A second button to take the focus, at x = 100 and so clear of the first, which covers
    // columns 20 to 59. It has no pictures, because only its focus matters.
    HWND otherHwnd = plat::CreateWindowEx(0, u"Button", u"", plat::WS_CHILD | plat::WS_VISIBLE | plat::BS_OWNERDRAW,
        100, 30, kWidth, kHeight, parent.m_hWnd, kId + 1);
    ASSERT_TRUE(other.SubclassWindow(otherHwnd));

    RestOn(hwnd);
    const Point at = OnScreen(hwnd, { 5, 5 });
    // Goes in as input and not as a message, so the platform's own handling of capture and focus
    // takes part.
    plat::testing::PushMouse(plat::InputKind::ButtonDown, at);
    EXPECT_EQ(Shown(hwnd), kPressed);
    // The click belongs to the release; a press alone must not notify the parent.
    EXPECT_TRUE(parent.clicks.empty());

    plat::testing::PushMouse(plat::InputKind::ButtonUp, at);
    EXPECT_EQ(Shown(hwnd), kHover) << "released: the hover picture";
    EXPECT_EQ(parent.clicks, std::vector<plat::UINT>({ kId }));

    // The button the click focused loses the focus.
    other.SetFocus();
    EXPECT_EQ(Shown(hwnd), kNormal);

    // A double click presses it again and reaches the platform button.
    env.clock->Advance(1000);
    // The clock was moved on first, so that the click above does not pair with this press. It then
    // stands still, which makes the second press the double click.
    plat::testing::PushMouse(plat::InputKind::ButtonDown, at);
    plat::testing::PushMouse(plat::InputKind::ButtonUp, at);
    plat::testing::PushMouse(plat::InputKind::ButtonDown, at);
    EXPECT_EQ(Shown(hwnd), kPressed);
    // The capture shows that the handler passed the double click on to the platform button;
    // changing the picture alone would not take it.
    EXPECT_EQ(plat::GetCapture(), hwnd);
    plat::testing::PushMouse(plat::InputKind::ButtonUp, at);
    PumpPending();
    // One click from the first part of the test and one for each of the two releases here.
    EXPECT_EQ(parent.clicks.size(), 3u);
}

TEST_F(SkinButtonTest, HoverComesAfterARestAndGoesAHundredMillisecondsAfterLeaving)
{
    ForBothClasses([&](CSkinButtonBase& object, HWND hwnd, bool) {
        // The list still holds moves from the button tested before this one.
        parent.moves.clear();

        const Point inside = OnScreen(hwnd, { 5, 5 });
        plat::SetCursorPos(inside.x, inside.y);
        // Shown pumps the messages, so this check also delivers the move and starts the 100 ms.
        // After 99 ms nothing has changed; the next millisecond brings the hover picture.
        EXPECT_EQ(Shown(hwnd), kNormal);
        env.clock->Advance(kSkinHoverDelayMs - 1);
        EXPECT_EQ(Shown(hwnd), kNormal);
        env.clock->Advance(1);
        EXPECT_EQ(Shown(hwnd), kHover);

        // Moves on the button keep the hover; its last move before the
        // pointer left starts the last 100 ms.
        const Point edge = OnScreen(hwnd, { kWidth - 1, 10 });
        // Column 39 is the last one inside the button. This move restarts the timer, and the 100
        // ms until the normal picture returns are counted from here.
        plat::SetCursorPos(edge.x, edge.y);
        PumpPending();
        env.clock->Advance(10);
        plat::SetCursorPos(edge.x + 5, edge.y);
        EXPECT_EQ(Shown(hwnd), kHover);
        // 10 ms have passed since the move at the edge, and 89 more make 99: the hover picture
        // still stands, although the pointer has already left. One more millisecond completes the
        // delay.
        env.clock->Advance(kSkinHoverDelayMs - 11);
        EXPECT_EQ(Shown(hwnd), kHover);
        env.clock->Advance(1);
        EXPECT_EQ(Shown(hwnd), kNormal);

        // Each move the button saw went on to the parent, in its client
        // coordinates, with the key flags; the move off the button is the
        // parent's own.
        ASSERT_EQ(parent.moves.size(), 3u);
        // Client point (5, 5) of a button at (20, 30) arrives as (25, 35). The parent's border
        // plays no part, since both are client coordinates.
        EXPECT_EQ(parent.moves[0].point, Point({ kX + 5, kY + 5 }));
        EXPECT_EQ(parent.moves[1].point, Point({ kX + kWidth - 1, kY + 10 }));
        EXPECT_EQ(parent.moves[2].point, Point({ kX + kWidth + 4, kY + 10 }));
        EXPECT_EQ(parent.moves[0].flags, 0u);
    });
}

TEST_F(SkinButtonTest, AHiddenButtonTakesNoMouseInputAndPassesNoneOn)
{
    ForBothClasses([&](CSkinButtonBase& object, HWND hwnd, bool push) {
        // Hidden before the pointer arrives, so the pointer's own move goes to the parent, which
        // lies beneath. That entry is cleared below and cannot be taken for one the button passed
        // on.
        object.ShowWindow(plat::SW_HIDE);
        // The pointer over where it lies: a move it took would end in its
        // hover picture.
        const Point inside = OnScreen(hwnd, { 5, 5 });
        plat::SetCursorPos(inside.x, inside.y);
        PumpPending();
        parent.moves.clear();

        const plat::LPARAM at = plat::MAKELPARAM(5, 5);
        // Sent straight to the window, because the system does not route mouse input to a hidden
        // one.
        object.SendMessage(plat::WM_MOUSEMOVE, plat::MK_LBUTTON, at);
        if (push)
            object.SendMessage(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
        PumpPending();
        // Had the button taken the move, its timer would fire now with the pointer over its area,
        // and the hover picture would show once it is visible again.
        env.clock->Advance(kSkinHoverDelayMs);
        PumpPending();
        EXPECT_TRUE(parent.moves.empty());
        EXPECT_EQ(plat::GetCapture(), nullptr);
        object.ShowWindow(plat::SW_SHOW);
        EXPECT_EQ(Shown(hwnd), kNormal);
    });
}

TEST_F(SkinButtonTest, AButtonHiddenWhilePressedIgnoresTheRelease)
{
    CSkinButton button;
    HWND hwnd = MakeButton(button);
    Load(button, kAll);
    const Point inside = OnScreen(hwnd, { 5, 5 });
    // This move starts the hover timer, but the test never advances the clock, so the timer cannot
    // change the state here.
    plat::testing::PushMouse(plat::InputKind::MouseMove, inside);
    plat::testing::PushMouse(plat::InputKind::ButtonDown, inside);
    ASSERT_EQ(Shown(hwnd), kPressed);
    ASSERT_EQ(plat::GetCapture(), hwnd);

    button.ShowWindow(plat::SW_HIDE);
    // The pointer is still over the button's place, so only its being hidden keeps this release
    // from counting as a click.
    plat::testing::PushMouse(plat::InputKind::ButtonUp, inside);
    PumpPending();
    EXPECT_TRUE(parent.clicks.empty()) << "no click";
    // Hiding took its focus (state 1); a release it took would have made it 2.
    button.ShowWindow(plat::SW_SHOW);
    EXPECT_EQ(Shown(hwnd), kNormal);
}

TEST_F(SkinButtonTest, ATimerOfAnotherIdChangesNothing)
{
    ForBothClasses([&](CSkinButtonBase& object, HWND hwnd, bool) {
        RestOn(hwnd);
        ASSERT_EQ(Shown(hwnd), kHover);
        // The pointer jumps off the button without a move the button sees.
        plat::SetCursorPos(0, 0);
        // Timer messages are sent by hand. The pointer is already away, so a button that acted on
        // a foreign id would fall back to the normal picture.
        object.SendMessage(plat::WM_TIMER, kId + 1, 0);
        object.SendMessage(plat::WM_TIMER, 1, 0);
        EXPECT_EQ(Shown(hwnd), kHover);
        // The button's own id makes it look at the pointer, which is now at the screen's corner,
        // outside the button.
        object.SendMessage(plat::WM_TIMER, kId, 0);
        EXPECT_EQ(Shown(hwnd), kNormal);
    });
}

TEST_F(SkinButtonTest, SetStateRedrawsAtOnceAndIgnoresOtherValues)
{
    CSkinButton button;
    HWND hwnd = MakeButton(button);
    Load(button, kAll);
    PumpPending();
    button.SetState(3);
    // No message handled in between: drawn by the call itself.
    EXPECT_EQ(WindowPixel(hwnd, 5, 5), kPressed);
    // The nearest values outside the range 1 to 3. They must leave both the state and the picture
    // as they are.
    button.SetState(0);
    button.SetState(4);
    EXPECT_EQ(Shown(hwnd), kPressed);
    button.SetState(1);
    // Read without pumping as well, so the normal picture too must come from the call itself.
    EXPECT_EQ(WindowPixel(hwnd, 5, 5), kNormal);
}

TEST_F(SkinButtonTest, SetCheckedRepaintsOnlyOnAChange)
{
    CSkinToggleButton toggle;
    HWND hwnd = MakeButton(toggle);
    Load(toggle, kAll);
    EXPECT_FALSE(toggle.IsChecked());
    EXPECT_EQ(Shown(hwnd), kNormal);
    toggle.SetChecked(true);
    EXPECT_EQ(Shown(hwnd), kPressed);
    // Drawn over by hand, then set to what it already is: no repaint.
    {
        // The enclosing block releases the device context before the button paints again. The grey
        // belongs to no picture, so a repaint would wipe it out visibly.
        std::unique_ptr<plat::DC> dc = plat::GetDC(hwnd);
        dc->FillRect({ 0, 0, kWidth, kHeight }, plat::Brush::CreateSolidBrush(RGB(9, 9, 9)));
    }
    toggle.SetChecked(true);
    // Shown pumps the messages, so a repaint that the call had merely asked for would have been
    // done by now.
    EXPECT_EQ(Shown(hwnd), RGB(9, 9, 9));
    toggle.SetChecked(false);
    EXPECT_EQ(Shown(hwnd), kNormal);
}

// Bitmap resources of the module the button's code lies in (this test
// program), written beside it for the test.
TEST_F(SkinButtonTest, LoadBitmapsTakesTheModulesBitmapResources)
{
    // Only its address matters: it lies inside this program, and so leads to the module the button
    // code is linked into.
    static const char anchor = 0;
    const std::filesystem::path folder = plat::ResourceModule::Containing(&anchor).Folder();
    // Has to come before the cleanup object is made, because that object deletes the whole folder
    // it is given.
    ASSERT_EQ(folder.filename(), "common_tests.res") << folder;
    // The removal sits in a destructor, so that it also runs when a failed ASSERT leaves the test
    // early.
    struct RemoveAfter {
        std::filesystem::path path;
        ~RemoveAfter() { std::filesystem::remove_all(path); }
    } cleanup { folder };
    // A bitmap resource is a file named after its number in the bitmap folder: number 130 is
    // 130.bmp.
    ASSERT_TRUE(skin_testing::WriteSolidPicture(folder / "bitmap" / "130.bmp", kWidth, kHeight, kNormal));
    ASSERT_TRUE(skin_testing::WriteSolidPicture(folder / "bitmap" / "131.bmp", kWidth, kHeight, kPressed));

    CSkinButton button;
    HWND hwnd = MakeButton(button);
    EXPECT_EQ(button.LoadBitmaps(130, 0, 131), 1);
    button.SetState(3);
    EXPECT_EQ(Shown(hwnd), kPressed);
    // The result is 0 because of the hover bitmap, but 130 is loaded and stays usable. The button
    // is still in state 3, and with picture 131 dropped it falls back to the normal one.
    EXPECT_EQ(button.LoadBitmaps(130, 132), 0) << "bitmap 132 is missing";
    button.Invalidate(false);
    EXPECT_EQ(Shown(hwnd), kNormal) << "the pressed picture went with the new load";
    // There is no bitmap 129, and without a normal picture the load fails as a whole.
    EXPECT_EQ(button.LoadBitmaps(129), 0);
}

// The pictures the skin generator writes, loaded by the names a dialog
// gives them below the installation folder.
TEST_F(SkinButtonTest, GeneratedSkinsLoadByTheNamesTheDialogsUse)
{
    std::size_t written = 0;
    const skins::SkinRoots roots = skin_testing::WriteGeneratedSkins(dir.Path(), "Image\\Dialog\\Logon\\Ok", &written);
    // Three pictures: the normal, hover and pressed ones loaded below.
    ASSERT_EQ(written, 3u);

    const std::string root = roots.installation.string() + "/";
    // The three names differ in case from each other and use backslashes below a root that ends in
    // a slash. Loading must find the files regardless of how the name is spelled.
    const std::string normal = root + "image\\dialog\\logon\\ok1.bmp";
    const std::string hover = root + "Image\\Dialog\\Logon\\Ok2.bmp";
    const std::string pressed = root + "IMAGE\\DIALOG\\LOGON\\OK3.BMP";
    CSkinButton button;
    // The size of the generated picture, checked below. The button therefore copies it unscaled,
    // and window pixels can be compared with picture pixels one to one.
    HWND hwnd = MakeButton(button, 84, 46);
    EXPECT_EQ(button.LoadBitmapFiles(normal.c_str(), hover.c_str(), pressed.c_str()), 1);

    // Loads the pressed picture a second time, without the button, as the reference to compare
    // with.
    plat::Bitmap picture = plat::LoadImageFromFile(*ResolveSkinPath(pressed));
    ASSERT_EQ(picture.GetSize(), plat::Size({ 84, 46 }));
    std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(nullptr);
    source->SelectObject(picture);
    button.SetState(3);
    int wrong = 0;
    // Every third pixel in both directions, 28 x 16 = 448 probes, spread over the whole picture.
    for (int y = 0; y < 46; y += 3)
        for (int x = 0; x < 84; x += 3)
            wrong += WindowPixel(hwnd, x, y) != source->GetPixel(x, y);
    EXPECT_EQ(wrong, 0);
}

} // namespace
