// The search session against the scripted server over every channel kind:
// the logon and its refusals, nothing left behind by a failed connection,
// every request kind and what it sends, the lost server, and the notes
// operations forwarded to the notes table.
#include "search/search_session.h"

#include "common/little_endian.h"
#include "common/tes_msg.h"
#include "notes/notes_database.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/msgbox/message_box.h"
#include "platform/text/utf_conversion.h"
#include "search/client_address.h"
#include "search/frequency_table_sync.h"
#include "search/fake_search_server_test_support.h"
#include "search/result_blocks.h"
#include "tools/fixtures/variant_table_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Bounds the polling loops and serves as the default reply wait. The loops leave as soon as their
// condition holds, so the full wait is spent only when something has gone wrong.
constexpr plat::Timeout kWait = plat::Timeout(10000);
// AnswerPage compares these two with the page asked for, not the page delivered. Asking for 665
// with kFetchNextPage therefore still delivers 666 as an ordinary page.
constexpr int32_t kMissingPage = 666;
constexpr int32_t kOtherDiscPage = 777;
constexpr int32_t kOtherDisc = 3;

// Counts the entries of the process's task directory, where Linux keeps one per thread. If the
// directory can't be opened, the iterator starts at its end and the result is 0. An error on the
// way ends the count early.
int ThreadCount()
{
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// The page data the canned server sends: a form letter ('T' text, 'I'
// image) and the page number, then filler.
std::vector<uint8_t> PageData(int32_t pageNumber, bool textForm)
{
    // Byte 0 holds the form, bytes 1 to 4 the page number with the low byte first, and the rest is
    // filler. Page 400 gives 0x90, 0x01, 0, 0. Comparing the whole vector thus proves both which
    // page and which form was answered.
    std::vector<uint8_t> data(500, 0xA5);
    data[0] = textForm ? 'T' : 'I';
    StoreLe32(data.data() + 1, static_cast<uint32_t>(pageNumber));
    return data;
}

// Pages move by 1 and hits by 10, so the delivered number tells which mode the server understood:
// from 400 the results are 401, 399, 410 and 390. The switch compares whole values, so the text
// form flag must already be out of fetchMode. Mode 0 falls to the default and delivers the page
// asked for.
int32_t DeliveredPage(const PageRequest& request)
{
    switch (request.fetchMode) {
    case kFetchNextPage:
        return request.pageNumber + 1;
    case kFetchPreviousPage:
        return request.pageNumber - 1;
    case kFetchNextHit:
        return request.pageNumber + 10;
    case kFetchPreviousHit:
        return request.pageNumber - 10;
    default:
        return request.pageNumber;
    }
}

// Builds header, pinyin, zhuyin and image packet back to back, the order the header's offsets
// describe. Both the canned answer and the test's expectation come from here, so a change to the
// layout moves both together.
std::vector<uint8_t> DictionaryEntryBytes()
{
    std::u16string pinyin = u"xue2";
    std::u16string zhuyin = u"ㄒㄩㄝˊ";
    std::vector<uint8_t> packet = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    DictionaryEntryHeader header;
    // Each reading is a byte offset with a length in UTF-16 units, hence the factor 2 in the next
    // offsets. Both readings have 4 units: pinyin starts at 76, zhuyin at 84 and the packet at 92.
    // The 76 must equal the size of the encoded header, or all three point at the wrong bytes.
    header.pinyin[0] = { 76, static_cast<int32_t>(pinyin.size()) };
    header.zhuyin[0] = { static_cast<int32_t>(76 + 2 * pinyin.size()), static_cast<int32_t>(zhuyin.size()) };
    header.packetOffset = static_cast<int32_t>(76 + 2 * (pinyin.size() + zhuyin.size()));
    header.packetBytes = static_cast<int32_t>(packet.size());
    auto head = EncodeDictionaryEntryHeader(header);
    std::vector<uint8_t> entry(head.begin(), head.end());
    // Writes each UTF-16 unit with its low byte first, pinyin before zhuyin as the offsets above
    // assume.
    for (const std::u16string* text : { &pinyin, &zhuyin })
        for (char16_t unit : *text) {
            entry.push_back(static_cast<uint8_t>(unit));
            entry.push_back(static_cast<uint8_t>(unit >> 8));
        }
    entry.insert(entry.end(), packet.begin(), packet.end());
    return entry;
}

// Picks one of three replies by the page number asked for. The two refusals carry a status and no
// page data. The ordinary reply takes its number from DeliveredPage, and its data repeats that
// number so that a test can check the two against each other.
WireMessage AnswerPage(const ChannelHeader& request)
{
    PageRequest asked = ReadPageRequest(request);
    PageReply reply;
    if (asked.pageNumber == kMissingPage) {
        reply.status = StatusPageMissing;
    } else if (asked.pageNumber == kOtherDiscPage) {
        reply.status = StatusPageOnOtherDisc;
        reply.discNumber = kOtherDisc;
    } else {
        reply.pageNumber = DeliveredPage(asked);
        reply.navigationFlags = kNavNextPage | kNavPreviousPage;
        reply.data = PageData(reply.pageNumber, asked.textForm);
        reply.hitSelector = 1;
        // Hit ranges go out for the two hit modes alone. With selector 1 and two ranges the
        // session's hit word becomes 2 * 65536 + 1 = 131073, while the other modes leave it at 1.
        if (asked.fetchMode == kFetchNextHit || asked.fetchMode == kFetchPreviousHit) {
            reply.navigationFlags |= kNavNextHit | kNavPreviousHit;
            reply.hitRanges = { { 0, 4, 2 }, { 0, 30, 3 } };
        }
    }
    return EncodePageReply(reply).value();
}

// Echoes what was sent: the query as the hit's text, the condition as its
// book name, the number of integers in the total.
WireMessage AnswerSearch(const ChannelHeader& request, const std::vector<Piece>& pieces)
{
    SearchRequest asked = DecodeSearchRequest(request, pieces).value();
    ResultBlocks blocks;
    // The layout follows the kind, and the reader must pick the same one. A full-text kind
    // combined with kSearchBookName still gets the full-text layout, which has room for the
    // condition as well as the query.
    if (UsesFullTextLayout(asked.kind)) {
        std::vector<FullTextHit> hits(1);
        hits[0] = { 1, 48, asked.query, 40, asked.condition };
        blocks = WriteFullTextHits(hits);
    } else {
        std::vector<BookAuthorHit> hits(1);
        hits[0] = { 1, 48, asked.query };
        blocks = WriteBookAuthorHits(hits);
    }
    // The total is 20 plus the number of integers received, so two integers come back as 22 and a
    // request that lost them would show 20.
    SearchReply reply = SearchReplyWith(asked.kind, 1, static_cast<int32_t>(20 + asked.items.size()),
        kResultLaterPage, std::move(blocks));
    return EncodeSearchReply(MsgSearchResult, reply).value();
}

// Answers without remembering any search: the kind is fixed at kSearchFullText1 and the one hit is
// numbered firstHit + 1. Starting at 15 gives hit 16 with both directions open, starting at 0
// gives hit 1 with no earlier page.
WireMessage AnswerResultPage(const ChannelHeader& request)
{
    ResultPageRequest asked = ReadResultPageRequest(request);
    SearchReply reply = SearchReplyWith(kSearchFullText1, 1, 25,
        asked.firstHit > 0 ? kResultEarlierPage | kResultLaterPage : kResultLaterPage,
        WriteFullTextHits(std::vector<FullTextHit> { { asked.firstHit + 1, 48, u"學", 40, u"論語" } }));
    return EncodeSearchReply(MsgResultPageResult, reply).value();
}

// Adds the steps to the page number and refuses a target below 0. The refusal still carries the
// target, for example -1 for one step back from page 0, so a caller that ignored the status would
// be caught with that value.
WireMessage AnswerStep(const ChannelHeader& request)
{
    StepRequest asked = ReadStepRequest(request);
    int32_t target = asked.pageNumber + asked.steps;
    return EncodeStepReply({ target < 0 ? StatusPageMissing : 0, target });
}

WireMessage AnswerDictionary(const ChannelHeader& request)
{
    // A request that can't be read becomes character 0, which ends in the refusal below. The three
    // outcomes are a full entry for 學, success with an empty entry for 空, and
    // StatusNoDictionaryData for anything else.
    char16_t character = ReadDictionaryRequest(request).value_or(0);
    DictionaryReply reply;
    if (character == u'學')
        reply.entry = DictionaryEntryBytes();
    else if (character != u'空')
        reply.status = StatusNoDictionaryData;
    return EncodeDictionaryReply(reply).value();
}

// A tiny collection: pages by fetch mode and form, a missing page and one
// on another disc, searches that echo what they were sent, result pages,
// steps and three dictionary characters.
std::vector<FakeAction> CannedCollection(const ChannelHeader& request, const std::vector<Piece>& pieces)
{
    std::vector<FakeAction> actions;
    switch (request.type) {
    case MsgPage:
        actions.push_back(FakeAction::Reply(AnswerPage(request)));
        break;
    case MsgSearch:
        actions.push_back(FakeAction::Reply(AnswerSearch(request, pieces)));
        break;
    case MsgResultPage:
        actions.push_back(FakeAction::Reply(AnswerResultPage(request)));
        break;
    case MsgStep:
        actions.push_back(FakeAction::Reply(AnswerStep(request)));
        break;
    case MsgDictionary:
        actions.push_back(FakeAction::Reply(AnswerDictionary(request)));
        break;
    // Other request types get an empty list, so this script adds no reply of its own for them.
    default:
        break;
    }
    return actions;
}

// Prepares the notes database, the data folder and the variant table in a temporary folder, and
// gives tests a fake server with a session that talks to it. SetUp starts no server: a test calls
// StartServer with the kind it needs, then Connect. The counters and waits let a test check what a
// connection leaves behind.
class SessionFixture : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        m_database = OpenNotesDatabase(m_install.Path());
        ASSERT_TRUE(m_database);
        // A plain pointer without ownership: m_database must stay open for as long as a session
        // may use these resources.
        m_resources.notesDatabase = m_database.get();
        m_resources.dataFolder = m_install.Path() / "data";
        std::filesystem::create_directories(m_resources.dataFolder);
        m_resources.variantTable = m_install.Path() / "HzTrans.txt";
        // The last value of each row behaves as a bit tested against the session's option mask.
        // Mask 127 lets all three rows through, mask 2 leaves only y, and mask 0 none.
        ASSERT_TRUE(WriteVariantTable(m_resources.variantTable, { { u'c', u'x', 1 }, { u'c', u'y', 2 }, { u'd', u'z', 64 } }));
        // Dictionary failures are checked by counting recorded boxes, so each test has to start
        // from an empty record.
        plat::ClearRecordedMessageBoxes();
    }

    void TearDown() override
    {
        // The session goes first, because it works with the server's channel factory and the notes
        // database. Both must outlive it.
        m_session.reset();
        m_server.reset();
        m_database.reset();
        KernelTest::TearDown();
    }

    // Replaces the server and the session. A script without an answer function gets
    // CannedCollection. The kind is kept for Settings, and m_replyWait is read here, so a test
    // that wants another wait must set it before this call.
    void StartServer(ChannelKind kind, FakeServerScript script = {})
    {
        if (!script.answer)
            script.answer = CannedCollection;
        m_kind = kind;
        m_server = std::make_unique<FakeSearchServer>(kind, std::move(script));
        ASSERT_TRUE(m_server->Start());
        SessionOptions options;
        options.channelFactory = m_server->Factory();
        options.replyWait = m_replyWait;
        m_session = std::make_unique<CSearchSession>(std::move(options));
    }

    // Builds settings that match the kind last stored in m_kind. The default password is one the
    // fake server accepts, so a test of refusals passes its own.
    ConnectionSettings Settings(std::u16string password = u"secret") const
    {
        ConnectionSettings settings;
        settings.serverName = m_kind == ChannelKind::Socket ? "127.0.0.1" : "localhost";
        settings.userName = u"reader";
        settings.password = std::move(password);
        settings.channelKind = m_kind;
        return settings;
    }

    // Takes the settings by value, so the client address that the session writes into them doesn't
    // reach the caller. Tests that check that address call the session directly. The flag true
    // makes the session report the loopback address.
    int Connect(ConnectionSettings settings)
    {
        return m_session->Connect(settings, m_resources, true, [this] { ++m_notices; });
    }
    int Connect() { return Connect(Settings()); }

    // Waits for at least the given number of notices but succeeds only on exactly that number, so
    // a surplus seen by then is a failure too.
    bool AwaitNotices(int count)
    {
        plat::Deadline deadline(kWait);
        while (m_notices < count && !deadline.HasPassed())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_notices == count;
    }

    // Waits until descriptors and threads are back where they were, the
    // server having finished with `clients` connections.
    ::testing::AssertionResult BackTo(int descriptors, int threads, int clients)
    {
        // The fake server runs in this same process, so its connection's descriptors and threads
        // are in the counts as well. They must be gone before a difference can be put down to the
        // session.
        if (!m_server->AwaitFinishedClients(clients))
            return ::testing::AssertionFailure() << "the server still serves a client";
        plat::Deadline deadline(kWait);
        // Both counts must match in the same pass. They are polled because threads and descriptors
        // may disappear a little after the server reports the client finished.
        while ((OpenDescriptorCount() != descriptors || ThreadCount() != threads) && !deadline.HasPassed())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (OpenDescriptorCount() != descriptors || ThreadCount() != threads)
            return ::testing::AssertionFailure() << OpenDescriptorCount() - descriptors << " descriptors and "
                                                 << ThreadCount() - threads << " threads left";
        return ::testing::AssertionSuccess();
    }

    // Declared first and so destroyed last, after the database and session that use files inside
    // it.
    TempDir m_install;
    std::unique_ptr<plat::Database> m_database;
    SessionResources m_resources;
    // Set by StartServer. Tests that run without the fake server assign it themselves before
    // calling Settings.
    ChannelKind m_kind = ChannelKind::Socket;
    plat::Timeout m_replyWait = kWait;
    std::unique_ptr<FakeSearchServer> m_server;
    std::unique_ptr<CSearchSession> m_session;
    // Atomic because the notice callback may run on another thread while the test reads the count.
    std::atomic<int> m_notices { 0 };
};

