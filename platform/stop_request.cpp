#include "platform/stop_request.h"

#include <signal.h>

namespace plat {
namespace {
volatile sig_atomic_t g_stop = 0;

void OnStop(int) { g_stop = 1; }
}  // namespace

void CatchStopRequest() {
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a wait in progress ends and looks again
    ::sigaction(SIGTERM, &sa, nullptr);
}

bool StopRequested() { return g_stop != 0; }

}  // namespace plat
