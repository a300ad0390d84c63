// A channel between the search client and the search server: a reliable,
// ordered, full-duplex byte stream between two processes. Three kinds stand
// behind this one interface: shared memory with named events (this machine),
// a local pipe (this machine) and a TCP socket. Every kind takes either role:
// the server listens and accepts one channel object per client, the client
// connects to a listening server.
//
// Send and Receive move the whole length unless the transport fails, and
// return the count reached; callers treat any other count as a failure.
// Shared memory moves at most kChunkSize bytes per signal and its pieces
// carry no length, so both sides read every piece of a message with exactly
// the length it was sent with (a header as one piece, each payload block as
// another); a long block read in pieces of kChunkSize stays in step on every
// kind.
//
// One thread may send while another receives. Shutdown, from any thread,
// releases a Send or Receive in progress on another one; end such a thread
// by Shutdown, join it, and only then Close or destroy the channel.
//
// Waits on the peer end: a Receive waits as long as the peer lives (a peer
// that dies ends it with a short count), a Send gives up when the peer has
// not taken earlier bytes within kSendWait, and Connect and Accept wait at
// most their time-out.
#pragma once

#include "platform/kernel/timeout.h"

#include <memory>
#include <string>
#include <string_view>

enum class ChannelRole { None = 0, Server = 1, Client = 2 };

class CVelComm {
public:
    static constexpr int kChunkSize = 32768;
    static constexpr plat::Timeout kSendWait = plat::Timeout(30000);
    // The wait for a server that answers a connect, and what an unbounded
    // time-out given to Connect becomes: no wait on another process is
    // without end.
    static constexpr plat::Timeout kDefaultWait = plat::Timeout(10000);

    CVelComm() = default;
    virtual ~CVelComm();
    CVelComm(const CVelComm&) = delete;
    CVelComm& operator=(const CVelComm&) = delete;

    // Server role: creates the listening objects. instances: how many
    // clients may wait to be accepted, where the kind has such a limit.
    virtual bool Listen(int instances) = 0;
    // Client role: prepares the object for Connect.
    virtual bool InitClient() = 0;
    // Server role: the next client's channel (server role, connected), or
    // null when none came within the time-out or the connection failed.
    virtual std::unique_ptr<CVelComm> Accept(plat::Timeout timeout) = 0;
    // Client role: connects to the server on the named machine. A failed
    // Connect leaves nothing open; LastError() then says why.
    virtual bool Connect(std::string_view serverName, plat::Timeout timeout) = 0;
    // Releases everything; safe to call twice.
    virtual void Close() = 0;
    virtual int Send(const void* data, int length) = 0;
    virtual int Receive(void* buffer, int length) = 0;
    // Ends the transfers of this end: a Send or Receive blocked in another
    // thread returns, and later ones fail. Safe to call twice.
    virtual void Shutdown() = 0;

    ChannelRole Role() const { return m_role; }
    int ListenCount() const { return m_listenCount; }
    // What the last failure was, for diagnostics; never shown to the user.
    const std::string& LastError() const { return m_lastError; }

protected:
    static plat::Timeout Bounded(plat::Timeout timeout)
    {
        return timeout == plat::kInfinite ? kDefaultWait : timeout;
    }

    int m_listenCount = 0;
    ChannelRole m_role = ChannelRole::None;
    std::string m_lastError;
};
