/*
 * Runs the clipboard against an Xvfb server, with a second X client playing the other program. The
 * fixture installs the clipboard as backend, so the tests copy and paste through the ordinary
 * clipboard functions while the peer reads or owns the selection over its own connection.
 * Ownership changes on the clipboard's serving thread, so the helpers wait for it before a test
 * goes on. Between them the tests cover text and bitmaps in both directions, whole and in pieces,
 * and owners that refuse or stay silent.
 */
#include "platform/ui/x11_clipboard.h"

#include "platform/gdi/bmp_file.h"
#include "platform/ui/xvfb_test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Xlib last: its macros clash with names of ours.
#include "platform/ui/x11_display.h"
#include "platform/ui/x11_test_support.h"

#include <X11/Xatom.h>

namespace plat {
namespace {

// A made-up handle that merely names a clipboard owner; nothing here looks behind it.
HWND FakeWindow(std::uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

using plat::testing::WaitFor;

// Another program on the same server: it reads the CLIPBOARD selection as
// any X client does, or takes it and answers from a table of targets (in
// pieces of 4 KB for answers over 16 KB, or never when silent).
class SelectionPeer {
public:
    // Leaves the display null when the connection fails, so Connected must be checked before
    // anything else is called.
    explicit SelectionPeer(const std::string& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        // NextNewValue waits for property events on this window, and they are not delivered unless
        // selected.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_clipboard = Intern("CLIPBOARD");
        m_property = Intern("PEER_SELECTION");
        m_incr = Intern("INCR");
        m_targets = Intern("TARGETS");
    }
    // The serving thread uses the connection, so it is joined before the connection is closed.
    ~SelectionPeer()
    {
        StopServing();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Connected() const { return m_display != nullptr; }
    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

    struct Answer {
        Atom type = 0;
        std::string bytes;
    };
    // The owner's answer for the target; empty when refused or not in 5 s.
    std::optional<Answer> Convert(Atom target)
    {
        StopServing(); // one thread on the connection at a time
        // Clears what an earlier conversion may have left, so that Take cannot return stale bytes.
        XDeleteProperty(m_display, m_window, m_property);
        XConvertSelection(m_display, m_clipboard, target, m_property, m_window, CurrentTime);
        XFlush(m_display);
        XEvent e;
        if (!Next(SelectionNotify, &e) || e.xselection.property == None)
            return std::nullopt;
        Answer a;
        a.bytes = Take(&a.type);
        // An INCR answer carries a size and not the data; taking it deleted the property, which
        // asks for the first piece.
        if (a.type != m_incr)
            return a;
        std::string whole;
        for (;;) {
            // Each Take deletes the piece it read and so requests the next one; an empty piece
            // ends the loop. The type returned in the end is that of the empty piece, so the
            // sender has to give that one the right type as well.
            if (!NextNewValue())
                return std::nullopt;
            std::string piece = Take(&a.type);
            if (piece.empty())
                break;
            whole += piece;
        }
        a.bytes = whole;
        return a;
    }
    // An empty list stands for a refusal or a timeout too.
    std::vector<Atom> Targets()
    {
        std::vector<Atom> atoms;
        std::optional<Answer> a = Convert(m_targets);
        if (a)
            for (std::size_t i = 0; i + 4 <= a->bytes.size(); i += 4) {
                std::uint32_t v = 0;
                // Take stores each 32-bit item in host byte order, so copying four bytes restores
                // the atom.
                std::memcpy(&v, a->bytes.data() + i, 4);
                atoms.push_back(Atom(v));
            }
        return atoms;
    }

    // Takes the selection and answers from the table until told to stop.
    void Own(std::map<Atom, Answer> offered, bool silent = false)
    {
        StopServing();
        m_offered = std::move(offered);
        m_silent = silent;
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        // Waits until the server has processed the claim, so the selection has changed hands
        // before the thread starts using the connection.
        XSync(m_display, False);
        m_stop = false;
        m_server = std::thread([this] { Serve(); });
    }
    // May be called when no thread is running. The peer still owns the selection afterwards but no
    // longer answers for it.
    void StopServing()
    {
        m_stop = true;
        if (m_server.joinable())
            m_server.join();
    }
    bool Owns() { return XGetSelectionOwner(m_display, m_clipboard) == m_window; }

private:
    // Waits up to 5 s for an event of the given type and throws away the others it meets. Convert
    // relies on this: the new-value event of the INCR property is discarded while it waits for
    // SelectionNotify, so it does not count as a piece.
    bool Next(int type, XEvent* e)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(m_display)) {
                XNextEvent(m_display, e);
                if (e->type == type)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Skips deletions, which Take causes itself, and changes to other properties.
    bool NextNewValue()
    {
        XEvent e;
        while (Next(PropertyNotify, &e))
            if (e.xproperty.atom == m_property && e.xproperty.state == PropertyNewValue)
                return true;
        return false;
    }
    std::string Take(Atom* type)
    {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string bytes;
        // Reads up to 1 << 24 units of four bytes, which is 64 MB, and deletes the property on the
        // way.
        XGetWindowProperty(m_display, m_window, m_property, 0, 1 << 24, True, AnyPropertyType, type, &format, &items,
            &after, &data);
        if (data && format == 32) {
            // Xlib returns format 32 items as longs; four bytes of each are kept.
            for (unsigned long i = 0; i < items; ++i) {
                std::uint32_t v = std::uint32_t(reinterpret_cast<long*>(data)[i]);
                bytes.append(reinterpret_cast<const char*>(&v), 4);
            }
        } else if (data) {
            bytes.assign(reinterpret_cast<char*>(data), items * unsigned(format / 8));
        }
        if (data)
            XFree(data);
        XFlush(m_display);
        return bytes;
    }

    // One answer being sent in pieces. It holds its own copy of the bytes.
    struct Piecewise {
        Window requestor;
        Atom property;
        Atom type;
        std::string bytes;
        std::size_t offset = 0;
        bool ended = false;
    };

    // Runs on the peer's thread. When silent, requests are taken off the queue and dropped, so the
    // asking side has to run into its own time limit.
    void Serve()
    {
        std::vector<Piecewise> sending;
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent e;
                XNextEvent(m_display, &e);
                if (e.type == SelectionRequest && !m_silent)
                    Reply(e.xselectionrequest, sending);
                if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete)
                    for (std::size_t i = 0; i < sending.size(); ++i) {
                        Piecewise& p = sending[i];
                        if (p.requestor != e.xproperty.window || p.property != e.xproperty.atom)
                            continue;
                        // The requestor has deleted the empty piece, so the transfer is over. The
                        // reference is invalid after the erase, hence the break.
                        if (p.ended) {
                            sending.erase(sending.begin() + std::ptrdiff_t(i));
                            break;
                        }
                        // 300000 bytes make 73 pieces of 4096, one of 992 and an empty one, which
                        // sets ended.
                        std::size_t n = std::min<std::size_t>(4096, p.bytes.size() - p.offset);
                        XChangeProperty(m_display, p.requestor, p.property, p.type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(p.bytes.data() + p.offset), int(n));
                        p.offset += n;
                        p.ended = n == 0;
                        break;
                    }
            }
            XFlush(m_display);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Answers one request; a target missing from the table leaves the property at None, which is a
    // refusal. TARGETS is answered from the table's keys.
    void Reply(const XSelectionRequestEvent& r, std::vector<Piecewise>& sending)
    {
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        if (r.target == m_targets) {
            std::vector<long> atoms = { long(m_targets) };
            for (auto& [target, answer] : m_offered)
                atoms.push_back(long(target));
            XChangeProperty(m_display, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<unsigned char*>(atoms.data()), int(atoms.size()));
            reply.property = r.property;
        } else if (auto it = m_offered.find(r.target); it != m_offered.end()) {
            const Answer& a = it->second;
            if (a.bytes.size() > 16384) {
                // Selected before the INCR property is written, or its deletion might go unseen
                // and the transfer never start.
                XSelectInput(m_display, r.requestor, PropertyChangeMask);
                long total = long(a.bytes.size());
                XChangeProperty(m_display, r.requestor, r.property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&total), 1);
                sending.push_back({ r.requestor, r.property, a.type, a.bytes });
            } else {
                XChangeProperty(m_display, r.requestor, r.property, a.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(a.bytes.data()), int(a.bytes.size()));
            }
            reply.property = r.property;
        }
        XSendEvent(m_display, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0, m_property = 0, m_incr = 0, m_targets = 0;
    std::map<Atom, Answer> m_offered;
    bool m_silent = false;
    // True while no thread is serving; Own clears it just before starting one.
    std::atomic<bool> m_stop { true };
    std::thread m_server;
};

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVRO_START_XVFB(server);
        std::string error;
        clipboard = X11Clipboard::Open(server.Display(), &error);
        ASSERT_TRUE(clipboard) << error;
        // From here on the global clipboard functions reach this object.
        SetClipboardBackend(clipboard.get());
        peer = std::make_unique<SelectionPeer>(server.Display());
        ASSERT_TRUE(peer->Connected());
        utf8 = peer->Intern("UTF8_STRING");
        bmp = peer->Intern("image/bmp");
    }
    // The backend is unset before the clipboard is destroyed, so that nothing calls into a dead
    // object. The content is emptied as well, because a new X11Clipboard offers whatever the
    // clipboard already holds, and the next test would start with this one's.
    void TearDown() override
    {
        peer.reset();
        SetClipboardBackend(nullptr);
        clipboard.reset();
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }

    // Copies text as a program would, then waits, because the selection is claimed later on the
    // serving thread. A failed assertion here ends the helper but not the calling test.
    void Put(std::u16string text)
    {
        ASSERT_TRUE(OpenClipboard(FakeWindow(7)));
        EmptyClipboard();
        SetClipboardText(std::move(text));
        CloseClipboard();
        ASSERT_TRUE(WaitFor([&] { return clipboard->OwnsSelection(); }));
    }
    // The peer takes the selection; the clipboard lets go of its own.
    void PeerOwns(std::map<Atom, SelectionPeer::Answer> offered, bool silent = false)
    {
        peer->Own(std::move(offered), silent);
        // OwnsSelection turns false before the process's clipboard is told of the loss, so the
        // owner is checked too; otherwise a test could still meet the old content.
        ASSERT_TRUE(WaitFor([&] { return !clipboard->OwnsSelection() && !GetClipboardOwner(); }));
    }

    // Declared first and therefore destroyed last, after the objects connected to it.
    plat::testing::XvfbServer server;
    std::unique_ptr<X11Clipboard> clipboard;
    std::unique_ptr<SelectionPeer> peer;
    Atom utf8 = 0;
    Atom bmp = 0;
};

TEST_F(X11ClipboardTest, OurTextReachesAnotherProgram)
{
    // Holds a line break, which must lose its CR, and a character outside the 16-bit range, stored
    // as two UTF-16 units and sent as four UTF-8 bytes.
    Put(u"古籍\r\n第二行 \U00020000");
    std::vector<Atom> targets = peer->Targets();
    for (const char* name : { "TARGETS", "TIMESTAMP", "UTF8_STRING", "TEXT", "STRING" })
        EXPECT_NE(std::find(targets.begin(), targets.end(), peer->Intern(name)), targets.end()) << name;
    // With no bitmap on the clipboard, image/bmp must not be advertised.
    EXPECT_EQ(std::find(targets.begin(), targets.end(), bmp), targets.end());

    std::optional<SelectionPeer::Answer> text = peer->Convert(utf8);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, utf8);
    EXPECT_EQ(text->bytes, "古籍\n第二行 \xF0\xA0\x80\x80");
    std::optional<SelectionPeer::Answer> latin1 = peer->Convert(XA_STRING);
    ASSERT_TRUE(latin1);
    // STRING is Latin-1, so each UTF-16 unit that does not fit becomes a question mark; the last
    // character has two units and gives two marks.
    EXPECT_EQ(latin1->bytes, "??\n??? ??");
    EXPECT_FALSE(peer->Convert(bmp)); // refused: no bitmap