// Runs its tests once per channel kind. The canned server is already running when a test begins,
// but the session isn't connected yet, so a test can still change the server's behaviour before
// the logon.
class SessionTest : public SessionFixture, public ::testing::WithParamInterface<ChannelKind> {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        StartServer(GetParam());
    }
};

TEST_P(SessionTest, LogsOnWithItsIdentityAndSaysGoodbyeWhenItDisconnects)
{
    ConnectionSettings settings = Settings();
    // Called on the session itself, not through the fixture's helper, because the next checks read
    // the address that Connect stored in the settings.
    ASSERT_EQ(m_session->Connect(settings, m_resources, true, [this] { ++m_notices; }), StatusSuccess);
    EXPECT_TRUE(m_session->IsConnected());
    EXPECT_EQ(settings.clientAddress, u"127.0.0.1");
    ASSERT_EQ(m_server->Identities().size(), 1u);
    EXPECT_EQ(m_server->Identities()[0], (LogonIdentity { u"reader", u"127.0.0.1" }));
    EXPECT_EQ(m_session->GetState(), kSessionReady);

    m_session->Disconnect();
    EXPECT_FALSE(m_session->IsConnected());
    // The server must have finished with the client before its last request is read, or the
    // goodbye might not be recorded yet.
    ASSERT_TRUE(m_server->AwaitFinishedClients(1));
    EXPECT_EQ(m_server->Requests().back().type, MsgClose);
    // Disconnecting twice must be harmless: the second call finds no connection and must not raise
    // a notice.
    m_session->Disconnect();
    EXPECT_EQ(m_notices, 0) << "a goodbye is no lost server";

    ASSERT_EQ(Connect(), StatusSuccess) << "the session connects again";
    EXPECT_TRUE(m_session->RequestPage(48, kFetchThisPage));
}

