/*
 * Turns the server's stream of messages into outcomes for a waiting request. Run reads headers in
 * a loop, Handle plans and reads the payload behind each one, and Build decodes it into the record
 * that goes to the slot. Handle's verdict feeds the failure count in Run, while m_endExpected, set
 * from outside the loop, decides whether its end gives notice. The channel and the slot are held
 * by reference and must outlive the receiver.
 */
#include "search/session_receiver.h"

#include "search/channel_header_io.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"

#include <new>
#include <system_error>

CSessionReceiver::CSessionReceiver(CVelComm& channel, CReplySlot& slot, LostServerNotifier notifier,
    PieceAllocator allocate)
    : m_channel(channel)
    , m_slot(slot)
    , m_notifier(std::move(notifier))
    , m_allocate(std::move(allocate))
{
}

CSessionReceiver::~CSessionReceiver()
{
    Stop();
}

bool CSessionReceiver::Start()
{
    // A thread that has ended by itself stays joinable until Stop joins it, so a second Start is
    // refused until then.
    if (m_thread.joinable())
        return false;
    // Set before the thread exists, so that a caller polling IsRunning does not read false merely
    // because Run has not begun.
    m_running = true;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

void CSessionReceiver::Stop()
{
    // The flag must come before the shutdown: the read that the shutdown breaks off has to find it
    // set, or Run would count failures and give notice.
    m_endExpected = true;
    if (!m_thread.joinable())
        return;
    m_channel.Shutdown();
    m_thread.join();
}

void CSessionReceiver::Run()
{
    m_running = true;
    int failures = 0;
    while (failures < kMaxFailures) {
        ChannelHeader header;
        if (!ReceiveHeader(m_channel, header)) {
            if (m_endExpected)
                break;
            ++failures;
            continue;
        }
        // One good message clears the count, so four bad, one good and four bad again do not lose
        // the server.
        failures = Handle(header) ? 0 : failures + 1;
    }
    // Notice, release and m_running go in this order, so whoever sees IsRunning turn false finds
    // the other two done.
    if (!m_endExpected && m_notifier)
        m_notifier();
    m_slot.ReleaseWaiting(StatusGeneralFailure);
    m_running = false;
}

bool CSessionReceiver::Handle(const ChannelHeader& header)
{
    PayloadPlan plan = PlanReplyPayload(header);
    // An unknown kind gives no payload length, so nothing is skipped and the next bytes are taken
    // as a header.
    if (plan.verdict == PayloadVerdict::UnknownKind)
        return false;
    if (plan.verdict == PayloadVerdict::OutOfStep) {
        // Nothing after this header can be found again: no reply can come
        // on this channel any more.
        m_slot.ReleaseWaiting(StatusReplyFailed);
        m_channel.Shutdown();
        return false;
    }
    PayloadRead read = ReadReplyPayload(m_channel, plan, m_allocate);
    if (read.status == StatusReplyFailed) {
        // The transport failed in mid-message.
        m_slot.ReleaseWaiting(StatusReplyFailed);
        return false;
    }
    // The payload could not be held. The failure goes out under this reply's kind, and the message
    // counts as bad.
    if (read.status != StatusSuccess) {
        m_slot.Release(header.type, ReplyOutcome::Failure(read.status));
        return false;
    }
    // A reply that nobody expects is not decoded, but having been read whole it still counts as
    // good.
    if (!plan.discard && m_slot.IsExpected(header.type))
        m_slot.Release(header.type, Build(header, std::move(read.pieces)));
    return true;
}

ReplyOutcome CSessionReceiver::Build(const ChannelHeader& header, std::vector<Piece> pieces) const
{
    ReplyOutcome outcome;
    outcome.header = header;
    try {
        switch (header.type) {
        case MsgPageResult: {
            PageReply reply = DecodePageReply(header, std::move(pieces));
            outcome.status = reply.status;
            // Under other statuses p2 is not taken as a disc, and discWord stays unset.
            if (header.p1 == StatusPageOnOtherDisc)
                outcome.discWord = header.p2;
            if (reply.status == StatusSuccess) {
                outcome.page = std::make_unique<PageRecord>();
                PageRecord& page = *outcome.page;
                page.pageNumber = reply.pageNumber;
                page.noteCount = reply.noteCount;
                // The word is kept as sent, range count above selector: two ranges with selector 1
                // give 2 * 65536 + 1 = 131073.
                page.hitWord = static_cast<uint32_t>(header.p6);
                page.navigationFlags = reply.navigationFlags;
                page.data = std::move(reply.data);
                page.hitRanges = std::move(reply.hitRanges);
            }
            break;
        }
        case MsgSearchResult:
        case MsgResultPageResult: {
            SearchReply reply = DecodeSearchReply(header, std::move(pieces));
            outcome.status = reply.status;
            if (header.type == MsgResultPageResult)
                outcome.discWord = header.p2;
            if (reply.status == StatusSuccess) {
                outcome.search = std::make_unique<SearchResult>();
                SearchResult& result = *outcome.search;
                result.hitsOnPage = reply.hitsOnPage;
                result.extraWord = reply.extraWord;
                result.totalHits = reply.totalWord;
                result.block1Size = reply.block1Size;
                result.block2Size = reply.block2Size;
                result.block1 = std::move(reply.block1);
                result.block2 = std::move(reply.block2);
            }
            break;
        }
        case MsgDictionaryResult: {
            DictionaryReply reply = DecodeDictionaryReply(header, std::move(pieces));
            outcome.status = reply.status;
            // An empty entry remains a success but brings no record.
            if (reply.status == StatusSuccess && !reply.entry.empty()) {
                outcome.dictionary = std::make_unique<DictionaryEntry>();
                outcome.dictionary->data = std::move(reply.entry);
            }
            break;
        }
        default:
            // The step reply and the like: the header is the reply.
            outcome.status = header.p1;
            break;
        }
    } catch (const std::bad_alloc&) {
        // Only this request fails: the payload is already off the channel, so Handle still reports
        // a good message.
        return ReplyOutcome::Failure(StatusGeneralFailure);
    }
    return outcome;
}
