// The reader's search session against the QvroServer program over TCP on
// loopback, shared memory and the local pipe: logon, frequency-table
// synchronisation, searches, result paging, pages with their hits decoded,
// dictionary entries and the stop; the server's faults as the session's
// states; and the stand-alone edition's road, which starts the server from
// the registry's folder.
#include "search/search_session.h"

#include "common/registry_settings.h"
#include "controls/dictimage/model/image_packet_decoder.h"
#include "controls/pageview/model/page_text_record.h"
#include "notes/notes_database.h"
#include "platform/kernel/wait_event_or_process.h"
#include "search/frequency_table_sync.h"
#include "search/local_search_server.h"
#include "search/record_decipher.h"
#include "search/result_blocks.h"
#include "tools/qvroserver/server_test_support.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// The upper limit for each longer wait in these tests; a wait ends as soon as its condition holds,
// so a large value costs time only when something fails.
constexpr plat::Timeout kWait(20000);

Bytes FileBytes(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // vector.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reader's side: an installation folder with the variant table and an
// empty data folder, the notes database, and a session.
class ReaderSide : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The collection is needed by the copy below and by the server, so without it the set-up
        // stops here.
        ASSERT_TRUE(BuiltTestCollection());
        std::filesystem::create_directories(m_install.Path() / "data");
        std::filesystem::create_directories(m_install.Path() / "Database");
        std::filesystem::copy_file(TestCollection().out.Path() / kInstallFolder / "Database" / "HzTrans.txt",
                                   m_install.Path() / "Database" / "HzTrans.txt");
        m_database = OpenNotesDatabase(m_install.Path());
        ASSERT_TRUE(m_database);
        // The session gets a plain pointer to the database, which the fixture goes on owning;
        // TearDown therefore drops the session first.
        m_resources.notesDatabase = m_database.get();
        m_resources.dataFolder = m_install.Path() / "data";
        m_resources.variantTable = m_install.Path() / "Database" / "HzTrans.txt";
    }

    void TearDown() override
    {
        // The session goes before the database it points to. A server that a test has already
        // stopped is left alone, and one still running after a failed test is ended here, so that
        // it does not outlive the test.
        m_session.reset();
        if (m_server && !m_server.HasEnded()) {
            m_server.Terminate();
            m_server.Wait(kWait);
        }
        m_database.reset();
        KernelTest::TearDown();
    }

    // The server program on the test collection, on a free TCP port; true
    // once it is ready.
    bool StartServer(std::vector<std::string> faults = {})
    {
        // The server picks its own port because of "--port 0" and writes it to this file, from
        // which m_port is read further down.
        std::filesystem::path portFile = Root() / "port";
        plat::ProcessStartInfo info;
        info.program = QVRO_SERVER_PROGRAM;
        info.arguments = { "--data", TestCollection().ServerFolder().string(), "--port", "0", "--port-file",
                           portFile.string() };
        info.arguments.insert(info.arguments.end(), faults.begin(), faults.end());
        // The server gets the same root folder as the test, so that both sides mean the same
        // objects when they use a name such as kServerReadyEvent.
        info.environment = std::vector<std::string> { "QVRO_SYSROOT=" + Root().string() };
        // The event is created before the process starts and is reset by hand, so a server that
        // signals early is not missed: the event stays set until the wait looks at it.
        plat::Event ready = plat::Event::Create(kServerReadyEvent, plat::EventReset::Manual, false);
        m_server = plat::Process::Start(info);
        // Watching the process as well makes a server that exits during its start fail the test at
        // once instead of after the full wait.
        if (!ready || !m_server || plat::WaitForEventOrProcess(ready, m_server, kWait) != plat::EventOrProcess::EventSet)
            return false;
        plat::Deadline deadline(kWait);
        // Each turn opens the file anew, since it may not exist or hold no number yet. If the
        // deadline passes without a number, m_port is still 0 and the result is false.
        while (!(std::ifstream(portFile) >> m_port) && !deadline.HasPassed())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_port > 0;
    }

    // A session whose socket reaches the server's port.
    void MakeSession()
    {
        SessionOptions options;
        // The factory captures a copy of the port and not the fixture. StartServer must therefore
        // have run before MakeSession, or sockets would be directed to port 0.
        int port = m_port;
        options.channelFactory = [port](ChannelKind kind) -> std::unique_ptr<CVelComm> {
            if (kind == ChannelKind::Socket)
                return std::make_unique<CVelCommSocket>(port);
            // Only the socket needs the test's own port; the other kinds are created in the
            // ordinary way.
            return CreateVelComm(kind);
        };
        options.replyWait = kWait;
        m_session = std::make_unique<CSearchSession>(std::move(options));
    }

    int Connect(ChannelKind kind)
    {
        std::string error;
        std::optional<AccountPassword> account = LoadStandAloneAccount(TestCollection().ServerFolder(), error);
        // An ASSERT cannot be used in a function that returns a value. Without an account the
        // connection is tried with an empty user and password, and the test already counts as
        // failed.
        EXPECT_TRUE(account) << error;
        ConnectionSettings settings;
        settings.serverName = kind == ChannelKind::Socket ? "127.0.0.1" : "localhost";
        settings.userName = plat::Utf8ToUtf16(account ? account->user : "");
        settings.password = plat::Utf8ToUtf16(account ? account->password : "");
        settings.channelKind = kind;
        // The callback counts the notices of the session, so that the tests can tell a lost
        // server, which gives one, from an orderly end, which gives none.
        return m_session->Connect(settings, m_resources, true, [this] { ++m_notices; });
    }

    bool ServerEnds()
    {
        // A server that ends with an error does not pass: it must both finish within the wait and
        // return 0.
        if (m_server.Wait(kWait) != plat::WaitResult::Signaled)
            return false;
        return m_server.ExitCode() == 0;
    }

    // Members are destroyed from the last to the first, so the folder goes only after the database
    // and the session that use files in it.
    TempDir m_install;
    std::unique_ptr<plat::Database> m_database;
    SessionResources m_resources;
    plat::Process m_server;
    int m_port = 0;
    std::unique_ptr<CSearchSession> m_session;
    // Atomic because the callback can run on another thread while a test polls the count.
    std::atomic<int> m_notices { 0 };
};

