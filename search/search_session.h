// The client's one connection to the search server. Connect opens a
// channel of the settings' kind, logs on, brings the local frequency table
// to the server's version, starts the receiver thread, loads the
// character-variant table and opens the user's notes table. Then each
// request sends its message and blocks until the receiver has built the
// reply, or until the bounded wait ends; the session also forwards the
// reader's notes operations to the notes table, in UTF-16.
//
// Only one thread calls the session, and at most one request is
// outstanding. Every record a request returns belongs to the caller.
//
// Statuses are those of the protocol (protocol_codes.h), 0 success. A
// failed Connect leaves no channel, thread or event behind, so it can be
// called again. A request that gets no reply within the bound fails, and
// the channel is shut down: the server counts as lost, the receiver gives
// up and the lost-server notifier is called once.
#pragma once

#include "notes/datum_records.h"
#include "notes/datum_table.h"
#include "search/char_trans_table.h"
#include "search/connection_settings.h"
#include "search/reply_payload_reader.h"
#include "search/reply_records.h"
#include "search/reply_slot.h"
#include "search/session_receiver.h"
#include "search/vel_comm.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plat {
class Database;
}

// The message number that the main window posts itself for a lost server.
inline constexpr uint32_t kLostServerMessage = 0x8000 + 0x234;

// Session states after a failed request.
inline constexpr int kSessionReady = 0;
inline constexpr int kSessionPageMissing = 3;
inline constexpr int kSessionFailure = 7;
inline constexpr int kSessionPageOnOtherDisc = 8;

// Longest note title handed to the notes table, in UTF-16 units.
inline constexpr size_t kMaxNoteTitleUnits = 256;

using ChannelFactory = std::function<std::unique_ptr<CVelComm>(ChannelKind kind)>;

struct SessionOptions {
    static constexpr plat::Timeout kReplyWait = plat::Timeout(120000);
    static constexpr plat::Timeout kExchangeWait = plat::Timeout(30000);

    // Makes the channel object of a kind; a test gives one that reaches its
    // own server (a socket on another port, say).
    ChannelFactory channelFactory = CreateVelComm;
    // Storage for reply payloads.
    PieceAllocator allocate = HeapPieceAllocator();
    // How long a request waits for its reply.
    plat::Timeout replyWait = kReplyWait;
    // How long each step of the logon and the frequency-table download may
    // take.
    plat::Timeout exchangeWait = kExchangeWait;
};

// What Connect needs besides the settings.
struct SessionResources {
    std::filesystem::path variantTable; // the character-variant table; empty: none
    std::filesystem::path dataFolder;   // holds the frequency table; empty: no synchronisation
    plat::Database* notesDatabase = nullptr;
};

class CSearchSession {
public:
    explicit CSearchSession(SessionOptions options = {});
    virtual ~CSearchSession();
    CSearchSession(const CSearchSession&) = delete;
    CSearchSession& operator=(const CSearchSession&) = delete;

    // Connects and logs on (an earlier connection is closed first). 0, or
    // StatusGeneralFailure for a channel kind that is not one or a failed
    // step of the connection, StatusConnectFailed when the channel cannot
    // reach the server (for the pipe, also any name that is not this
    // machine's), StatusReplyFailed when the logon exchange fails, or the
    // server's own non-zero logon status (StatusAddressRefused, or another
    // for the user or password). With `local` the client address is
    // 127.0.0.1, else this machine's first address; it is written into the
    // settings. The notifier is called once, on the receiver thread, when
    // the server is lost.
    int Connect(ConnectionSettings& settings, const SessionResources& resources, bool local,
        LostServerNotifier notifier);
    // Says goodbye to the server, stops the receiver, closes the channel.
    // The session can connect again; the notes table stays open.
    void Disconnect();
    // Asks the server to end; no reply comes, and the receiver ends
    // without a notice.
    void StopServer();
    bool IsConnected() const;

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    // The disc of the last page on another disc, or the kind echo of the
    // last result page.
    int GetDiscNumber() const { return m_discWord; }

