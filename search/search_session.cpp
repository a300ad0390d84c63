/*
 * Runs one client session over a single channel, from connecting through requests to the goodbye.
 * Connecting builds the channel, exchanges the logon and table download on the calling thread, and
 * only then hands the channel's incoming side to the receiver thread. From then on a request goes
 * through Exchange, which arms the reply slot, sends, and blocks until the receiver fills the
 * slot. Callers turn the outcome into a record or into a session state. A missing reply shuts the
 * channel down, so later requests need a new Connect.
 */
#include "search/search_session.h"

#include "common/format_keys.h"
#include "common/tes_msg.h"
#include "platform/gdi/screen.h"
#include "platform/text/utf_conversion.h"
#include "search/channel_header_io.h"
#include "search/channel_watchdog.h"
#include "search/client_address.h"
#include "search/frequency_table_sync.h"
#include "search/protocol_codes.h"
#include "search/request_codec.h"
#include "search/session_logon.h"
#include "search/variant_expansion.h"

#include <new>

namespace {

constexpr const char16_t* kNoAddressText = u"得不到當前IP地址";
constexpr const char16_t* kNoDictionaryDataText = u"沒有字典數據";

// A ChannelKind can hold a number that none of its names has, so the value is checked before the
// factory sees it.
bool IsChannelKind(ChannelKind kind)
{
    return kind == ChannelKind::SharedMemory || kind == ChannelKind::NamedPipe || kind == ChannelKind::Socket;
}

// Both sides must reach the limit: 1280 x 720 still gives 10 hits.
int PageSizeForScreen()
{
    plat::ScreenInfo screen = plat::GetScreenInfo();
    return screen.width >= 1024 && screen.height >= 768 ? 15 : 10;
}

} // namespace

// The screen is measured once, here; a later change of resolution leaves the page size as it is.
CSearchSession::CSearchSession(SessionOptions options)
    : m_options(std::move(options))
    , m_pageSize(PageSizeForScreen())
{
}

CSearchSession::~CSearchSession()
{
    Disconnect();
}

// Attempt may return with a channel, slot or running receiver already in place; the Disconnect
// after a failure removes them. The client address written into the settings stays.
int CSearchSession::Connect(ConnectionSettings& settings, const SessionResources& resources, bool local,
    LostServerNotifier notifier)
{
    Disconnect();
    int status = Attempt(settings, resources, local, std::move(notifier));
    if (status != StatusSuccess)
        Disconnect();
    return status;
}

