// The process-wide clipboard: UTF-16 text, narrow text and bitmaps, with the
// platform's open / empty / set / get / close protocol.
//
// Only one opener at a time: OpenClipboard fails while the clipboard is open
// (by any window, the same one included) until CloseClipboard. Reading and
// writing need it open. EmptyClipboard drops every format and makes the
// opener the owner. Text formats stand in for each other as on the
// platform: CF_UNICODETEXT is offered when only CF_TEXT or CF_OEMTEXT was
// set (converted from the active code page) and the other way round.
// A bitmap set as CF_BITMAP is shared with the clipboard, which keeps it
// alive; the setter must not draw into it afterwards.
//
// A window backend that speaks to other programs (the X11 selection)
// registers a ClipboardBackend: it hears of every change, hands out what
// ClipboardSnapshot gives, and supplies the text and bitmap another program
// holds while this process holds nothing (once another program takes the
// clipboard, ClipboardTakenByOtherProgram drops what this process put
// there). The text formats stand in for each other there too.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/window_handle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

constexpr std::uint32_t CF_TEXT = 1;
constexpr std::uint32_t CF_BITMAP = 2;
constexpr std::uint32_t CF_OEMTEXT = 7;
constexpr std::uint32_t CF_UNICODETEXT = 13;

bool OpenClipboard(HWND owner);
bool CloseClipboard();
bool EmptyClipboard();
HWND GetClipboardOwner();

// SetClipboardData for CF_UNICODETEXT, for CF_TEXT / CF_OEMTEXT (bytes in
// the active code page) and for CF_BITMAP. False when the clipboard is not
// open, for another format, or for a null bitmap.
bool SetClipboardText(std::u16string text);
bool SetClipboardNarrowText(std::uint32_t format, std::string bytes);
bool SetClipboardBitmap(Bitmap bitmap);

bool IsClipboardFormatAvailable(std::uint32_t format);
std::optional<std::u16string> GetClipboardText();
std::optional<std::string> GetClipboardNarrowText(std::uint32_t format);
Bitmap GetClipboardBitmap();

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // The clipboard's content changed (called after CloseClipboard).
    virtual void ClipboardChanged() = 0;
    // Text that another program holds, when it holds the clipboard now.
    virtual std::optional<std::u16string> ExternalText() = 0;
    // A bitmap that another program holds (null when none).
    virtual Bitmap ExternalBitmap() { return {}; }
    // Whether another program holds the format now (CF_BITMAP, or text for
    // any of the text formats).
    virtual bool ExternalFormatAvailable(std::uint32_t format) { return false; }
};

// What the clipboard holds, read without opening it, for a backend that
// hands it to other programs: the text (narrow text converted from the
// active code page) and the bitmap.
struct ClipboardContent {
    std::optional<std::u16string> text;
    Bitmap bitmap;
    bool Empty() const { return !text && !bitmap; }
};
ClipboardContent ClipboardSnapshot();

// Another program took the clipboard: what this process put there is
// dropped and the owner cleared, unless the clipboard is open with changes
// being made (they take the clipboard back when it is closed).
void ClipboardTakenByOtherProgram();

// Registers the backend (null unregisters); the caller keeps it alive.
void SetClipboardBackend(ClipboardBackend* backend);

} // namespace plat
