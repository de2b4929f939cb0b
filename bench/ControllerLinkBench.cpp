// The controller link against its peers, measured in the same run:
//  - TVL_Execute("?1") round trip vs a bare TCP echo round trip over loopback (goal 1.5x);
//  - pack, download and start of a project of 2 MB of TvBasic sources vs copying the same bytes
//    over loopback TCP and compiling them once (goal 2x);
//  - pack and download of a 2 MB data file vs copying the same bytes (goal 2x).
#include "GeneratedProgram.h"
#include "ImageBuilder.h"
#include "RatioReporter.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "tarvel.h"
#include "tvbasic/Program.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kProjectBytes = 2 * 1024 * 1024;

// A loopback TCP server on a thread: echoes every byte back, or with sink mode reads a
// length-prefixed blob and answers one byte.
class LoopbackPeer {
public:
    explicit LoopbackPeer(bool sink) : m_sink(sink) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 1);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
        m_client = socket(AF_INET, SOCK_STREAM, 0);
        connect(m_client, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int one = 1;
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~LoopbackPeer() {
        shutdown(m_client, SHUT_RDWR);
        close(m_client);
        m_thread.join();
        close(m_listen);
    }
    int Client() const { return m_client; }

private:
    void Serve() {
        int s = accept(m_listen, nullptr, nullptr);
        int one = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<char> buffer(1 << 16);
        if (!m_sink) {
            ssize_t n;
            while ((n = read(s, buffer.data(), buffer.size())) > 0)
                (void)!write(s, buffer.data(), size_t(n));
        } else {
            for (;;) {
                uint32_t size = 0;
                if (!ReadAll(s, reinterpret_cast<char*>(&size), 4))
                    break;
                for (size_t left = size; left > 0;) {
                    ssize_t n = read(s, buffer.data(), std::min(left, buffer.size()));
                    if (n <= 0)
                        return;
                    left -= size_t(n);
                }
                char ack = 1;
                (void)!write(s, &ack, 1);
            }
        }
        close(s);
    }
    static bool ReadAll(int s, char* p, size_t n) {
        while (n > 0) {
            ssize_t got = read(s, p, n);
            if (got <= 0)
                return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    bool m_sink;
    int m_listen = -1, m_client = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

// Sends a length-prefixed blob to a sink peer and waits for its acknowledgement.
void SendToSink(int client, const std::string& data) {
    uint32_t size = uint32_t(data.size());
    (void)!write(client, &size, 4);
    for (size_t sent = 0; sent < data.size();) {
        ssize_t n = write(client, data.data() + sent, data.size() - sent);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    char ack;
    (void)!read(client, &ack, 1);
}

struct Simulator {
    SimulatorProcess process{{"--virtual-time"}};
    TVL_HANDLE handle = nullptr;
    Simulator() { TVL_OpenEth(process.Address().c_str(), &handle); }
    ~Simulator() { TVL_Close(handle); }
};

void BM_ExecuteQuery(benchmark::State& state) {
    Simulator sim;
    char reply[64];
    for (auto _ : state) {
        if (TVL_Execute(sim.handle, "?1", 1000, reply, sizeof reply) != 0)
            state.SkipWithError("TVL_Execute failed");
    }
}
BENCHMARK(BM_ExecuteQuery)->UseRealTime();

void BM_TcpEchoPeer(benchmark::State& state) {
    LoopbackPeer peer(false);
    // The size of an Execute request frame.
    char message[30] = "echo";
    char back[30];
    for (auto _ : state) {
        (void)!write(peer.Client(), message, sizeof message);
        size_t got = 0;
        while (got < sizeof back) {
            ssize_t n = read(peer.Client(), back + got, sizeof back - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
    }
}
BENCHMARK(BM_TcpEchoPeer)->UseRealTime();

// A project of 2 MB of TvBasic: main.bas calling the GLOBAL SUBs of four more files. From the
// request to the program running: the library packs and checks it (one compile), sends it, the
// controller compiles it (one compile) and the program is started.
void BM_PackDownloadAndRunSources2MB(benchmark::State& state) {
    Simulator sim;
    TempDir dir;
    std::vector<ImageFile> entries;
    for (const auto& [name, text] : keldra::test::GenerateProgram(kProjectBytes).basicFiles) {
        dir.Write(name, text);
        entries.push_back({name, 1, int8_t(entries.empty() ? 0 : -1)});
    }
    std::vector<uint8_t> image = BuildImage(entries);
    TVL_SetTimeOut(sim.handle, 60000);
    for (auto _ : state) {
        if (TVL_MakeTpkAndRamRun2(sim.handle, image.data(), dir.Dir().c_str(), 0, 0) != 0 ||
            TVL_Resume(sim.handle) != 0)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProjectBytes));
}
BENCHMARK(BM_PackDownloadAndRunSources2MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// Its peer: the same bytes copied over loopback TCP, and compiled once.
void BM_CopyAndCompileSources2MBPeer(benchmark::State& state) {
    LoopbackPeer peer(true);
    std::vector<tvbasic::SourceFile> sources;
    std::string all;
    for (const auto& [name, text] : keldra::test::GenerateProgram(kProjectBytes).basicFiles) {
        sources.push_back({name, tvbasic::FileType::Basic, text, sources.empty() ? 0 : -1});
        all += text;
    }
    for (auto _ : state) {
        SendToSink(peer.Client(), all);
        if (!tvbasic::Compile(sources).ok())
            state.SkipWithError("compile failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(all.size()));
}
BENCHMARK(BM_CopyAndCompileSources2MBPeer)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same size of data file: the bytes alone, nothing compiled.
void BM_PackAndDownloadData2MB(benchmark::State& state) {
    Simulator sim;
    TempDir dir;
    dir.Write("main.bas", "PRINT 1\n");
    dir.Write("data.bmp", std::string(kProjectBytes, 'd'));
    std::vector<uint8_t> image = BuildImage({{"main.bas", 1, 0}, {"data.bmp", 21, -1}});
    TVL_SetTimeOut(sim.handle, 15000);
    for (auto _ : state) {
        if (TVL_MakeTpkAndRamRun2(sim.handle, image.data(), dir.Dir().c_str(), 0, 0) != 0)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProjectBytes));
}
BENCHMARK(BM_PackAndDownloadData2MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LoopbackCopy2MBPeer(benchmark::State& state) {
    LoopbackPeer peer(true);
    std::string data(kProjectBytes, 'd');
    for (auto _ : state)
        SendToSink(peer.Client(), data);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProjectBytes));
}
BENCHMARK(BM_LoopbackCopy2MBPeer)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintRatio("BM_ExecuteQuery", "BM_TcpEchoPeer", 1.5);
        reporter.PrintRatio("BM_PackDownloadAndRunSources2MB", "BM_CopyAndCompileSources2MBPeer",
                            2.0);
        reporter.PrintRatio("BM_PackAndDownloadData2MB", "BM_LoopbackCopy2MBPeer", 2.0);
    });
}
