/*
 * Checks the three keyboard functions with tables of cases: keysym to virtual key, key press to
 * key-down or characters, and keysym to text. The expected key presses rest on the layer's US
 * layout, since a key-down alone is right only where that layout types the same text. Each failure
 * prints the case's description or its keysym in hex.
 */
#include "platform/ui/x11_keys.h"

#include "platform/ui/virtual_keys.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace plat {
namespace {

// XK_question expects the slash key because shifted punctuation is in the table, while XK_exclam
// expects 0 because a shifted digit is resolved only through the base keysym of a press.
TEST(X11KeysTest, KeysymsAreTheLayersKeys)
{
    struct Case {
        unsigned long keysym;
        UINT vk;
    };
    const Case cases[] = {
        { XK_a, 'A' }, { XK_Z, 'Z' }, { XK_0, '0' }, { XK_9, '9' }, { XK_F1, VK_F1 }, { XK_F12, VK_F12 },
        { XK_KP_0, VK_NUMPAD0 }, { XK_KP_9, VK_NUMPAD0 + 9 }, { XK_KP_Home, VK_HOME }, { XK_KP_Enter, VK_RETURN },
        { XK_Return, VK_RETURN }, { XK_Escape, VK_ESCAPE }, { XK_BackSpace, VK_BACK }, { XK_ISO_Left_Tab, VK_TAB },
        { XK_Shift_R, VK_SHIFT }, { XK_Control_L, VK_CONTROL }, { XK_Alt_L, VK_MENU }, { XK_Prior, VK_PRIOR },
        { XK_Next, VK_NEXT }, { XK_Left, VK_LEFT }, { XK_Delete, VK_DELETE }, { XK_semicolon, VK_OEM_1 },
        { XK_question, VK_OEM_2 }, { XK_apostrophe, VK_OEM_7 },
        // No key of the layer: another layout's letter, a shifted digit, a
        // character beyond Latin-1.
        { XK_adiaeresis, 0 }, { XK_exclam, 0 }, { 0x1006F22, 0 }, { 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.vk) << std::hex << c.keysym;
}

// The virtual key is checked even where no key-down is expected, so a row with text alone still
// pins which key was looked up.
TEST(X11KeysTest, APressPushesTheKeyTheTextOrBothSoThatNoCharacterComesTwice)
{
    struct Case {
        const char* what;
        X11KeyPress press;
        X11KeyInput expected;
    };
    // The flags are passed on by position, in the order of X11KeyPress's fields. They are all
    // bool, so reordering that struct would swap them here without a compile error.
    auto press = [](unsigned long keysym, unsigned long base, std::u16string text, bool shift = false,
                     bool ctrl = false, bool alt = false, bool caps = false) {
        return X11KeyPress { keysym, base, std::move(text), shift, ctrl, alt, caps };
    };
    // In the Ctrl+Alt+Q row XK_at is no key, so 'Q' comes from the base keysym; Alt keeps the
    // press out of the Ctrl branch, and the layer's character for Q is not '@', which leaves the
    // text alone. In the keypad row XK_KP_7 is a key itself, so the base keysym XK_KP_Home is not
    // consulted.
    const Case cases[] = {
        { "a letter", press(XK_a, XK_a, u"a"), { 'A', true, u"" } },
        { "a capital with Shift", press(XK_A, XK_a, u"A", true), { 'A', true, u"" } },
        { "a capital with Caps Lock", press(XK_A, XK_a, u"A", false, false, false, true), { 'A', true, u"" } },
        { "Shift+1 is the key 1", press(XK_exclam, XK_1, u"!", true), { '1', true, u"" } },
        { "Ctrl+N leaves the control code to the layer", press(XK_n, XK_n, u"\x0e", false, true),
            { 'N', true, u"" } },
        { "Ctrl+1 types nothing", press(XK_1, XK_1, u"1", false, true), { '1', true, u"" } },
        { "Alt+F", press(XK_f, XK_f, u"f", false, false, true), { 'F', true, u"" } },
        { "Ctrl+Alt+Q as AltGr types @", press(XK_at, XK_q, u"@", false, true, true), { 'Q', false, u"@" } },
        { "Enter", press(XK_Return, XK_Return, u"\r"), { VK_RETURN, true, u"" } },
        { "an arrow types nothing", press(XK_Left, XK_Left, u""), { VK_LEFT, true, u"" } },
        { "a keypad digit: key and text", press(XK_KP_7, XK_KP_Home, u"7"), { VK_NUMPAD0 + 7, true, u"" } },
        // Another layout: the key types what the X keyboard says, alone.
        { "German Shift+7 types a slash", press(XK_slash, XK_7, u"/", true), { VK_OEM_2, false, u"/" } },
        { "a letter outside ASCII", press(XK_adiaeresis, XK_adiaeresis, u"ä"), { 0, false, u"ä" } },
        { "a CJK character", press(0x1006F22, 0x1006F22, u"漢"), { 0, false, u"漢" } },
        { "an input method's text", press(0, 0, u"古籍"), { 0, false, u"古籍" } },
        { "beyond the basic plane", press(0x1020000, 0x1020000, u"\U00020000"), { 0, false, u"\U00020000" } },
        { "a key without meaning", press(0, 0, u""), { 0, false, u"" } },
    };
    // The three parts are expected separately, so one run shows each part of a case that differs.
    for (const Case& c : cases) {
        X11KeyInput got = InputForKeyPress(c.press);
        EXPECT_EQ(got.vk, c.expected.vk) << c.what;
        EXPECT_EQ(got.keyDown, c.expected.keyDown) << c.what;
        EXPECT_EQ(got.chars, c.expected.chars) << c.what;
    }
}

// Several rows sit on the edges of the accepted ranges: XK_asciitilde (0x7E) and XK_ydiaeresis
// (0xFF) are the last keysyms of their runs, and 0x1F and 0x7F lie just outside printable ASCII.
// XK_KP_Space and XK_KP_Equal are the two ends of the keypad characters. 0x1020000 needs a
// surrogate pair.
TEST(X11KeysTest, TheTextOfAKeysymWithoutAnInputMethod)
{
    struct Case {
        unsigned long keysym;
        std::u16string text;
    };
    const Case cases[] = {
        { XK_a, u"a" }, { XK_asciitilde, u"~" }, { XK_eacute, u"é" }, { XK_ydiaeresis, u"ÿ" },
        { 0x1006F22, u"漢" }, { 0x1020000, u"\U00020000" }, { XK_KP_5, u"5" }, { XK_KP_Multiply, u"*" },
        { XK_KP_Space, u" " }, { XK_KP_Equal, u"=" },
        { XK_Left, u"" }, { XK_Return, u"" }, { XK_KP_Enter, u"" }, { 0x100D800, u"" }, { 0x1110000, u"" },
        { 0x1F, u"" }, { 0x7F, u"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextForKeysym(c.keysym), c.text) << std::hex << c.keysym;
}

} // namespace
} // namespace plat
