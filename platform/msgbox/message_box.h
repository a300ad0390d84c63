// The one seam through which every message box of the system passes: the
// product's message box (function 1 of the outside message-box library, used
// for the user messages of the reader, the installer and the uninstaller)
// and the platform's own plain message box (used by a few messages of the
// common library, the notes, the dialogs and the installer).
//
// Every call is recorded (kind, owner, text, caption, flags and the answer)
// in a process-wide list that tests read and clear. The answer comes from the
// first of these that has one:
//  1. answers queued in-process by a test (QueueMessageBoxAnswer), in order;
//  2. the script file named by the environment variable QVRO_MSGBOX_SCRIPT:
//     one answer per line, used in order by the boxes of this process, so
//     whole flows and child processes run headless. A line holds a result
//     number ("1", "7") or a button name ("OK", "Cancel", "Abort", "Retry",
//     "Ignore", "Yes", "No", any case); blank lines and lines starting with
//     '#' are skipped; an unreadable line is reported on stderr and skipped.
//     Each process reads the file from its first answer; a parent gives a
//     child its own script by setting the variable for it. Pointing the
//     variable at another file, or unsetting and setting it again, starts
//     the file anew from its first answer;
//  3. the presenter that a windowing backend installs to show a real box;
//  4. the safe default: OK for a box with OK only, Cancel for OK/Cancel and
//     Yes/No/Cancel, No for Yes/No (so an unscripted question never says
//     yes). Boxes of other button types are answered as OK-only boxes.
// Answers from 1 and 2 are returned as given, so a test can also hand a
// caller a result that no button gives.
//
// Without a presenter each box is also written to stderr as one line, so
// that a headless run shows what it would have asked.
#pragma once

#include "platform/window_handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Flags: buttons in the low four bits, then icon, default button, modality.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_TYPEMASK = 0xF;
inline constexpr uint32_t MB_ICONHAND = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONASTERISK = 0x40;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x1000;

// Results.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;

enum class MessageBoxKind { Product, Platform };

struct MessageBoxCall {
    MessageBoxKind kind;
    HWND owner;
    std::u16string text;    // a null text or caption is recorded as empty
    std::u16string caption;
    uint32_t flags;
    int32_t answer;         // what the call returned (0 while a presenter is asked)
};

// Function 1 of the outside message-box library: owner (may be null),
// NUL-terminated UTF-16 text and caption, flags; returns the button pressed.
int32_t ProductMessageBox(HWND owner, const char16_t* text, const char16_t* caption, uint32_t flags);

// The platform's plain message box; the same arguments, or UTF-8 text.
int32_t PlatformMessageBox(HWND owner, const char16_t* text, const char16_t* caption, uint32_t flags);
int32_t PlatformMessageBox(HWND owner, const char* text, const char* caption, uint32_t flags);

// The answer a box gets when nothing else answers it.
int32_t DefaultMessageBoxAnswer(uint32_t flags);

// The calls recorded so far in this process, oldest first.
std::vector<MessageBoxCall> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

// Answers for the next boxes, used before the script file.
void QueueMessageBoxAnswer(int32_t answer);
void ClearMessageBoxAnswers();

// Installed by a windowing backend to show a real, modal box; it gets the
// call (answer 0) and returns the button pressed. An empty function removes
// it. It is called without any lock held, so a box may open another.
using MessageBoxPresenter = std::function<int32_t(const MessageBoxCall&)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace plat