// Each TEST_P on this fixture runs once for every channel kind in AllChannelKinds, so the same
// expectations hold for all transports.
class EndToEnd : public ReaderSide, public ::testing::WithParamInterface<ChannelKind> {};

// One session goes through all steps in a fixed order, and later steps build on earlier ones: the
// hit pages need the results of the search, and decoding needs the frequency table that Connect
// brought down.
TEST_P(EndToEnd, TheSessionReadsTheCollectionThroughTheServer)
{
    ASSERT_TRUE(StartServer());
    MakeSession();
    ASSERT_EQ(Connect(GetParam()), StatusSuccess);

    // The frequency table came down whole with its version.
    EXPECT_EQ(FileBytes(m_resources.dataFolder / kFrequencyTableFile),
              FileBytes(TestCollection().ServerFolder() / "qvro.frq"));
    EXPECT_EQ(ReadLocalFrequencyVersion(m_resources.dataFolder),
              static_cast<int32_t>(TestCollection().description.freqVersion));

    // Full text, then its result pages forward and back.
    std::vector<Place> places = PlacesOf(u"不", true);
    // The paging below asks for two hits from number 3 on, so hits 3 and 4 have to exist.
    ASSERT_GE(places.size(), 4u);
    std::unique_ptr<SearchResult> result = m_session->SearchFullText(kSearchFullText2, u"*不*", u"", {});
    ASSERT_TRUE(result);
    EXPECT_EQ(m_session->GetSearchKind(), kSearchFullText2);
    // The total is packed in its reply field, so TotalWordCount takes it out before the
    // comparison.
    EXPECT_EQ(TotalWordCount(static_cast<uint32_t>(result->totalHits)), places.size());
    std::optional<std::vector<FullTextHit>> hits = ReadFullTextHits(result->hitsOnPage, result->block1, result->block2);
    ASSERT_TRUE(hits);
    // The first answer holds one result page at most: all places if they fit, otherwise as many as
    // the page size.
    ASSERT_EQ(hits->size(), std::min<size_t>(places.size(), static_cast<size_t>(m_session->GetPageSize())));
    for (size_t i = 0; i < hits->size(); ++i)
        EXPECT_EQ((*hits)[i].pageNumber, static_cast<int32_t>(places[i].page));
    struct Paging {
        int32_t first;
        uint32_t navigation;
    };
    // Hits 3 and 4 have neighbours on both sides, so both navigation bits are expected; hits 1 and
    // 2 have none before them, so only the later page is offered.
    for (const Paging& step : std::vector<Paging> { { 3, kResultEarlierPage | kResultLaterPage }, { 1, kResultLaterPage } }) {
        std::unique_ptr<SearchResult> page = m_session->FetchResultPage(step.first, 2);
        ASSERT_TRUE(page);
        EXPECT_EQ(static_cast<uint32_t>(page->extraWord), step.navigation);
        std::optional<std::vector<FullTextHit>> paged = ReadFullTextHits(page->hitsOnPage, page->block1, page->block2);
        ASSERT_TRUE(paged);
        ASSERT_EQ(paged->size(), 2u);
        // Running numbers count through the whole result and do not start again on each page: the
        // page asked for from hit 3 begins with number 3.
        EXPECT_EQ(paged->front().runningNumber, step.first);
        EXPECT_EQ(m_session->GetDiscNumber(), kSearchFullText2) << "the kind echo of the result page";
    }

    // The page of the first hit, as text: it decodes with the downloaded
    // table to the page the collection wrote, and its hit ranges mark
    // exactly the searched characters.
    std::unique_ptr<PageRecord> record = m_session->RequestPage(static_cast<int32_t>(places[0].page),
                                                                kFetchThisPage | kFetchTextForm);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pageNumber, static_cast<int32_t>(places[0].page));
    EXPECT_EQ(record->noteCount, 0);
    ASSERT_FALSE(record->hitRanges.empty());
    // The upper sixteen bits of hitWord hold the number of hit ranges, so a page with two ranges
    // gives 2 after the shift.
    EXPECT_EQ(record->hitWord >> 16, record->hitRanges.size());
    EXPECT_NE(record->navigationFlags & kNavNextHit, 0u);
    CRecordDecipher decipher;
    // The table is the one in the reader's data folder, not the server's file, so this also proves
    // that the downloaded copy is usable.
    decipher.SetFilePath(m_resources.dataFolder / kFrequencyTableFile);
    // The page number is an input of the decoding along with the data, so the record has to be
    // decoded under its own number.
    std::optional<Bytes> plain = decipher.Decode(static_cast<uint32_t>(record->pageNumber), record->data);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, TestCollection().Page(places[0].page).plainRecord);
    PageTextRecord text;
    ASSERT_EQ(ReadPageTextRecord(plain->data(), plain->size(), text), PageTextStatus::Ok);
    // Selector 1 means that the ranges count main text. For other values SmallRight stands here
    // for every kind that is not main text, as the test of each run below shows.
    PageCharKind counted = record->HitSelector() == 1 ? PageCharKind::Main : PageCharKind::SmallRight;
    int marked = 0;
    for (const PageTextRun& run : text.runs) {
        bool series = counted == PageCharKind::Main ? run.kind == PageCharKind::Main : run.kind != PageCharKind::Main;
        for (const PageTextChar& c : run.chars)
            for (const HitRange& range : record->hitRanges)
                if (series && static_cast<uint32_t>(c.runningNumber) >= range.firstRunningNumber
                    && static_cast<uint32_t>(c.runningNumber) < range.firstRunningNumber + range.count) {
                    EXPECT_EQ(c.character, u'不');
                    ++marked;
                }
    }
    // Without this the loops would also pass if no character fell into a range.
    EXPECT_GT(marked, 0);

    // The next hit, as the page image; then paging and stepping.
    std::unique_ptr<PageRecord> next = m_session->RequestPage(123, kFetchNextHit);
    ASSERT_TRUE(next);
    // Several places can lie on one page, so the next hit page is that of the first place with a
    // greater page number, not simply places[1].
    auto later = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.page > places[0].page; });
    ASSERT_NE(later, places.end());
    EXPECT_EQ(next->pageNumber, static_cast<int32_t>(later->page));
    // Without kFetchTextForm the record carries the page image instead of the text record.
    EXPECT_EQ(next->data, TestCollection().Page(later->page).image);
    std::unique_ptr<PageRecord> following = m_session->RequestPage(next->pageNumber, kFetchNextPage);
    ASSERT_TRUE(following);
    int32_t stepped = 0;
    // Stepping by one must name the same page that fetching the next page delivered; the two
    // requests are answered on separate paths in the server.
    ASSERT_EQ(m_session->OffsetPage(next->pageNumber, 1, stepped), 1);
    EXPECT_EQ(stepped, following->pageNumber);
    // A failed request gives null, and the session's state tells why. Page 1 is not in the
    // collection.
    EXPECT_FALSE(m_session->RequestPage(1, kFetchThisPage));
    EXPECT_EQ(m_session->GetState(), kSessionPageMissing);

    // Variants, book names and authors.
    m_session->SetOptionMask(127);
    EXPECT_EQ(m_session->ExpandVariants(u"不亦群"), u"不亦群(羣)");
    std::unique_ptr<SearchResult> variants = m_session->SearchFullText(kSearchFullText2, u"*群*", u"", {});
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->hitsOnPage, 2);
    m_session->SetOptionMask(0);
    for (auto [kind, query, expected] : { std::tuple { kSearchBookName, u"*章句*", u"四書章句集注" },
                                          std::tuple { kSearchAuthor, u"*司馬*", u"司馬遷" } }) {
        std::unique_ptr<SearchResult> found =
            kind == kSearchBookName ? m_session->SearchBookName(query) : m_session->SearchAuthor(query);
        ASSERT_TRUE(found);
        EXPECT_EQ(m_session->GetSearchKind(), kind);
        std::optional<std::vector<BookAuthorHit>> entries = ReadBookAuthorHits(found->hitsOnPage, found->block1, found->block2);
        ASSERT_TRUE(entries);
        ASSERT_FALSE(entries->empty());
        // Position 0 means that the entry begins with the expected name; more text may follow it.
        EXPECT_EQ(entries->front().text.find(expected), 0u);
    }

    // A dictionary entry with its readings and a four-grey picture.
    std::unique_ptr<DictionaryEntry> entry = m_session->GetDictionaryEntry(u'學');
    ASSERT_TRUE(entry);
    std::optional<DictionaryEntryHeader> header = entry->Header();
    ASSERT_TRUE(header);
    EXPECT_EQ(entry->Reading(header->pinyin[0]), u"xue2");
    EXPECT_EQ(entry->Reading(header->zhuyin[0]), u"ㄒㄩㄝˊ");
    // A reading slot that the entry does not use reads as empty text.
    EXPECT_EQ(entry->Reading(header->pinyin[1]), u"");
    std::optional<std::span<const uint8_t>> packet = entry->ImagePacket(*header);
    ASSERT_TRUE(packet);
    CImagePacketDecoder decoder;
    // Each step works on the outcome of the one before, and the chain stops at the first that
    // fails.
    EXPECT_TRUE(decoder.Split(packet->data(), packet->size()) && decoder.Decipher() && decoder.MergePlanes());

    // The stop ends the server; the receiver ends without a notice.
    m_session->StopServer();
    // The server's exit is awaited before Disconnect, so the session is still connected when its
    // server goes; even then no notice may come.
    EXPECT_TRUE(ServerEnds());
    m_session->Disconnect();
    EXPECT_EQ(m_notices, 0);
}

