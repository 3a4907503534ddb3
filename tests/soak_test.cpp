// The soak: it plans its days, reports a broken world with the seed, day and command that
// bring it back, and runs clean over every option set.
#include "tools/soak/soak.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "runs/run.h"
#include "tests/program_fixture.h"

namespace soak {
namespace {

namespace fs = std::filesystem;

// Every option set, cut to a few hundred days: long enough for meteors (after day 120).
std::vector<OptionSet> shortSets(std::int64_t days) {
    std::vector<OptionSet> sets = optionSets();
    // The minimum leaves a set that is already shorter at its own length, so no set is stretched.
    for (OptionSet& set : sets) set.days = std::min(set.days, days);
    return sets;
}

TEST(SoakPlan, RunsTakeTheSetsInTurnAndAddUpToTheTotal) {
    Config config;
    // Runs of 100, 30, 100 and 30 days make 260, so the last run gets the 15 days left of 275. A
    // set that is passed over still uses up its seed: 0 and 3 fall to "none", which is why the
    // seeds go from 4294967295 to 1 and from 2 to 4.
    config.sets = {{"a", {}, "", 100}, {"b", {}, "", 30}, {"none", {}, "", 0}};
    config.daysTotal = 275;
    config.seed = 4294967294u;
    const std::vector<PlannedRun> plan = planRuns(config);
    struct Expected {
        std::size_t set;
        std::uint32_t seed;
        std::int64_t days;
    };
    // A set without days is passed over; the seeds wrap round; the last run is cut.
    const Expected expected[] = {
        {0, 4294967294u, 100}, {1, 4294967295u, 30}, {0, 1, 100}, {1, 2, 30}, {0, 4, 15}};
    ASSERT_EQ(plan.size(), std::size(expected));
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].set, expected[i].set) << i;
        EXPECT_EQ(plan[i].seed, expected[i].seed) << i;
        EXPECT_EQ(plan[i].days, expected[i].days) << i;
    }
    // The 275 days asked for can't be reached with a set that has none, so planRuns has to return
    // an empty plan instead of going round for ever.
    config.sets = {{"none", {}, "", 0}};
    EXPECT_TRUE(planRuns(config).empty());
}

// What the option sets must reach, seen in the worlds pokosim's reading of them places.
TEST(SoakSets, ReachTheCornersOfTheWorld) {
    // The flags gather over the whole loop: one set is enough to reach a corner, and different
    // sets may reach different ones.
    bool crowded = false, farCorners = false, allZero = false, allHundred = false, wrap = false;
    for (const OptionSet& set : optionSets()) {
        SCOPED_TRACE(set.name);
        auto world = std::make_unique<poko::WorldState>();
        std::int64_t simulated = 0;
        // Zero days are asked for, so the world shows what the options placed and set, before a
        // daily step has changed it.
        const auto fault = soakRun(set, 1, 0, *world, {}, simulated);
        // gtest evaluates the streamed message only when the assertion fails, so the fault is
        // dereferenced only when there is one.
        ASSERT_FALSE(fault) << describe(*fault);
        const poko::WorldState& s = *world;
        crowded |= s.Population == poko::kAreaW * poko::kAreaH;
        // The four corners must be filled in one and the same world, not spread over several sets.
        farCorners |= s.World(poko::kGridMinX, poko::kGridMinY) != 0 &&
                      s.World(poko::kGridMaxX, poko::kGridMaxY) != 0 &&
                      s.World(poko::kGridMinX, poko::kGridMaxY) != 0 &&
                      s.World(poko::kGridMaxX, poko::kGridMinY) != 0;
        // Both start true and a single differing condition clears them, so a set counts only if
        // its twelve conditions, four for each of three kinds, agree. The world holds them as
        // fractions: 100 is 1.0f. Both 0 and 1 are exact as floats, so == is enough.
        bool zero = true, hundred = true;
        for (int kind = 1; kind <= 3; ++kind) {
            for (float c : {s.prmAt[kind], s.prmGr[kind], s.prmMv[kind], s.prmBir[kind]}) {
                zero &= c == 0.0f;
                hundred &= c == 1.0f;
            }
        }
        allZero |= zero;
        allHundred |= hundred;
        // This is judged from the set's length, because the world above was run for no days.
        wrap |= set.days > poko::kLastDay;
    }
    EXPECT_TRUE(crowded) << "a field filled to the last cell";
    EXPECT_TRUE(farCorners) << "turtles in the four far corners of the margin";
    EXPECT_TRUE(allZero) << "every condition of every kind at 0";
    EXPECT_TRUE(allHundred) << "every condition of every kind at 100";
    EXPECT_TRUE(wrap) << "a run that crosses day 99999";
}

