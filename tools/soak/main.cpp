// soak: many headless runs, the world checked after every day; stops at the first fault.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "tools/soak/soak.h"

namespace {

constexpr const char* kUsage =
    "usage: soak [--days-total N] [--jobs J] [--seed S]\n"
    "Runs pokosim's world over its option sets with seeds S, S+1, ... until N days are\n"
    "simulated in all (default 400000), on J threads (default: one per processor), and checks\n"
    "the world after every day. The first fault is printed with a pokosim command line that\n"
    "runs the same world; the exit status is then 1.\n";

int refuse(const std::string& reason) {
    std::fprintf(stderr, "soak: %s\n%s", reason.c_str(), kUsage);
    return 2;
}

template <typename T>
bool parseNumber(std::string_view text, T lo, T& out) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < lo) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    soak::Config config;
    config.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::string value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return refuse(arg + ": missing value");
        }
        bool ok = false;
        if (arg == "--days-total") {
            ok = parseNumber<std::int64_t>(value, 1, config.daysTotal);
        } else if (arg == "--jobs") {
            ok = parseNumber(value, 1, config.jobs);
        } else if (arg == "--seed") {
            ok = parseNumber<std::uint32_t>(value, 0, config.seed);
        } else {
            return refuse(arg + ": unknown option");
        }
        if (!ok) return refuse(arg + ": bad value '" + value + "'");
    }

    const soak::Summary summary = soak::runSoak(config);
    if (summary.fault) std::fputs(soak::describe(*summary.fault).c_str(), stderr);
    std::printf("soak: %lld runs, %lld days simulated%s\n", static_cast<long long>(summary.runs),
                static_cast<long long>(summary.days),
                summary.fault ? ", stopped at the first fault" : ", no fault");
    return summary.fault ? 1 : 0;
}
