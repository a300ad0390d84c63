// The receiver thread of a search session: after the logon it is the only
// reader of the channel. It reads each header and the payload the header
// announces, builds the record that the waiting request expects and hands
// it over through the reply slot.
//
// Good and bad messages: a reply of a known kind that was read whole is
// good, also when no request asked for it (its payload is read and
// dropped); a header that cannot be read, a kind the protocol does not
// know, a size over the cap and a payload that could not be held or came
// short are bad. Five bad messages in a row mean the server is lost: the
// thread releases a waiting request with a failure, tells the session's
// owner once through the notifier and ends. A size over the cap also puts
// the stream out of step, so the channel is shut down at once.
//
// The thread is ended by Stop, which shuts the channel down and joins; a
// receiver told that the end is coming (ExpectEnd) gives no notice when its
// reads then fail.
#pragma once

#include "search/reply_payload_reader.h"
#include "search/reply_slot.h"
#include "search/vel_comm.h"

#include <atomic>
#include <functional>
#include <thread>

// Tells the owner of a session that its server is lost; the main window
// turns it into its lost-server message. Called on the receiver thread.
using LostServerNotifier = std::function<void()>;

class CSessionReceiver {
public:
    // Bad messages in a row after which the server counts as lost.
    static constexpr int kMaxFailures = 5;

    CSessionReceiver(CVelComm& channel, CReplySlot& slot, LostServerNotifier notifier,
        PieceAllocator allocate = HeapPieceAllocator());
    ~CSessionReceiver();
    CSessionReceiver(const CSessionReceiver&) = delete;
    CSessionReceiver& operator=(const CSessionReceiver&) = delete;

    // Starts the thread; false when it cannot be created.
    bool Start();
    // From now on failing reads end the thread quietly: the channel is
    // about to be closed on purpose.
    void ExpectEnd() { m_endExpected = true; }
    // Ends the thread without a notice: shuts the channel down and joins.
    void Stop();
    // Whether the thread still reads (false before Start and once it ended).
    bool IsRunning() const { return m_running; }

    // The thread's loop; Start runs it. Returns when the server is lost or
    // the end was expected and a read failed.
    void Run();

private:
    // One message after its header; true when it was good.
    bool Handle(const ChannelHeader& header);
    ReplyOutcome Build(const ChannelHeader& header, std::vector<Piece> pieces) const;

    CVelComm& m_channel;
    CReplySlot& m_slot;
    LostServerNotifier m_notifier;
    PieceAllocator m_allocate;
    std::thread m_thread;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_endExpected { false };
};
