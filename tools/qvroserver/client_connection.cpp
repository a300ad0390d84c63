/*
 * Runs one client's conversation, from the logon to the close, on the channel it owns. Run lets
 * Logon finish first and then hands one received header at a time to Serve, whose Next value tells
 * whether the loop goes on. Search replaces m_results, which later result-page and page requests
 * read. Search, page, step and dictionary answers leave through Reply, where the configured faults
 * are applied; the logon and frequency-table answers are sent directly and stay free of those
 * faults.
 */
#include "tools/qvroserver/client_connection.h"

#include "common/format_keys.h"
#include "platform/text/utf_conversion.h"
#include "search/channel_header_io.h"
#include "search/logon_exchange.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"
#include "search/request_codec.h"
#include "tools/qvroserver/catalogue_search.h"
#include "tools/qvroserver/full_text_search.h"

namespace {

// Text from the client for the log: control characters cannot start a
// line of their own.
std::string Printable(std::u16string_view text)
{
    std::string out = plat::Utf16ToUtf8(text);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay; the cast keeps them from
    // counting as negative, and so as control characters, where char is signed.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

std::string Hex(int32_t value)
{
    // Sixteen bytes hold the longest result, "0x" with eight digits and the terminator: -1 gives
    // 0xFFFFFFFF.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// Reads the pieces a plan announces, each with one Receive of its length.
bool ReceivePieces(CVelComm& channel, const PayloadPlan& plan, std::vector<Piece>& pieces)
{
    for (uint32_t length : plan.pieces) {
        Piece piece(length);
        // An empty piece is not received but still stored, so that the index of a piece matches
        // its place in the plan.
        if (length > 0 && channel.Receive(piece.data(), static_cast<int>(length)) != static_cast<int>(length))
            return false;
        pieces.push_back(std::move(piece));
    }
    return true;
}

} // namespace

// The library, the faults and the log are kept as references and have to outlive the connection;
// the channel becomes its own.
CClientConnection::CClientConnection(const ServerLibrary& library, const ServerFaults& faults,
                                     std::unique_ptr<CVelComm> channel, std::string name, ServerLog& log,
                                     std::function<void()> stopServer)
    : m_library(library)
    , m_faults(faults)
    , m_channel(std::move(channel))
    , m_name(std::move(name))
    , m_log(log)
    , m_stopServer(std::move(stopServer))
    , m_pages(library.data, library.index)
{
}

void CClientConnection::Shutdown()
{
    // Run takes this mutex only to close the channel, not while it waits in a receive, so this
    // call can break such a wait. Once m_closed is set it does nothing.
    std::lock_guard<std::mutex> hold(m_closeMutex);
    if (!m_closed)
        m_channel->Shutdown();
}

void CClientConnection::Note(const std::string& line)
{
    m_log.Write(m_name + ": " + line);
}

void CClientConnection::Run()
{
    if (Logon()) {
        for (;;) {
            ChannelHeader header;
            if (!ReceiveHeader(*m_channel, header)) {
                Note("the client is gone");
                break;
            }
            if (Serve(header) == Next::End)
                break;
        }
    }
    // A failed logon comes here too, so the channel is closed on either way out of the
    // conversation.
    std::lock_guard<std::mutex> hold(m_closeMutex);
    m_channel->Close();
    m_closed = true;
}

bool CClientConnection::Logon()
{
    ChannelHeader header;
    if (!ReceiveHeader(*m_channel, header))
        return false;
    PayloadPlan plan = PlanRequestPayload(header);
    std::vector<Piece> pieces;
    // The type and the verdict are tested before ReceivePieces, so no payload is read for a
    // message that is not an acceptable logon.
    if (header.type != MsgLogon || plan.verdict != PayloadVerdict::Known || !ReceivePieces(*m_channel, plan, pieces)) {
        Note("the first message is not a logon; closing");
        return false;
    }
    std::optional<LogonIdentity> identity = DecodeLogonIdentity(pieces[0]);
    if (!identity) {
        Note("the logon identity is malformed; closing");
        return false;
    }
    std::optional<LogonChallenge> challenge = DrawLogonChallenge();
    if (!challenge) {
        Note("no challenge can be drawn; closing");
        return false;
    }
    std::optional<LogonResponse> response;
    // The operands follow the order of the exchange: the challenge goes out before the answer is
    // awaited, and the reused header then holds the response.
    if (!SendWireMessage(*m_channel, EncodeChallenge(*challenge)) || !ReceiveHeader(*m_channel, header)
        || !(response = ReadLogonResponse(header))) {
        Note("the logon exchange broke off");
        return false;
    }
    // With refuseLogon set the accounts are not asked, yet the client has gone through the whole
    // exchange and gets an ordinary result message.
    int32_t status = m_faults.refuseLogon
        ? StatusLogonRefused
        : m_library.accounts.Check(*identity, *challenge, *response, CurrentFormatKeys().logonKey);
    std::string who = "user " + Printable(identity->userName) + " from " + Printable(identity->clientAddress);
    Note(status == StatusSuccess ? who + " logged on" : who + " refused with " + std::to_string(status));
    // A refusal still reaches the client as a status before the false return makes Run close the
    // channel.
    return SendWireMessage(*m_channel, EncodeLogonResult(status)) && status == StatusSuccess;
}

CClientConnection::Next CClientConnection::Serve(const ChannelHeader& header)
{
    switch (header.type) {
    case MsgClose:
        Note("closed");
        return Next::End;
    case MsgStopServer:
        Note("asks the server to stop");
        m_stopServer();
        return Next::End;
    case MsgFreqVersion:
        return SendWireMessage(*m_channel,
                               EncodeFreqVersionReply(StatusSuccess, static_cast<int32_t>(m_library.data.FrequencyVersion())))
            ? Next::Serve
            : Next::End;
    case MsgFreqTable: {
        std::optional<WireMessage> reply =
            EncodeFreqTableReply(StatusSuccess, m_library.data.FrequencyTable(), kFrequencyTablePieceBytes);
        // A table that cannot be encoded is answered with a refusal and no table data, so the
        // client gets a status instead of a closed channel.
        if (!reply)
            reply = EncodeFreqTableReply(kStatusRequestRefused, {}, kFrequencyTablePieceBytes);
        return SendWireMessage(*m_channel, *reply) ? Next::Serve : Next::End;
    }
    case MsgSearch:
        return Search(header);
    case MsgResultPage: {
        // The flag is tested rather than the number of hits: after a search that found nothing,
        // result pages are still answered from the empty results.
        if (!m_searched) {
            SearchReply refused;
            refused.status = kStatusRequestRefused;
            return Reply(EncodeSearchReply(MsgResultPageResult, refused));
        }
        ResultPageRequest request = ReadResultPageRequest(header);
        return Reply(EncodeSearchReply(MsgResultPageResult, ResultPage(m_results, request.firstHit, request.count)));
    }
    case MsgPage: {
        PageRequest request = ReadPageRequest(header);
        return Reply(EncodePageReply(m_pages.Fetch(request, m_results, m_faults, m_currentPage)));
    }
    case MsgStep:
        return Reply(EncodeStepReply(m_pages.Step(ReadStepRequest(header))));
    case MsgDictionary: {
        DictionaryReply reply;
        std::optional<char16_t> character = ReadDictionaryRequest(header);
        // An unreadable request and a character without an entry end alike, with
        // StatusNoDictionaryData and an open connection.
        std::optional<std::span<const uint8_t>> entry =
            character ? m_library.data.Dictionary().Entry(*character) : std::nullopt;
        if (entry)
            reply.entry.assign(entry->begin(), entry->end());
        else
            reply.status = StatusNoDictionaryData;
        return Reply(EncodeDictionaryReply(reply));
    }
    default:
        Note("message kind " + Hex(header.type) + " is not a request here; closing");
        return Next::End;
    }
}

CClientConnection::Next CClientConnection::Search(const ChannelHeader& header)
{
    PayloadPlan plan = PlanRequestPayload(header);
    std::vector<Piece> pieces;
    if (plan.verdict != PayloadVerdict::Known) {
        Note("a search announces sizes out of bounds; closing");
        return Next::End;
    }
    if (!ReceivePieces(*m_channel, plan, pieces)) {
        Note("the client is gone in the middle of a search");
        return Next::End;
    }
    std::optional<SearchRequest> request = DecodeSearchRequest(header, pieces);
    // The payload has been read completely by now, so the next receive starts at a header and the
    // connection can go on. The results of an earlier search stay in place.
    if (!request) {
        Note("a search is malformed");
        SearchReply refused;
        refused.status = kStatusRequestRefused;
        refused.kindEcho = header.p1;
        return Reply(EncodeSearchReply(MsgSearchResult, refused));
    }
    // This is a comparison and not a bit test: a kind that combines these bits with full text goes
    // to SearchFullText, which takes them as book and author conditions.
    if (request->kind == kSearchBookName || request->kind == kSearchAuthor)
        m_results = CatalogueResults(request->kind, request->pageSize,
                                     SearchCatalogue(m_library.data, request->kind, request->query,
                                                     static_cast<uint32_t>(request->optionMask)));
    else
        m_results = FullTextResults(m_library.data, request->kind, request->pageSize,
                                    SearchFullText(m_library.data, m_library.index, *request));
    m_searched = true;
    // The current page belongs to the previous results and must not carry over to the new ones.
    m_currentPage.reset();
    Note("search of kind " + std::to_string(request->kind) + " found " + std::to_string(m_results.Total()));
    // The answer to a search already carries its first result page; hits are counted from 1.
    return Reply(EncodeSearchReply(MsgSearchResult, ResultPage(m_results, 1, m_results.pageSize)));
}

CClientConnection::Next CClientConnection::Reply(const std::optional<WireMessage>& message)
{
    if (!message) {
        Note("a reply does not fit its wire form; closing");
        return Next::End;
    }
    // Nothing is sent, so the client waits for its reply while this side goes on reading requests.
    if (m_faults.stall)
        return Next::Serve;
    // The values differ from round to round: the third header, with i = 2, carries 2, -2,
    // 0x7FFFFFFF, -1, 14 and 0.
    for (int i = 0; i < m_faults.garbageHeaders; ++i)
        if (!SendCommand(*m_channel, kGarbageHeaderKind, i, -i, 0x7FFFFFFF, -1, i * 7, 0))
            return Next::End;
    if (m_faults.testMessageBytes > 0 && !SendWireMessage(*m_channel, EncodeTestMessage(m_faults.testMessageBytes)))
        return Next::End;
    if (m_faults.dropMidPayload && !message->pieces.empty()) {
        // Every piece but the last goes whole; of the last only the whole
        // chunks of its first half, since a chunk of shared memory arrives
        // whole or not at all.
        bool sent = SendHeader(*m_channel, message->header);
        for (size_t i = 0; sent && i + 1 < message->pieces.size(); ++i) {
            const Piece& piece = message->pieces[i];
            sent = piece.empty() || m_channel->Send(piece.data(), static_cast<int>(piece.size())) == static_cast<int>(piece.size());
        }
        const Piece& last = message->pieces.back();
        // Both divisions round down: of a last piece of five chunks, half is two and a half and
        // two are sent. Below two chunks the result is 0 and nothing of the piece goes out.
        int part = static_cast<int>(last.size() / 2 / CVelComm::kChunkSize * CVelComm::kChunkSize);
        if (sent && part > 0)
            m_channel->Send(last.data(), part);
        Note("dropped in the middle of a reply");
        return Next::End;
    }
    return SendWireMessage(*m_channel, *message) ? Next::Serve : Next::End;
}