    // A text too big for one property goes in pieces.
    std::u16string big;
    // 120000 units are 24000 rounds of four characters and a line feed.
    for (int i = 0; i < 120000; ++i)
        big += u"經史子集\n"[i % 5];
    Put(big);
    std::optional<SelectionPeer::Answer> pieces = peer->Convert(utf8);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->type, utf8);
    // Three bytes for each of 96000 characters plus 24000 line feeds make 312000 bytes, above the
    // 262144 that go in one property.
    EXPECT_EQ(pieces->bytes.size(), 96000u * 3 + 24000u);
    EXPECT_EQ(pieces->bytes.substr(0, 13), "經史子集\n");
}

TEST_F(X11ClipboardTest, AnotherProgramsTextReplacesOurs)
{
    Put(u"ours");
    PeerOwns({ { utf8, { utf8, "theirs: 甲乙\nend" } } });
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Both text formats are reported although the peer offers just UTF8_STRING.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    // The LF from the selection has to come back as CR LF.
    EXPECT_EQ(GetClipboardText(), u"theirs: 甲乙\r\nend");
    EXPECT_FALSE(GetClipboardBitmap());
    CloseClipboard();

    // Pieces of an incremental answer, and a program that speaks STRING only.
    std::string big(300000, 'x');
    // A different last character shows that the end arrived in its place, which the size alone
    // would not prove.
    big[299999] = 'y';
    peer->Own({ { utf8, { utf8, big } } });
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::optional<std::u16string> got = GetClipboardText();
    CloseClipboard();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), 300000u);
    EXPECT_EQ(got->back(), u'y');
    // UTF8_STRING is refused first, so this text arrives through the second target and must be
    // decoded as Latin-1: byte E9 becomes U+00E9.
    peer->Own({ { XA_STRING, { XA_STRING, "caf\xE9" } } });
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardText(), u"caf\u00E9");
    CloseClipboard();

    // Copying again takes the selection back.
    Put(u"ours again");
    EXPECT_FALSE(peer->Owns());
    // Convert stops the peer's own serving, so this answer comes from the clipboard's thread.
    std::optional<SelectionPeer::Answer> back = peer->Convert(utf8);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bytes, "ours again");
}