    // The page by fetch mode (kFetch..., plus kFetchTextForm for the text
    // form), with the notes of the delivered page: every kind but
    // categories, bookmarks alone for mode 0. Null on failure, with the
    // state kSessionPageMissing (4119), kSessionPageOnOtherDisc (4120; the
    // disc number is kept) or kSessionFailure.
    std::unique_ptr<PageRecord> RequestPage(int32_t pageNumber, int32_t fetchMode);
    // 1 and the page `steps` pages away in `result`, or 0; the state stays.
    int OffsetPage(int32_t pageNumber, int32_t steps, int32_t& result);
    // The entry, or null: for an empty entry, for no data (which the user
    // is told) and on failure (state kSessionFailure).
    std::unique_ptr<DictionaryEntry> GetDictionaryEntry(char16_t character);
    // Searches and result pages: null on failure, with kSessionFailure.
    std::unique_ptr<SearchResult> SearchBookName(std::u16string_view query);
    std::unique_ptr<SearchResult> SearchAuthor(std::u16string_view query);
    // `condition` empty: none is sent.
    std::unique_ptr<SearchResult> SearchFullText(int32_t kindBits, std::u16string_view query,
        std::u16string_view condition, std::span<const int32_t> items);
    std::unique_ptr<SearchResult> FetchResultPage(int32_t firstHit, int32_t count);

    // The kind of the last search sent: 4 book name, 8 author, else the
    // full-text kind bits.
    int GetSearchKind() const { return m_lastSearchKind; }
    // Hits per result page: 15 on a screen of at least 1024 x 768, else 10.
    int GetPageSize() const { return m_pageSize; }
    int GetOptionMask() const { return m_optionMask; }
    void SetOptionMask(int mask) { m_optionMask = mask; }
    // The query with the variants of its characters (variant_expansion.h).
    std::u16string ExpandVariants(std::u16string_view query) const;

    // Notes of the logged-on user, forwarded to the notes table. Titles are
    // cut to kMaxNoteTitleUnits units. Results 1 done, 0 failed unless said
    // otherwise; with no notes table open everything fails.
    // The list, or null: exists false when the category is missing.
    std::unique_ptr<DatumChildList> GetNoteChildren(int32_t parentId, bool& exists);
    // Adds only when kind is 1 (a category); any other kind does nothing
    // and gives 1.
    int AddNoteCategory(std::u16string_view title, int32_t parentId, int kind, int32_t& newId);
    int DeleteNoteCategory(int32_t id);
    // Renames only when kind is 1; 1 with exists false when the row is
    // gone.
    int RenameNoteCategory(int32_t id, std::u16string_view title, int kind, bool& exists);
    std::unique_ptr<DatumRecord> GetNote(int32_t id, bool& exists);
    int AddPageMark(int32_t pageId, int32_t position, int32_t parentId, int32_t type, int32_t& newId);
    int AddNote(std::u16string_view title, std::u16string_view content, int32_t pageId, int32_t position,
        int32_t parentId, int32_t type, int32_t& newId);
    int DeleteNote(int32_t id);
    int IsNoteInside(int32_t ancestorId, int32_t id);
    int MoveNote(int32_t id, int32_t parentId);
    int SetNotePosition(int32_t id, int32_t position);
    // 1 with exists false when the row is gone. No content: the content
    // stays.
    int UpdateNote(int32_t id, std::u16string_view title, std::optional<std::u16string_view> content, bool& exists);

private:
    int Attempt(ConnectionSettings& settings, const SessionResources& resources, bool local,
        LostServerNotifier notifier);
    // Sends the request and waits for the reply of its kind.
    std::optional<ReplyOutcome> Exchange(const WireMessage& request);
    std::unique_ptr<SearchResult> Search(int32_t kind, std::u16string_view query, std::u16string_view condition,
        std::span<const int32_t> items);
    std::unique_ptr<SearchResult> TakeSearchResult(std::optional<ReplyOutcome> outcome);

    SessionOptions m_options;
    int m_lastSearchKind = 0;
    int m_state = kSessionReady;
    std::unique_ptr<CDatumTable> m_notes;
    int m_optionMask = 0;
    int m_pageSize = 10;
    CCharTransTable m_charTable;
    std::unique_ptr<CVelComm> m_channel;
    std::unique_ptr<CReplySlot> m_slot;
    std::unique_ptr<CSessionReceiver> m_receiver;
    int m_discWord = 0;
};
