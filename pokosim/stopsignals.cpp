// The handler may only touch lock-free atomics and call async-signal-safe functions.
#include "pokosim/stopsignals.h"

#include <unistd.h>

#include <csignal>

#include "fileio/wholefile.h"

namespace pokosim {
namespace {

std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written by a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "read and written by a signal handler");

extern "C" void onStop(int signal) {
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        stopRequested.store(true);
        return;
    }
    fileio::removeTemporaries();
    _exit(128 + signal);
}

}  // namespace

std::atomic<bool> stopRequested{false};

int stopSignal() {
    return firstSignal.load();
}

void catchStopSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onStop;
        sigemptyset(&action.sa_mask);
        // A write blocked on a full pipe goes on waiting after the first signal; the second
        // ends the process.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace pokosim
