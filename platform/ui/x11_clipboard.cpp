/*
 * Serves the X11 CLIPBOARD selection from one thread, which has the display connection to itself
 * once started. Other threads queue reads or set a changed flag under a mutex, then write to a
 * pipe that wakes the thread's poll. A change becomes a snapshot, a server timestamp is fetched,
 * and the selection is claimed at that time; requests are then answered from the snapshot. A read
 * goes the other way: Request queues it and sleeps on a condition variable until the serving
 * thread has converted the selection, gathered the pieces and marked it finished.
 */
#include "platform/ui/x11_clipboard.h"

#include "platform/gdi/bmp_file.h"
#include "platform/ui/backend.h"
#include "platform/ui/x11_selection_text.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Xlib last: its macros clash with names of ours.
#include "platform/ui/x11_display.h"

#include <X11/Xatom.h>

namespace plat {

namespace {

// Answers larger than this go in pieces of this size.
constexpr std::size_t kPieceBytes = 256 * 1024;
// The most a read takes from another program.
constexpr std::size_t kMaxTransferBytes = 64 * 1024 * 1024;

using Bytes = std::vector<std::uint8_t>;

// A conversion asked of the selection's owner.
struct Read {
    std::vector<Atom> targets; // tried in order until one is answered
    // Index of the target being asked for. It moves on after a refusal, and Finish uses it to
    // report which target was answered.
    std::size_t next = 0;
    bool incremental = false;
    // On the UiSteadyNowMs clock. It is renewed for each target and each piece, so it bounds
    // silence and not the whole transfer.
    std::int64_t deadline = 0;
    Bytes received;
    // Set by the serving thread under the mutex.
    bool finished = false;
    bool ok = false;
    Atom target = 0;
    Bytes data;
};

// An answer that goes in pieces: each deletion of the property by the
// requestor asks for the next; an empty piece ends it.
struct Send {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    // Shared with the snapshot's cached bitmap file, so a transfer under way keeps its bytes when
    // the clipboard content is replaced.
    std::shared_ptr<const Bytes> data;
    std::size_t offset = 0;
    bool ended = false;
    std::int64_t deadline = 0;
};

// What this client hands out while it holds the selection.
struct Served {
    std::optional<std::u16string> text;
    Bitmap bitmap;
    std::shared_ptr<const Bytes> bmp; // encoded when first asked for
};

std::shared_ptr<const Bytes> BytesOf(const std::string& s)
{
    return std::make_shared<const Bytes>(s.begin(), s.end());
}

} // namespace

struct X11Clipboard::State {
    Display* display = nullptr;
    Window window = 0;
    // Read end first, then write end; -1 means not opened, which the destructor relies on when
    // Open gives up early.
    int wake[2] = { -1, -1 };
    std::thread thread;

    Atom clipboard = 0, targets = 0, timestamp = 0, utf8 = 0, text = 0, incr = 0, imageBmp = 0;
    // Two separate properties on our window: one receives answers, the other fetches server times.
    // Handle tells their events apart by atom.
    Atom property = 0, timeProbe = 0;

    // Guards stop, changed, reads and the results inside a Read. What the serving thread keeps to
    // itself needs no lock.
    std::mutex mutex;
    std::condition_variable finished;
    bool stop = false;
    bool changed = true; // offer what the clipboard already holds
    std::deque<std::shared_ptr<Read>> reads;
    std::atomic<int> waitLimitMs { 3000 };
    // Written by the serving thread and read by OwnsSelection from other threads.
    std::atomic<bool> owns { false };

    // The serving thread's own.
    Served served;
    // Server time at which the selection was claimed. It answers TIMESTAMP and sorts out requests
    // and clear events that belong to an earlier ownership.
    Time ownedSince = 0;
    // The one read in flight. Reads share a single property, so the next one has to wait in the
    // queue.
    std::shared_ptr<Read> reading;
    std::vector<Send> sends;
    bool lost = false;

