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

#include "tests/program_fixture.h"
#include "tools/pokosim/run.h"

namespace soak {
namespace {

namespace fs = std::filesystem;

// Every option set, cut to a few hundred days: long enough for meteors (after day 120).
std::vector<OptionSet> shortSets(std::int64_t days) {
    std::vector<OptionSet> sets = optionSets();
    for (OptionSet& set : sets) set.days = std::min(set.days, days);
    return sets;
}

TEST(SoakPlan, RunsTakeTheSetsInTurnAndAddUpToTheTotal) {
    Config config;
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
    config.sets = {{"none", {}, "", 0}};
    EXPECT_TRUE(planRuns(config).empty());
}

TEST(SoakSets, CoverWhatTheSoakMustReach) {
    bool wrap = false, crowded = false, margins = false, allZero = false, allHundred = false;
    for (const OptionSet& set : optionSets()) {
        wrap |= set.days > 100000;
        std::string args;
        for (const std::string& a : set.args) args += a + " ";
        crowded |= args.find("--random 875 ") != std::string::npos;
        allZero |= args.find("--blue 0,0,0,0 --red 0,0,0,0 --yellow 0,0,0,0") != std::string::npos;
        allHundred |= args.find(
                          "--blue=100,100,100,100 --red=100,100,100,100 "
                          "--yellow=100,100,100,100") != std::string::npos;
        margins |= set.places.find("\n-5 -5 1\n") != std::string::npos &&
                   set.places.find("\n40 30 2\n") != std::string::npos;
    }
    EXPECT_TRUE(wrap) << "a run must cross day 99999";
    EXPECT_TRUE(crowded);
    EXPECT_TRUE(margins);
    EXPECT_TRUE(allZero);
    EXPECT_TRUE(allHundred);
}

TEST(Soak, EveryOptionSetRunsCleanOnTwoThreads) {
    Config config;
    config.sets = shortSets(400);
    config.daysTotal = 0;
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
        std::function<void(poko::State&)> damage;
        const char* found;
    };
    const Case cases[] = {
        {"grass", 150, [](poko::State& s) { s.Grass(3, 3) = 50; }, "grass 50 in (3, 3)"},
        {"bit 7 in the margin", 40, [](poko::State& s) { s.World(-5, -5) = 0x80; },
         "cell (-5, -5) holds 128"},
        {"census behind after placement", 0,
         [](poko::State& s) { s.World(20, 20) = poko::cell::young(2); }, "kind 2 counted"},
        {"a turtle written outside the area", 260,
         [](poko::State& s) { s.World(38, 29) = poko::cell::adult(3); },
         "cell (38, 29) outside the area changed"},
        {"grass written outside the area", 7, [](poko::State& s) { s.Grass(-1, 10) = 7; },
         "cell (-1, 10) outside the area changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config config;
        config.sets = shortSets(300);
        config.sets.resize(6);
        config.daysTotal = 300 * 6;
        config.jobs = 2;
        config.seed = 100;
        config.hook = [&c](poko::State& s, std::uint32_t seed, std::int64_t day) {
            if (seed == 103 && day == c.day) c.damage(s);
        };
        const Summary summary = runSoak(config);
        ASSERT_TRUE(summary.fault);
        const Fault& fault = *summary.fault;
        EXPECT_EQ(fault.seed, 103u);
        EXPECT_EQ(fault.set, config.sets[3].name);
        EXPECT_EQ(fault.day, c.day);
        EXPECT_NE(fault.what.find(c.found), std::string::npos) << fault.what;
        EXPECT_EQ(fault.command, commandLine(config.sets[3], 103, c.day));
        EXPECT_NE(describe(fault).find("seed 103 on day " + std::to_string(c.day) + ": "),
                  std::string::npos)
            << describe(fault);
        EXPECT_LT(summary.runs, 6);
    }
}

TEST(Soak, OptionsThatPokosimRefusesAreAFault) {
    Config config;
    config.sets = {{"too many", {"--random", "876"}, "", 10},
                   {"bad place", {}, "1 1 1\n1 1 2\n", 10}};
    for (std::size_t i = 0; i < config.sets.size(); ++i) {
        Config one = config;
        one.sets = {config.sets[i]};
        one.daysTotal = 10;
        const Summary summary = runSoak(one);
        ASSERT_TRUE(summary.fault);
        EXPECT_EQ(summary.fault->day, 0);
        EXPECT_EQ(summary.fault->what.rfind("options refused: ", 0), 0u) << summary.fault->what;
    }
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
        auto world = std::make_unique<poko::State>();
        std::int64_t simulated = 0;
        bool seen = false;
        DayHook hook = [&](poko::State& s, std::uint32_t, std::int64_t d) {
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
        command = std::string(POKOSIM_PATH) + command.substr(7) + " --dump " +
                  (dir / "actual").string() + " >/dev/null";
        const std::string shell = "bash -c \"$(cat " + (dir / "command").string() + ")\"";
        std::ofstream(dir / "command") << command;
        ASSERT_EQ(std::system(shell.c_str()), 0) << command;
        EXPECT_EQ(slurp(dir / "actual"), slurp(expected)) << command;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace soak
