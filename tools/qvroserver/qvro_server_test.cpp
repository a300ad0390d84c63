// The server over real channels of every kind, driven by a protocol client
// of our own: logon, frequency table, searches and result pages, pages with
// their hits, steps, dictionary, close and stop; many clients at once; and
// the ready event.
#include "tools/qvroserver/qvro_server.h"

#include "common/little_endian.h"
#include "controls/dictimage/model/image_packet_decoder.h"
#include "search/record_decipher.h"
#include "search/result_blocks.h"
#include "tools/collection/dictionary_store.h"
#include "tools/collection/frequency_version.h"
#include "tools/qvroserver/server_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty result, so a caller has to check for that before it
// compares.
Bytes FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each TEST_P below runs once for every channel kind, with the kind as its parameter; the server
// must behave alike on all of them.
class ServerOverChannel : public ServerTest, public ::testing::WithParamInterface<ChannelKind> {};

// Makes a new connection for each case. A name in capitals reaches the same account, and an
// unknown name gets the same status as a wrong password.
TEST_P(ServerOverChannel, LogsOnTheAccountAndRefusesWrongPasswordsAndAddresses)
{
    ASSERT_TRUE(StartServer());
    AccountPassword reader = TestAccount("reader");
    AccountPassword scholar = TestAccount("scholar");
    struct Case {
        std::string user;
        std::string password;
        std::u16string address;
        int32_t status;
    };
    for (const Case& c : std::vector<Case> { { "reader", reader.password, u"127.0.0.1", StatusSuccess },
                                             { "READER", reader.password, u"127.0.0.1", StatusSuccess },
                                             { "reader", reader.password + "x", u"127.0.0.1", StatusLogonRefused },
                                             { "nobody", reader.password, u"127.0.0.1", StatusLogonRefused },
                                             { "scholar", scholar.password, u"127.0.0.1", StatusAddressRefused },
                                             { "scholar", scholar.password, u"10.0.0.2", StatusSuccess },
                                             { "reader", reader.password, u"127.0.0.1", StatusSuccess } }) {
        SCOPED_TRACE(c.user + " from " + plat::Utf16ToUtf8(c.address));
        TestClient client;
        ASSERT_TRUE(client.Connect(GetParam(), m_server->Port()));
        EXPECT_EQ(client.Logon(c.user, c.password, c.address), c.status);
        if (c.status == StatusSuccess) {
            // A status alone would not prove the session usable, so an accepted client has to get
            // one more request answered.
            std::optional<ReceivedReply> version = client.Request({ { MsgFreqVersion }, {} });
            ASSERT_TRUE(version);
            EXPECT_EQ(version->header.type, MsgFreqVersionResult);
        } else {
            // A refused client is let go: its channel ends.
            ChannelHeader header;
            EXPECT_FALSE(ReceiveHeader(client.Channel(), header));
        }
    }
    // Neither right nor wrong attempts may put a password in the log; the wrong one contains the
    // right one, so the same search finds both.
    for (const std::string& line : Log()) {
        EXPECT_EQ(line.find(reader.password), std::string::npos) << line;
        EXPECT_EQ(line.find(scholar.password), std::string::npos) << line;
    }
    // The server's threads notice the end of a channel in their own time, so the count is given up
    // to five seconds to reach zero.
    EXPECT_TRUE(NoClientsWithin(plat::Timeout(5000))) << "refused clients leave nothing behind";
}