    ~State();
    void Wake();
    void Run();
    void TakeSelection();
    void FinishProbe(Time time);
    void Handle(XEvent& e);
    void Serve(const XSelectionRequestEvent& request);
    bool Answer(Window requestor, Atom property, Atom target);
    void SendBytes(Window requestor, Atom property, Atom type, std::shared_ptr<const Bytes> data);
    void SendNextPiece(Send& send);
    void EndSend(std::size_t index);
    void StartRead();
    void ReadAnswer(const XSelectionEvent& e);
    void ReadPiece();
    void Finish(bool ok, Bytes data = {});
    void Expire();
    std::optional<Bytes> TakeProperty(Atom* type);
    struct Answered {
        Atom target = 0;
        Bytes data;
    };
    std::optional<Answered> Request(std::vector<Atom> targets);
};

// The thread is joined before the display is closed and the pipe released, because it uses both
// until Run returns. Also cleans up a State that Open filled only in part, where there may be no
// thread or display.
X11Clipboard::State::~State()
{
    if (thread.joinable()) {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        Wake();
        thread.join();
    }
    // Once the connection is lost, no Xlib call is made on it, not even to close it.
    if (display && !X11DisplayLost(display)) {
        if (window)
            XDestroyWindow(display, window);
        CloseX11Display(display);
    }
    for (int fd : wake)
        if (fd >= 0)
            close(fd);
}

// Called from other threads. The write end does not block, so a caller holding the mutex cannot
// get stuck here.
void X11Clipboard::State::Wake()
{
    char c = 1;
    ssize_t written = write(wake[1], &c, 1);
    (void)written; // a full pipe wakes the thread as well
}

// Each pass picks up work under the mutex, handles events without it, then sleeps until an event,
// a wake-up or the nearest deadline. Finish and ClipboardChanged lock the same mutex, so it must
// not be held while events are handled.
void X11Clipboard::State::Run()
{
    for (;;) {
        bool take = false;
        {
            std::lock_guard lock(mutex);
            if (stop)
                break;
            take = changed;
            changed = false;
            if (!reading && !reads.empty()) {
                reading = reads.front();
                reads.pop_front();
                reading->next = 0;
                if (!lost)
                    StartRead();
            }
        }
        // With the connection gone no answer can come, so a read fails at once instead of running
        // to its deadline.
        if (lost) {
            if (reading)
                Finish(false);
        } else {
            if (take)
                TakeSelection();
            while (!lost && XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                Handle(e);
                lost = X11DisplayLost(display);
            }
            Expire();
            if (!lost) {
                // poll does not send Xlib's buffered requests. Without the flush, a reply or
                // conversion request could sit here while both sides wait.
                XFlush(display);
                lost = X11DisplayLost(display);
            }
        }
        if (lost)
            owns = false;
        // A negative timeout sleeps without limit. With deadlines 2500 ms and 800 ms away it
        // becomes 800; one already past gives 0, so Expire runs on the next pass.
        int timeout = -1;
        std::int64_t now = UiSteadyNowMs();
        auto nearer = [&](std::int64_t due) {
            int left = int(std::clamp<std::int64_t>(due - now, 0, 60000));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        };
        if (reading)
            nearer(reading->deadline);
        for (const Send& s : sends)
            nearer(s.deadline);
        // A call that waits for a reply, such as XGetSelectionOwner, can move events from the
        // socket into Xlib's queue. poll would not see those, so the loop must not sleep on them.
        if (!lost && XEventsQueued(display, QueuedAlready) > 0)
            timeout = 0;
        // poll skips a negative descriptor, which leaves just the pipe once the connection is
        // lost.
        pollfd fds[2] = { { wake[0], POLLIN, 0 }, { lost ? -1 : ConnectionNumber(display), POLLIN, 0 } };
        poll(fds, 2, timeout);
        // Several wake-ups may collapse into one pass. Nothing is missed, since the flags and the
        // queue are looked at again after the pipe is emptied.
        char drain[64];
        while (read(wake[0], drain, sizeof drain) > 0) {
        }
    }
    // Release the waiters in Request. Their reads keep ok false, so they return nothing.
    std::lock_guard lock(mutex);
    for (auto& r : reads)
        r->finished = true;
    if (reading)
        reading->finished = true;
    finished.notify_all();
}

// Replaces the snapshot and starts the claim; FinishProbe completes it when the probe's
// PropertyNotify brings the time.
void X11Clipboard::State::TakeSelection()
{
    ClipboardContent content = ClipboardSnapshot();
    if (content.Empty()) {
        // Released with the time of our own claim: the server ignores a time older than the latest
        // ownership change, so a newer owner is not pushed out.
        if (owns)
            XSetSelectionOwner(display, clipboard, None, ownedSince);
        owns = false;
        served = {};
        return;
    }
    served = { std::move(content.text), std::move(content.bitmap), nullptr };
    // The selection is taken at a server time, which a zero-length append
    // to a property of ours brings back.
    XChangeProperty(display, window, timeProbe, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
}

// The snapshot may have been dropped while the probe was on its way; then there is nothing to
// claim.
void X11Clipboard::State::FinishProbe(Time time)
{
    if (!served.text && !served.bitmap)
        return;
    XSetSelectionOwner(display, clipboard, window, time);
    // XSetSelectionOwner reports no failure, and the server ignores a time older than the current
    // ownership, so the result has to be asked for.
    owns = XGetSelectionOwner(display, clipboard) == window;
    if (owns)
        ownedSince = time;
}

void X11Clipboard::State::Handle(XEvent& e)
{
    switch (e.type) {
    case SelectionRequest:
        Serve(e.xselectionrequest);
        break;
    case SelectionClear:
        if (e.xselectionclear.selection != clipboard || e.xselectionclear.window != window)
            break;
        // Claimed at 5000, a clear stamped 4800 concerns an earlier ownership and is skipped,
        // while one stamped 5200 drops the snapshot.
        if (e.xselectionclear.time != CurrentTime && e.xselectionclear.time < ownedSince)
            break; // from before this client took it again
        owns = false;
        served = {};
        ClipboardTakenByOtherProgram();
        break;
    case SelectionNotify:
        // An answer that comes after its read gave up is for no one.
        if (e.xselection.requestor == window && e.xselection.selection == clipboard && reading
            && !reading->incremental && e.xselection.target == reading->targets[reading->next])
            ReadAnswer(e.xselection);
        break;
    case PropertyNotify: {
        const XPropertyEvent& p = e.xproperty;
        // Events on our own window belong to the time probe or to a read. An INCR answer is also a
        // new value, but it arrives before its SelectionNotify, while incremental is still false,
        // so it is not mistaken for a piece.
        if (p.window == window) {
            if (p.atom == timeProbe && p.state == PropertyNewValue)
                FinishProbe(p.time);
            else if (p.atom == property && p.state == PropertyNewValue && reading && reading->incremental)
                ReadPiece();
            break;
        }
        if (p.state != PropertyDelete)
            break;
        // One requestor may have several transfers running on different properties, so both must
        // match. EndSend erases the entry, hence the break straight afterwards.
        for (std::size_t i = 0; i < sends.size(); ++i)
            if (sends[i].requestor == p.window && sends[i].property == p.atom) {
                if (sends[i].ended)
                    EndSend(i);
                else
                    SendNextPiece(sends[i]);
                break;
            }
        break;
    }
    default:
        break;
    }
}

// Every request gets a SelectionNotify; a property of None in it means refusal. Answer writes the
// data first, so it is in place when the requestor hears of it.
void X11Clipboard::State::Serve(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply {};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Old clients name no property: the target is the property then.
    Atom into = request.property != None ? request.property : request.target;
    // A request stamped before the claim was meant for the previous owner and is refused: 4900
    // against an ownedSince of 5000, for instance.
    bool current = request.time == CurrentTime || request.time >= ownedSince;
    if (request.selection == clipboard && owns && current && Answer(request.requestor, into, request.target))
        reply.property = into;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// Writes the answer onto the requestor's window, or returns false for Serve to refuse. The list
// given for TARGETS has to stay in step with the branches below it.
bool X11Clipboard::State::Answer(Window requestor, Atom into, Atom target)
{
    if (target == targets) {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits.
        std::vector<long> offered = { long(targets), long(timestamp) };
        if (served.text)
            for (Atom a : { utf8, text, Atom(XA_STRING) })
                offered.push_back(long(a));
        if (served.bitmap)
            offered.push_back(long(imageBmp));
        XChangeProperty(display, requestor, into, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(offered.data()), int(offered.size()));
        return true;
    }
    if (target == timestamp) {
        long time = long(ownedSince);
        XChangeProperty(display, requestor, into, XA_INTEGER, 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(&time), 1);
        return true;
    }
    // A request for TEXT leaves the encoding to the owner; the property's type tells the requestor
    // that it got UTF-8.
    if (served.text && (target == utf8 || target == text)) {
        SendBytes(requestor, into, utf8, BytesOf(SelectionUtf8FromText(*served.text)));
        return true;
    }
    if (served.text && target == XA_STRING) {
        SendBytes(requestor, into, XA_STRING, BytesOf(SelectionLatin1FromText(*served.text)));
        return true;
    }
    if (served.bitmap && target == imageBmp) {
        // Encoded once per snapshot and shared by later requests. An empty encoding is refused,
        // not sent as an empty file.
        if (!served.bmp)
            served.bmp = std::make_shared<const Bytes>(EncodeBmp(served.bitmap));
        if (served.bmp->empty())
            return false;
        SendBytes(requestor, into, imageBmp, served.bmp);
        return true;
    }
    return false;
}

// Writes small data whole and returns; larger data is only announced here, and Handle sends the
// pieces. PropertyChangeMask is selected before the INCR property is written, so that its deletion
// cannot be missed.
void X11Clipboard::State::SendBytes(Window requestor, Atom into, Atom type, std::shared_ptr<const Bytes> data)
{
    if (data->size() <= kPieceBytes) {
        XChangeProperty(display, requestor, into, type, 8, PropModeReplace, data->data(), int(data->size()));
        return;
    }
    // In pieces: the requestor deletes the INCR property to ask for the
    // first one.
    if (requestor != window)
        XSelectInput(display, requestor, PropertyChangeMask);
    long total = long(data->size());
    XChangeProperty(display, requestor, into, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&total), 1);
    Send send;
    send.requestor = requestor;
    send.property = into;
    send.type = type;
    send.data = std::move(data);
    // A requestor that never deletes the property would keep its entry and data here for good;
    // Expire drops it after this time.
    send.deadline = UiSteadyNowMs() + waitLimitMs.load();
    sends.push_back(std::move(send));
}

// 312000 bytes go out as 262144, then 49856, then a piece of length 0. That last one sets ended,
// and its deletion by the requestor leads to EndSend.
void X11Clipboard::State::SendNextPiece(Send& send)
{
    std::size_t length = std::min(kPieceBytes, send.data->size() - send.offset);
    XChangeProperty(display, send.requestor, send.property, send.type, 8, PropModeReplace,
        send.data->data() + send.offset, int(length));
    send.offset += length;
    send.ended = length == 0;
    send.deadline = UiSteadyNowMs() + waitLimitMs.load();
}

void X11Clipboard::State::EndSend(std::size_t index)
{
    Window requestor = sends[index].requestor;
    sends.erase(sends.begin() + std::ptrdiff_t(index));
    // The event mask is per window, so it stays while another transfer to the same requestor still
    // needs deletion events. Our own window keeps its mask, on which the time probe and
    // incremental reads depend.
    bool more = std::any_of(sends.begin(), sends.end(), [&](const Send& s) { return s.requestor == requestor; });
    if (!more && requestor != window)
        XSelectInput(display, requestor, NoEventMask);
}

// Asks for the current target, or ends the read as failed when none is left. The caller must hold
// the mutex and reading must be set.
void X11Clipboard::State::StartRead()
{
    if (reading->next >= reading->targets.size()) {
        // Finish takes the mutex; StartRead runs under it from Run.
        reading->finished = true;
        reading->ok = false;
        reading.reset();
        finished.notify_all();
        return;
    }
    reading->incremental = false;
    reading->received.clear();
    // Removes anything an abandoned read left behind, so that it cannot be taken for this answer.
    XDeleteProperty(display, window, property);
    XConvertSelection(display, clipboard, reading->targets[reading->next], property, window, CurrentTime);
    reading->deadline = UiSteadyNowMs() + waitLimitMs.load();
}

// Reads and deletes our property in one step; for an incremental answer the deletion is what asks
// for the next piece. Returns nothing on failure or above the limit, and an empty vector for an
// empty property.
std::optional<Bytes> X11Clipboard::State::TakeProperty(Atom* type)
{
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 67108864 / 4 = 16777216.
    if (XGetWindowProperty(display, window, property, 0, long(kMaxTransferBytes / 4), True, AnyPropertyType, &actual,
            &format, &items, &after, &data)
        != Success) {
        return std::nullopt;
    }
    Bytes bytes;
    if (data && after == 0) {
        if (format == 32) {
            // Xlib hands 32-bit items out as longs.
            const long* values = reinterpret_cast<const long*>(data);
            // Each item becomes four bytes, lowest first: 500 is stored as F4 01 00 00.
            // ExternalFormatAvailable puts atoms together in the same order.
            for (unsigned long i = 0; i < items; ++i)
                for (int b = 0; b < 4; ++b)
                    bytes.push_back(std::uint8_t(std::uint32_t(values[i]) >> (8 * b)));
        } else {
            bytes.assign(data, data + items * unsigned(format / 8));
        }
    }
    if (data)
        XFree(data);
    // The server deletes the property only when it was read to the end, so here it must be removed
    // explicitly.
    if (after != 0) {
        XDeleteProperty(display, window, property);
        return std::nullopt; // over the limit
    }
    *type = actual;
    return bytes;
}

void X11Clipboard::State::ReadAnswer(const XSelectionEvent& e)
{
    // Refused, which is also the server's answer when the selection has no owner. Try the next
    // target, under the mutex that StartRead expects.
    if (e.property == None) {
        std::lock_guard lock(mutex);
        ++reading->next;
        StartRead();
        return;
    }
    Atom type = None;
    std::optional<Bytes> bytes = TakeProperty(&type);
    if (!bytes) {
        Finish(false);
        return;
    }
    if (type == incr) {
        // Taking the INCR property asked for the first piece.
        reading->incremental = true;
        reading->deadline = UiSteadyNowMs() + waitLimitMs.load();
        return;
    }
    Finish(true, std::move(*bytes));
}

void X11Clipboard::State::ReadPiece()
{
    Atom type = None;
    std::optional<Bytes> piece = TakeProperty(&type);
    // The limit covers the sum, since an owner could otherwise exceed it through many small
    // pieces.
    if (!piece || reading->received.size() + piece->size() > kMaxTransferBytes) {
        Finish(false);
        return;
    }
    // The empty piece marks the end, and taking it has already told the owner that it arrived.
    if (piece->empty()) {
        Finish(true, std::move(reading->received));
        return;
    }
    reading->received.insert(reading->received.end(), piece->begin(), piece->end());
    reading->deadline = UiSteadyNowMs() + waitLimitMs.load();
}

// Publishes the result and wakes the waiters. It locks the mutex itself, so the caller must not
// hold it, and reading must be set.
void X11Clipboard::State::Finish(bool ok, Bytes data)
{
    std::lock_guard lock(mutex);
    reading->ok = ok;
    reading->target = ok ? reading->targets[reading->next] : None;
    reading->data = std::move(data);
    reading->finished = true;
    reading.reset();
    finished.notify_all();
}

// A read that runs out of time fails as a whole; the next target is tried after a refusal, not
// after silence.
void X11Clipboard::State::Expire()
{
    std::int64_t now = UiSteadyNowMs();
    if (reading && now >= reading->deadline)
        Finish(false);
    // Backwards, because EndSend erases the entry and shifts those behind it.
    for (std::size_t i = sends.size(); i-- > 0;)
        if (now >= sends[i].deadline)
            EndSend(i);
}

// Blocks the calling thread until the read is finished. It must not be called on the serving
// thread, which would then wait for itself.
std::optional<X11Clipboard::State::Answered> X11Clipboard::State::Request(std::vector<Atom> wanted)
{
    auto read = std::make_shared<Read>();
    read->targets = std::move(wanted);
    std::unique_lock lock(mutex);
    if (stop)
        return std::nullopt;
    reads.push_back(read);
    Wake();
    // The serving thread ends every read by its deadline; this bound only
    // guards against a thread that no longer runs.
    int limit = waitLimitMs.load();
    // Two targets at 3000 ms each give 3000 * 3 + 1000 = 10000 ms.
    auto bound = std::chrono::milliseconds(std::int64_t(limit) * std::int64_t(read->targets.size() + 1) + 1000);
    if (!finished.wait_for(lock, bound, [&] { return read->finished; })) {
        // If the serving thread has already taken the read from the queue, nothing is erased; its
        // shared pointer keeps the object alive.
        std::erase(reads, read);
        return std::nullopt;
    }
    if (!read->ok)
        return std::nullopt;
    return Answered { read->target, std::move(read->data) };
}

X11Clipboard::X11Clipboard(std::unique_ptr<State> state)
    : m(std::move(state))
{
}

// Defined here, where State is complete, as destroying the unique_ptr requires.
X11Clipboard::~X11Clipboard() = default;

// The thread starts last because it uses the window and atoms without a lock. On an early return
// State's destructor releases what was opened so far.
std::unique_ptr<X11Clipboard> X11Clipboard::Open(const std::string& displayName, std::string* error)
{
    auto s = std::make_unique<State>();
    if (pipe2(s->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        if (error)
            *error = "cannot make the clipboard thread's wake-up pipe";
        return nullptr;
    }
    s->display = OpenX11Display(displayName, error);
    if (!s->display)
        return nullptr;
    Display* d = s->display;
    XSetWindowAttributes a {};
    // The time probe and the pieces of an incremental read both arrive as property events on this
    // window.
    a.event_mask = PropertyChangeMask;
    s->window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
        CWEventMask, &a);
    s->clipboard = InternX11Atom(d, "CLIPBOARD");
    s->targets = InternX11Atom(d, "TARGETS");
    s->timestamp = InternX11Atom(d, "TIMESTAMP");
    s->utf8 = InternX11Atom(d, "UTF8_STRING");
    s->text = InternX11Atom(d, "TEXT");
    s->incr = InternX11Atom(d, "INCR");
    s->imageBmp = InternX11Atom(d, "image/bmp");
    s->property = InternX11Atom(d, "QVRO_CLIPBOARD");
    s->timeProbe = InternX11Atom(d, "QVRO_CLIPBOARD_TIME");
    XFlush(d);
    // The raw pointer stays valid for the thread, since State's destructor joins it.
    State* raw = s.get();
    s->thread = std::thread([raw] { raw->Run(); });
    return std::make_unique<X11Clipboard>(std::move(s));
}

// Only leaves a note for the serving thread, which takes the snapshot later; changes made in quick
// succession may share one snapshot.
void X11Clipboard::ClipboardChanged()
{
    {
        std::lock_guard lock(m->mutex);
        m->changed = true;
    }
    m->Wake();
}

// The answered target decides the decoding: UTF-8 if the first was accepted, otherwise Latin-1
// from STRING.
std::optional<std::u16string> X11Clipboard::ExternalText()
{
    std::optional<State::Answered> r = m->Request({ m->utf8, XA_STRING });
    if (!r)
        return std::nullopt;
    std::string_view bytes(reinterpret_cast<const char*>(r->data.data()), r->data.size());
    return TextFromSelection(bytes, r->target == m->utf8);
}

Bitmap X11Clipboard::ExternalBitmap()
{
    std::optional<State::Answered> r = m->Request({ m->imageBmp });
    return r ? DecodeBmp(r->data) : Bitmap();
}

// Asks the owner for its target list on each call. Any format other than CF_BITMAP is treated as
// text, and a trailing group of fewer than four bytes is ignored.
bool X11Clipboard::ExternalFormatAvailable(std::uint32_t format)
{
    std::optional<State::Answered> r = m->Request({ m->targets });
    if (!r)
        return false;
    for (std::size_t i = 0; i + 4 <= r->data.size(); i += 4) {
        Atom a = Atom(r->data[i]) | Atom(r->data[i + 1]) << 8 | Atom(r->data[i + 2]) << 16 | Atom(r->data[i + 3]) << 24;
        if (format == CF_BITMAP ? a == m->imageBmp : (a == m->utf8 || a == XA_STRING || a == m->text))
            return true;
    }
    return false;
}

void X11Clipboard::SetWaitLimitMs(int ms)
{
    // At least 1 ms. Deadlines already set keep their old value.
    m->waitLimitMs = std::max(1, ms);
}

bool X11Clipboard::OwnsSelection() const
{
    return m->owns.load();
}

} // namespace plat
