// Reading a fuzz input as pokosim would, and holding what it accepts to pokosim's own rules.
#include "fuzz/pokosim_entry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "play/headless.h"
#include "pokosim/commandline.h"
#include "runs/batch.h"
#include "runs/options.h"
#include "runs/run.h"
#include "sim/invariants.h"

namespace pokosim {
namespace {

// Enough days for odd placements to act, few enough to keep the fuzzer fast; the soak runs
// the long ones.
constexpr std::int64_t kMaxDays = 40;

std::vector<std::string> splitArgs(std::string_view text) {
    std::vector<std::string> args;
    if (text.empty()) return args;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = text.find('\0', pos);
        args.emplace_back(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return args;
}

// pokosim prints a refusal as one line.
std::string checkRefusal(const std::string& error) {
    if (error.find_first_of("\n\r") != std::string::npos) {
        return "a refusal spans more than one line: " + error;
    }
    return {};
}

// What an accepted command line and place file must hold.
std::string checkAccepted(const Options& o) {
    if (o.days < 0) return "accepted " + std::to_string(o.days) + " days";
    if (o.random && (*o.random < 0 || *o.random > 875)) {
        return "accepted --random " + std::to_string(*o.random);
    }
    for (int kind = 1; kind <= 3; ++kind) {
        if (!o.conditions[kind]) continue;
        for (int value : *o.conditions[kind]) {
            if (value < 0 || value > 100) return "accepted the condition " + std::to_string(value);
        }
    }
    std::set<std::pair<int, int>> cells;
    int inside = 0;
    for (const Placement& p : o.placements) {
        if (!poko::inGrid(p.x, p.y) || p.kind < 1 || p.kind > 3) {
            return "accepted the turtle " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                   std::to_string(p.kind);
        }
        if (!cells.insert({p.x, p.y}).second) return "accepted a cell twice";
        inside += poko::inArea(p.x, p.y) ? 1 : 0;
    }
    if (randomCount(o) > poko::kAreaW * poko::kAreaH - inside) {
        return "accepted more random turtles than free cells";
    }
    return {};
}

// An output that takes `budget` bytes and then fails as a full disk does.
struct ShortOutput {
    std::string taken;
    std::size_t budget = 0;
};

// Like a write(2) that runs out of room: what fits is written, then the call fails.
ssize_t shortWrite(void* cookie, const char* bytes, std::size_t size) {
    auto& out = *static_cast<ShortOutput*>(cookie);
    const std::size_t n = std::min(size, out.budget);
    out.taken.append(bytes, n);
    out.budget -= n;
    if (n < size) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<ssize_t>(n);
}

// The batch the input describes, cut short twice: by the flag a stop signal sets, raised
// before the first day, and by an output that fills up after a number of bytes the input
// chooses. Each must end cleanly with what it wrote a start of the whole output.
std::string checkCutShort(Options options, std::size_t choice) {
    if (batchRuns(options) > 4) return {};
    options.days = std::min(options.days, kMaxDays);
    if (!options.seed) options.seed = 0;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* whole = open_memstream(&text, &size);
    BatchIo io;
    io.out = whole;
    const BatchResult full = runBatch(options, 2, io);
    std::fclose(whole);
    const std::string expected(text, size);
    std::free(text);
    if (full.status != BatchStatus::Done) return "the whole batch did not finish";

    std::atomic<bool> stop{true};
    whole = open_memstream(&text, &size);
    io.out = whole;
    io.stop = &stop;
    const BatchResult stopped = runBatch(options, 2, io);
    std::fclose(whole);
    const std::string header(text, size);
    std::free(text);
    if (stopped.status != BatchStatus::Interrupted) return "a stopped batch did not say so";
    if (header != batchHeader(options)) return "a batch stopped at once wrote " + header;

    ShortOutput cut;
    cut.budget = choice % (expected.size() + 1);
    std::FILE* fullDisk = fopencookie(&cut, "w", {nullptr, shortWrite, nullptr, nullptr});
    if (!fullDisk) return {};
    io.out = fullDisk;
    io.stop = nullptr;
    const BatchResult failed = runBatch(options, 2, io);
    std::fclose(fullDisk);
    if (expected.compare(0, cut.taken.size(), cut.taken) != 0) {
        return "a failing output received other bytes than the whole output's start";
    }
    if (cut.taken.size() < expected.size() &&
        (failed.status != BatchStatus::WriteFailed || failed.failed != Stream::Out ||
         failed.error != ENOSPC)) {
        return "a full output was not reported as such";
    }
    return {};
}

}  // namespace

FuzzOutcome fuzzPokosimInput(std::string_view data) {
    const std::size_t split = data.find(std::string_view("\0\0", 2));
    const std::string_view argText = data.substr(0, split);
    const std::string_view placeText =
        split == std::string_view::npos ? std::string_view() : data.substr(split + 2);

    FuzzOutcome outcome;
    auto refuse = [&](std::string error) {
        outcome.fault = checkRefusal(error);
        outcome.refusal = std::move(error);
        return outcome;
    };
    Options options;
    if (auto r = readInput(splitArgs(argText), options, placeText); !r) return refuse(r.message());
    if (options.action != Options::Action::Run) {
        if (usage().empty() || versionText().empty()) outcome.fault = "no help or version text";
        return outcome;
    }
    if (outcome.fault = checkAccepted(options); !outcome.fault.empty()) return outcome;

    // The world as pokosim would run it; seed 0 stands in for the clock, so that every input
    // always does the same.
    auto world = std::make_unique<poko::WorldState>();
    poko::WorldState& s = *world;
    s.rng.useSeed(options.seed.value_or(0));
    poko::HeadlessHost host;
    prepareWorld(options, s, host);
    if (auto fault = poko::checkInvariants(s); !fault) {
        outcome.fault = "after placement: " + fault.message();
        return outcome;
    }
    const std::int64_t days = std::min(options.days, kMaxDays);
    for (std::int64_t day = 1; day <= days; ++day) {
        host.advance(s);
        outcome.days = day;
        if (auto fault = poko::checkInvariants(s); !fault) {
            outcome.fault = "day " + std::to_string(day) + ": " + fault.message();
            return outcome;
        }
    }
    outcome.fault = checkCutShort(options, data.size());
    return outcome;
}

}  // namespace pokosim