TEST_P(EndToEnd, TheServersFaultsReachTheSessionAsItsStates)
{
    const std::vector<PlannedPage>& pages = TestCollection().Plan().pages;
    // These are neighbouring pages of the plan, so the page after the missing one is the page that
    // is on another disc. The second request below depends on that.
    uint32_t missing = pages[2].pageNumber, elsewhere = pages[3].pageNumber;
    // The value of --other-disc is a page number and a disc number joined by a colon, here disc 4.
    ASSERT_TRUE(StartServer({ "--missing-page", std::to_string(missing), "--other-disc",
                              std::to_string(elsewhere) + ":4", "--test-message", "--garbage-headers", "4" }));
    MakeSession();
    ASSERT_EQ(Connect(GetParam()), StatusSuccess);
    // Four bad messages and a test message before every reply leave the
    // requests whole.
    EXPECT_FALSE(m_session->RequestPage(static_cast<int32_t>(missing), kFetchThisPage));
    EXPECT_EQ(m_session->GetState(), kSessionPageMissing);
    EXPECT_FALSE(m_session->RequestPage(static_cast<int32_t>(missing), kFetchNextPage | kFetchTextForm));
    EXPECT_EQ(m_session->GetState(), kSessionPageOnOtherDisc);
    EXPECT_EQ(m_session->GetDiscNumber(), 4);
    // The two failed requests must leave the session usable. Three replies with four bad headers
    // each make twelve in all, yet no notice comes: the limit applies to bad messages in a row,
    // not to their total.
    std::unique_ptr<PageRecord> fine = m_session->RequestPage(static_cast<int32_t>(pages[4].pageNumber), kFetchThisPage);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->data, TestCollection().Page(pages[4].pageNumber).image);
    EXPECT_EQ(m_notices, 0);
    m_session->StopServer();
    EXPECT_TRUE(ServerEnds());
}

