// Test support for the server: a small collection built from a description
// in code (three books in three sections, notes, variants, dictionary
// entries, an account that may log on only from elsewhere), the places of
// its characters worked out from the collection's plan alone, a server on
// it under a fresh system root, and a protocol client of our own made of
// the request encoders and reply decoders.
#pragma once

#include "platform/kernel/kernel_test_support.h"
#include "search/channel_header_io.h"
#include "search/logon_exchange.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"
#include "search/request_codec.h"
#include "search/vel_comm_test_support.h"
#include "tools/collection/collection_builder.h"
#include "tools/collection/description_loader.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/qvroserver/account_passwords.h"
#include "tools/qvroserver/qvro_server.h"
#include "tools/qvroserver/text_index.h"

#include "common/format_keys.h"
#include "platform/text/utf_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

inline const std::vector<ChannelKind>& AllChannelKinds()
{
    static const std::vector<ChannelKind> kinds = { ChannelKind::SharedMemory, ChannelKind::NamedPipe,
                                                    ChannelKind::Socket };
    return kinds;
}

// The description: 論語 (section 1) with notes, 史記 (section 2) with a
// variant form, and 大學章句, a sub-book of 四書章句集注 (section 5), in the
// description's own statements; the roll texts are given here.
inline CollectionDescription ServerTestDescription()
{
    std::string error;
    std::optional<CollectionDescription> d = ParseCollectionStatements(
        "freq-version 3\n"
        "section 1\nbook 論語|孔子弟子|春秋|3x5\nroll 學而第一|xueer.txt\n"
        "section 2\nbook 史記|司馬遷|漢|3x5\nroll 項羽本紀|xiangyu.txt\n"
        "section 5\nbook 四書章句集注|朱熹|宋\nsub 大學章句|朱熹|宋|3x5\nroll 經一章|jing.txt\n"
        "dict 學|xue2|ㄒㄩㄝˊ|覺悟也。\n"
        "dict 樂|yue4 le4 yao4 luo4|ㄩㄝˋ ㄌㄜˋ ㄧㄠˋ ㄌㄨㄛˋ|五聲八音總名。\n"
        "variant 群|羣|1\nvariant 羣|群|1\nvariant 學|斈|2\n"
        "account reader|127.0.0.1\naccount scholar|10.0.0.2\n"
        "strokes 論|15 言 8|论 6 讠 4\nstrokes 史|5 口 2|史 5 口 2\nstrokes 四|5 囗 2|四 5 囗 2\n"
        "strokes 大|3 大 0|大 3 大 0\nstrokes 孔|4 子 1|孔 4 子 1\nstrokes 司|5 口 2|司 5 口 2\n"
        "strokes 朱|6 木 2|朱 6 木 2\n"
        "reading 論語|lún yǔ|ㄌㄨㄣˊ ㄩˇ\nreading 史記|shǐ jì|ㄕˇ ㄐㄧˋ\n"
        "reading 四書章句集注|sì shū zhāng jù jí zhù|ㄙˋ ㄕㄨ ㄓㄤ ㄐㄩˋ ㄐㄧˊ ㄓㄨˋ\n"
        "reading 大學章句|dà xué zhāng jù|ㄉㄚˋ ㄒㄩㄝˊ ㄓㄤ ㄐㄩˋ\nreading 孔子弟子|kǒng zǐ dì zǐ|ㄎㄨㄥˇ ㄗˇ ㄉㄧˋ ㄗˇ\n"
        "reading 司馬遷|sī mǎ qiān|ㄙ ㄇㄚˇ ㄑㄧㄢ\nreading 朱熹|zhū xī|ㄓㄨ ㄒㄧ\n"
        "dynasty 1|春秋\ndynasty 3|漢\ndynasty 6|宋\n",
        error);
    EXPECT_TRUE(d) << "the test description: " << error;
    if (!d)
        return {};
    auto paragraph = [](std::u16string_view main, std::u16string_view small = u"", std::u16string_view after = u"") {
        Paragraph p;
        for (char16_t c : main)
            p.items.push_back({ c, TextClass::Main, false });
        for (char16_t c : small)
            p.items.push_back({ c, TextClass::Small, false });
        for (char16_t c : after)
            p.items.push_back({ c, TextClass::Main, false });
        return p;
    };
    d->books[0].rolls[0].paragraphs = { paragraph(u"子曰學而時習之不亦說乎", u"說音悅", u"有朋自遠方來不亦樂乎"),
                                        paragraph(u"人不知而不慍不亦群君子乎") };
    d->books[1].rolls[0].paragraphs = { paragraph(u"項籍者下相人也字羽初起時年二十四學者羣之") };
    d->books[2].subBooks[0].rolls[0].paragraphs = { paragraph(u"大學之道在明明德在親民", u"程子曰親當作新", u"在止於至善") };
    return *d;
}