TEST_P(SessionTest, WithoutTheLocalFlagTheMachinesOwnAddressIsSent)
{
    std::optional<std::string> address = MachineIpv4Address();
    // Without an address to compare with there is no expected value, so the test is skipped.
    if (!address)
        GTEST_SKIP() << "this machine's name has no IPv4 address";
    ConnectionSettings settings = Settings();
    ASSERT_EQ(m_session->Connect(settings, m_resources, false, {}), StatusSuccess);
    EXPECT_EQ(settings.clientAddress, plat::Utf8ToUtf16(*address));
    EXPECT_EQ(m_server->Identities().at(0).clientAddress, settings.clientAddress);
}

TEST_P(SessionTest, RefusedLogonsReturnTheirOwnStatusLeaveNothingBehindAndTheNextLogonWorks)
{
    struct Case {
        const char* name;
        int32_t serverStatus;
        std::u16string password;
        int expected;
    };
    // The first case is refused by the server's status although the password is right. The other
    // two leave the status at 0, so the password alone causes the refusal, and the last shows that
    // letter case counts.
    const Case cases[] = {
        { "address refused", StatusAddressRefused, u"secret", StatusAddressRefused },
        { "bad password", 0, u"wrong", StatusLogonRefused },
        { "password of another case", 0, u"Secret", StatusLogonRefused },
    };
    int clients = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server->SetLogonStatus(c.serverStatus);
        // The baseline may be taken only after earlier clients are finished, otherwise their
        // descriptors and threads would be counted in it and their later release would look like a
        // difference.
        ASSERT_TRUE(m_server->AwaitFinishedClients(clients));
        int descriptors = OpenDescriptorCount();
        int threads = ThreadCount();
        EXPECT_EQ(Connect(Settings(c.password)), c.expected);
        EXPECT_FALSE(m_session->IsConnected());
        // A refused logon is a client to the server too, so each case uses two: the count is 1
        // after the first refusal and 2 after the good logon that follows, then 3 and 4, then 5
        // and 6.
        EXPECT_TRUE(BackTo(descriptors, threads, ++clients));

        // The server keeps the status it was given, so the refusal has to be lifted before the
        // good logon.
        m_server->SetLogonStatus(0);
        ASSERT_EQ(Connect(), StatusSuccess);
        EXPECT_TRUE(m_session->RequestPage(48, kFetchThisPage));
        m_session->Disconnect();
        ++clients;
    }
    EXPECT_EQ(m_notices, 0);
}

