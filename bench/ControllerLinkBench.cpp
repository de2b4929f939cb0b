// The controller link against its peers, measured in the same run:
//  - TVL_Execute("?1") round trip vs a bare TCP echo round trip over loopback (goal 1.5x);
//  - pack, download and start of a project of 2 MB of TvBasic sources, through the library and
//    as `tvctl run --no-follow` (2 and 4 MB), vs nc copying Lua of the same shape over loopback
//    TCP and `luac5.4 -p` compiling it (goal <= 2.0x at every size);
//  - `tvctl pack` of the 2 MB project: peak memory vs luac5.4's on the Lua (goal <= 3x);
//  - pack and download of a 2 MB data file vs copying the same bytes (goal 2x).
#include "ChildProcess.h"
#include "GeneratedProject.h"
#include "ImageBuilder.h"
#include "RatioReporter.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "tarvel.h"

#include <algorithm>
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
// length-prefixed blob and answers one byte. DrainingListener below takes whole connections.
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
    explicit Simulator(std::vector<std::string> args = {"--virtual-time"}) : process(args) {
        TVL_OpenEth(process.Address().c_str(), &handle);
    }
    ~Simulator() { TVL_Close(handle); }
    SimulatorProcess process;
    TVL_HANDLE handle = nullptr;
};

// A controller whose program memory holds the largest project measured (4 MB of sources).
struct BigSimulator {
    TempDir dir;
    std::string model = [this] {
        dir.Write("model.ini", "[controller]\nrom_kb = 16384\n");
        return dir.File("model.ini");
    }();
    Simulator sim{{"--virtual-time", "--model", model}};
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

constexpr int64_t kFourMB = 4 * 1024 * 1024;

// A project of 2 MB of TvBasic: main.bas calling the GLOBAL SUBs of four more files. From the
// request to the program running: the library packs and checks it, sends it, the controller
// checks it and the program is started.
void BM_PackDownloadAndRunSources2MB(benchmark::State& state) {
    Simulator sim;
    const GeneratedProject& project = GeneratedProjectOfSize(kProjectBytes);
    std::string dir = project.tvp.substr(0, project.tvp.rfind('/') + 1);
    std::vector<ImageFile> entries;
    for (const std::string& path : project.basic)
        entries.push_back({path.substr(dir.size()), 1, int8_t(entries.empty() ? 0 : -1)});
    std::vector<uint8_t> image = BuildImage(entries);
    TVL_SetTimeOut(sim.handle, 60000);
    for (auto _ : state) {
        if (TVL_MakeTpkAndRamRun2(sim.handle, image.data(), dir.c_str(), 0, 0) != 0 ||
            TVL_Resume(sim.handle) != 0)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProjectBytes));
}
BENCHMARK(BM_PackDownloadAndRunSources2MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same from the command line: `tvctl run --no-follow` returns once the program runs.
void BM_TvctlRunNoFollow(benchmark::State& state) {
    BigSimulator big;
    Simulator& sim = big.sim;
    const GeneratedProject& project = GeneratedProjectOfSize(size_t(state.range(0)));
    for (auto _ : state) {
        if (!RunChild(
                {TVCTL_PATH, "--eth", sim.process.Address(), "run", project.tvp, "--no-follow"}))
            state.SkipWithError("tvctl run failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TvctlRunNoFollow)
    ->Arg(kProjectBytes)
    ->Arg(kFourMB)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Takes connections on a loopback port one after the other and reads each to its end.
class DrainingListener {
public:
    DrainingListener() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 4);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] {
            std::vector<char> buffer(1 << 16);
            for (int s; (s = accept(m_listen, nullptr, nullptr)) >= 0;) {
                while (read(s, buffer.data(), buffer.size()) > 0) {
                }
                close(s);
            }
        });
    }
    ~DrainingListener() {
        shutdown(m_listen, SHUT_RDWR); // ends the accept
        m_thread.join();
        close(m_listen);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

// The peer of a download: nc copies the same program in Lua over loopback TCP (to its end:
// -N closes its side after the file, and it returns when the reader has closed its own), then
// `luac5.4 -p` reads and compiles it.
void BM_NcCopyAndLuacPeer(benchmark::State& state) {
    DrainingListener listener;
    const GeneratedProject& project = GeneratedProjectOfSize(size_t(state.range(0)));
    for (auto _ : state) {
        if (!RunChild({"nc", "-N", "127.0.0.1", std::to_string(listener.Port())}, project.lua) ||
            !RunChild({"luac5.4", "-p", project.lua})) {
            state.SkipWithError("nc or luac5.4 failed (scripts/setup installs netcat-openbsd "
                                "and lua5.4)");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_NcCopyAndLuacPeer)
    ->Arg(kProjectBytes)
    ->Arg(kFourMB)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Peak memory of `tvctl pack` on the 2 MB project against luac5.4's on the Lua: the median
// of five runs each.
void PrintPackPeakMemory() {
    const GeneratedProject& project = GeneratedProjectOfSize(kProjectBytes);
    TempDir out;
    std::vector<long> pack, luac;
    for (int i = 0; i < 5; ++i) {
        pack.push_back(PeakMemoryKB({TVCTL_PATH, "pack", project.tvp, out.File("p.tpk")}));
        luac.push_back(PeakMemoryKB({"luac5.4", "-p", project.lua}));
    }
    std::sort(pack.begin(), pack.end());
    std::sort(luac.begin(), luac.end());
    double ratio = double(pack[2]) / double(std::max(luac[2], 1L));
    std::printf("%-44s %8.3fx the peak memory of luac5.4 -p (%ld KB against %ld KB, median of 5; "
                "goal <= 3.00x: %s)\n",
                "tvctl pack of 2 MB", ratio, pack[2], luac[2], ratio <= 3.0 ? "met" : "missed");
}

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
        reporter.PrintRatio("BM_PackDownloadAndRunSources2MB",
                            "BM_NcCopyAndLuacPeer/" + std::to_string(kProjectBytes) + "/", 2.0);
        for (int64_t size : {int64_t(kProjectBytes), kFourMB}) {
            std::string arg = "/" + std::to_string(size) + "/";
            reporter.PrintRatio("BM_TvctlRunNoFollow" + arg, "BM_NcCopyAndLuacPeer" + arg, 2.0);
        }
        PrintPackPeakMemory();
        reporter.PrintRatio("BM_PackAndDownloadData2MB", "BM_LoopbackCopy2MBPeer", 2.0);
    });
}
