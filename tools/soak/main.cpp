// soak: many headless runs, the world checked after every day; stops at the first fault.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "cli/options.h"
#include "tools/soak/soak.h"

namespace {

// Options are scanned into one soak::Config, runSoak does the simulating, and its summary decides
// the exit status. Status 0 means no fault, 1 a fault and 2 a refused command line. The limits and
// defaults in this text are also held in the parsing below and in soak::Config, so they must
// change together.
constexpr const char* kUsage =
    "usage: soak [--days-total N] [--jobs J] [--seed S]\n"
    "Runs pokosim's world over its option sets with seeds S, S+1, ... until N days are\n"
    "simulated in all (1..10000000000, default 400000), on J threads (1..1024, default one\n"
    "per processor, at most four per processor), and checks the world after every day. The\n"
    "first fault is printed with a pokosim command line that runs the same world; the exit\n"
    "status is then 1.\n";

constexpr cli::OptionSpec kOptions[] = {
    {"--days-total"}, {"--jobs"}, {"--seed"}, {"--help", false}};

int refuse(const std::string& reason) {
    std::fprintf(stderr, "soak: %s\n%s", reason.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    soak::Config config;
    // hardware_concurrency() may return 0 when the count is unknown; that counts as one processor,
    // so the cap below stays at least 4.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    config.jobs = cores;
    bool help = false;
    const auto read = cli::scanOptions(
        std::vector<std::string>(argv + 1, argv + argc), kOptions,
        [&](std::string_view name, const std::string& value, bool& stop) -> poko::Outcome {
            if (name == "--help") {
                help = stop = true;
                return {};
            }
            if (name == "--days-total") {
                return cli::parseRanged<std::int64_t>(name, value, 1, soak::kMaxDaysTotal,
                                                          config.daysTotal);
            }
            if (name == "--jobs") return cli::parseRanged(name, value, 1, 1024, config.jobs);
            // Whatever no branch above has taken is read as the seed, so a new entry in kOptions
            // needs its own branch before this line.
            return cli::parseRanged<std::uint32_t>(name, value, 0, UINT32_MAX, config.seed);
        });
    if (!read) return refuse(read.message());
    if (help) {
        std::fputs(kUsage, stdout);
        // A failed write of buffered text may show only at the flush, so the flush decides the
        // status.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // More threads than a few per core only cost memory.
    config.jobs = std::min(config.jobs, 4 * cores);

    const soak::Summary summary = soak::runSoak(config);
    if (summary.fault) std::fputs(soak::describe(*summary.fault).c_str(), stderr);
    std::printf("soak: %lld runs, %lld days simulated%s\n", static_cast<long long>(summary.runs),
                static_cast<long long>(summary.days),
                summary.fault ? ", stopped at the first fault" : ", no fault");
    return summary.fault ? 1 : 0;
}