TEST_P(SessionTest, PagesComeByEveryFetchModeInEitherForm)
{
    ASSERT_EQ(Connect(), StatusSuccess);
    struct Case {
        int32_t mode;
        int32_t delivered;
        uint32_t hitWord;
    };
    // The low half of the hit word is the selector 1 and the high half the number of hit ranges.
    // 131073 is 2 * 65536 + 1, which means two ranges, and 1 means none.
    const Case cases[] = {
        { kFetchThisPage, 400, 1 },
        { kFetchNextPage, 401, 1 },
        { kFetchPreviousPage, 399, 1 },
        { kFetchNextHit, 410, 131073 },
        { kFetchPreviousHit, 390, 131073 },
    };
    for (const Case& c : cases)
        for (bool textForm : { false, true }) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (textForm ? " text" : " image"));
            int32_t mode = c.mode | (textForm ? kFetchTextForm : 0);
            std::unique_ptr<PageRecord> page = m_session->RequestPage(400, mode);
            ASSERT_TRUE(page);
            // The mode travels as one word with the text form flag still in it. Separating the two
            // is left to the server's side.
            EXPECT_EQ(m_server->Requests().back(), (ChannelHeader { MsgPage, 400, mode }));
            EXPECT_EQ(page->pageNumber, c.delivered);
            EXPECT_EQ(page->data, PageData(c.delivered, textForm));
            EXPECT_EQ(page->hitWord, c.hitWord);
            EXPECT_EQ(page->hitRanges.size(), c.hitWord >> 16);
            // No notes were added to this test's database, so the page must arrive with an empty
            // list.
            EXPECT_EQ(page->noteCount, 0);
            EXPECT_TRUE(page->noteItems.empty());
        }
}

TEST_P(SessionTest, AMissingPageAndAPageOnAnotherDiscSetTheirStates)
{
    ASSERT_EQ(Connect(), StatusSuccess);
    EXPECT_FALSE(m_session->RequestPage(kMissingPage, kFetchThisPage));
    EXPECT_EQ(m_session->GetState(), kSessionPageMissing);
    EXPECT_FALSE(m_session->RequestPage(kOtherDiscPage, kFetchThisPage));
    EXPECT_EQ(m_session->GetState(), kSessionPageOnOtherDisc);
    EXPECT_EQ(m_session->GetDiscNumber(), kOtherDisc);
    // The state is put back by hand, so the last check shows that a page which arrives leaves it
    // ready.
    m_session->SetState(kSessionReady);
    EXPECT_TRUE(m_session->RequestPage(48, kFetchThisPage));
    EXPECT_EQ(m_session->GetState(), kSessionReady);
}

// Checks the request header word by word and then the echoed texts. A text's length word is one
// more than its UTF-16 units, or 0 when the text is empty. In the full-text search the condition's
// length comes before the query's, then follow the option mask, the number of integers and the
// page size.
TEST_P(SessionTest, SearchesSendTheirKindTextsOptionMaskAndPageSize)
{
    ASSERT_EQ(Connect(), StatusSuccess);
    m_session->SetOptionMask(127);
    for (int32_t kind : { kSearchBookName, kSearchAuthor }) {
        SCOPED_TRACE(kind);
        std::unique_ptr<SearchResult> result = kind == kSearchBookName ? m_session->SearchBookName(u"論語")
                                                                       : m_session->SearchAuthor(u"朱熹");
        ASSERT_TRUE(result);
        ChannelHeader sent = m_server->Requests().back();
        // Both texts have two characters, so the third word is 3. There is neither a second text
        // nor an integer list, hence the two zeros.
        EXPECT_EQ(sent, (ChannelHeader { MsgSearch, kind, 3, 0, 127, 0, m_session->GetPageSize() }));
        EXPECT_EQ(m_session->GetSearchKind(), kind);
        auto hits = ReadBookAuthorHits(result->hitsOnPage, result->block1, result->block2);
        ASSERT_TRUE(hits);
        EXPECT_EQ((*hits)[0].text, kind == kSearchBookName ? u"論語" : u"朱熹");
    }

    const int32_t items[] = { 1, 6 };
    // A combined kind must be sent and remembered whole, without dropping the book name bit.
    int32_t kind = kSearchFullText1 | kSearchBookName;
    std::unique_ptr<SearchResult> full = m_session->SearchFullText(kind, u"學而", u"論語", items);
    ASSERT_TRUE(full);
    EXPECT_EQ(m_server->Requests().back(), (ChannelHeader { MsgSearch, kind, 3, 3, 127, 2, m_session->GetPageSize() }));
    EXPECT_EQ(m_session->GetSearchKind(), kind);
    // The canned total of 20 plus the two integers sent.
    EXPECT_EQ(full->totalHits, 22);
    EXPECT_EQ(full->extraWord, static_cast<int32_t>(kResultLaterPage));
    auto hits = ReadFullTextHits(full->hitsOnPage, full->block1, full->block2);
    ASSERT_TRUE(hits);
    // Query and condition both have length 3 in the header, so only the echoed texts show that
    // they weren't exchanged.
    EXPECT_EQ((*hits)[0].matchedText, u"學而");
    EXPECT_EQ((*hits)[0].bookName, u"論語");

    // With no condition and no integers only the query goes.
    ASSERT_TRUE(m_session->SearchFullText(kSearchFullText2, u"學", u"", {}));
    EXPECT_EQ(m_server->Requests().back(), (ChannelHeader { MsgSearch, kSearchFullText2, 0, 2, 127, 0, m_session->GetPageSize() }));
}

