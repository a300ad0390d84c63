// The message-box service through which the reader, the installer and the
// uninstaller show their user messages: one modal call per message, with the
// caption of the program that asks and one of a few fixed flag values. It
// goes through the product message box of the platform layer, so every
// message is recorded and can be answered from a script in headless runs.
#pragma once

#include "platform/window_handle.h"

#include <cstdint>
#include <string_view>

enum class TesMsgCaller {
    Reader,
    Setup,
    Uninstall,
};

// The flags the callers pass.
inline constexpr uint32_t kTesMsgOk = 0;                 // OK
inline constexpr uint32_t kTesMsgOkExclamation = 0x30;   // OK, exclamation icon
inline constexpr uint32_t kTesMsgNotice = 0x1000;        // OK, system-modal
inline constexpr uint32_t kTesMsgOkCancel = 0x1001;      // OK and Cancel, system-modal
inline constexpr uint32_t kTesMsgYesNo = 0x1004;         // Yes and No, system-modal
inline constexpr uint32_t kTesMsgYesNoDefaultNo = 0x1104; // the same, No the default button

// The caption of a caller's boxes. It is the same in every code page: the
// box takes UTF-16, so nothing is converted.
std::u16string_view TesMsgCaption(TesMsgCaller caller);

// The reader's title for its own windows: the Chinese title when the code
// page is 936 or 950, the English one otherwise.
std::u16string_view ProductTitleForCodePage(int codePage);
// The same for the active code page.
std::u16string_view ProductTitle();

// Shows one message and returns the button pressed. After an OK-only flag
// value the callers do not read the result; after kTesMsgYesNo and
// kTesMsgYesNoDefaultNo each compares it with IDYES or IDNO alone and takes
// every other result as the other answer.
int32_t TesMsg(plat::HWND owner, std::u16string_view text, TesMsgCaller caller, uint32_t flags);

// An OK and Cancel question (kTesMsgOkCancel): true only for OK, every other
// result counts as Cancel.
bool ConfirmTesMsg(plat::HWND owner, std::u16string_view text, TesMsgCaller caller);
