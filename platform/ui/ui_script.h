// Input scripts: steps that drive the user interface without a user, run
// by the headless backend one at a time, each when the user-interface
// thread has nothing else to do (so every step sees the effects of the one
// before, nested modal loops included).
//
// Script files (env QVRO_UI_SCRIPT names one for the headless backend), one
// step per line, coordinates in screen pixels, '#' starts a comment:
//   move X Y              the pointer moves there
//   down X Y / up X Y     left button; rdown, rup for the right button
//   click X Y             move, press, release; rclick, dblclick alike
//   drag X1 Y1 X2 Y2      press at the first point, move in four steps,
//                         release at the second
//   key K[+K...]          press the keys in order, release them in reverse;
//                         names: A-Z, 0-9, F1-F12, ENTER, ESC, TAB, SPACE,
//                         BACKSPACE, DELETE, INSERT, HOME, END, PGUP, PGDN,
//                         LEFT, RIGHT, UP, DOWN, SHIFT, CTRL, ALT, BREAK
//   keydown K / keyup K
//   type TEXT             the rest of the line (UTF-8), as typed keys;
//                         characters no key types arrive as WM_CHAR alone
//   wait MS               time passes (a manual clock is moved, else the
//                         step waits while the interface keeps running)
//   screenshot PATH       the screen as a PNG file
//   quit [CODE]           PostQuitMessage
#pragma once

#include "platform/ui/input.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class UiStepKind {
    MouseMove,
    MouseDown,
    MouseUp,
    Click,
    DoubleClick,
    KeyDown,
    KeyUp,
    Keys,
    Type,
    Wait,
    Screenshot,
    Quit,
    Call,
};

struct UiStep {
    UiStepKind kind = UiStepKind::Wait;
    Point pt;
    MouseButton button = MouseButton::Left;
    std::vector<UINT> keys;    // KeyDown, KeyUp: one; Keys: pressed in order
    std::u16string text;       // Type
    int ms = 0;                // Wait
    int exitCode = 0;          // Quit
    std::filesystem::path path; // Screenshot
    std::function<void()> call; // Call: a test's own step
    int line = 0;              // the script line it came from
};

using UiScript = std::vector<UiStep>;

// Builders, for tests that script a flow in code.
namespace ui_step {
UiStep Move(int x, int y);
UiStep Down(int x, int y, MouseButton button = MouseButton::Left);
UiStep Up(int x, int y, MouseButton button = MouseButton::Left);
UiStep Click(int x, int y, MouseButton button = MouseButton::Left);
UiStep DoubleClick(int x, int y);
UiStep KeyDown(UINT vk);
UiStep KeyUp(UINT vk);
UiStep Keys(std::vector<UINT> keys);
UiStep Type(std::u16string text);
UiStep Wait(int ms);
UiStep Screenshot(std::filesystem::path path);
UiStep Quit(int exitCode);
UiStep Call(std::function<void()> call);
// Press at from, four moves, release at to.
UiScript Drag(Point from, Point to);
} // namespace ui_step

struct UiScriptError {
    int line = 0;
    std::string message;
};

// Limits of script files: the whole file, each line, coordinates (the
// 16-bit range of mouse messages), waits, typed text.
inline constexpr std::size_t kMaxUiScriptBytes = 1 << 20;
inline constexpr std::size_t kMaxUiScriptLine = 4096;
inline constexpr int kMaxUiScriptCoordinate = 32767;
inline constexpr int kMaxUiScriptWaitMs = 3600 * 1000;

// The whole script, or nothing with the first error (line and reason).
std::optional<UiScript> ParseUiScript(std::string_view text, UiScriptError* error);
std::optional<UiScript> LoadUiScript(const std::filesystem::path& path, UiScriptError* error);

// The virtual-key code of a key name of the script language, 0 if none.
UINT KeyByName(std::string_view name);

} // namespace plat
