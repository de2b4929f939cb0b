// rhxsimu: the simulated RHX controller.
#include "Controller.h"
#include "ControllerModel.h"
#include "ModbusServer.h"
#include "RunMode.h"
#include "Server.h"
#include "tarvel.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void Usage(FILE* out) {
    std::fprintf(
        out,
        "Usage: rhxsimu [OPTION]...\n"
        "Simulated RHX motion controller: runs TvBasic programs and serves the\n"
        "controller protocol to the IDE, tvctl and anything linked with tarvel.\n"
        "\n"
        "  --listen ADDR:PORT   TCP address to serve (default 127.0.0.1:%d; port 0 picks a\n"
        "                       free port, printed on standard output)\n"
        "  --serial PATH        also serve on a serial device or pseudo-terminal\n"
        "  --modbus ADDR:PORT   also serve the IO and register image as Modbus TCP\n"
        "  --max-clients N      TCP clients served at once (default 8, at most 64); more are\n"
        "                       told that the controller is busy\n"
        "  --idle-timeout SECS  close a TCP or Modbus client that sends nothing for SECS\n"
        "                       seconds (default 300); a new one must greet within 5\n"
        "  --model FILE         controller model (default: the built-in model)\n"
        "  --state DIR          keep ROM, VR and the lock in DIR\n"
        "                       (default $XDG_STATE_HOME/keldra/rhxsimu)\n"
        "  --no-state           keep nothing across restarts\n"
        "  --virtual-time       run the servo tick as fast as possible, skipping idle waits\n"
        "  --parent-pid PID     exit when process PID ends\n"
        "  --help               show this help and exit\n"
        "  --version            show the version and exit\n",
        TVL_DEFAULT_PORT);
}

std::string DefaultStateDir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return {};
    std::string keldra = base + "/keldra";
    (void)::mkdir(base.c_str(), 0700);
    (void)::mkdir(keldra.c_str(), 0700);
    return keldra + "/rhxsimu";
}

std::atomic<bool> g_parentGone{false};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0)
        return rhxsimu::RunModeMain(argc - 2, argv + 2);
    std::string listen = "127.0.0.1:" + std::to_string(TVL_DEFAULT_PORT);
    std::string serial, modbus, modelPath, stateDir = "\x01";
    bool virtualTime = false;
    long parentPid = 0;
    long maxClients = rhxsimu::ServerLimits().maxClients;
    long idleSeconds = rhxsimu::ServerLimits().idleMs / 1000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "rhxsimu: %s needs a value\n", name);
                std::exit(1);
            }
            return argv[++i];
        };
        if (arg == "--help") {
            Usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("rhxsimu 0.1.0\n");
            return 0;
        } else if (arg == "--listen") {
            listen = value("--listen");
        } else if (arg == "--modbus") {
            modbus = value("--modbus");
        } else if (arg == "--serial") {
            serial = value("--serial");
        } else if (arg == "--model") {
            modelPath = value("--model");
        } else if (arg == "--state") {
            stateDir = value("--state");
        } else if (arg == "--no-state") {
            stateDir.clear();
        } else if (arg == "--virtual-time") {
            virtualTime = true;
        } else if (arg == "--max-clients" || arg == "--idle-timeout") {
            std::string v = value(arg.c_str());
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            long most = arg == "--max-clients" ? 64 : 24 * 3600;
            if (v.empty() || *end != '\0' || n < 1 || n > most) {
                std::fprintf(stderr, "rhxsimu: %s needs a number from 1 to %ld\n", arg.c_str(),
                             most);
                return 1;
            }
            (arg == "--max-clients" ? maxClients : idleSeconds) = n;
        } else if (arg == "--parent-pid") {
            std::string v = value("--parent-pid");
            char* end = nullptr;
            parentPid = std::strtol(v.c_str(), &end, 10);
            if (*end != '\0' || parentPid <= 0) {
                std::fprintf(stderr, "rhxsimu: bad process id %s\n", v.c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "rhxsimu: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 1;
        }
    }

    // Never outlive the program that started us (the IDE or a test).
    pid_t parentAtStart = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parentAtStart)
        return 0;

    rhxsimu::ControllerModel model = rhxsimu::DefaultModel();
    if (!modelPath.empty()) {
        std::string error;
        if (!rhxsimu::LoadModelFile(modelPath, model, error)) {
            std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
            return 1;
        }
    }
    if (stateDir == "\x01")
        stateDir = DefaultStateDir();

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    rhxsimu::Controller controller(model, stateDir, virtualTime);
    rhxsimu::ServerLimits limits = rhxsimu::ServerLimits::WithIdleTimeout(int(idleSeconds));
    limits.maxClients = int(maxClients);
    rhxsimu::Server server(controller, limits);
    std::string error;
    if (!server.ListenTcp(listen, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 1;
    }
    if (!serial.empty() && !server.OpenSerial(serial, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 1;
    }
    rhxsimu::ModbusServer modbusServer(controller);
    modbusServer.SetTimeouts(limits.idleMs, limits.greetingMs);
    if (!modbus.empty() && !modbusServer.Listen(modbus, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 1;
    }
    controller.Start();
    server.Run();
    if (!modbus.empty()) {
        modbusServer.Run();
        std::printf("rhxsimu modbus on port %u\n", unsigned(modbusServer.Port()));
    }
    std::printf("rhxsimu listening on port %u\n", unsigned(server.TcpPort()));
    std::fflush(stdout);

    std::thread watcher;
    if (parentPid > 0) {
        watcher = std::thread([parentPid] {
            while (::kill(pid_t(parentPid), 0) == 0 || errno == EPERM)
                ::usleep(200000);
            g_parentGone = true;
            ::kill(::getpid(), SIGTERM);
        });
        watcher.detach();
    }
    int sig = 0;
    sigwait(&signals, &sig);
    modbusServer.Stop();
    server.Stop();
    controller.Shutdown();
    return 0;
}
