// Runs pokosim's world as pokosim does, day after day, and checks it after every day.
#include "tools/soak/soak.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "play/headless.h"
#include "runs/options.h"
#include "runs/run.h"
#include "sim/invariants.h"

namespace soak {
namespace {

// The name the place text goes by, in the options and in their refusals.
constexpr const char* kPlaceName = "places";

std::string line(int x, int y, int kind) {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind) + "\n";
}

// Turtles on every side of the margin, in its far corners, and inside the area right beside
// it, so that adults near the edge survey turtles that are never stepped.
std::string marginPlaces() {
    return "# margins and the edge of the area\n"
           // far corners and far edges
           "-5 -5 1\n40 30 2\n-5 30 3\n40 -5 1\n-4 12 2\n39 12 3\n17 -5 1\n17 30 2\n"
           // left and top, one or two cells out
           "-1 -1 2\n-1 0 3\n-1 12 1\n-2 5 3\n-1 24 2\n-1 25 1\n0 -1 1\n12 -1 1\n20 -2 2\n"
           "33 -1 3\n"
           // right and bottom, where the reset clears three columns and rows
           "35 -1 3\n35 0 1\n35 12 2\n36 6 3\n37 27 1\n38 20 2\n35 24 3\n35 25 2\n0 25 2\n"
           "12 25 3\n5 26 1\n20 28 2\n34 25 1\n-3 27 3\n"
           // inside: the border ring and the cells next to it
           "0 0 3\n0 12 1\n1 1 2\n1 12 1\n33 12 2\n12 1 3\n12 23 1\n33 23 3\n34 24 2\n1 23 1\n"
           "33 1 2\n";
}
constexpr int kMarginPlacesInside = 11;

// A ring of turtles right round the area and the area's left column, for a field that
// --random then fills to the last cell.
std::string ringPlaces() {
    std::string text;
    int kind = 0;
    for (int x = -1; x <= poko::kAreaW; ++x) {
        text += line(x, -1, 1 + kind++ % 3);
        text += line(x, poko::kAreaH, 1 + kind++ % 3);
    }
    for (int y = 0; y < poko::kAreaH; ++y) {
        text += line(-1, y, 1 + kind++ % 3);
        text += line(poko::kAreaW, y, 1 + kind++ % 3);
        text += line(0, y, 1 + kind++ % 3);
    }
    return text;
}

std::vector<OptionSet> makeOptionSets() {
    const int full = poko::kAreaW * poko::kAreaH;
    // Some values are joined with '=' so that both spellings are read.
    return {
        {"wrap", {}, "", 100500},  // the day count returns from 99999 to 0 and runs on
        {"defaults", {}, "", 4000},
        {"conditions-0",
         {"--blue", "0,0,0,0", "--red", "0,0,0,0", "--yellow", "0,0,0,0"},
         "",
         3000},
        {"conditions-100",
         {"--blue=100,100,100,100", "--red=100,100,100,100", "--yellow=100,100,100,100"},
         "",
         3000},
        {"conditions-mixed",
         {"--blue", "0,100,0,100", "--red", "100,0,100,0", "--yellow", "100,100,0,0"},
         "",
         3000},
        {"conditions-mixed-crowd",
         {"--blue", "100,0,100,0", "--red=0,100,0,100", "--yellow", "0,0,100,100", "--random",
          "200"},
         "",
         3000},
        {"mutation-off", {"--mutation", "off"}, "", 3000},
        {"meteor-off", {"--meteor=off"}, "", 3000},
        {"both-off", {"--mutation", "off", "--meteor", "off", "--random", "300"}, "", 3000},
        {"crowded", {"--random", std::to_string(full)}, "", 3000},
        {"crowded-mixed",
         {"--random", std::to_string(full), "--blue", "100,0,100,100", "--red", "0,100,0,0",
          "--yellow", "100,100,100,100", "--mutation", "off"},
         "",
         3000},
        {"margins", {"--random", "100"}, marginPlaces(), 4000},
        {"margins-full-field",
         {"--random", std::to_string(full - poko::kAreaH)},
         ringPlaces(),
         2000},
        {"empty", {"--random", "0"}, "", 500},
        {"margins-only",
         {},
         "# nothing inside the area\n-1 -1 1\n35 25 2\n40 30 3\n-5 12 1\n",
         300},
        {"wrap-crowded-margins",
         {"--random", std::to_string(full - kMarginPlacesInside), "--blue", "0,100,0,100", "--red",
          "100,0,100,0", "--yellow", "50,50,50,50"},
         marginPlaces(),
         100500},
    };
}

// The grid cells outside the area: no step, census or crater ever writes them, so they keep
// what placement left there for the whole run.
class Outside {
  public:
    explicit Outside(const poko::WorldState& s) {
        forEach(s, [&](int, int, std::uint8_t w, std::uint8_t g, std::uint8_t t) {
            bytes_.push_back(w);
            bytes_.push_back(g);
            bytes_.push_back(t);
        });
    }
    // Empty when nothing changed, else the first cell that did.
    std::string changed(const poko::WorldState& s) const {
        std::size_t i = 0;
        std::string fault;
        forEach(s, [&](int x, int y, std::uint8_t w, std::uint8_t g, std::uint8_t t) {
            if (fault.empty() && (w != bytes_[i] || g != bytes_[i + 1] || t != bytes_[i + 2])) {
                fault = "cell (" + std::to_string(x) + ", " + std::to_string(y) +
                        ") outside the area changed";
            }
            i += 3;
        });
        return fault;
    }