// Where each character of a roll stands, from the plan: the k-th main (or
// small) character of a page has the page's base + k as its running number.
struct PlacedChar {
    char16_t character = 0;
    uint32_t page = 0;
    int32_t runningNumber = 0;
};

inline std::map<int, std::vector<PlacedChar>> PlacedStreams(const CollectionPlan& plan, bool small)
{
    std::map<int, std::vector<PlacedChar>> streams;
    for (const PlannedPage& page : plan.pages) {
        int32_t running = static_cast<int32_t>(small ? page.smallBase : page.mainBase);
        for (const PlacedItem& item : page.items) {
            bool isSmall = item.kind != CellKind::Main;
            if (isSmall != small || item.picture || item.character == kBlankCell)
                continue;
            streams[page.roll].push_back({ static_cast<char16_t>(item.character), page.pageNumber, ++running });
        }
    }
    return streams;
}

// The collection, built and written once per test program.
struct ServerTestCollection {
    CollectionDescription description;
    BuiltCollection built;
    TempDir out;

    std::filesystem::path ServerFolder() const { return out.Path() / kServerFolder; }
    const CollectionPlan& Plan() const { return built.plan; }
    const BuiltPage& Page(uint32_t number) const
    {
        for (const BuiltPage& page : built.pages)
            if (page.pageNumber == number)
                return page;
        ADD_FAILURE() << "no page " << number;
        return built.pages.front();
    }
};

// Null when it does not build (the failure is reported).
inline const ServerTestCollection* BuiltTestCollection()
{
    static std::unique_ptr<ServerTestCollection> collection = [] {
        auto c = std::make_unique<ServerTestCollection>();
        c->description = ServerTestDescription();
        std::string error;
        std::unique_ptr<PageFont> font = PageFont::OpenInstalled(error);
        std::optional<BuiltCollection> built = font ? BuildCollection(c->description, *font, error) : std::nullopt;
        if (!built || !WriteCollection(c->description, *built, c->out.Path(), error)) {
            ADD_FAILURE() << "the test collection does not build: " << error;
            return std::unique_ptr<ServerTestCollection>();
        }
        c->built = std::move(*built);
        return c;
    }();
    return collection.get();
}

inline const ServerTestCollection& TestCollection()
{
    return *BuiltTestCollection();
}

inline AccountPassword TestAccount(const std::string& user)
{
    std::string error;
    std::optional<std::vector<AccountPassword>> passwords =
        EnsurePasswords(TestCollection().ServerFolder() / kPasswordFile, { user }, error);
    EXPECT_TRUE(passwords) << error;
    return passwords ? passwords->front() : AccountPassword {};
}

struct ReceivedReply {
    ChannelHeader header;
    std::vector<Piece> pieces;
};

// One place of a term in the text.
struct Place {
    int roll = 0;
    TextStream stream = TextStream::Main;
    int32_t first = 0;
    int32_t length = 0;
    uint32_t page = 0;
    uint32_t lastPage = 0;

    auto Key() const { return std::tuple(page, stream, first, length, roll, lastPage); }
    bool operator<(const Place& other) const { return Key() < other.Key(); }
    bool operator==(const Place& other) const { return Key() == other.Key(); }
};

inline std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << "{roll " << p.roll << (p.stream == TextStream::Main ? " main " : " small ") << p.first << "+" << p.length
               << " page " << p.page << ".." << p.lastPage << "}";
}

// Where the term stands in the rolls (all when none are named), by plain
// comparison over the plan's placed text, in page order.
inline std::vector<Place> PlacesOf(std::u16string_view term, bool notes, const std::set<int>& rolls = {})
{
    std::vector<Place> places;
    for (int s = 0; s < (notes ? 2 : 1); ++s) {
        for (const auto& [roll, stream] : PlacedStreams(TestCollection().Plan(), s == 1)) {
            if (!rolls.empty() && !rolls.count(roll))
                continue;
            for (size_t at = 0; at + term.size() <= stream.size(); ++at) {
                bool same = true;
                for (size_t i = 0; i < term.size(); ++i)
                    same = same && stream[at + i].character == term[i];
                if (same)
                    places.push_back({ roll, static_cast<TextStream>(s), stream[at].runningNumber,
                                       static_cast<int32_t>(term.size()), stream[at].page,
                                       stream[at + term.size() - 1].page });
            }
        }
    }
    std::sort(places.begin(), places.end());
    return places;
}

// A client that speaks the protocol over one channel.
class TestClient {
public:
    bool Connect(ChannelKind kind, int port)
    {
        m_channel = MakeChannel(kind, port);
        return m_channel->InitClient() && m_channel->Connect("localhost", plat::Timeout(5000));
    }

    CVelComm& Channel() { return *m_channel; }

