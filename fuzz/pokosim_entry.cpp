// Reading a fuzz input as pokosim would, and holding what it accepts to pokosim's own rules.
#include "fuzz/pokosim_entry.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "sim/headless.h"
#include "sim/invariants.h"
#include "tools/pokosim/options.h"
#include "tools/pokosim/run.h"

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
    auto world = std::make_unique<poko::State>();
    poko::State& s = *world;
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
    return outcome;
}

}  // namespace pokosim