TEST_P(ServerOverChannel, ReportsTheFrequencyTableVersionAndSendsItInPieces)
{
    ASSERT_TRUE(StartServer());
    std::unique_ptr<TestClient> client = LoggedOnClient(GetParam());
    std::optional<ReceivedReply> version = client->Request({ { MsgFreqVersion }, {} });
    ASSERT_TRUE(version);
    EXPECT_EQ(ReadFreqVersionReply(version->header), TestCollection().description.freqVersion);

    std::optional<ReceivedReply> table = client->Request({ { MsgFreqTable }, {} });
    ASSERT_TRUE(table);
    // The file in the server's folder is the measure: the reply header announces its full size in
    // p2 and the size of a piece in p3.
    Bytes expected = FileBytes(TestCollection().ServerFolder() / kFrequencyTableFile);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(table->header.p2, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(table->header.p3, static_cast<int32_t>(kFrequencyTablePieceBytes));
    Bytes received;
    // Pieces carry no position; joined in the order of arrival they must give the file byte for
    // byte.
    for (const Piece& piece : table->pieces)
        received.insert(received.end(), piece.begin(), piece.end());
    EXPECT_EQ(received, expected);
    // The installed copy must be the same table, as it is what decodes the text pages the server
    // sends.
    EXPECT_EQ(received, FileBytes(TestCollection().out.Path() / kInstallFolder / "data" / kFrequencyTableFile));
}

// Follows one client from a search through its result pages to the pages with hits. The requests
// build on each other: result pages refer to the last search, and the step to the next hit starts
// from the page fetched before. The expected hits come from PlacesOf, which works on the
// collection's plan and not on the server.
TEST_P(ServerOverChannel, SearchesPagesThroughResultsAndFetchesHitPagesWithTheirRanges)
{
    ASSERT_TRUE(StartServer());
    std::unique_ptr<TestClient> client = LoggedOnClient(GetParam());
    std::vector<Place> places = PlacesOf(u"學", true);
    // With two hits a page, three places are the fewest that need a second page.
    ASSERT_GE(places.size(), 3u);

    std::optional<ReceivedReply> first = client->Search({ kSearchFullText2, u"*學*", u"", {}, 0, 2 });
    ASSERT_TRUE(first);
    ASSERT_EQ(first->header.type, MsgSearchResult);
    SearchReply reply = DecodeSearchReply(first->header, first->pieces);
    EXPECT_EQ(reply.status, StatusSuccess);
    EXPECT_EQ(reply.kindEcho, kSearchFullText2);
    EXPECT_EQ(reply.hitsOnPage, 2);
    EXPECT_EQ(TotalWordCount(static_cast<uint32_t>(reply.totalWord)), places.size());
    // The first page has no earlier one, so the later-page flag must stand alone.
    EXPECT_EQ(static_cast<uint32_t>(reply.extraWord), kResultLaterPage);

    // Every result page, forward, then the first again.
    std::vector<FullTextHit> all;
    // Positions count from 1. With five places the requests start at 1, 3 and 5: the page at 1 has
    // only a later one, the page at 3 has both, and the page at 5 holds one hit and has only an
    // earlier one, since 5 + 2 is past 5.
    for (int32_t at = 1; at <= static_cast<int32_t>(places.size()); at += 2) {
        std::optional<ReceivedReply> page = client->Request(EncodeResultPageRequest(at, 2));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->header.type, MsgResultPageResult);
        SearchReply paged = DecodeSearchReply(page->header, page->pieces);
        EXPECT_EQ(paged.kindEcho, kSearchFullText2);
        std::optional<std::vector<FullTextHit>> hits = ReadFullTextHits(paged.hitsOnPage, paged.block1, paged.block2);
        ASSERT_TRUE(hits);
        all.insert(all.end(), hits->begin(), hits->end());
        uint32_t navigation = static_cast<uint32_t>(paged.extraWord);
        EXPECT_EQ((navigation & kResultEarlierPage) != 0, at > 1);
        EXPECT_EQ((navigation & kResultLaterPage) != 0, at + 2 <= static_cast<int32_t>(places.size()));
    }
    ASSERT_EQ(all.size(), places.size());
    // Hits come in the order of the places, and their running numbers go on across pages instead
    // of starting again at 1. The book's name only has to open the text, which may go on after it.
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].runningNumber, static_cast<int32_t>(i + 1));
        EXPECT_EQ(all[i].pageNumber, static_cast<int32_t>(places[i].page));
        EXPECT_NE(all[i].matchedText.find(u'學'), std::u16string::npos);
        const PlannedBook& book = TestCollection().Plan().Book(TestCollection().Plan().Roll(places[i].roll).book);
        EXPECT_EQ(all[i].bookPageNumber, static_cast<int32_t>(book.firstPage));
        EXPECT_EQ(all[i].bookName.find(book.description->name), 0u);
    }

    // The page of the first hit, as text, with its ranges; it decodes to
    // the plain record the collection wrote.
    std::optional<ReceivedReply> page = client->Request(EncodePageRequest(all[0].pageNumber, kFetchThisPage | kFetchTextForm));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->header.type, MsgPageResult);
    PageReply fetched = DecodePageReply(page->header, page->pieces);
    ASSERT_EQ(fetched.status, StatusSuccess);
    EXPECT_EQ(fetched.pageNumber, all[0].pageNumber);
    const Place& hit = places[0];
    ASSERT_FALSE(fetched.hitRanges.empty());
    EXPECT_EQ(fetched.hitSelector, hit.stream == TextStream::Main ? kHitSelectorMain : kHitSelectorSmall);
    // The range begins at the place's position in its stream and has length 1, as the query is a
    // single character.
    EXPECT_EQ(fetched.hitRanges[0], (HitRange { 0, static_cast<uint32_t>(hit.first), 1 }));
    // The upper 16 bits of p6 hold the number of ranges: three ranges make the upper half 0x0003,
    // and the shift gives 3.
    EXPECT_EQ(static_cast<uint32_t>(page->header.p6) >> 16, fetched.hitRanges.size());
    EXPECT_NE(fetched.navigationFlags & kNavNextHit, 0u);
    CRecordDecipher decipher;
    decipher.SetFilePath(TestCollection().out.Path() / kInstallFolder / "data" / kFrequencyTableFile);
    // Decoding needs the page number as well as the data, together with the frequency table set
    // above.
    EXPECT_EQ(decipher.Decode(hit.page, fetched.data), TestCollection().Page(hit.page).plainRecord);

    // The next hit from there, as an image.
    std::optional<ReceivedReply> next = client->Request(EncodePageRequest(123, kFetchNextHit));
    ASSERT_TRUE(next);
    PageReply stepped = DecodePageReply(next->header, next->pieces);
    ASSERT_EQ(stepped.status, StatusSuccess);
    // Several hits can share a page, so the step goes to the first place on a later page: from
    // page 5 with hits on 5, 5 and 8 it leads to 8.
    auto later = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.page > hit.page; });
    ASSERT_NE(later, places.end());
    EXPECT_EQ(stepped.pageNumber, static_cast<int32_t>(later->page));
    EXPECT_EQ(stepped.data, TestCollection().Page(later->page).image);
}

