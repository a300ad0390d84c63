// A small scripted search server for the session's tests and benchmarks,
// inside the test process, over the server role of any channel kind. It
// takes the logon (checking the response against its password, or
// refusing with a status of the script), answers the frequency-table
// exchange from the script, and hands every other request to the script's
// answer function, whose actions it then performs: replies built with the
// protocol encoders, raw bytes (garbage headers), a drop in mid-payload or
// a stall. One thread per client, so a refused logon can be followed by
// another.
#pragma once

#include "common/format_keys.h"
#include "search/channel_header_io.h"
#include "search/logon_exchange.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"
#include "search/request_codec.h"
#include "search/result_blocks.h"
#include "search/search_session.h"
#include "search/vel_comm_test_support.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A successful search reply with the blocks as one page of hits.
inline SearchReply SearchReplyWith(
    int32_t kindEcho, int32_t hitsOnPage, int32_t totalWord, int32_t extraWord, ResultBlocks blocks)
{
    SearchReply reply;
    reply.kindEcho = kindEcho;
    reply.hitsOnPage = hitsOnPage;
    reply.totalWord = totalWord;
    reply.extraWord = extraWord;
    reply.block1 = std::move(blocks.block1);
    reply.block2 = std::move(blocks.block2);
    return reply;
}

struct FakeAction {
    enum class Kind {
        Send,          // the message
        Raw,           // the bytes, as one Send
        DropInPayload, // the header and the first chunk of the first piece, then the connection ends
        Stall,         // nothing more until the server stops
    };
    Kind kind = Kind::Send;
    WireMessage message;
    std::vector<uint8_t> raw;

    static FakeAction Reply(WireMessage message)
    {
        FakeAction action;
        action.message = std::move(message);
        return action;
    }
    // An encoder's result; one that failed is a test's own mistake.
    static FakeAction Reply(const std::optional<WireMessage>& message) { return Reply(message.value()); }
    static FakeAction Raw(std::vector<uint8_t> bytes)
    {
        FakeAction action;
        action.kind = Kind::Raw;
        action.raw = std::move(bytes);
        return action;
    }
    // A header of a kind the protocol does not know, nothing after it.
    static FakeAction Garbage(int32_t seed)
    {
        auto bytes = EncodeChannelHeader({ 0x5EED0000 | (seed & 0xFFFF), seed, -seed, seed * 3, 0, 0, 0 });
        return Raw({ bytes.begin(), bytes.end() });
    }
    static FakeAction Drop(WireMessage message)
    {
        FakeAction action = Reply(std::move(message));
        action.kind = Kind::DropInPayload;
        return action;
    }
    static FakeAction Stall()
    {
        FakeAction action;
        action.kind = Kind::Stall;
        return action;
    }
};

using FakeAnswer = std::function<std::vector<FakeAction>(const ChannelHeader& request, const std::vector<Piece>& pieces)>;

struct FakeServerScript {
    std::u16string password = u"secret";
    // Not 0: the logon is answered with this status whatever the response.
    int32_t logonStatus = 0;
    int32_t freqVersion = 1;
    std::vector<uint8_t> freqTable;
    uint32_t freqPieceBytes = 300;
    // The table transfer ends after its first piece, and the connection with it.
    bool dropInTable = false;
    FakeAnswer answer;
};

class FakeSearchServer {
public:
    FakeSearchServer(ChannelKind kind, FakeServerScript script)
        : m_kind(kind)
        , m_script(std::move(script))
    {
    }
    ~FakeSearchServer() { Stop(); }

