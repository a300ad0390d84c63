/*
 * Checks the script parser on good, bad and randomly damaged text, checks the keyboard layout in
 * both directions, and runs one script file against a modal dialog on a headless screen. The
 * parser tests need no backend or clock. The dialog test passes its settings through environment
 * variables, which must be set before the backend is made, and then installs a global clock and
 * backend that it takes out again at the end.
 */
#include "platform/ui/ui_script.h"

#include "platform/ui/dialog.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_styles.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/png_reader.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace plat {
namespace {

TEST(UiScriptTest, EachLineBecomesItsSteps)
{
    const char* text = "# a flow\n"
                       "move 10 20\n"
                       "click 30 40\r\n"
                       "rclick 1 2\n"
                       "dblclick 5 6\n"
                       "\n"
                       "key CTRL+n\n"
                       "keydown shift\n"
                       "keyup SHIFT\n"
                       "type 原文 ok\n"
                       "wait 250\n"
                       "screenshot shots/one.png\n"
                       "quit 3\n"
                       "drag 0 0 40 80\n";
    UiScriptError error;
    std::optional<UiScript> script = ParseUiScript(text, &error);
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    // Eleven lines give one step each and the drag gives six: press, four moves, release. The
    // comment and the blank line give none.
    ASSERT_EQ(script->size(), 17u);
    const UiScript& s = *script;
    EXPECT_EQ(s[0].kind, UiStepKind::MouseMove);
    EXPECT_EQ(s[0].pt, Point({ 10, 20 }));
    EXPECT_EQ(s[1].kind, UiStepKind::Click);
    EXPECT_EQ(s[1].line, 3);
    EXPECT_EQ(s[2].button, MouseButton::Right);
    EXPECT_EQ(s[3].kind, UiStepKind::DoubleClick);
    EXPECT_EQ(s[4].keys, std::vector<UINT>({ VK_CONTROL, 'N' }));
    EXPECT_EQ(s[5].kind, UiStepKind::KeyDown);
    EXPECT_EQ(s[5].keys, std::vector<UINT>({ VK_SHIFT }));
    EXPECT_EQ(s[6].kind, UiStepKind::KeyUp);
    EXPECT_EQ(s[7].text, u"原文 ok");
    EXPECT_EQ(s[8].ms, 250);
    EXPECT_EQ(s[9].path, std::filesystem::path("shots/one.png"));
    EXPECT_EQ(s[10].exitCode, 3);
    EXPECT_EQ(s[11].kind, UiStepKind::MouseDown);
    // First quarter of the drag: 40 * 1 / 4 and 80 * 1 / 4. The fourth move, at index 15, reaches
    // the end point.
    EXPECT_EQ(s[12].pt, Point({ 10, 20 }));
    EXPECT_EQ(s[15].pt, Point({ 40, 80 }));
    EXPECT_EQ(s[16].kind, UiStepKind::MouseUp);
}

TEST(UiScriptTest, ABadLineIsReportedWithItsNumberAndNothingRuns)
{
    // 40000 is above the coordinate limit of 32767, A+B parses as two keys before keydown rejects
    // it, and \xC3 opens a two-byte UTF-8 sequence that \x28 cannot continue.
    struct Case {
        std::string line;
        const char* reason;
    } cases[] = {
        { "jump 1 2", "unknown command" },
        { "click 1", "expected two coordinates" },
        { "click 1 x", "expected two coordinates" },
        { "click 1 40000", "expected two coordinates" },
        { "click 1 2 3", "unexpected text after the step" },
        { "key CTRL+", "unknown key name" },
        { "key F13", "unknown key name" },
        { "keydown A+B", "one key expected" },
        { "wait -5", "expected milliseconds from 0 to 3600000" },
        { "wait 3600001", "expected milliseconds from 0 to 3600000" },
        { "type \xC3\x28", "text is not UTF-8" },
        { "screenshot", "expected a file name" },
        { "quit now", "expected an exit code" },
        { std::string(5000, 'a'), "line longer than 4096 bytes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        UiScriptError error;
        EXPECT_FALSE(ParseUiScript("move 1 1\n" + c.line + "\nclick 2 2\n", &error));
        EXPECT_EQ(error.line, 2);
        EXPECT_EQ(error.message, c.reason);
    }
    UiScriptError error;
    // Newlines alone would parse as empty lines, so only the size check can refuse this text, one
    // byte over the limit.
    EXPECT_FALSE(ParseUiScript(std::string(kMaxUiScriptBytes + 1, '\n'), &error));
    EXPECT_EQ(error.message, "script larger than 1 MiB");
}

TEST(UiScriptFuzzSmoke, MutatedScriptsParseOrFailCleanly)
{
    std::string seed = "move 10 20\nclick 30 40\nkey CTRL+N\ntype abc 原文\nwait 100\ndrag 1 2 3 4\nquit 0\n";
    std::mt19937 random(20240617);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> bytes(seed.begin(), seed.end());
        // One to four mutations pile up on a fresh copy of the seed: i = 6 gives 1 + 6 % 4 = 3.
        for (int k = 0; k < 1 + i % 4; ++k)
            MutateBytes(bytes, random);
        std::string text(bytes.begin(), bytes.end());
        UiScriptError error;
        std::optional<UiScript> script = ParseUiScript(text, &error);
        if (!script) {
            EXPECT_FALSE(error.message.empty());
            continue;
        }
        for (const UiStep& step : *script) {
            EXPECT_LE(std::abs(step.pt.x), kMaxUiScriptCoordinate);
            EXPECT_LE(step.ms, kMaxUiScriptWaitMs);
        }
    }
}

TEST(KeyboardLayoutTest, KeysTypeTheirCharactersAndBack)
{
    // Caps and shift cancel out for letters, so A with both gives a lower-case a. Ctrl with a
    // letter gives its place in the alphabet, 14 for N, and 0 means the key types no character.
    struct Case {
        UINT vk;
        bool shift, ctrl, caps;
        char16_t ch;
    } cases[] = {
        { 'A', false, false, false, u'a' },
        { 'A', true, false, false, u'A' },
        { 'A', false, false, true, u'A' },
        { 'A', true, false, true, u'a' },
        { '1', false, false, false, u'1' },
        { '1', true, false, false, u'!' },
        { VK_OEM_2, true, false, false, u'?' },
        { VK_SPACE, false, false, false, u' ' },
        { VK_RETURN, false, false, false, u'\r' },
        { 'N', false, true, false, 0x0E },
        { VK_RETURN, false, true, false, 10 },
        { VK_F1, false, false, false, 0 },
        { VK_SHIFT, true, false, false, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterForKey(c.vk, c.shift, c.ctrl, c.caps), c.ch) << c.vk;

    // Covers printable ASCII from space to ~; with ctrl and caps off, the character must survive
    // the trip to a key and back.
    for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
        UINT vk = 0;
        bool shift = false;
        ASSERT_TRUE(KeyForCharacter(ch, &vk, &shift)) << int(ch);
        EXPECT_EQ(CharacterForKey(vk, shift, false, false), ch) << int(ch);
    }
    UINT vk = 0;
    bool shift = false;
    EXPECT_FALSE(KeyForCharacter(u'原', &vk, &shift));
}

// A whole flow from a script file, as a headless run of a program takes it.
TEST(UiScriptTest, AScriptFileDrivesAModalDialogAndTakesAScreenshot)
{
    TempDir dir;
    std::filesystem::path shot = dir.Path() / "dialog.png";
    std::filesystem::path scriptFile = dir.Path() / "flow.txt";
    {
        // The inner scope closes the stream, so the whole script is written out before the backend
        // is made.
        std::ofstream out(scriptFile);
        out << "# press Tab twice, type into nothing, then OK\n"
            << "key TAB\n"
            << "type 12\n"
            << "wait 50\n"
            << "screenshot " << shot.string() << "\n"
            << "click 512 400\n";
    }
    setenv("QVRO_UI_SCRIPT", scriptFile.c_str(), 1);
    setenv("QVRO_UI_SCREEN", "1024x768", 1);
    std::shared_ptr<HeadlessBackend> screen = MakeDefaultHeadlessBackend();
    unsetenv("QVRO_UI_SCRIPT");
    unsetenv("QVRO_UI_SCREEN");
    // With a manual clock the script's wait of 50 ms moves time forward instead of sleeping.
    SetUiClock(std::make_shared<ManualUiClock>());
    SetUiBackend(screen);

    const DialogTemplate ask { 930, WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 0, 0, 0, u"", u"", 0,
        { { u"Button", IDOK, 462, 380, 100, 40, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, u"OK" } } };
    class AskDlg : public CDialog {
    public:
        using CDialog::CDialog;
        bool OnInitDialog() override
        {
            MoveWindow(0, 0, 1024, 768);
            // The template is in dialog units; put the button where the script clicks.
            GetDlgItem(IDOK)->MoveWindow(462, 380, 100, 40);
            return CDialog::OnInitDialog();
        }
    } dlg(ask);
    // The script's last click, at (512, 400), falls inside the button that spans 462 to 562 across
    // and 380 to 420 down, and that ends the modal loop with IDOK.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(screen->ScriptDone());
    // Key, type, wait, screenshot and click; the comment line is not a step.
    EXPECT_EQ(screen->StepsRun(), 5u);
    std::optional<PngPixels> png = ReadPngFile(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1024);

    SetUiClock(nullptr);
    SetUiBackend(nullptr);
}

} // namespace
} // namespace plat