// Book and author searches share one hit format, in which the page number is the first page of the
// book.
TEST_P(ServerOverChannel, SearchesBookNamesAndAuthors)
{
    ASSERT_TRUE(StartServer());
    std::unique_ptr<TestClient> client = LoggedOnClient(GetParam());
    const CollectionPlan& plan = TestCollection().Plan();
    struct Case {
        int32_t kind;
        std::u16string query;
        std::vector<std::u16string> books;
    };
    // The books are listed in the order the hits must have. The last query matches nothing, which
    // is still a success, with no hits and an empty first block.
    for (const Case& c : std::vector<Case> { { kSearchBookName, u"*章句*", { u"四書章句集注", u"大學章句" } },
                                             { kSearchBookName, u"*史*", { u"史記" } },
                                             { kSearchAuthor, u"*朱熹*", { u"四書章句集注", u"大學章句" } },
                                             { kSearchAuthor, u"*孟軻*", {} } }) {
        std::optional<ReceivedReply> result = client->Search({ c.kind, c.query, u"", {}, 0, 10 });
        ASSERT_TRUE(result);
        SearchReply reply = DecodeSearchReply(result->header, result->pieces);
        ASSERT_EQ(reply.status, StatusSuccess);
        EXPECT_EQ(reply.kindEcho, c.kind);
        std::optional<std::vector<BookAuthorHit>> hits = ReadBookAuthorHits(reply.hitsOnPage, reply.block1, reply.block2);
        ASSERT_TRUE(hits);
        ASSERT_EQ(hits->size(), c.books.size());
        for (size_t i = 0; i < hits->size(); ++i) {
            // Looks the expected book up in the plan, so a name missing from the plan fails here
            // and not as a puzzling mismatch below.
            auto book = std::find_if(plan.books.begin(), plan.books.end(),
                                     [&](const PlannedBook& b) { return b.description->name == c.books[i]; });
            ASSERT_NE(book, plan.books.end());
            EXPECT_EQ((*hits)[i].runningNumber, static_cast<int32_t>(i + 1));
            EXPECT_EQ((*hits)[i].pageNumber, static_cast<int32_t>(book->firstPage));
            EXPECT_NE((*hits)[i].text.find(c.books[i]), std::u16string::npos);
            // An author hit begins with the author and names the book further on.
            if (c.kind == kSearchAuthor) {
                EXPECT_EQ((*hits)[i].text.find(book->description->author), 0u);
            }
        }
        EXPECT_EQ(reply.block1.empty(), c.books.empty());
    }
}