int CSearchSession::Attempt(ConnectionSettings& settings, const SessionResources& resources, bool local,
    LostServerNotifier notifier)
{
    if (!IsChannelKind(settings.channelKind) || !m_options.channelFactory)
        return StatusGeneralFailure;
    m_channel = m_options.channelFactory(settings.channelKind);
    if (!m_channel || !m_channel->InitClient())
        return StatusGeneralFailure;
    if (!m_channel->Connect(settings.serverName, CVelComm::kDefaultWait))
        return StatusConnectFailed;

    // Only the machine lookup can come back empty; the loopback address is always there.
    std::optional<std::string> address = local ? std::optional<std::string>(kLoopbackAddress) : MachineIpv4Address();
    if (!address) {
        TesMsg(nullptr, kNoAddressText, TesMsgCaller::Reader, kTesMsgOk);
        return StatusGeneralFailure;
    }
    settings.clientAddress = plat::Utf8ToUtf16(*address);

    {
        // Bounds the blocking exchanges below. It lives in this block so that each return destroys
        // it before Connect's cleanup destroys the channel it watches.
        std::unique_ptr<CChannelWatchdog> watchdog = CChannelWatchdog::Start(*m_channel, m_options.exchangeWait);
        if (!watchdog)
            return StatusGeneralFailure;
        std::optional<int32_t> logon = RunLogonExchange(*m_channel, { settings.userName, settings.clientAddress },
            settings.password, CurrentFormatKeys().logonKey);
        // No value means the exchange itself broke down; a non-zero value is the server's answer
        // and goes to the caller unchanged.
        if (!logon)
            return StatusReplyFailed;
        if (*logon != StatusSuccess)
            return *logon;
        watchdog->Progress();
        bool synchronised = SyncFrequencyTable(*m_channel, resources.dataFolder, watchdog.get());
        bool fired = watchdog->Fired();
        watchdog.reset();
        // A bound that passed just after the last step still shut the
        // channel down.
        if (!synchronised || fired)
            return StatusGeneralFailure;
    }

    // The reply slot and its event exist before the receiver can use them.
    m_slot = CReplySlot::Create();
    if (!m_slot)
        return StatusGeneralFailure;
    // The notifier is handed over only here, so a failure in an earlier step never calls it.
    m_receiver = std::make_unique<CSessionReceiver>(*m_channel, *m_slot, std::move(notifier), m_options.allocate);
    if (!m_receiver->Start())
        return StatusGeneralFailure;

    if (!m_charTable.Load(resources.variantTable))
        return StatusGeneralFailure;
    if (!resources.notesDatabase)
        return StatusGeneralFailure;
    // Opened through a local pointer: if Open fails, m_notes keeps the table of an earlier
    // connection.
    auto notes = std::make_unique<CDatumTable>(*resources.notesDatabase);
    if (!notes->Open(settings.userName))
        return StatusGeneralFailure;
    m_notes = std::move(notes);
    // No successful request sets the state back to ready; apart from SetState, only this line
    // does.
    m_state = kSessionReady;
    return StatusSuccess;
}

// The receiver is told first, so that the end which follows the goodbye is not taken for a lost
// server. It is destroyed before the channel and the slot because its thread uses both. The null
// checks let this run on a half-built session, or twice.
void CSearchSession::Disconnect()
{
    if (m_receiver)
        m_receiver->ExpectEnd();
    if (m_channel)
        SendCommand(*m_channel, MsgClose);
    m_receiver.reset();
    m_channel.reset();
    m_slot.reset();
}

void CSearchSession::StopServer()
{
    if (!m_channel)
        return;
    // The server ends without a word, which is no lost server.
    if (m_receiver)
        m_receiver->ExpectEnd();
    SendCommand(*m_channel, MsgStopServer);
}

// After a lost server the channel object is still there; the stopped receiver is what makes this
// false.
bool CSearchSession::IsConnected() const
{
    return m_channel && m_receiver && m_receiver->IsRunning();
}

std::optional<ReplyOutcome> CSearchSession::Exchange(const WireMessage& request)
{
    if (!IsConnected() || !m_slot)
        return std::nullopt;
    // Armed before sending, since the reply may arrive on the receiver thread before
    // SendWireMessage returns.
    m_slot->Expect(ReplyKindFor(request.header.type));
    std::optional<ReplyOutcome> outcome;
    // A failed send leaves the outcome empty and takes the same path as a wait that ran out.
    if (SendWireMessage(*m_channel, request))
        outcome = m_slot->Wait(m_options.replyWait, [this] { return m_receiver->IsRunning(); });
    if (!outcome) {
        m_slot->Cancel();
        // A reply that comes late must not meet a later request: the
        // channel goes, and with it the server.
        m_channel->Shutdown();
        return std::nullopt;
    }
    // Kept whatever the status is, so the disc number that comes with a refused page survives the
    // failure.
    if (outcome->discWord)
        m_discWord = *outcome->discWord;
    return outcome;
}

