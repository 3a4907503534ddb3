// Ctrl-C, SIGTERM and SIGHUP end a run after its last complete row; a second one ends it at once.
#pragma once

#include <atomic>

namespace pokosim {

// Set when one of the signals arrives; the runs then stop after their last complete row.
extern std::atomic<bool> stopRequested;
// The signal that asked for the stop, 0 while none has.
int stopSignal();

// Catches SIGINT, SIGTERM and SIGHUP, except those the process was started ignoring (a
// background job, nohup). A second signal removes the named temporaries of whole files not yet
// committed and ends the process at once with status 128 + signal: a run blocked on a full pipe
// cannot finish.
void catchStopSignals();

}  // namespace pokosim