// Sends good and refused requests over a single connection. Each refusal must use up its whole
// message and send one complete reply, or the next request would be read from the wrong place.
TEST_P(ServerOverChannel, GivesDictionaryEntriesStepsAndRefusalsInStep)
{
    ASSERT_TRUE(StartServer());
    std::unique_ptr<TestClient> client = LoggedOnClient(GetParam());
    std::optional<ReceivedReply> entry = client->Request(EncodeDictionaryRequest(u'樂'));
    ASSERT_TRUE(entry);
    DictionaryReply dictionary = DecodeDictionaryReply(entry->header, entry->pieces);
    ASSERT_EQ(dictionary.status, StatusSuccess);
    auto built = std::find_if(TestCollection().built.dictionary.begin(), TestCollection().built.dictionary.end(),
                              [](const BuiltDictionaryEntry& e) { return e.character == u'樂'; });
    ASSERT_NE(built, TestCollection().built.dictionary.end());
    EXPECT_EQ(dictionary.entry, built->entry);
    // The entry keeps the offset of its image at byte 68 and the length at byte 72, both little
    // endian. The sum is checked against the entry before the decoder gets a pointer into it.
    uint32_t offset = LoadLe32(dictionary.entry.data() + 68), length = LoadLe32(dictionary.entry.data() + 72);
    ASSERT_LE(offset + length, dictionary.entry.size());
    CImagePacketDecoder decoder;
    // The three steps build on each other, and the chain ends at the first that fails.
    EXPECT_TRUE(decoder.Split(dictionary.entry.data() + offset, length) && decoder.Decipher() && decoder.MergePlanes());

    // One character without an entry and the zero character: both get a status and no pieces, so a
    // client need not wait for data.
    for (char16_t missing : { u'無', u'\0' }) {
        std::optional<ReceivedReply> none = client->Request(EncodeDictionaryRequest(missing));
        ASSERT_TRUE(none);
        EXPECT_EQ(none->header.p1, StatusNoDictionaryData);
        EXPECT_TRUE(none->pieces.empty());
    }
    // Built by hand, because the encoder takes a 16-bit character. 0x10000 is the first value
    // beyond that range; cut to 16 bits it would become 0.
    std::optional<ReceivedReply> wide = client->Request({ { MsgDictionary, 0x10000 }, {} });
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->header.p1, StatusNoDictionaryData);

    const std::vector<PlannedPage>& pages = TestCollection().Plan().pages;
    // Two steps on from the first page must reach the third of the plan. The numbers are taken
    // from the plan, so they need not follow one another without gaps.
    std::optional<ReceivedReply> step = client->Request(EncodeStepRequest(static_cast<int32_t>(pages[0].pageNumber), 2));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->header.type, MsgStepResult);
    EXPECT_EQ(ReadStepReply(step->header).pageNumber, static_cast<int32_t>(pages[2].pageNumber));

    // Result pages before any search, and a search whose text has no
    // terminator, are refused with the stream kept in step.
    std::optional<ReceivedReply> early = client->Request(EncodeResultPageRequest(1, 10));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->header.type, MsgResultPageResult);
    EXPECT_NE(early->header.p1, StatusSuccess);
    // Starts from a valid request and overwrites only the terminator at the end of the first
    // piece. All lengths stay right, so the server can read the message to its end and has only
    // the content to refuse.
    WireMessage broken = EncodeSearchRequest({ kSearchBookName, u"*史*", u"", {}, 0, 10 }).value();
    broken.pieces[0].back() = 'x';
    std::optional<ReceivedReply> refused = client->Request(broken);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->header.type, MsgSearchResult);
    EXPECT_NE(refused->header.p1, StatusSuccess);
    EXPECT_TRUE(refused->pieces.empty());
    // The closing request on the same connection would fail if any of the refusals above had left
    // bytes unread or sent too many.
    std::optional<ReceivedReply> after = client->Request(EncodeDictionaryRequest(u'學'));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->header.p1, StatusSuccess);
}