TEST_P(SessionTest, ResultPagesTurnForwardAndBack)
{
    ASSERT_EQ(Connect(), StatusSuccess);
    ASSERT_TRUE(m_session->SearchFullText(kSearchFullText1, u"學", u"", {}));
    struct Case {
        int32_t firstHit;
        int32_t runningNumber;
        int32_t navigation;
    };
    const Case cases[] = {
        { 15, 16, kResultEarlierPage | kResultLaterPage },
        { 0, 1, kResultLaterPage },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstHit);
        std::unique_ptr<SearchResult> page = m_session->FetchResultPage(c.firstHit, 15);
        ASSERT_TRUE(page);
        EXPECT_EQ(m_server->Requests().back(), (ChannelHeader { MsgResultPage, c.firstHit, 15 }));
        EXPECT_EQ(page->extraWord, c.navigation);
        // After a search reply the session keeps the echoed kind in the same value that holds the
        // disc number after a page on another disc. A caller must know which reply came last to
        // read it correctly.
        EXPECT_EQ(m_session->GetDiscNumber(), kSearchFullText1) << "the kind echo";
        auto hits = ReadFullTextHits(page->hitsOnPage, page->block1, page->block2);
        ASSERT_TRUE(hits);
        EXPECT_EQ((*hits)[0].runningNumber, c.runningNumber);
    }
}

TEST_P(SessionTest, StepsAndDictionaryEntries)
{
    ASSERT_EQ(Connect(), StatusSuccess);
    int32_t result = 0;
    EXPECT_EQ(m_session->OffsetPage(100, -2, result), 1);
    EXPECT_EQ(result, 98);
    EXPECT_EQ(m_server->Requests().back(), (ChannelHeader { MsgStep, 1, 100, -2 }));
    // A state other than ready is set first, so a failed step that reset or replaced it would be
    // noticed.
    m_session->SetState(kSessionPageMissing);
    EXPECT_EQ(m_session->OffsetPage(0, -1, result), 0);
    // The refused reply carried the target -1, and the output must keep the 98 of the step before.
    EXPECT_EQ(result, 98);
    EXPECT_EQ(m_session->GetState(), kSessionPageMissing) << "a failed step leaves the state";
    m_session->SetState(kSessionReady);

    std::unique_ptr<DictionaryEntry> entry = m_session->GetDictionaryEntry(u'學');
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->data, DictionaryEntryBytes());
    std::optional<DictionaryEntryHeader> header = entry->Header();
    ASSERT_TRUE(header);
    EXPECT_EQ(entry->Reading(header->pinyin[0]), u"xue2");
    EXPECT_EQ(entry->Reading(header->zhuyin[0]), u"ㄒㄩㄝˊ");
    // DictionaryEntryBytes fills just the first slot of each reading, so the second one must read
    // as empty text.
    EXPECT_EQ(entry->Reading(header->pinyin[1]), u"");
    ASSERT_TRUE(entry->ImagePacket(*header));
    EXPECT_EQ(entry->ImagePacket(*header)->size(), 9u);

    EXPECT_FALSE(m_session->GetDictionaryEntry(u'空'));
    EXPECT_EQ(m_session->GetState(), kSessionReady) << "an empty entry is no failure";
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
    // Unlike the empty entry above, a refusal by the server is told to the user, in exactly one
    // message box.
    EXPECT_FALSE(m_session->GetDictionaryEntry(u'無'));
    std::vector<plat::MessageBoxCall> boxes = plat::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"沒有字典數據");
    EXPECT_EQ(boxes[0].flags, kTesMsgNotice);
}

// What one scripted answer to a page request does to the session.
struct LostServerCase {
    const char* name;
    std::function<std::vector<FakeAction>(const ChannelHeader&)> answer;
    // True when the page must arrive with the session still connected and no notice raised. False
    // when the request must fail and raise one notice.
    bool pageArrives;
};

// Gives each item its own seed, counting up from the one passed: Garbage(4, 10) uses 10 to 13.
std::vector<FakeAction> Garbage(int count, int seed)
{
    std::vector<FakeAction> actions;
    for (int i = 0; i < count; ++i)
        actions.push_back(FakeAction::Garbage(seed + i));
    return actions;
}

