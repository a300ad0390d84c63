/*
 * Translates between keys and characters in both directions. CharacterForKey settles Ctrl first,
 * then letters, digits, the numeric pad and the control keys, and leaves punctuation to a table.
 * KeyForCharacter searches the same two tables, so an edit to either one changes both directions
 * together. No state is kept here: the modifiers come in as arguments.
 */
#include "platform/ui/keyboard_layout.h"

#include "platform/ui/virtual_keys.h"

#include <array>
#include <string_view>

namespace plat {

namespace {

struct OemKey {
    UINT vk;
    char16_t plain;
    char16_t shifted;
};

constexpr std::array<OemKey, 11> kOemKeys = { {
    { VK_OEM_1, u';', u':' },
    { VK_OEM_PLUS, u'=', u'+' },
    { VK_OEM_COMMA, u',', u'<' },
    { VK_OEM_MINUS, u'-', u'_' },
    { VK_OEM_PERIOD, u'.', u'>' },
    { VK_OEM_2, u'/', u'?' },
    { VK_OEM_3, u'`', u'~' },
    { VK_OEM_4, u'[', u'{' },
    { VK_OEM_5, u'\\', u'|' },
    { VK_OEM_6, u']', u'}' },
    { VK_OEM_7, u'\'', u'"' },
} };

// The index is the digit: % at index 5 is Shift+5, in both directions.
constexpr std::u16string_view kShiftedDigits = u")!@#$%^&*(";

} // namespace

char16_t CharacterForKey(UINT vk, bool shift, bool ctrl, bool capsLock)
{
    // Ctrl decides alone: Shift and Caps Lock are not looked at, and a key without a case here,
    // such as a digit, types nothing.
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z')
            return char16_t(vk - 'A' + 1);
        switch (vk) {
        case VK_RETURN:
            return 10;
        case VK_BACK:
            return 0x7F;
        case VK_CANCEL:
            return 3;
        case VK_SPACE:
            return u' ';
        case VK_OEM_4:
            return 0x1B;
        case VK_OEM_5:
            return 0x1C;
        case VK_OEM_6:
            return 0x1D;
        default:
            return 0;
        }
    }
    // Shift and Caps Lock cancel each other: with both on, the A key types a small a.
    if (vk >= 'A' && vk <= 'Z')
        return char16_t(shift != capsLock ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return shift ? kShiftedDigits[vk - '0'] : char16_t(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return char16_t(u'0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DECIMAL:
        return u'.';
    case VK_DIVIDE:
        return u'/';
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_TAB:
        return u'\t';
    case VK_BACK:
        return u'\b';
    case VK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    for (const OemKey& key : kOemKeys)
        if (key.vk == vk)
            return shift ? key.shifted : key.plain;
    return 0;
}

bool KeyForCharacter(char16_t ch, UINT* vk, bool* shift)
{
    *shift = false;
    if (ch >= u'a' && ch <= u'z') {
        *vk = UINT(ch - u'a' + 'A');
        return true;
    }
    if (ch >= u'A' && ch <= u'Z') {
        *vk = UINT(ch);
        *shift = true;
        return true;
    }
    if (ch >= u'0' && ch <= u'9') {
        *vk = UINT(ch);
        return true;
    }
    // Searched before the punctuation table, and numeric pad keys are not offered: * becomes
    // Shift+8, not VK_MULTIPLY.
    std::size_t digit = kShiftedDigits.find(ch);
    if (digit != std::u16string_view::npos) {
        *vk = UINT('0' + digit);
        *shift = true;
        return true;
    }
    switch (ch) {
    case u' ':
        *vk = VK_SPACE;
        return true;
    // A line feed comes back from CharacterForKey as a carriage return, because this function can
    // report Shift but not Ctrl.
    case u'\r':
    case u'\n':
        *vk = VK_RETURN;
        return true;
    case u'\t':
        *vk = VK_TAB;
        return true;
    default:
        break;
    }
    for (const OemKey& key : kOemKeys) {
        if (key.plain == ch || key.shifted == ch) {
            *vk = key.vk;
            *shift = key.shifted == ch;
            return true;
        }
    }
    // Here *shift has been set to false, while *vk still holds what the caller had in it.
    return false;
}

} // namespace plat
