// One request and its reply, each a 28-byte header and a 4 KiB payload, over
// every channel kind, against plain loopback TCP sockets moving the same
// bytes in the same pattern. The echoing end runs on a thread of this
// process; both TCP cases turn Nagle's delay off, as the channel does.
#include "search/loopback_tcp_bench_support.h"
#include "search/vel_comm_test_support.h"

#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace {

constexpr int kHeaderBytes = 28;
constexpr int kPayloadBytes = 4096;

// The channel's side of the echo: header and payload in, the same out,
// until the client goes.
void EchoOverChannel(CVelComm& channel)
{
    std::vector<unsigned char> header(kHeaderBytes);
    std::vector<unsigned char> payload(kPayloadBytes);
    while (channel.Receive(header.data(), kHeaderBytes) == kHeaderBytes
        && channel.Receive(payload.data(), kPayloadBytes) == kPayloadBytes
        && channel.Send(header.data(), kHeaderBytes) == kHeaderBytes
        && channel.Send(payload.data(), kPayloadBytes) == kPayloadBytes) {
    }
}

void BM_RequestAndReply(benchmark::State& state)
{
    auto kind = static_cast<ChannelKind>(state.range(0));
    state.SetLabel(ChannelKindName(kind));
    TempDir root;
    plat::SetSystemRoot(root.Path());
    {
        std::unique_ptr<CVelComm> listening = MakeListeningServer(kind);
        ChannelPair pair = listening ? ConnectPair(kind, *listening, plat::Timeout(10000)) : ChannelPair {};
        if (!pair.client) {
            state.SkipWithError("no channel");
            plat::SetSystemRoot({});
            return;
        }
        std::thread echo([&] { EchoOverChannel(*pair.server); });
        std::vector<unsigned char> header(kHeaderBytes, 7);
        std::vector<unsigned char> payload(kPayloadBytes, 9);
        for (auto _ : state) {
            if (pair.client->Send(header.data(), kHeaderBytes) != kHeaderBytes
                || pair.client->Send(payload.data(), kPayloadBytes) != kPayloadBytes
                || pair.client->Receive(header.data(), kHeaderBytes) != kHeaderBytes
                || pair.client->Receive(payload.data(), kPayloadBytes) != kPayloadBytes) {
                state.SkipWithError("transfer failed");
                break;
            }
        }
        pair.client->Close();
        echo.join();
    }
    plat::SetSystemRoot({});
}
BENCHMARK(BM_RequestAndReply)
    ->Arg(static_cast<int>(ChannelKind::SharedMemory))
    ->Arg(static_cast<int>(ChannelKind::NamedPipe))
    ->Arg(static_cast<int>(ChannelKind::Socket))
    ->UseRealTime();

void BM_PlainLoopbackTcpEcho(benchmark::State& state)
{
    LoopbackTcpPair sockets;
    if (!sockets.IsOpen()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::thread echo([server = sockets.Server()] {
        std::vector<unsigned char> header(kHeaderBytes);
        std::vector<unsigned char> payload(kPayloadBytes);
        while (ReceiveExactly(server, header.data(), kHeaderBytes) && ReceiveExactly(server, payload.data(), kPayloadBytes)
            && SendExactly(server, header.data(), kHeaderBytes) && SendExactly(server, payload.data(), kPayloadBytes)) {
        }
    });
    int client = sockets.Client();
    std::vector<unsigned char> header(kHeaderBytes, 7);
    std::vector<unsigned char> payload(kPayloadBytes, 9);
    for (auto _ : state) {
        if (!SendExactly(client, header.data(), kHeaderBytes) || !SendExactly(client, payload.data(), kPayloadBytes)
            || !ReceiveExactly(client, header.data(), kHeaderBytes)
            || !ReceiveExactly(client, payload.data(), kPayloadBytes)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    sockets.EndClient();
    echo.join();
}
BENCHMARK(BM_PlainLoopbackTcpEcho)->UseRealTime();

} // namespace