// Joins two lists in sending order. Both are taken by value and the second is moved onto the end
// of the first.
std::vector<FakeAction> Then(std::vector<FakeAction> first, std::vector<FakeAction> second)
{
    first.insert(first.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
    return first;
}

// The canned answer for a page doesn't look at the pieces, so an empty list will do.
std::vector<FakeAction> RealPage(const ChannelHeader& request)
{
    return CannedCollection(request, {});
}

TEST_P(SessionTest, BadRepliesLoseTheServerOnlyFiveInARow)
{
    // Shortens the stall case, which ends only when the reply wait runs out. It takes effect
    // because the loop calls StartServer again for each case.
    m_replyWait = plat::Timeout(1500);
    // Five bad headers in a row lose the server, and a good message starts the count anew. The
    // second case has eight bad ones in all, but the MsgNop between them keeps each run at four.
    // The cases with extra messages need their payloads read to the end, or the next header would
    // be taken from the wrong place.
    const LostServerCase cases[] = {
        { "five garbage headers", [](const ChannelHeader&) { return Garbage(5, 1); }, false },
        { "four bad, a good one, four bad, the reply",
            [](const ChannelHeader& request) {
                std::vector<FakeAction> actions = Garbage(4, 10);
                actions.push_back(FakeAction::Reply(WireMessage { ChannelHeader { MsgNop }, {} }));
                return Then(Then(std::move(actions), Garbage(4, 20)), RealPage(request));
            },
            true },
        { "a 70000-byte test message before the reply",
            [](const ChannelHeader& request) {
                return Then({ FakeAction::Reply(EncodeTestMessage(70000)) }, RealPage(request));
            },
            true },
        { "replies nobody asked for before the reply",
            [](const ChannelHeader& request) {
                std::vector<FakeAction> actions;
                actions.push_back(FakeAction::Reply(EncodeDictionaryReply({ 0, std::vector<uint8_t>(40000, 1) })));
                actions.push_back(FakeAction::Reply(EncodeValueBlocksReply({ 0, 1, { 1, 2 }, { 3 } })));
                actions.push_back(FakeAction::Reply(EncodeStepReply({ 0, 9 })));
                return Then(std::move(actions), RealPage(request));
            },
            true },
        { "a drop in mid-payload",
            [](const ChannelHeader&) {
                PageReply page;
                page.data.assign(70000, 7);
                return std::vector<FakeAction> { FakeAction::Drop(EncodePageReply(page).value()) };
            },
            false },
        { "a stall", [](const ChannelHeader&) { return std::vector<FakeAction> { FakeAction::Stall() }; }, false },
    };
    for (const LostServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old session goes before its server, and the notices are cleared after both, so
        // nothing from the case before can be counted in this one.
        m_session.reset();
        m_server.reset();
        m_notices = 0;
        FakeServerScript script;
        // The copy is captured by value because the last server lives until TearDown, when the
        // table of cases is already gone.
        auto answer = c.answer;
        script.answer = [answer](const ChannelHeader& request, const std::vector<Piece>&) { return answer(request); };
        StartServer(GetParam(), std::move(script));
        ASSERT_EQ(Connect(), StatusSuccess);
        std::unique_ptr<PageRecord> page = m_session->RequestPage(48, kFetchThisPage);
        if (c.pageArrives) {
            ASSERT_TRUE(page);
            EXPECT_EQ(page->pageNumber, 48);
            EXPECT_TRUE(m_session->IsConnected());
            EXPECT_EQ(m_notices, 0);
        } else {
            EXPECT_FALSE(page) << "the waiting request is released with a failure";
            EXPECT_EQ(m_session->GetState(), kSessionFailure);
            // The notice may come slightly after the waiting request is released, so it is awaited
            // and not read at once.
            EXPECT_TRUE(AwaitNotices(1)) << "the lost server is told once";
            EXPECT_FALSE(m_session->RequestPage(48, kFetchThisPage)) << "a lost server answers nothing more";
            EXPECT_EQ(m_notices, 1);
        }
    }
}

// The echoed kind 0x40 isn't the one asked for, but the session knows what it is waiting for and
// must still take the blocks. The page requested afterwards proves that the whole reply was
// consumed: leftover bytes would be read as its header.
TEST_P(SessionTest, ASearchReplyWithAnUnknownKindEchoStillCompletesTheSearch)
{
    m_server->SetAnswer([](const ChannelHeader& request, const std::vector<Piece>& pieces) {
        if (request.type != MsgSearch)
            return CannedCollection(request, pieces);
        SearchReply reply
            = SearchReplyWith(0x40, 1, 1, 0, WriteFullTextHits(std::vector<FullTextHit> { { 1, 48, u"學", 40, u"論語" } }));
        return std::vector<FakeAction> { FakeAction::Reply(EncodeSearchReply(MsgSearchResult, reply)) };
    });
    ASSERT_EQ(Connect(), StatusSuccess);
    std::unique_ptr<SearchResult> result = m_session->SearchFullText(kSearchFullText1, u"學", u"", {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->hitsOnPage, 1);
    std::unique_ptr<PageRecord> page = m_session->RequestPage(48, kFetchThisPage);
    ASSERT_TRUE(page) << "the blocks were read, the stream is in step";
    EXPECT_EQ(page->data, PageData(48, false));
}

TEST_P(SessionTest, StoppingTheServerIsNoLostServer)
{
    ASSERT_EQ(Connect(), StatusSuccess);
    // The connection ends here because the session asked for it, so its end must not be reported
    // as a lost server. The request is checked before Disconnect, while it is still the last one
    // recorded.
    m_session->StopServer();
    ASSERT_TRUE(m_server->AwaitFinishedClients(1));
    EXPECT_EQ(m_server->Requests().back().type, MsgStopServer);
    m_session->Disconnect();
    EXPECT_EQ(m_notices, 0);
}

// The kind's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(AllKinds, SessionTest,
    ::testing::Values(ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket),
    [](const ::testing::TestParamInfo<ChannelKind>& info) { return std::string(ChannelKindName(info.param)); });

TEST_F(SessionFixture, ConnectingToAnAbsentServerFailsAtOnceAndLeavesNothingBehind)
{
    for (ChannelKind kind : { ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket }) {
        SCOPED_TRACE(ChannelKindName(kind));
        // Nothing listens on this port, so the socket kind is turned away too. The channels are
        // made directly, as there is no fake server whose factory could be used.
        int port = UnusedTcpPort();
        SessionOptions options;
        options.channelFactory = [port](ChannelKind k) { return MakeChannel(k, port); };
        CSearchSession session(std::move(options));
        m_kind = kind;
        ConnectionSettings settings = Settings();
        int descriptors = OpenDescriptorCount();
        int threads = ThreadCount();
        EXPECT_EQ(session.Connect(settings, m_resources, true, {}), StatusConnectFailed);
        EXPECT_FALSE(session.IsConnected());
        // Compared at once and not polled as in BackTo: with no server in the process, all that
        // Connect opened must be released by the time it returns.
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        EXPECT_EQ(ThreadCount(), threads);
    }
}

TEST_F(SessionFixture, AServerThatNeverAnswersTheLogonEndsTheConnectionWithinTheBound)
{
    for (ChannelKind kind : { ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket }) {
        SCOPED_TRACE(ChannelKindName(kind));
        std::unique_ptr<CVelComm> listening = MakeListeningServer(kind);
        ASSERT_TRUE(listening);
        // Takes the connection and the logon request, then says nothing.
        std::thread silent([&] {
            // The thread takes the logon and keeps reading until the connection ends. If it
            // returned after the first header it would close its end, and the logon would fail
            // from the drop and not from the time limit under test.
            std::unique_ptr<CVelComm> client = listening->Accept(kWait);
            ChannelHeader header;
            if (client && ReceiveHeader(*client, header))
                while (ReceiveHeader(*client, header)) {
                }
        });
        SessionOptions options;
        options.channelFactory = [port = PortOf(*listening)](ChannelKind k) { return MakeChannel(k, port); };
        // Bounds the wait for the logon's answer, apart from the reply wait used for later
        // requests.
        options.exchangeWait = plat::Timeout(300);
        CSearchSession session(std::move(options));
        m_kind = kind;
        ConnectionSettings settings = Settings();
        EXPECT_EQ(session.Connect(settings, m_resources, true, [this] { ++m_notices; }), StatusReplyFailed);
        EXPECT_FALSE(session.IsConnected());
        listening->Shutdown();
        // The thread uses the listening server by reference, so it must end before that server
        // leaves scope.
        silent.join();
    }
    EXPECT_EQ(m_notices, 0);
}

TEST_F(SessionFixture, ThePipeReachesOnlyThisMachine)
{
    StartServer(ChannelKind::NamedPipe);
    // Another host, two names that try to step out of the pipe's place through path parts, and an
    // empty name. All must fail before the server sees a logon, and the good connection at the end
    // shows that the server was reachable all along.
    for (const char* name : { "otherhost.example", "..\\pipe\\x", "host/../../x", "" }) {
        SCOPED_TRACE(name);
        ConnectionSettings settings = Settings();
        settings.serverName = name;
        EXPECT_EQ(Connect(settings), StatusConnectFailed);
    }
    EXPECT_TRUE(m_server->Identities().empty()) << "no connection reached the server";
    EXPECT_EQ(Connect(), StatusSuccess);
}

TEST_F(SessionFixture, AChannelKindThatIsNoneFailsTheConnection)
{
    StartServer(ChannelKind::Socket);
    ConnectionSettings settings = Settings();
    // 9 is none of the three kinds the other tests use. The result differs from
    // StatusConnectFailed, which stands for a server that can't be reached.
    settings.channelKind = static_cast<ChannelKind>(9);
    EXPECT_EQ(Connect(settings), StatusGeneralFailure);
}

TEST_F(SessionFixture, VariantsAreWrittenAfterTheCharactersThatHaveThem)
{
    StartServer(ChannelKind::Socket);
    ASSERT_EQ(Connect(), StatusSuccess);
    EXPECT_EQ(m_session->ExpandVariants(u"ac"), u"ac") << "option mask 0";
    m_session->SetOptionMask(127);
    // The character a has no row in the table and stays bare, while c gets its variants in
    // brackets, in table order.
    EXPECT_EQ(m_session->ExpandVariants(u"ac"), u"ac(x,y)");
    EXPECT_EQ(m_session->ExpandVariants(u"cad"), u"c(x,y)ad(z)");
    m_session->SetOptionMask(2);
    // Mask 2 matches the row of y and not that of x, whose value is 1.
    EXPECT_EQ(m_session->ExpandVariants(u"ac"), u"ac(y)");
}

TEST_F(SessionFixture, AMissingVariantTableFailsTheConnectionWithNothingLeft)
{
    StartServer(ChannelKind::Socket);
    // Connect is what reads the resources, so the path can still be changed after the server and
    // session exist.
    m_resources.variantTable = m_install.Path() / "missing.txt";
    EXPECT_EQ(Connect(), StatusGeneralFailure);
    EXPECT_FALSE(m_session->IsConnected());
    ASSERT_TRUE(m_server->AwaitFinishedClients(1));
    // The connection was already open when the table failed to load, so the session must say
    // goodbye and not just drop it.
    EXPECT_EQ(m_server->Requests().back().type, MsgClose);
}

// The first server offers version 5 and breaks off while sending the table, the second sends it
// whole. Both work with the same data folder, so the second run starts from what the failure left
// there.
TEST_F(SessionFixture, AFrequencyTableThatBreaksOffFailsTheConnectionAndTheNextOneDownloadsAgain)
{
    FakeServerScript script;
    script.freqVersion = 5;
    script.freqTable = std::vector<uint8_t>(1000, 0x33);
    script.dropInTable = true;
    StartServer(ChannelKind::Socket, script);
    EXPECT_EQ(Connect(), StatusGeneralFailure);
    EXPECT_FALSE(m_session->IsConnected());
    // The version must not move to 5 before the table has arrived, or the next connection would
    // take the broken download for a current one.
    EXPECT_EQ(ReadLocalFrequencyVersion(m_resources.dataFolder), 1);

    // StartServer took a copy of the script, so changing it here affects only the server started
    // below.
    script.dropInTable = false;
    m_session.reset();
    m_server.reset();
    StartServer(ChannelKind::Socket, script);
    ASSERT_EQ(Connect(), StatusSuccess);
    EXPECT_EQ(ReadLocalFrequencyVersion(m_resources.dataFolder), 5);
}

// Starts each test already connected. One channel kind is enough, because the note operations work
// on the notes database and the server only supplies the pages.
class SessionNotesTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        StartServer(ChannelKind::Socket);
        ASSERT_EQ(Connect(), StatusSuccess);
    }

    // Returns a marker for a missing note or a note without a title, so a comparison fails with a
    // readable text where reading the pointer would crash.
    std::u16string TitleOf(int32_t id)
    {
        bool exists = false;
        std::unique_ptr<DatumRecord> note = m_session->GetNote(id, exists);
        return note && note->title ? *note->title : u"<none>";
    }
};

