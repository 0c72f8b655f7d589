#include "platform/fault_signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/console.h"

namespace plat {
namespace {

void (*g_handler)(Fault) = nullptr;
unsigned g_limit = 10;

// The handler runs here, so that a fault from an exhausted stack still reaches it.
alignas(16) char g_altStack[256 * 1024];

void OnFault(int sig) {
    ConsoleRestore();
    // A trap that hangs (a lock held by the code that faulted) still ends the node.
    alarm(g_limit);
    Fault f = Fault::MemoryAccess;
    if (sig == SIGFPE) f = Fault::Arithmetic;
    else if (sig == SIGILL) f = Fault::IllegalInstruction;
    else if (sig == SIGABRT) f = Fault::Abort;
    if (g_handler) g_handler(f);
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void InstallFaultHandler(void (*handler)(Fault), unsigned limitSeconds) {
    g_handler = handler;
    g_limit = limitSeconds;
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction sa {};
        sa.sa_handler = OnFault;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
        sigaction(sig, &sa, nullptr);
    }
}

void ExitNow(int code) { _exit(code); }

}  // namespace plat
