#include "platform/clipboard/clipboard.h"

#include "platform/text/code_page_conversion.h"

#include <mutex>

namespace plat {

namespace {

struct Clipboard {
    std::mutex lock;
    bool open = false;
    bool changed = false;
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
    static Clipboard* board = new Clipboard();
    return *board;
}

bool IsNarrowFormat(std::uint32_t format) { return format == CF_TEXT || format == CF_OEMTEXT; }

} // namespace

bool OpenClipboard(HWND owner)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (c.open)
        return false;
    c.open = true;
    c.opener = owner;
    return true;
}

bool CloseClipboard()
{
    Clipboard& c = Board();
    ClipboardBackend* notify = nullptr;
    {
        std::lock_guard guard(c.lock);
        if (!c.open)
            return false;
        c.open = false;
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

bool IsClipboardFormatAvailable(std::uint32_t format)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (format == CF_BITMAP)
        return bool(c.bitmap);
    if (format == CF_UNICODETEXT || IsNarrowFormat(format))
        return c.unicode || c.narrow;
    return false;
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
        backend = c.backend;
    }
    return backend ? backend->ExternalText() : std::nullopt;
}

std::optional<std::string> GetClipboardNarrowText(std::uint32_t format)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    if (!c.open || !IsNarrowFormat(format))
        return std::nullopt;
    if (c.narrow)
        return c.narrow;
    if (c.unicode)
        return Utf16ToActiveCodePage(*c.unicode, OnInvalid::Replace);
    return std::nullopt;
}

Bitmap GetClipboardBitmap()
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    return c.open ? c.bitmap : Bitmap();
}

void SetClipboardBackend(ClipboardBackend* backend)
{
    Clipboard& c = Board();
    std::lock_guard guard(c.lock);
    c.backend = backend;
}

} // namespace plat