TEST_F(SessionNotesTest, CategoriesAreAddedRenamedMovedAndDeletedOnlyForTheirKind)
{
    int32_t first = 0;
    int32_t second = 0;
    ASSERT_EQ(m_session->AddNoteCategory(u"經部", 1, 1, first), 1);
    ASSERT_EQ(m_session->AddNoteCategory(u"論語", first, 1, second), 1);
    // The call returns 1 even when the kind makes it do nothing, so the return value can't show
    // it. The odd starting value proves that no id was written.
    int32_t untouched = -5;
    EXPECT_EQ(m_session->AddNoteCategory(u"x", 1, 2, untouched), 1) << "another kind does nothing";
    EXPECT_EQ(untouched, -5);

    bool exists = false;
    std::unique_ptr<DatumChildList> children = m_session->GetNoteChildren(first, exists);
    ASSERT_TRUE(children);
    EXPECT_TRUE(exists);
    ASSERT_EQ(children->count(), 1);
    EXPECT_EQ(ReadDatumChild(*children, 0)->title, u"論語");
    EXPECT_FALSE(m_session->GetNoteChildren(9999, exists));
    EXPECT_FALSE(exists);

    EXPECT_EQ(m_session->RenameNoteCategory(second, u"孟子", 1, exists), 1);
    EXPECT_TRUE(exists);
    EXPECT_EQ(TitleOf(second), u"孟子");
    EXPECT_EQ(m_session->RenameNoteCategory(second, u"x", 2, exists), 1);
    EXPECT_EQ(TitleOf(second), u"孟子") << "another kind is not renamed";
    // Renaming an absent category still returns 1, and the flag alone tells that nothing was
    // found. MoveNote reports an absent note through its return value, which is 0.
    EXPECT_EQ(m_session->RenameNoteCategory(9999, u"x", 1, exists), 1);
    EXPECT_FALSE(exists);

    // The container comes first and the note looked for second. Moving the inner category to
    // parent 1 changes the answer to 0.
    EXPECT_EQ(m_session->IsNoteInside(first, second), 1);
    EXPECT_EQ(m_session->MoveNote(second, 1), 1);
    EXPECT_EQ(m_session->IsNoteInside(first, second), 0);
    EXPECT_EQ(m_session->MoveNote(first, first), 0) << "a cycle is refused";
    EXPECT_EQ(m_session->MoveNote(9999, 1), 0);
    EXPECT_EQ(m_session->DeleteNoteCategory(first), 1);
    EXPECT_FALSE(m_session->GetNote(first, exists));
    EXPECT_FALSE(exists);
}