TEST_P(EndToEnd, AServerThatSendsFiveBadMessagesIsLostOnce)
{
    ASSERT_TRUE(StartServer({ "--garbage-headers", "5" }));
    MakeSession();
    // The logon and the frequency table are sent without the faults, so the connection succeeds;
    // the dictionary reply is the first to be preceded by garbage.
    ASSERT_EQ(Connect(GetParam()), StatusSuccess);
    EXPECT_FALSE(m_session->GetDictionaryEntry(u'學'));
    // The request can fail before the notice has been counted, so the test waits for it. The count
    // must then be exactly 1, not one for each bad message.
    plat::Deadline deadline(kWait);
    while (m_notices == 0 && !deadline.HasPassed())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(m_notices, 1);
    m_session->Disconnect();
    // The lost session is gone; a new one still reaches the server, which
    // the garbage did not harm.
    MakeSession();
    ASSERT_EQ(Connect(GetParam()), StatusSuccess);
    m_session->StopServer();
    EXPECT_TRUE(ServerEnds());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndToEnd, ::testing::ValuesIn(AllChannelKinds()),
                         [](const auto& info) { return std::string(ChannelKindName(info.param)); });

// The server is started here by StartSearchServer and not by the fixture, so m_server stays empty
// and TearDown cannot end it; the Cleanup object does that instead.
TEST_F(ReaderSide, TheStandAloneEditionStartsTheServerOfItsFolderAndStopsIt)
{
    // Started without arguments the server takes TCP port 8543, which a
    // test cannot take from someone else.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(CVelCommSocket::kSearchServerPort);
    int on = 1; // as the server binds: closed connections that linger do not count
    bool free = probe >= 0 && setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0
        && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The probe is closed at once, whether or not the bind succeeded, because the server has to
    // take the same port afterwards.
    if (probe >= 0)
        close(probe);
    if (!free)
        GTEST_SKIP() << "TCP port 8543 is in use on this machine";

    // An installed server: the program in the folder of the collection,
    // which the registry names; no passwords drawn yet.
    std::filesystem::path folder = Root() / "Server";
    // The test works on a copy, since it removes the password file and adds the program; the
    // collection shared with other tests stays unchanged.
    std::filesystem::copy(TestCollection().ServerFolder(), folder);
    std::filesystem::remove(folder / kPasswordFile);
    std::filesystem::copy_file(QVRO_SERVER_PROGRAM, ServerProgramPath(folder.string()));
    ASSERT_TRUE(CreateRegistryKeys());
    ASSERT_TRUE(WriteServerRootPath(folder.c_str()));
    // The server runs under the reader's root; whatever fails below, it is
    // asked to end before the test does.
    setenv("QVRO_SYSROOT", Root().c_str(), 1);
    // Its destructor also runs when an ASSERT leaves the test early, which is why the object
    // exists before the server is started.
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup()
        {
            unsetenv("QVRO_SYSROOT");
            plat::Event ready = plat::Event::OpenExisting(kServerReadyEvent);
            std::string error;
            std::optional<AccountPassword> account = LoadStandAloneAccount(folder, error);
            TestClient client;
            // If the event is missing or clear, the server has ended already and nothing is sent.
            // Otherwise the client logs on first, because the server takes a stop request only
            // after a successful logon.
            if (ready && ready.IsSet() && account && client.Connect(ChannelKind::SharedMemory, 0)
                && client.Logon(account->user, account->password) == StatusSuccess)
                client.Send({ { MsgStopServer }, {} });
        }
    } cleanup { folder };

    ASSERT_EQ(StartSearchServer(kWait), 1);
    // The file was removed above, so its presence shows that this start wrote it; only its owner
    // may read and write it.
    EXPECT_EQ(ModeOf(folder / kPasswordFile), 0600u) << "the first start draws the passwords";
    // MakeSession copies the port into its factory, so it must be set before the loop.
    m_port = CVelCommSocket::kSearchServerPort;
    // The socket comes last because the stop is sent in its round; after that no further session
    // could connect.
    for (ChannelKind kind : { ChannelKind::SharedMemory, ChannelKind::Socket }) {
        SCOPED_TRACE(ChannelKindName(kind));
        MakeSession();
        std::string error;
        std::optional<AccountPassword> account = LoadStandAloneAccount(folder, error);
        ASSERT_TRUE(account) << error;
        ConnectionSettings settings;
        settings.serverName = "127.0.0.1";
        settings.userName = plat::Utf8ToUtf16(account->user);
        settings.password = plat::Utf8ToUtf16(account->password);
        settings.channelKind = kind;
        ASSERT_EQ(m_session->Connect(settings, m_resources, true, [this] { ++m_notices; }), StatusSuccess);
        EXPECT_TRUE(m_session->GetDictionaryEntry(u'樂'));
        if (kind == ChannelKind::Socket)
            StopSearchServer(*m_session);
        m_session->Disconnect();
    }
    // The server has ended: its ready event is gone or clear, and nothing
    // listens any more.
    plat::Deadline deadline(kWait);
    plat::Event ready = plat::Event::OpenExisting(kServerReadyEvent);
    while (ready && ready.IsSet() && !deadline.HasPassed()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The event is opened again in each turn, so that the loop notices both ways of ending: a
        // name that is gone and an event that is clear.
        ready = plat::Event::OpenExisting(kServerReadyEvent);
    }
    EXPECT_FALSE(ready && ready.IsSet());
    auto shm = std::make_unique<CVelCommSharedMemory>();
    // Preparing the client side works without a server; only the connection itself has to fail,
    // and a short timeout is enough for that.
    EXPECT_TRUE(shm->InitClient());
    EXPECT_FALSE(shm->Connect("", plat::Timeout(100)));
    EXPECT_EQ(m_notices, 0);
}

} // namespace