TEST_F(X11ClipboardTest, BitmapsGoBothWaysAsBmpFiles)
{
    Bitmap ours = CreateBitmap(40, 30, 1, 32, nullptr);
    // Opposite corners in different colours, so that a flipped, mirrored or shifted image would be
    // noticed.
    ours.Surface()->SetValue(0, 0, 0xFF0000);
    ours.Surface()->SetValue(39, 29, 0x00FF80);
    ASSERT_TRUE(OpenClipboard(FakeWindow(3)));
    EmptyClipboard();
    SetClipboardBitmap(ours);
    CloseClipboard();
    ASSERT_TRUE(WaitFor([&] { return clipboard->OwnsSelection(); }));
    std::vector<Atom> targets = peer->Targets();
    EXPECT_NE(std::find(targets.begin(), targets.end(), bmp), targets.end());
    // With only a bitmap copied, no text target may be listed.
    EXPECT_EQ(std::find(targets.begin(), targets.end(), utf8), targets.end());
    std::optional<SelectionPeer::Answer> file = peer->Convert(bmp);
    ASSERT_TRUE(file);
    Bitmap seen = DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(file->bytes.data()), file->bytes.size()));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen.GetSize(), (Size { 40, 30 }));
    // Compared as colours, since a raw pixel and an RGB value order their bytes differently: pixel
    // 0xFF0000 is RGB(255, 0, 0).
    EXPECT_EQ(seen.Surface()->ValueToColor(seen.Surface()->GetValue(0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(seen.Surface()->ValueToColor(seen.Surface()->GetValue(39, 29)), RGB(0, 255, 128));

    Bitmap theirs = CreateBitmap(300, 200, 1, 32, nullptr); // over 16 KB: in pieces
    // The marked pixel is the last of the last row, away from the corner where rows start.
    theirs.Surface()->SetValue(299, 199, 0x123456);
    std::vector<std::uint8_t> encoded = EncodeBmp(theirs);
    PeerOwns({ { bmp, { bmp, std::string(encoded.begin(), encoded.end()) } } });
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    Bitmap pasted = GetClipboardBitmap();
    EXPECT_FALSE(GetClipboardText());
    CloseClipboard();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted.GetSize(), (Size { 300, 200 }));
    EXPECT_EQ(pasted.Surface()->ValueToColor(pasted.Surface()->GetValue(299, 199)), RGB(0x12, 0x34, 0x56));

    // A damaged file is no bitmap.
    PeerOwns({ { bmp, { bmp, "BM not really" } } });
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The transfer itself succeeds; it is the decoding of these 13 bytes that must yield no
    // bitmap.
    EXPECT_FALSE(GetClipboardBitmap());
    CloseClipboard();
}

TEST_F(X11ClipboardTest, AProgramThatRefusesOrNeverAnswersGivesNothingInTime)
{
    // Short enough for the elapsed-time check at the end: at the default of 3000 ms a single
    // unanswered read would use up the whole bound.
    clipboard->SetWaitLimitMs(300);
    PeerOwns({ { bmp, { bmp, "BM" } } }); // no text at all
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Both text targets are refused, so the read ends after the second refusal without waiting for
    // a deadline.
    EXPECT_FALSE(GetClipboardText());
    CloseClipboard();

    // The peer now has text in its table but never replies, so these reads can end only through
    // the time limit.
    peer->Own({ { utf8, { utf8, "never sent" } } }, true);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(GetClipboardText());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    CloseClipboard();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

} // namespace
} // namespace plat