  private:
    template <typename Visit>
    static void forEach(const poko::WorldState& s, Visit visit) {
        for (int x = poko::kGridMinX; x <= poko::kGridMaxX; ++x) {
            for (int y = poko::kGridMinY; y <= poko::kGridMaxY; ++y) {
                if (!poko::inArea(x, y))
                    visit(x, y, s.World(x, y), s.Grass(x, y), s.StageTimer(x, y));
            }
        }
    }
    std::vector<std::uint8_t> bytes_;
};

bool plainWord(const std::string& word) {
    return !word.empty() && word.find_first_not_of(
                                "abcdefghijklmnopqrstuvwxyz"
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,=._-") == std::string::npos;
}

std::string shellWord(const std::string& word) {
    if (plainWord(word)) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

const std::vector<OptionSet>& optionSets() {
    static const std::vector<OptionSet> sets = makeOptionSets();
    return sets;
}

std::vector<PlannedRun> planRuns(const Config& config) {
    std::vector<PlannedRun> plan;
    const bool anyDays = std::any_of(config.sets.begin(), config.sets.end(),
                                     [](const OptionSet& set) { return set.days > 0; });
    if (!anyDays) return plan;
    std::int64_t left = config.daysTotal;
    for (std::uint32_t i = 0; left > 0; ++i) {
        const std::size_t set = i % config.sets.size();
        const std::int64_t days = std::min(config.sets[set].days, left);
        if (days <= 0) continue;
        plan.push_back({set, config.seed + i, days});  // the seed wraps round, as a uint32 does
        left -= days;
    }
    return plan;
}

std::string commandLine(const OptionSet& set, std::uint32_t seed, std::int64_t days) {
    std::string command =
        "pokosim --seed " + std::to_string(seed) + " --days " + std::to_string(days);
    for (const std::string& arg : set.args) command += " " + shellWord(arg);
    if (!set.places.empty()) {
        command += " --place <(printf '%s\\n'";
        std::size_t pos = 0;
        while (pos < set.places.size()) {
            std::size_t end = set.places.find('\n', pos);
            if (end == std::string::npos) end = set.places.size();
            command += " " + shellWord(set.places.substr(pos, end - pos));
            pos = end + 1;
        }
        command += ")";
    }
    return command;
}

std::string describe(const Fault& fault) {
    return "soak: fault in run '" + fault.set + "' with seed " + std::to_string(fault.seed) +
           " on day " + std::to_string(fault.day) + ": " + fault.what +
           "\nsoak: the same world up to that day: " + fault.command + "\n";
}

std::optional<Fault> soakRun(const OptionSet& set, std::uint32_t seed, std::int64_t days,
                             poko::WorldState& s, const DayHook& hook, std::int64_t& simulated,
                             const std::atomic<bool>* stop) {
    auto fault = [&](std::int64_t day, std::string what) {
        return Fault{set.name, seed, day, commandLine(set, seed, day), std::move(what)};
    };

    // The options go through pokosim's own reading, as its command line would.
    std::vector<std::string> args{"--seed", std::to_string(seed), "--days", std::to_string(days)};
    args.insert(args.end(), set.args.begin(), set.args.end());
    if (!set.places.empty()) args.insert(args.end(), {"--place", kPlaceName});
    pokosim::Options options;
    if (auto r = pokosim::readInput(args, options, set.places); !r) {
        return fault(0, "options refused: " + r.message());
    }
    if (options.seed != seed || options.days != days) {
        return fault(0, "options read back as seed " + std::to_string(options.seed.value_or(0)) +
                            ", " + std::to_string(options.days) + " days");
    }

    // A fresh world, as pokosim starts from: the reset keeps the margins and the stage timers,
    // so a world reused from another run would not be the one the command line gives.
    s = poko::WorldState{};
    s.rng.useSeed(*options.seed);
    poko::HeadlessHost host;
    pokosim::prepareWorld(options, s, host);
    if (hook) hook(s, seed, 0);
    if (auto f = poko::checkCells(s); !f) return fault(0, f.message());
    if (auto f = poko::checkInvariants(s); !f) return fault(0, f.message());
    const Outside outside(s);

    std::unique_ptr<poko::WorldState> cratered;
    for (std::int64_t day = 1; day <= days; ++day) {
        if (stop && stop->load(std::memory_order_relaxed)) break;

        // advance() blasts a due crater and steps at once, so the cratered world is never seen
        // from outside; look at it in a copy, where the crater's grass must be allowed.
        const bool craterDue = host.striking() && host.strike().Frame >= 4;
        if (craterDue) {
            if (!cratered) cratered = std::make_unique<poko::WorldState>();
            *cratered = s;
            const poko::Strike strike = host.strike();
            poko::meteoCrater(*cratered, strike);
            if (auto f = poko::checkInvariants(*cratered, strike); !f) {
                return fault(day - 1, "after the crater at (" + std::to_string(strike.HitX) + ", " +
                                          std::to_string(strike.HitY) + "): " + f.message());
            }
        }
        const bool impactStep = host.striking() && !craterDue;
        const std::int32_t before = s.DayCount;

        const bool started = host.advance(s);
        ++simulated;
        if (hook) hook(s, seed, day);

        // After advance() a step has just ended: no crater allowance.
        if (auto f = poko::checkInvariants(s); !f) return fault(day, f.message());
        if (s.DayCount != (before + 1) % (poko::kLastDay + 1)) {
            return fault(day, "day count went from " + std::to_string(before) + " to " +
                                  std::to_string(s.DayCount));
        }
        if (started) {
            // A strike needs meteors on and day 121 or later, and never starts in an impact step.
            if (impactStep) return fault(day, "a strike started in an impact step");
            if (!options.meteor) return fault(day, "a strike started with meteors off");
            if (s.DayCount <= 120) return fault(day, "a strike started by day 120");
        }
        if (auto f = outside.changed(s); !f.empty()) return fault(day, f);
    }
    return std::nullopt;
}

Summary runSoak(const Config& config) {
    const std::vector<PlannedRun> plan = planRuns(config);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> runs{0};
    std::atomic<std::int64_t> days{0};
    std::mutex faultLock;
    std::optional<Fault> first;
    std::size_t firstRun = 0;

    auto work = [&] {
        auto world = std::make_unique<poko::WorldState>();  // each thread steps its own world
        while (!stop.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= plan.size()) break;
            const PlannedRun& run = plan[i];
            std::int64_t simulated = 0;
            auto fault = soakRun(config.sets[run.set], run.seed, run.days, *world, config.hook,
                                 simulated, &stop);
            days += simulated;
            if (fault) {
                std::lock_guard lock(faultLock);
                // Of faults found together, the earliest planned run's, as one thread finds.
                if (!first || i < firstRun) {
                    first = std::move(fault);
                    firstRun = i;
                }
                stop = true;
            } else if (simulated == run.days) {
                ++runs;
            }
        }
    };
    const int jobs =
        std::clamp<int>(config.jobs, 1, static_cast<int>(std::max<std::size_t>(plan.size(), 1)));
    std::vector<std::thread> threads;
    try {
        for (int j = 1; j < jobs; ++j) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // The system gives no more threads: those that started share the plan.
    }
    work();
    for (std::thread& t : threads) t.join();
    return {runs.load(), days.load(), std::move(first)};
}

}  // namespace soak