    // The logon status, or nothing when the exchange broke off.
    std::optional<int32_t> Logon(const std::string& user, const std::string& password,
                                 const std::u16string& address = u"127.0.0.1")
    {
        std::optional<WireMessage> request = EncodeLogonRequest({ plat::Utf8ToUtf16(user), address });
        ChannelHeader header;
        if (!request || !SendWireMessage(*m_channel, *request) || !ReceiveHeader(*m_channel, header))
            return std::nullopt;
        std::optional<LogonChallenge> challenge = ReadChallenge(header);
        if (!challenge)
            return std::nullopt;
        std::optional<LogonResponse> response =
            ComputeLogonResponse(*challenge, plat::Utf8ToUtf16(password), CurrentFormatKeys().logonKey);
        if (!response || !SendWireMessage(*m_channel, EncodeLogonResponse(*response)) || !ReceiveHeader(*m_channel, header))
            return std::nullopt;
        return ReadLogonResult(header);
    }

    bool LogonAs(const std::string& user = "reader")
    {
        AccountPassword account = TestAccount(user);
        return Logon(account.user, account.password) == StatusSuccess;
    }

    bool Send(const WireMessage& message) { return SendWireMessage(*m_channel, message); }

    // One whole reply: its header and the pieces it announces (the
    // frequency table in its pieces, a test message in pieces of the chunk
    // size); a kind nobody knows comes with no pieces.
    std::optional<ReceivedReply> Read()
    {
        ReceivedReply reply;
        if (!ReceiveHeader(*m_channel, reply.header))
            return std::nullopt;
        std::vector<uint32_t> lengths;
        if (std::optional<FreqTableTransfer> table = ReadFreqTableReply(reply.header)) {
            for (uint32_t received = 0; received < table->totalBytes; received += lengths.back())
                lengths.push_back(table->PieceLength(received));
        } else if (reply.header.type != MsgFreqVersionResult && reply.header.type != MsgFreqTableResult) {
            PayloadPlan plan = PlanReplyPayload(reply.header);
            if (plan.verdict == PayloadVerdict::OutOfStep)
                return std::nullopt;
            lengths = plan.pieces;
        }
        for (uint32_t length : lengths) {
            Piece piece(length);
            if (length > 0 && m_channel->Receive(piece.data(), static_cast<int>(length)) != static_cast<int>(length))
                return std::nullopt;
            reply.pieces.push_back(std::move(piece));
        }
        return reply;
    }

    std::optional<ReceivedReply> Request(const WireMessage& message)
    {
        if (!Send(message))
            return std::nullopt;
        return Read();
    }

    std::optional<ReceivedReply> Search(SearchRequest request)
    {
        std::optional<WireMessage> message = EncodeSearchRequest(request);
        return message ? Request(*message) : std::nullopt;
    }

private:
    std::unique_ptr<CVelComm> m_channel;
};

// The server's library of the test collection, for the tests of its parts.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BuiltTestCollection()) << "the test collection did not build";
        std::string error;
        m_library = ServerLibrary::Open(TestCollection().ServerFolder(), error);
        ASSERT_TRUE(m_library) << error;
    }

    std::unique_ptr<ServerLibrary> m_library;
};

// A server on the test collection under the test's own system root, its log
// lines collected.
class ServerTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_TRUE(BuiltTestCollection()) << "the test collection did not build";
    }

    void TearDown() override
    {
        if (m_server)
            m_server->Stop();
        m_server.reset();
        KernelTest::TearDown();
    }

    bool StartServer(ServerFaults faults = {}, std::vector<ChannelKind> channels = AllChannelKinds())
    {
        std::string error;
        std::unique_ptr<ServerLibrary> library = ServerLibrary::Open(TestCollection().ServerFolder(), error);
        EXPECT_TRUE(library) << error;
        if (!library)
            return false;
        ServerConfig config;
        config.port = 0;
        config.channels = std::move(channels);
        config.faults = std::move(faults);
        m_server = std::make_unique<CQvroServer>(std::move(library), std::move(config), [this](std::string_view line) {
            std::lock_guard<std::mutex> hold(m_logMutex);
            m_log.emplace_back(line);
        });
        bool started = m_server->Start(error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    // A client of the kind, logged on as the stand-alone account.
    std::unique_ptr<TestClient> LoggedOnClient(ChannelKind kind)
    {
        auto client = std::make_unique<TestClient>();
        EXPECT_TRUE(client->Connect(kind, m_server->Port())) << ChannelKindName(kind);
        EXPECT_TRUE(client->LogonAs()) << ChannelKindName(kind);
        return client;
    }

    // True once the server serves no client, within the time-out.
    bool NoClientsWithin(plat::Timeout timeout)
    {
        plat::Deadline deadline(timeout);
        while (m_server->ClientCount() != 0) {
            if (deadline.HasPassed())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> hold(m_logMutex);
        return m_log;
    }

    std::unique_ptr<CQvroServer> m_server;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
