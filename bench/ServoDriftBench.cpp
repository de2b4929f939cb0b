// How far the simulator's servo tick drifts from wall time in real-time mode, over a minute
// (KELDRA_DRIFT_SECONDS sets another length). The peer is the wall clock itself.
#include "Controller.h"
#include "ControllerModel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main() {
    double seconds = 60;
    if (const char* s = std::getenv("KELDRA_DRIFT_SECONDS"))
        seconds = std::atof(s) > 0 ? std::atof(s) : seconds;
    rhxsimu::Controller controller(rhxsimu::DefaultModel(), "", false);
    controller.Start();
    auto start = std::chrono::steady_clock::now();
    int64_t startTicks = controller.ControllerTimeMs();
    double worst = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        double drift = double(controller.ControllerTimeMs() - startTicks) - wall;
        worst = std::max(worst, std::abs(drift));
        if (wall >= seconds * 1000) {
            std::printf("servo ticks vs wall clock over %.0f s: controller %+.1f ms (%.0f ppm), "
                        "worst %.1f ms\n",
                        wall / 1000, drift, drift / wall * 1e6, worst);
            std::printf("ratio controller time / wall time = %.6f (goal 1.000000 +- 0.001)\n",
                        (wall + drift) / wall);
            break;
        }
    }
    controller.Shutdown();
    return 0;
}
