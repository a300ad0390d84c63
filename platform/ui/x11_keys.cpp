/*
 * Maps X keysyms to virtual keys and to text, and decides what a key press sends to the window.
 * VirtualKeyForKeysym handles the regular runs (letters, digits, keypad digits, F1 to F12) by
 * arithmetic and searches a table for the rest. InputForKeyPress looks up the press with it, then
 * compares the X text with what CharacterForKey gives for that key. TextForKeysym works on its
 * own, from the keysym's number alone.
 */
#include "platform/ui/x11_keys.h"

#include "platform/ui/keyboard_layout.h"
#include "platform/ui/virtual_keys.h"

#include <X11/keysym.h>

#include <utility>

namespace plat {

namespace {

// Shifted punctuation is listed beside its unshifted partner, so XK_colon finds VK_OEM_1 just as
// XK_semicolon does. Shifted digits are absent: XK_exclam gives 0, which is what sends
// InputForKeyPress to the base keysym.
constexpr std::pair<unsigned long, UINT> kKeys[] = {
    { XK_BackSpace, VK_BACK },
    { XK_Tab, VK_TAB },
    { XK_ISO_Left_Tab, VK_TAB },
    { XK_Return, VK_RETURN },
    { XK_KP_Enter, VK_RETURN },
    { XK_Pause, VK_PAUSE },
    { XK_Break, VK_CANCEL },
    { XK_Escape, VK_ESCAPE },
    { XK_space, VK_SPACE },
    { XK_Prior, VK_PRIOR },
    { XK_Next, VK_NEXT },
    { XK_End, VK_END },
    { XK_Home, VK_HOME },
    { XK_Left, VK_LEFT },
    { XK_Up, VK_UP },
    { XK_Right, VK_RIGHT },
    { XK_Down, VK_DOWN },
    { XK_Insert, VK_INSERT },
    { XK_Delete, VK_DELETE },
    { XK_KP_Prior, VK_PRIOR },
    { XK_KP_Next, VK_NEXT },
    { XK_KP_End, VK_END },
    { XK_KP_Home, VK_HOME },
    { XK_KP_Left, VK_LEFT },
    { XK_KP_Up, VK_UP },
    { XK_KP_Right, VK_RIGHT },
    { XK_KP_Down, VK_DOWN },
    { XK_KP_Insert, VK_INSERT },
    { XK_KP_Delete, VK_DELETE },
    { XK_KP_Multiply, VK_MULTIPLY },
    { XK_KP_Add, VK_ADD },
    { XK_KP_Subtract, VK_SUBTRACT },
    { XK_KP_Decimal, VK_DECIMAL },
    { XK_KP_Divide, VK_DIVIDE },
    { XK_Shift_L, VK_SHIFT },
    { XK_Shift_R, VK_SHIFT },
    { XK_Control_L, VK_CONTROL },
    { XK_Control_R, VK_CONTROL },
    { XK_Alt_L, VK_MENU },
    { XK_Alt_R, VK_MENU },
    { XK_Meta_L, VK_MENU },
    { XK_Meta_R, VK_MENU },
    { XK_Caps_Lock, VK_CAPITAL },
    { XK_Num_Lock, VK_NUMLOCK },
    { XK_semicolon, VK_OEM_1 },
    { XK_colon, VK_OEM_1 },
    { XK_equal, VK_OEM_PLUS },
    { XK_plus, VK_OEM_PLUS },
    { XK_comma, VK_OEM_COMMA },
    { XK_less, VK_OEM_COMMA },
    { XK_minus, VK_OEM_MINUS },
    { XK_underscore, VK_OEM_MINUS },
    { XK_period, VK_OEM_PERIOD },
    { XK_greater, VK_OEM_PERIOD },
    { XK_slash, VK_OEM_2 },
    { XK_question, VK_OEM_2 },
    { XK_grave, VK_OEM_3 },
    { XK_asciitilde, VK_OEM_3 },
    { XK_bracketleft, VK_OEM_4 },
    { XK_braceleft, VK_OEM_4 },
    { XK_backslash, VK_OEM_5 },
    { XK_bar, VK_OEM_5 },
    { XK_bracketright, VK_OEM_6 },
    { XK_braceright, VK_OEM_6 },
    { XK_apostrophe, VK_OEM_7 },
    { XK_quotedbl, VK_OEM_7 },
    { XK_Menu, 0x5D }, // the application key
    { XK_Print, 0x2C },
    { XK_Scroll_Lock, 0x91 },
    { XK_Super_L, 0x5B },
    { XK_Super_R, 0x5C },
};

// Empty text gives false, so a key that types nothing is handled like one that types a control
// code. One unit that is neither below 0x20 nor DEL is enough for true.
bool Printable(const std::u16string& text)
{
    for (char16_t c : text)
        if (c >= 0x20 && c != 0x7F)
            return true;
    return false;
}

} // namespace

UINT VirtualKeyForKeysym(unsigned long keysym)
{
    // Letter keys are numbered by their capitals, so XK_c and XK_C both give 'C'.
    if (keysym >= XK_a && keysym <= XK_z)
        return UINT(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z)
        return UINT(keysym);
    if (keysym >= XK_0 && keysym <= XK_9)
        return UINT(keysym);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return UINT(VK_NUMPAD0 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return UINT(VK_F1 + (keysym - XK_F1));
    for (const auto& [sym, vk] : kKeys)
        if (sym == keysym)
            return vk;
    return 0;
}

X11KeyInput InputForKeyPress(const X11KeyPress& press)
{
    X11KeyInput input;
    // The keypad and other keys whose meaning the modifiers change are
    // taken as looked up; a character key falls back to the key itself
    // (Shift+1 types '!', which is no key, on the key '1').
    input.vk = VirtualKeyForKeysym(press.keysym);
    if (!input.vk)
        input.vk = VirtualKeyForKeysym(press.baseKeysym);
    // Ctrl with Alt is let through because AltGr can arrive that way: Ctrl+Alt+Q typing '@' must
    // reach the comparison below. Printable text under Ctrl with no known key also goes on, and is
    // sent as characters.
    if (!Printable(press.text) || (press.ctrl && !press.alt && input.vk)) {
        // Control characters (Enter, Tab, Ctrl+letter) and whatever Ctrl
        // makes of a key: the layer's own translation of the key gives them
        // (and nothing for Ctrl+1, which X would type as "1").
        input.keyDown = input.vk != 0;
        return input;
    }
    char16_t layerTypes = input.vk
        ? CharacterForKey(input.vk, press.shift, press.ctrl && !press.alt, press.capsLock)
        : char16_t(0);
    // The layer will make this very character from the key-down, so chars stays empty; filling it
    // too would type the character twice.
    if (layerTypes && press.text.size() == 1 && press.text[0] == layerTypes) {
        input.keyDown = true;
        return input;
    }
    // When the layer would type something else, the key-down is held back. A '/' typed with
    // Shift+7 looks up VK_OEM_2, for which the US layout with Shift gives '?', so only the '/' is
    // sent.
    input.keyDown = input.vk != 0 && layerTypes == 0;
    input.chars = press.text;
    return input;
}

std::u16string TextForKeysym(unsigned long keysym)
{
    char32_t c = 0;
    // Latin-1 keysyms equal their code points; 0x7F to 0x9F are control characters and leave c at
    // 0. The keypad branch wants an offset of at least 0x20, so XK_KP_Enter, 0x0D above the keypad
    // space, types nothing here.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        c = char32_t(keysym);
    else if ((keysym & 0xFF000000UL) == 0x01000000UL)
        c = char32_t(keysym & 0x00FFFFFFUL);
    else if (keysym == XK_KP_Space)
        c = U' ';
    else if (keysym > XK_KP_Space && keysym <= XK_KP_Equal && keysym - XK_KP_Space >= 0x20)
        c = char32_t(keysym - XK_KP_Space); // the keypad's other keysyms are their ASCII characters plus 0xFF80
    // Zero means no branch matched. Surrogates and values past the last code point cannot be
    // encoded: 0x100D800 carries 0xD800 and 0x1110000 carries 0x110000, and both give empty text.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    if (c < 0x10000)
        return std::u16string(1, char16_t(c));
    // For U+20000 the remainder is 0x10000: its upper ten bits are 0x40 and its lower ten 0, which
    // gives the pair D840 DC00.
    c -= 0x10000;
    return { char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF)) };
}

} // namespace plat
