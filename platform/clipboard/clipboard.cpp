/*
 * Keeps one clipboard state for the process behind a mutex, and takes reads and writes of its
 * content from callers only between OpenClipboard and CloseClipboard. Writes and emptying mark the
 * state as changed, and closing turns that mark into one notification to the backend. Readers look
 * at what this process holds first and turn to the backend only when that is nothing. The backend
 * is called after the mutex is released, so it can call back into these functions.
 */
#include "platform/clipboard/clipboard.h"

#include "platform/text/code_page_conversion.h"

#include <mutex>

namespace plat {

namespace {

struct Clipboard {
    std::mutex lock;
    bool open = false;
    // Set by emptying and by each successful write, cleared by CloseClipboard. While the clipboard
    // is open it also keeps ClipboardTakenByOtherProgram from dropping the content.
    bool changed = false;
    // The window of the latest successful OpenClipboard. It becomes the owner only through
    // EmptyClipboard, so opening just to read leaves the owner as it was.
    HWND opener = nullptr;
    HWND owner = nullptr;
    std::optional<std::u16string> unicode;
    std::optional<std::string> narrow; // CF_TEXT or CF_OEMTEXT
    std::uint32_t narrowFormat = CF_TEXT;
    Bitmap bitmap;
    ClipboardBackend* backend = nullptr;
};

Clipboard& Board()
{
    // Allocated once and never deleted, so the clipboard still works while other static objects
    // are being destroyed.
    static Clipboard* board = new Clipboard();
    return *board;
}

bool IsNarrowFormat(std::uint32_t format) { return format == CF_TEXT || format == CF_OEMTEXT; }

// While this process holds something, it holds the clipboard; only an
// empty clipboard asks the backend for what another program holds.
bool HoldsAnything(const Clipboard& c) { return c.unicode || c.narrow || c.bitmap; }

} // namespace

bool OpenClipboard(HWND owner)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    // The flag, not the mutex, spans the time between open and close: a second opener gets false
    // at once instead of waiting.
    if (c.open)
        return false;
    c.open = true;
    c.opener = owner;
    return true;
}

bool CloseClipboard()
{
    Clipboard& c = Board();
    // Chosen under the lock but called after it. A std::mutex is not recursive, so a backend that
    // calls ClipboardSnapshot from ClipboardChanged could not be called with the lock held.
    ClipboardBackend* notify = nullptr;
    {
        std::lock_guard guard(c.lock);
        if (!c.open)
            return false;
        c.open = false;
        // A session that only read notifies nobody, and one with several writes notifies once.
        if (c.changed)
            notify = c.backend;
        c.changed = false;
    }
    if (notify)
        notify->ClipboardChanged();
    return true;
}

bool EmptyClipboard()
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (!c.open)
        return false;
    c.unicode.reset();
    c.narrow.reset();
    c.bitmap = Bitmap();
    c.owner = c.opener;
    c.changed = true;
    return true;
}

HWND GetClipboardOwner()
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    return c.owner;
}

bool SetClipboardText(std::u16string text)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (!c.open)
        return false;
    // Replaces this format alone. Narrow text set earlier stays until EmptyClipboard, and each
    // text getter prefers its own format over a converted one.
    c.unicode = std::move(text);
    c.changed = true;
    return true;
}

bool SetClipboardNarrowText(std::uint32_t format, std::string bytes)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (!c.open || !IsNarrowFormat(format))
        return false;
    c.narrow = std::move(bytes);
    c.narrowFormat = format;
    c.changed = true;
    return true;
}

bool SetClipboardBitmap(Bitmap bitmap)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (!c.open || !bitmap)
        return false;
    c.bitmap = std::move(bitmap);
    c.changed = true;
    return true;
}

// Unlike the getters, this answers while the clipboard is closed too.
bool IsClipboardFormatAvailable(std::uint32_t format)
{
    Clipboard& c = Board();
    ClipboardBackend* backend;
    {
        std::lock_guard guard(c.lock);
        if (format != CF_BITMAP && format != CF_UNICODETEXT && !IsNarrowFormat(format))
            return false;
        // Holding one format rules out the backend for all of them: with only a bitmap here,
        // CF_UNICODETEXT gives false even if another program offers text.
        if (HoldsAnything(c))
            return format == CF_BITMAP ? bool(c.bitmap) : bool(c.unicode || c.narrow);
        backend = c.backend;
    }
    return backend && backend->ExternalFormatAvailable(format);
}

std::optional<std::u16string> GetClipboardText()
{
    Clipboard& c = Board();
    ClipboardBackend* backend;
    {
        std::lock_guard guard(c.lock);
        if (!c.open)
            return std::nullopt;
        if (c.unicode)
            return c.unicode;
        if (c.narrow)
            return ActiveCodePageToUtf16(*c.narrow, OnInvalid::Replace);
        // Only a bitmap can be held at this point, so there is no text to give and the backend is
        // not asked.
        if (HoldsAnything(c))
            return std::nullopt;
        backend = c.backend;
    }
    return backend ? backend->ExternalText() : std::nullopt;
}

std::optional<std::string> GetClipboardNarrowText(std::uint32_t format)
{
    Clipboard& c = Board();
    ClipboardBackend* backend;
    {
        std::lock_guard guard(c.lock);
        if (!c.open || !IsNarrowFormat(format))
            return std::nullopt;
        if (c.narrow)
            return c.narrow;
        if (c.unicode)
            return Utf16ToActiveCodePage(*c.unicode, OnInvalid::Replace);
        if (HoldsAnything(c))
            return std::nullopt;
        backend = c.backend;
    }
    // The backend supplies UTF-16 only, so both narrow formats are converted from the same
    // external text.
    std::optional<std::u16string> external = backend ? backend->ExternalText() : std::nullopt;
    if (!external)
        return std::nullopt;
    return Utf16ToActiveCodePage(*external, OnInvalid::Replace);
}

Bitmap GetClipboardBitmap()
{
    Clipboard& c = Board();
    ClipboardBackend* backend;
    {
        std::lock_guard guard(c.lock);
        if (!c.open)
            return {};
        // The bitmap is null when only text is held, and that null is the answer.
        if (HoldsAnything(c))
            return c.bitmap;
        backend = c.backend;
    }
    return backend ? backend->ExternalBitmap() : Bitmap();
}

ClipboardContent ClipboardSnapshot()
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    ClipboardContent content;
    if (c.unicode)
        content.text = c.unicode;
    else if (c.narrow)
        content.text = ActiveCodePageToUtf16(*c.narrow, OnInvalid::Replace);
    content.bitmap = c.bitmap;
    return content;
}

void ClipboardTakenByOtherProgram()
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    // Changes in an open session win, and CloseClipboard announces them. A session that is open
    // but has only read loses the content here.
    if (c.open && c.changed)
        return;
    c.unicode.reset();
    c.narrow.reset();
    c.bitmap = Bitmap();
    c.owner = nullptr;
}

void SetClipboardBackend(ClipboardBackend* backend)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    c.backend = backend;
}

} // namespace plat
