// The clipboard as the X11 CLIPBOARD selection, through a connection of its
// own served by a thread of its own (so that other programs get their paste
// while the user-interface thread is busy or inside a modal loop).
//
// When the clipboard changes, this client takes the selection (with a
// server timestamp) and answers TARGETS, TIMESTAMP, UTF8_STRING, TEXT and
// STRING for text and image/bmp for a bitmap (a BMP file as our drawing
// layer writes it); larger answers go in pieces (INCR). When another
// program takes the selection, what this process put on the clipboard is
// dropped; reading then asks that program for UTF8_STRING (else STRING) or
// image/bmp, waiting at most the wait limit, and takes incremental answers
// up to 64 MB. Lines end in LF in the selection and CR LF on the clipboard.
// MULTIPLE is not offered.
#pragma once

#include "platform/clipboard/clipboard.h"

#include <memory>
#include <string>

namespace plat {

class X11Clipboard final : public ClipboardBackend {
public:
    // Null, with *error set, when the display cannot be opened.
    static std::unique_ptr<X11Clipboard> Open(const std::string& displayName, std::string* error);
    // Those reading from another thread must be done.
    ~X11Clipboard() override;

    void ClipboardChanged() override;
    std::optional<std::u16string> ExternalText() override;
    Bitmap ExternalBitmap() override;
    bool ExternalFormatAvailable(std::uint32_t format) override;

    // How long a read waits for the other program's answer (and each piece
    // of an incremental one); 3 s unless set.
    void SetWaitLimitMs(int ms);
    // True while this client holds the selection.
    bool OwnsSelection() const;

    struct State;
    explicit X11Clipboard(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> m;
};

} // namespace plat
