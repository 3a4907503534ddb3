// pokosim merge: the outputs of a batch's shards put back together into the batch's own output.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/outcome.h"

namespace pokosim {

struct MergeOptions {
    bool summary = false;  // summaries from shards of daily rows
    bool help = false;
    std::optional<std::string> combosFile;  // the statistics of each combination
    std::vector<std::string> files;
};

struct MergeResult {
    // CombosFailed: the combinations could not be written (message: the system's reason).
    enum class Status { Done, Refused, WriteFailed, CombosFailed };
    Status status = Status::Done;
    std::string message;  // why, for Refused and the failures
    int error = 0;        // errno, for CombosFailed
};

// Checks that the files are every shard of one batch, each whole, each once, then writes to out
// exactly what the batch would have printed unsharded: with summary, or when the shards hold
// summaries, the summary rows; and to combos, when given, the statistics of each combination.
MergeResult mergeShards(const MergeOptions& options, std::FILE* out, std::FILE* combos = nullptr);

}  // namespace pokosim