std::unique_ptr<PageRecord> CSearchSession::RequestPage(int32_t pageNumber, int32_t fetchMode)
{
    std::optional<ReplyOutcome> outcome = Exchange(EncodePageRequest(pageNumber, fetchMode));
    if (!outcome) {
        m_state = kSessionFailure;
        return nullptr;
    }
    // A success status without a page record also ends as kSessionFailure, through the last
    // branch.
    if (outcome->status != StatusSuccess || !outcome->page) {
        m_state = outcome->status == StatusPageMissing ? kSessionPageMissing
            : outcome->status == StatusPageOnOtherDisc ? kSessionPageOnOtherDisc
                                                       : kSessionFailure;
        return nullptr;
    }
    std::unique_ptr<PageRecord> page = std::move(outcome->page);
    // Looks up the delivered page's number, which need not be the requested one. If the lookup
    // fails, the page already received is dropped too.
    std::unique_ptr<DatumItemList> items = m_notes ? m_notes->GetPageItems(page->pageNumber, fetchMode == 0) : nullptr;
    if (!items) {
        m_state = kSessionFailure;
        return nullptr;
    }
    page->noteItems = std::move(items->items);
    page->noteCount = static_cast<int32_t>(page->noteItems.size());
    return page;
}

// On failure `result` keeps the caller's value.
int CSearchSession::OffsetPage(int32_t pageNumber, int32_t steps, int32_t& result)
{
    std::optional<ReplyOutcome> outcome = Exchange(EncodeStepRequest(pageNumber, steps));
    if (!outcome || outcome->status != StatusSuccess)
        return 0;
    result = ReadStepReply(outcome->header).pageNumber;
    return 1;
}

std::unique_ptr<DictionaryEntry> CSearchSession::GetDictionaryEntry(char16_t character)
{
    std::optional<ReplyOutcome> outcome = Exchange(EncodeDictionaryRequest(character));
    // An empty entry returns null here with the state unchanged, which sets it apart from a
    // failure.
    if (outcome && outcome->status == StatusSuccess)
        return std::move(outcome->dictionary);
    if (outcome && outcome->status == StatusNoDictionaryData) {
        TesMsg(nullptr, kNoDictionaryDataText, TesMsgCaller::Reader, kTesMsgNotice);
        return nullptr;
    }
    m_state = kSessionFailure;
    return nullptr;
}

std::unique_ptr<SearchResult> CSearchSession::SearchBookName(std::u16string_view query)
{
    return Search(kSearchBookName, query, {}, {});
}

std::unique_ptr<SearchResult> CSearchSession::SearchAuthor(std::u16string_view query)
{
    return Search(kSearchAuthor, query, {}, {});
}

std::unique_ptr<SearchResult> CSearchSession::SearchFullText(int32_t kindBits, std::u16string_view query,
    std::u16string_view condition, std::span<const int32_t> items)
{
    return Search(kindBits, query, condition, items);
}

std::unique_ptr<SearchResult> CSearchSession::Search(int32_t kind, std::u16string_view query,
    std::u16string_view condition, std::span<const int32_t> items)
{
    std::optional<WireMessage> request;
    try {
        // The copies and the encoding may run out of memory; the request then stays empty and is
        // handled as one that could not be encoded.
        request = EncodeSearchRequest({ kind, std::u16string(query), std::u16string(condition),
            std::vector<int32_t>(items.begin(), items.end()), m_optionMask, m_pageSize });
    } catch (const std::bad_alloc&) {
    }
    if (!request) {
        m_state = kSessionFailure;
        return nullptr;
    }
    // Set before the exchange: a search that gets no reply still changes the kind, one that could
    // not be encoded does not.
    m_lastSearchKind = kind;
    return TakeSearchResult(Exchange(*request));
}

std::unique_ptr<SearchResult> CSearchSession::FetchResultPage(int32_t firstHit, int32_t count)
{
    return TakeSearchResult(Exchange(EncodeResultPageRequest(firstHit, count)));
}

std::unique_ptr<SearchResult> CSearchSession::TakeSearchResult(std::optional<ReplyOutcome> outcome)
{
    if (!outcome || outcome->status != StatusSuccess || !outcome->search) {
        m_state = kSessionFailure;
        return nullptr;
    }
    return std::move(outcome->search);
}

std::u16string CSearchSession::ExpandVariants(std::u16string_view query) const
{
    // Without the leading `::` the name would find this member, not the free function.
    return ::ExpandVariants(m_charTable, static_cast<uint32_t>(m_optionMask), query);
}
