// What only pokosim's command line has: its help and version texts, and the arguments of
// pokosim merge. What a run is to do is read by runs/options.h, for the Python module as well.
#pragma once

#include <string>
#include <vector>

#include "runs/merge.h"
#include "sim/outcome.h"

namespace pokosim {

std::string usage();
std::string versionText();

// The arguments after "merge".
poko::Outcome parseMergeArgs(const std::vector<std::string>& args, MergeOptions& out);
std::string mergeUsage();

}  // namespace pokosim
