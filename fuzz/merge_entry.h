// One fuzz input for pokosim merge: shard files, read and checked as merge reads them.
#pragma once

#include <string>
#include <string_view>

namespace pokosim {

// The separator between the shard files of one input.
inline constexpr std::string_view kShardSeparator = "\n%%\n";

// The input holds the text of one or more shard files separated by kShardSeparator; the first
// line may instead be "--summary" alone, which merge is then given. Merges them as pokosim
// merge does (each text an unnamed file in memory) and checks what must hold of any answer:
// a refusal is one line and nothing is printed with it; a merge that succeeds prints a header
// and whole lines.
struct MergeFuzzOutcome {
    std::string fault;    // what went wrong; empty when all held
    bool merged = false;  // the shards were accepted and merged
};
MergeFuzzOutcome fuzzMergeInput(std::string_view data);

}  // namespace pokosim