// Sets the end of one client against the end of the server: a close ends only its own channel,
// while a stop message raises a request that the owner must act on.
TEST_P(ServerOverChannel, ClosesAClientAndStopsWhenAsked)
{
    // OpenExisting does not create the event, so this look cannot itself bring the name into
    // being.
    plat::Event probe = plat::Event::OpenExisting(kReadyEventName);
    EXPECT_FALSE(probe) << "no server, no ready event";
    ASSERT_TRUE(StartServer());
    // Held open until the end of the test, so that the cleared state can still be seen after the
    // server has closed its own handle.
    plat::Event ready = plat::Event::OpenExisting(kReadyEventName);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready.IsSet());

    std::unique_ptr<TestClient> closing = LoggedOnClient(GetParam());
    EXPECT_TRUE(closing->Send({ { MsgClose }, {} }));
    ChannelHeader header;
    EXPECT_FALSE(ReceiveHeader(closing->Channel(), header)) << "no reply to a close; the channel ends";
    // The short wait must run out: a client that leaves is no request to stop the server.
    EXPECT_FALSE(m_server->WaitForStopRequest(plat::Timeout(50)));

    std::unique_ptr<TestClient> stopping = LoggedOnClient(GetParam());
    // This client sends nothing more, so its thread on the server has no message to end it; Stop
    // has to shut the connection down before it can join.
    std::unique_ptr<TestClient> idle = LoggedOnClient(GetParam());
    EXPECT_TRUE(stopping->Send({ { MsgStopServer }, {} }));
    // The message alone stops nothing. The test is the owner here and calls Stop once the request
    // has arrived.
    EXPECT_TRUE(m_server->WaitForStopRequest(plat::Timeout(5000)));
    m_server->Stop(); // the idle client is cut off
    EXPECT_FALSE(ReceiveHeader(idle->Channel(), header));
    EXPECT_FALSE(ready.IsSet()) << "a stopped server is not ready";
    // Stop takes every client off the list and joins it before it returns, so no waiting is needed
    // here.
    EXPECT_EQ(m_server->ClientCount(), 0u);
}

// The name of the kind becomes part of the test name, so a failure shows its channel at once.
INSTANTIATE_TEST_SUITE_P(Kinds, ServerOverChannel, ::testing::ValuesIn(AllChannelKinds()),
                         [](const auto& info) { return std::string(ChannelKindName(info.param)); });

// Nine clients, three of each kind, search and fetch pages at the same time from one library. A
// thread that meets a failure returns without counting itself, so the total of 9 is reached only
// if every round of every client went well.
TEST_F(ServerTest, ServesClientsOfEveryKindAtOnce)
{
    ASSERT_TRUE(StartServer());
    std::vector<Place> places = PlacesOf(u"不亦", true);
    std::vector<std::thread> threads;
    std::atomic<int> good { 0 };
    for (int i = 0; i < 9; ++i) {
        // Numbers 0 to 8 modulo 3 give each of the first three kinds three times.
        ChannelKind kind = AllChannelKinds()[static_cast<size_t>(i % 3)];
        // The kind is copied because it ends with this turn of the loop; the other captures
        // outlive the threads, which are joined below.
        threads.emplace_back([&, kind] {
            TestClient client;
            if (!client.Connect(kind, m_server->Port()) || !client.LogonAs())
                return;
            for (int round = 0; round < 5; ++round) {
                // Asks for up to ten hits on the page, so comparing with the number of places
                // holds only while the collection has no more than ten.
                std::optional<ReceivedReply> result = client.Search({ kSearchFullText2, u"*不亦*", u"", {}, 0, 10 });
                if (!result || DecodeSearchReply(result->header, result->pieces).hitsOnPage != static_cast<int32_t>(places.size()))
                    return;
                std::optional<ReceivedReply> page =
                    client.Request(EncodePageRequest(static_cast<int32_t>(places[0].page), kFetchThisPage | kFetchTextForm));
                // Ranges on the page show that it was answered with this client's own search in
                // mind, while eight others were searching too.
                if (!page || DecodePageReply(page->header, page->pieces).hitRanges.empty())
                    return;
            }
            client.Send({ { MsgClose }, {} });
            ++good;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(good, 9);
}

// The first server leaves TCP out and the second takes any free port, so the clash can only be
// over the named channels. The second uses the default kinds, with shared memory first, and so
// must fail there and name it in the message.
TEST_F(ServerTest, RefusesToStartBesideAnotherServer)
{
    ASSERT_TRUE(StartServer({}, { ChannelKind::SharedMemory, ChannelKind::NamedPipe }));
    std::string error;
    std::unique_ptr<ServerLibrary> library = ServerLibrary::Open(TestCollection().ServerFolder(), error);
    ASSERT_TRUE(library) << error;
    ServerConfig config;
    config.port = 0;
    CQvroServer second(std::move(library), config, [](std::string_view) {});
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("memory"), std::string::npos) << error;
    // The first one goes on.
    std::unique_ptr<TestClient> client = LoggedOnClient(ChannelKind::SharedMemory);
    // The second server still exists at this point; neither its failed start nor its clearing up
    // may have taken the channel away from the first.
    EXPECT_TRUE(client->Request({ { MsgFreqVersion }, {} }));
}

} // namespace
