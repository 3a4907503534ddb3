// The handler may only touch lock-free atomics and call async-signal-safe functions.
#include "pokosim/stopsignals.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

namespace pokosim {
namespace {

std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written by a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "read and written by a signal handler");

constexpr std::size_t kPathMax = 4096;
// A slot's first byte is its flag: 0 free, 1 taken; the path follows.
std::array<std::array<char, kPathMax + 1>, 4> temporaries{};
std::atomic<bool> temporariesLock{false};

extern "C" void onStop(int signal) {
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        stopRequested.store(true);
        return;
    }
    for (auto& slot : temporaries) {
        if (slot[0] == 1 && slot[1] != '\0') unlink(slot.data() + 1);
    }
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

char* holdTemporary(const char* pathTemplate) {
    if (std::strlen(pathTemplate) >= kPathMax) return nullptr;
    while (temporariesLock.exchange(true)) {
    }
    char* held = nullptr;
    for (auto& slot : temporaries) {
        if (slot[0] != 0) continue;
        std::strcpy(slot.data() + 1, pathTemplate);
        slot[0] = 1;
        held = slot.data() + 1;
        break;
    }
    temporariesLock.store(false);
    return held;
}

void releaseTemporary(char* slot) {
    if (!slot) return;
    slot[0] = '\0';
    slot[-1] = 0;
}

}  // namespace pokosim
