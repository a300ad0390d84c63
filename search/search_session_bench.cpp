// A page request's round trip through the search session (request out,
// reply in, page record built, the page's notes looked up) over every
// channel kind, against plain loopback TCP sockets moving the same bytes:
// a 28-byte request header out, a 28-byte reply header, the page data and
// two hit ranges back. The serving end runs on a thread of this process;
// the notes lookup alone is measured too, since it is part of every
// request.
#include "search/fake_search_server_test_support.h"

#include "notes/notes_database.h"
#include "search/loopback_tcp_bench_support.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace {

constexpr int kHeaderBytes = 28;
constexpr int kPageBytes = 4096;
constexpr int kHitRangeBytesSent = 24;

WireMessage PageMessage()
{
    PageReply reply;
    reply.pageNumber = 4811;
    reply.navigationFlags = kNavNextPage | kNavPreviousPage;
    reply.hitSelector = 1;
    reply.data.assign(kPageBytes, 0x5A);
    reply.hitRanges = { { 0, 4, 2 }, { 0, 30, 3 } };
    return EncodePageReply(reply).value();
}

// A notes database with a few notes on other pages, as a reader's is.
struct NotesFixture {
    TempDir root;
    std::unique_ptr<plat::Database> database;

    NotesFixture()
    {
        plat::SetSystemRoot(root.Path());
        database = OpenNotesDatabase(root.Path());
        CDatumTable table(*database);
        table.Open(u"reader");
        for (int32_t i = 0; i < 50; ++i) {
            int32_t id = 0;
            table.AddPageItem(1000 + i, i, 1, 2, id);
        }
    }
    ~NotesFixture() { plat::SetSystemRoot({}); }
};

void BM_PageRequestThroughTheSession(benchmark::State& state)
{
    auto kind = static_cast<ChannelKind>(state.range(0));
    state.SetLabel(ChannelKindName(kind));
    NotesFixture notes;
    WireMessage page = PageMessage();
    FakeServerScript script;
    script.answer = [&page](const ChannelHeader&, const std::vector<Piece>&) {
        return std::vector<FakeAction> { FakeAction::Reply(page) };
    };
    FakeSearchServer server(kind, script);
    if (!server.Start()) {
        state.SkipWithError("no server");
        return;
    }
    SessionOptions options;
    options.channelFactory = server.Factory();
    CSearchSession session(std::move(options));
    ConnectionSettings settings;
    settings.serverName = "localhost";
    settings.userName = u"reader";
    settings.password = u"secret";
    settings.channelKind = kind;
    SessionResources resources;
    resources.notesDatabase = notes.database.get();
    if (session.Connect(settings, resources, true, {}) != StatusSuccess) {
        state.SkipWithError("no logon");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<PageRecord> record = session.RequestPage(4811, kFetchThisPage | kFetchTextForm);
        if (!record || record->data.size() != static_cast<size_t>(kPageBytes)) {
            state.SkipWithError("no page");
            break;
        }
        benchmark::DoNotOptimize(record);
    }
    session.Disconnect();
}
BENCHMARK(BM_PageRequestThroughTheSession)
    ->Arg(static_cast<int>(ChannelKind::SharedMemory))
    ->Arg(static_cast<int>(ChannelKind::NamedPipe))
    ->Arg(static_cast<int>(ChannelKind::Socket))
    ->UseRealTime();

void BM_PageNotesLookup(benchmark::State& state)
{
    NotesFixture notes;
    CDatumTable table(*notes.database);
    table.Open(u"reader");
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GetPageItems(4811, false));
}
BENCHMARK(BM_PageNotesLookup);

void BM_PlainLoopbackTcpPageBytes(benchmark::State& state)
{
    LoopbackTcpPair sockets;
    if (!sockets.IsOpen()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::thread serve([server = sockets.Server()] {
        std::vector<unsigned char> request(kHeaderBytes);
        std::vector<unsigned char> header(kHeaderBytes, 1);
        std::vector<unsigned char> data(kPageBytes, 2);
        std::vector<unsigned char> ranges(kHitRangeBytesSent, 3);
        while (ReceiveExactly(server, request.data(), kHeaderBytes) && SendExactly(server, header.data(), kHeaderBytes)
            && SendExactly(server, data.data(), kPageBytes) && SendExactly(server, ranges.data(), kHitRangeBytesSent)) {
        }
    });
    int client = sockets.Client();
    std::vector<unsigned char> request(kHeaderBytes, 7);
    std::vector<unsigned char> header(kHeaderBytes);
    std::vector<unsigned char> data(kPageBytes);
    std::vector<unsigned char> ranges(kHitRangeBytesSent);
    for (auto _ : state) {
        if (!SendExactly(client, request.data(), kHeaderBytes) || !ReceiveExactly(client, header.data(), kHeaderBytes)
            || !ReceiveExactly(client, data.data(), kPageBytes)
            || !ReceiveExactly(client, ranges.data(), kHitRangeBytesSent)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    sockets.EndClient();
    serve.join();
}
BENCHMARK(BM_PlainLoopbackTcpPageBytes)->UseRealTime();

} // namespace