TEST(Soak, EveryOptionSetRunsCleanOnTwoThreads) {
    Config config;
    config.sets = shortSets(400);
    config.daysTotal = 0;
    // With the sum of the lengths as total, the plan gives each set one full run, which is what
    // makes the runs equal the sets below. A set without days would be passed over and break that
    // count.
    for (const OptionSet& set : config.sets) config.daysTotal += set.days;
    config.jobs = 2;
    config.seed = 77;
    const Summary summary = runSoak(config);
    ASSERT_FALSE(summary.fault) << describe(*summary.fault);
    EXPECT_EQ(summary.runs, static_cast<std::int64_t>(config.sets.size()));
    EXPECT_EQ(summary.days, config.daysTotal);
}

TEST(Soak, ABrokenWorldIsReportedWithItsRunSeedAndDay) {
    struct Case {
        const char* what;
        std::int64_t day;  // of the run with seed 103
        std::function<void(poko::WorldState&)> damage;
        const char* found;
    };
    // Day 0 is the world after placement, before its first step. The damage falls inside the area
    // as well as in the margin around it, as the area's last cell is (34, 24).
    const Case cases[] = {
        {"grass", 150, [](poko::WorldState& s) { s.Grass(3, 3) = 50; },
         "grass in (3, 3) 50 is outside 100..235"},
        {"bit 7 in the margin", 40, [](poko::WorldState& s) { s.World(-5, -5) = 0x80; },
         "cell (-5, -5) holds 128"},
        {"census behind after placement", 0,
         [](poko::WorldState& s) { s.World(20, 20) = poko::cell::young(2); }, "red count"},
        {"a turtle written outside the area", 260,
         [](poko::WorldState& s) { s.World(38, 29) = poko::cell::adult(3); },
         "cell (38, 29) outside the area changed"},
        {"grass written outside the area", 7, [](poko::WorldState& s) { s.Grass(-1, 10) = 7; },
         "cell (-1, 10) outside the area changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config config;
        config.sets = shortSets(300);
        // Sets and seeds advance together from 0 and 100, so the run with seed 103 is that of
        // sets[3]. That set must last at least 260 days, or the latest damage below would not
        // happen.
        config.sets.resize(6);
        config.daysTotal = 300 * 6;
        config.jobs = 2;
        config.seed = 100;
        // The hook is called for the other runs too, so it picks its world by seed and day and
        // leaves the rest undamaged.
        config.hook = [&c](poko::WorldState& s, std::uint32_t seed, std::int64_t day) {
            if (seed == 103 && day == c.day) c.damage(s);
        };
        const Summary summary = runSoak(config);
        ASSERT_TRUE(summary.fault);
        const Fault& fault = *summary.fault;
        EXPECT_EQ(fault.seed, 103u);
        EXPECT_EQ(fault.set, config.sets[3].name);
        EXPECT_EQ(fault.day, c.day);
        EXPECT_NE(fault.what.find(c.found), std::string::npos) << fault.what;
        // The command must lead to the day of the fault, not to the end of the planned run, hence
        // c.day.
        EXPECT_EQ(fault.command, commandLine(config.sets[3], 103, c.day));
        EXPECT_NE(describe(fault).find("seed 103 on day " + std::to_string(c.day) + ": "),
                  std::string::npos)
            << describe(fault);
        // The broken run must not count as done. How many of the other five finish is left open,
        // since two threads share them.
        EXPECT_LT(summary.runs, 6);
    }
}

TEST(Soak, OptionsThatPokosimRefusesAreAFault) {
    Config config;
    // The area has 35 * 25 = 875 cells, so 876 turtles are one too many. The second set's text has
    // two lines that agree in their first two numbers and differ in the third.
    config.sets = {{"too many", {"--random", "876"}, "", 10},
                   {"bad place", {}, "1 1 1\n1 1 2\n", 10}};
    for (std::size_t i = 0; i < config.sets.size(); ++i) {
        // Each set is soaked alone, so that the fault of the first cannot hide that of the second.
        Config one = config;
        one.sets = {config.sets[i]};
        one.daysTotal = 10;
        const Summary summary = runSoak(one);
        ASSERT_TRUE(summary.fault);
        EXPECT_EQ(summary.fault->day, 0);
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(summary.fault->what.rfind("options refused: ", 0), 0u) << summary.fault->what;
    }
}

// ---- The soak's command line ----

struct Ran {
    int status;
    std::string out, err;
};

Ran runSoakProgram(const std::string& args) {
    // The process id keeps test programs that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("soak_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string(SOAK_PATH) + " " + args + " >" +
                                (dir / "out").string() + " 2>" + (dir / "err").string();
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code. Both files
    // must be read before the directory is removed.
    Ran r{WEXITSTATUS(raw), pokosim::test::slurp(dir / "out"), pokosim::test::slurp(dir / "err")};
    fs::remove_all(dir);
    return r;
}

TEST(SoakProgram, RefusesValuesItCannotPlanOrRun) {
    struct Case {
        std::string args;
        std::string error;
    };
    const Case cases[] = {
        {"--days-total 9223372036854775807",
         "soak: --days-total: 9223372036854775807 is out of range 1..10000000000"},
        {"--days-total 0", "soak: --days-total: 0 is out of range 1..10000000000"},
        {"--jobs 20000", "soak: --jobs: 20000 is out of range 1..1024"},
        {"--jobs=two", "soak: --jobs: not a whole number: 'two'"},
        {"--seed 4294967296", "soak: --seed: 4294967296 is out of range 0..4294967295"},
        {"--seed", "soak: --seed: missing value"},
        {"--days 5", "soak: --days: unknown option"},
        {"--help=1", "soak: --help: takes no value"},
    };
    for (const Case& c : cases) {
        const Ran r = runSoakProgram(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        // Only the first line of the error output is compared; more may follow it. Without a
        // newline, npos + 1 is 0 and the empty text fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.error + "\n") << c.args;
    }
    // The most threads it may be given, for a plan of a single run.
    const Ran many = runSoakProgram("--jobs 1024 --days-total 30 --seed 5");
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.out, "soak: 1 runs, 30 days simulated, no fault\n");
}

// ---- The printed command brings back the very world the soak checked ----

using pokosim::test::slurp;

TEST(SoakCommand, PokosimRunsTheSameWorld) {
    const fs::path dir = fs::temp_directory_path() / ("soak_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {"margins", "conditions-mixed-crowd", "margins-full-field"}) {
        SCOPED_TRACE(name);
        const OptionSet* set = nullptr;
        for (const OptionSet& s : optionSets()) {
            if (s.name == name) set = &s;
        }
        ASSERT_NE(set, nullptr);
        const std::uint32_t seed = 9;
        const std::int64_t day = 250;

        // The soak's own world on that day, written as pokosim's dump.
        const fs::path expected = dir / "expected";
        auto world = std::make_unique<poko::WorldState>();
        std::int64_t simulated = 0;
        bool seen = false;
        // An ASSERT in a lambda leaves only the lambda, so the test goes on after a failed fopen.
        // The flag seen tells it whether the dump was written.
        DayHook hook = [&](poko::WorldState& s, std::uint32_t, std::int64_t d) {
            if (d != day) return;
            std::FILE* f = std::fopen(expected.c_str(), "w");
            ASSERT_NE(f, nullptr);
            pokosim::writeDump(s, f);
            std::fclose(f);
            seen = true;
        };
        ASSERT_FALSE(soakRun(*set, seed, day, *world, hook, simulated));
        ASSERT_TRUE(seen);

        std::string command = commandLine(*set, seed, day);
        ASSERT_EQ(command.rfind("pokosim ", 0), 0u);
        // substr(7) drops the word "pokosim" but keeps the blank after it, so the path of the
        // built program takes its place and the printed options stay as they are.
        command = std::string(POKOSIM_PATH) + command.substr(7) + " --dump " +
                  (dir / "actual").string() + " >/dev/null";
        // The command goes through a file so that its own quotes need no second quoting: the text
        // reaches bash as one argument and is read by bash, not by the shell that std::system
        // starts.
        const std::string shell = "bash -c \"$(cat " + (dir / "command").string() + ")\"";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the shell reads it.
        std::ofstream(dir / "command") << command;
        ASSERT_EQ(std::system(shell.c_str()), 0) << command;
        EXPECT_EQ(slurp(dir / "actual"), slurp(expected)) << command;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace soak