// The limit counts UTF-16 units, so a character outside the basic plane takes two. If the cut
// would fall between the halves of such a pair, the whole pair goes and 255 units remain.
TEST_F(SessionNotesTest, TitlesAreCutTo256UnitsWithoutSplittingAPair)
{
    struct Case {
        const char* name;
        std::u16string title;
        std::u16string stored;
    };
    std::u16string units256(256, u'字');
    // 255 units, a pair at units 256 and 257, and one more character. A plain cut at 256 would
    // keep half the pair, so the stored title must end at 255.
    std::u16string pairAcross = std::u16string(255, u'字') + u"\U00020000" + u"尾";
    const Case cases[] = {
        { "short", u"短題", u"短題" },
        { "exactly 256", units256, units256 },
        { "300 units", std::u16string(300, u'字'), units256 },
        { "a pair across the cut", pairAcross, std::u16string(255, u'字') },
        { "a pair ending at the cut", std::u16string(254, u'字') + u"\U00020000" + u"尾",
            std::u16string(254, u'字') + u"\U00020000" },
    };
    // Each title goes through all four ways of storing one: adding a category, adding a note,
    // updating a note and renaming a category. The limit must hold in each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t category = 0;
        ASSERT_EQ(m_session->AddNoteCategory(c.title, 1, 1, category), 1);
        EXPECT_EQ(TitleOf(category), c.stored);
        int32_t note = 0;
        ASSERT_EQ(m_session->AddNote(c.title, u"內容", 48, 70000, 1, 2, note), 1);
        EXPECT_EQ(TitleOf(note), c.stored);
        bool exists = false;
        ASSERT_EQ(m_session->UpdateNote(note, c.title, std::u16string_view(u"新"), exists), 1);
        EXPECT_EQ(TitleOf(note), c.stored);
        ASSERT_EQ(m_session->RenameNoteCategory(category, c.title, 1, exists), 1);
        EXPECT_EQ(TitleOf(category), c.stored);
    }
}

TEST_F(SessionNotesTest, NotesOfAPageArriveWithItAndUpdatesReachTheTable)
{
    int32_t bookmark = 0;
    int32_t correction = 0;
    int32_t elsewhere = 0;
    // Two entries of different kinds, 2 and 4, belong to page 48, and one of kind 2 to page 52.
    // Page 48 must bring its own two, in the order they were added, and not the third.
    ASSERT_EQ(m_session->AddNote(u"書籤", u"學而時習之", 48, 65536 * 10 + 20, 1, 2, bookmark), 1);
    ASSERT_EQ(m_session->AddPageMark(48, 0x0501, 1, 4, correction), 1);
    ASSERT_EQ(m_session->AddPageMark(52, 7, 1, 2, elsewhere), 1);

    std::unique_ptr<PageRecord> page = m_session->RequestPage(48, kFetchThisPage);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->noteCount, 2);
    ASSERT_EQ(page->noteItems.size(), 2u);
    EXPECT_EQ(page->noteItems[0].DatumID, bookmark);
    EXPECT_EQ(page->noteItems[1].DatumID, correction);
    EXPECT_EQ(page->noteItems[1].Position, 0x0501);

    // The notes belong to the page delivered, not the one asked for.
    page = m_session->RequestPage(51, kFetchNextPage);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->noteCount, 1);
    EXPECT_EQ(page->noteItems[0].DatumID, elsewhere);

    // The server treats mode 0 like kFetchThisPage and delivers page 48. The difference lies in
    // the notes, where the entry of kind 4 stays out.
    page = m_session->RequestPage(48, 0);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->noteCount, 1) << "mode 0 asks for bookmarks alone";
    EXPECT_EQ(page->noteItems[0].DatumID, bookmark);

    bool exists = false;
    EXPECT_EQ(m_session->SetNotePosition(bookmark, 99), 1);
    // An absent note makes this call return 0, whereas UpdateNote below returns 1 and clears its
    // flag. Callers have to check the right one of the two.
    EXPECT_EQ(m_session->SetNotePosition(9999, 99), 0);
    EXPECT_EQ(m_session->UpdateNote(bookmark, u"新題", std::nullopt, exists), 1);
    EXPECT_TRUE(exists);
    std::unique_ptr<DatumRecord> note = m_session->GetNote(bookmark, exists);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Position, 99);
    EXPECT_EQ(note->title, u"新題");
    EXPECT_EQ(note->content, u"學而時習之") << "no content leaves the content";
    EXPECT_EQ(m_session->UpdateNote(9999, u"x", std::nullopt, exists), 1);
    EXPECT_FALSE(exists);
    EXPECT_EQ(m_session->DeleteNote(bookmark), 1);
    EXPECT_FALSE(m_session->GetNote(bookmark, exists));
    EXPECT_FALSE(exists);
}

} // namespace