    bool Start()
    {
        m_listening = MakeListeningServer(m_kind);
        if (!m_listening)
            return false;
        m_acceptor = std::thread([this] { AcceptClients(); });
        return true;
    }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (auto& client : m_clients)
                if (client.channel)
                    client.channel->Shutdown();
        }
        m_changed.notify_all();
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (auto& client : m_clients)
            if (client.thread.joinable())
                client.thread.join();
        m_clients.clear();
        m_listening.reset();
    }

    // Channels that reach this server, for the session's options.
    ChannelFactory Factory() const
    {
        int port = m_listening ? PortOf(*m_listening) : 0;
        return [port](ChannelKind kind) { return MakeChannel(kind, port); };
    }

    void SetAnswer(FakeAnswer answer)
    {
        std::lock_guard lock(m_mutex);
        m_script.answer = std::move(answer);
    }
    void SetLogonStatus(int32_t status)
    {
        std::lock_guard lock(m_mutex);
        m_script.logonStatus = status;
    }

    // Headers of the requests after the logon exchange, in order (the
    // frequency-table exchange, MsgClose and MsgStopServer too).
    std::vector<ChannelHeader> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<LogonIdentity> Identities() const
    {
        std::lock_guard lock(m_mutex);
        return m_identities;
    }
    // Clients whose connection has ended.
    int FinishedClients() const { return m_finished; }
    // Waits (bounded) until `count` clients have finished and their
    // threads have ended.
    bool AwaitFinishedClients(int count, plat::Timeout bound = plat::Timeout(10000))
    {
        plat::Deadline deadline(bound);
        while (m_finished < count) {
            if (deadline.HasPassed())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::vector<std::thread*> ended;
        {
            std::lock_guard lock(m_mutex);
            for (Client& client : m_clients)
                if (client.finished && client.thread.joinable())
                    ended.push_back(&client.thread);
        }
        for (std::thread* thread : ended)
            thread->join();
        return true;
    }

private:
    struct Client {
        std::unique_ptr<CVelComm> channel;
        std::thread thread;
        std::atomic<bool> finished { false };
    };

    void AcceptClients()
    {
        while (!Stopping()) {
            std::unique_ptr<CVelComm> channel = m_listening->Accept(plat::Timeout(20));
            if (!channel)
                continue;
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            Client& client = m_clients.emplace_back();
            client.channel = std::move(channel);
            client.thread = std::thread([this, &client] {
                Serve(*client.channel);
                // Closed, not only shut down, so that the client finds its
                // peer gone on every kind.
                {
                    std::lock_guard lock(m_mutex);
                    client.channel->Close();
                }
                client.finished = true;
                ++m_finished;
            });
        }
    }

    bool Stopping() const
    {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    void Serve(CVelComm& channel)
    {
        for (;;) {
            ChannelHeader header;
            if (!ReceiveHeader(channel, header))
                return;
            PayloadPlan plan = PlanRequestPayload(header);
            if (plan.verdict != PayloadVerdict::Known)
                return;
            std::vector<Piece> pieces;
            for (uint32_t length : plan.pieces) {
                Piece piece(length);
                if (length > 0 && channel.Receive(piece.data(), static_cast<int>(length)) != static_cast<int>(length))
                    return;
                pieces.push_back(std::move(piece));
            }
            if (header.type != MsgLogon) {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(header);
            }
            switch (header.type) {
            case MsgLogon:
                if (!LogOn(channel, pieces))
                    return;
                continue;
            case MsgFreqVersion:
                if (!SendWireMessage(channel, EncodeFreqVersionReply(0, m_script.freqVersion)))
                    return;
                continue;
            case MsgFreqTable:
                if (!SendTable(channel))
                    return;
                continue;
            default:
                break;
            }
            FakeAnswer answer;
            {
                std::lock_guard lock(m_mutex);
                answer = m_script.answer;
            }
            if (header.type == MsgClose || header.type == MsgStopServer)
                return;
            if (!answer)
                continue;
            for (FakeAction& action : answer(header, pieces))
                if (!Perform(channel, action))
                    return;
        }
    }

    bool LogOn(CVelComm& channel, const std::vector<Piece>& pieces)
    {
        std::optional<LogonIdentity> identity = DecodeLogonIdentity(pieces.at(0));
        std::optional<LogonChallenge> challenge = DrawLogonChallenge();
        if (!identity || !challenge || !SendWireMessage(channel, EncodeChallenge(*challenge)))
            return false;
        {
            std::lock_guard lock(m_mutex);
            m_identities.push_back(*identity);
        }
        ChannelHeader header;
        if (!ReceiveHeader(channel, header))
            return false;
        std::optional<LogonResponse> response = ReadLogonResponse(header);
        if (!response)
            return false;
        int32_t status = 0;
        {
            std::lock_guard lock(m_mutex);
            status = m_script.logonStatus;
        }
        if (status == 0
            && !VerifyLogonResponse(*challenge, m_script.password, *response, CurrentFormatKeys().logonKey))
            status = StatusLogonRefused;
        return SendWireMessage(channel, EncodeLogonResult(status));
    }

    bool SendTable(CVelComm& channel)
    {
        WireMessage message = EncodeFreqTableReply(0, m_script.freqTable, m_script.freqPieceBytes).value();
        if (m_script.dropInTable && message.pieces.size() > 1)
            message.pieces.resize(1);
        return SendWireMessage(channel, message) && !m_script.dropInTable;
    }

    bool Perform(CVelComm& channel, FakeAction& action)
    {
        switch (action.kind) {
        case FakeAction::Kind::Send:
            return SendWireMessage(channel, action.message);
        case FakeAction::Kind::Raw:
            return channel.Send(action.raw.data(), static_cast<int>(action.raw.size()))
                == static_cast<int>(action.raw.size());
        case FakeAction::Kind::DropInPayload: {
            if (!SendHeader(channel, action.message.header) || action.message.pieces.empty())
                return false;
            const Piece& piece = action.message.pieces[0];
            int part = static_cast<int>(std::min<size_t>(piece.size() / 2, CVelComm::kChunkSize));
            channel.Send(piece.data(), part);
            return false;
        }
        case FakeAction::Kind::Stall: {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping; });
            return false;
        }
        }
        return false;
    }

    ChannelKind m_kind;
    FakeServerScript m_script;
    std::unique_ptr<CVelComm> m_listening;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::list<Client> m_clients;
    std::vector<ChannelHeader> m_requests;
    std::vector<LogonIdentity> m_identities;
    std::atomic<int> m_finished { 0 };
};
