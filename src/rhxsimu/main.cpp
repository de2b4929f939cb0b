// rhxsimu: the simulated RHX controller.
#include "CommandLine.h"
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
#include <vector>

namespace {

// Prints the help text, with the default port filled in from TVL_DEFAULT_PORT.
void Usage(FILE* out) {
    std::fprintf(
        out,
        "Usage: rhxsimu [OPTION]...\n"
        "       rhxsimu --run [OPTION]... FILE.bas [FILE.bas ...] | PROJECT.tvp\n"
        "Simulated RHX motion controller: runs TvBasic programs and serves the\n"
        "controller protocol to the IDE, tvctl and anything linked with tarvel.\n"
        "Options may come in any order; --name=value works as well as --name value.\n"
        "\n"
        "  --run                run the files once on the controller and print what they\n"
        "                       print; exit status 0 done, 1 compile or run-time error,\n"
        "                       2 bad usage, 3 time-out\n"
        "  --timeout S          with --run: give up after S seconds of real time\n"
        "  --listen ADDR:PORT   TCP address to serve (default 127.0.0.1:%d; port 0 picks a\n"
        "                       free port, printed on standard output)\n"
        "  --serial PATH        also serve on a serial device or pseudo-terminal\n"
        "  --modbus ADDR:PORT   also serve the IO and register image as Modbus TCP\n"
        "  --max-clients N      TCP clients served at once (default 8, at most 64); more are\n"
        "                       told that the controller is busy unless one holds its slot\n"
        "                       idle (sent no request yet, or none for 5 s): it goes\n"
        "  --idle-timeout SECS  close a TCP or Modbus client that sends nothing for SECS\n"
        "                       seconds (default 300); a new one must greet (Modbus: ask)\n"
        "                       within 5\n"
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

// Only absolute values of XDG_STATE_HOME or HOME are used; otherwise the result is empty. The
// function creates the base and keldra directories, each with a single mkdir whose failure is
// ignored; the rhxsimu directory itself is left to whoever uses the path.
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
    rhxsimu::CommandLine options;
    std::string error;
    // In --run mode, bad usage exits with 2 as the help text promises; otherwise it exits with 1.
    if (!rhxsimu::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options,
                                   error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        Usage(stderr);
        return options.run ? 2 : 1;
    }
    if (options.help) {
        Usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("rhxsimu 0.1.0\n");
        return 0;
    }

    // Never outlive the program that started us (the IDE or a test).
    pid_t parentAtStart = getppid();
    // SIGTERM is sent to this process when the parent dies. Comparing getppid afterwards catches a
    // parent that died before the request took effect, in which case no signal would ever come.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parentAtStart)
        return 0;

    rhxsimu::ControllerModel model = rhxsimu::DefaultModel();
    if (!options.modelPath.empty() && !rhxsimu::LoadModelFile(options.modelPath, model, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return options.run ? 2 : 1;
    }

    // --run hands everything to RunProgram and returns its exit status; none of the server setup
    // below happens.
    if (options.run) {
        // A run keeps nothing unless told where.
        rhxsimu::RunOptions run;
        run.files = options.files;
        run.timeoutSeconds = options.timeoutSeconds;
        run.virtualTime = options.virtualTime;
        run.model = model;
        run.stateDir = options.stateDir;
        return rhxsimu::RunProgram(run);
    }

    const std::string listen =
        options.listen.empty() ? "127.0.0.1:" + std::to_string(TVL_DEFAULT_PORT) : options.listen;
    // When the state option was given on the command line its value is used as is, otherwise the
    // per-user default.
    const std::string stateDir = options.stateGiven ? options.stateDir : DefaultStateDir();
    const std::string &serial = options.serial, &modbus = options.modbus;
    const bool virtualTime = options.virtualTime;
    const long parentPid = options.parentPid;

    // The signals are blocked before any thread is created, so every thread inherits the mask and
    // the sigwait below is the only place they are received.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writes to a vanished client must fail with EPIPE rather than kill the process.
    std::signal(SIGPIPE, SIG_IGN);

    rhxsimu::Controller controller(model, stateDir, virtualTime);
    // Without --idle-timeout, the default ClientLimits idle time is used, converted from
    // milliseconds to seconds.
    const int idleSeconds =
        options.idleSeconds > 0 ? int(options.idleSeconds) : rhxsimu::ClientLimits().idleMs / 1000;
    rhxsimu::ClientLimits limits = rhxsimu::ClientLimits::Protocol(idleSeconds);
    if (options.maxClients > 0)
        limits.maxClients = int(options.maxClients);
    rhxsimu::Server server(controller, limits);
    if (!server.ListenTcp(listen, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 1;
    }
    if (!serial.empty() && !server.OpenSerial(serial, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 1;
    }
    rhxsimu::ModbusServer modbusServer(controller, rhxsimu::ClientLimits::Modbus(idleSeconds));
    if (!modbus.empty() && !modbusServer.Listen(modbus, error)) {
        std::fprintf(stderr, "rhxsimu: %s\n", error.c_str());
        return 1;
    }
    // The port lines are printed only after the servers run. A starter that passed port 0 can read
    // the real port from standard output, and the flush pushes it out even when stdout is a pipe.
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
        // kill with signal 0 only probes. EPERM means the process still exists but cannot be
        // signalled, so it counts as alive.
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
    // The servers stop before the controller shuts down, so no client request reaches a controller
    // that is going away.
    modbusServer.Stop();
    server.Stop();
    controller.Shutdown();
    return 0;
}
