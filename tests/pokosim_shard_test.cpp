// Sharded batches: each shard runs its share of the runs, and merging the shards' outputs gives
// the unsharded batch's bytes, or a clear refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "play/session.h"
#include "pokosim/batch.h"
#include "pokosim/options.h"
#include "pokosim/run.h"
#include "pokosim/sharddigest.h"
#include "pokosim/summary.h"
#include "sim/savedworld.h"
#include "sim/version.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using PokosimShard = test::ProgramTest;

TEST(PokosimShardOptions, BadShardsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--seed", "1", "--shard", "4/4"}, "--shard: I: 4 is out of range 0..3"},
        {{"--seed", "1", "--shard", "-1/4"}, "--shard: I: -1 is out of range 0..3"},
        {{"--seed", "1", "--shard", "0/0"}, "--shard: N: 0 is out of range 1..4294967296"},
        {{"--seed", "1", "--shard", "1"}, "--shard: expected I/N (0 <= I < N), got '1'"},
        {{"--seed", "1", "--shard=a/2"}, "--shard: I: not a whole number: 'a'"},
        {{"--seed", "1", "--shard", "0/2/3"}, "--shard: N: not a whole number: '2/3'"},
        {{"--runs", "4", "--shard", "0/2"},
         "--shard: needs --seed, so that every shard runs the same batch"},
        {{"--seed", "1", "--shard", "0/2", "--dump", "d.txt"},
         "--dump: writes a single run, not with --runs above 1, --sweep or --shard"},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(parseArgs(c.args, o).message(), c.error) << c.args.back();
    }
    Options o;
    ASSERT_TRUE(parseArgs({"--seed", "1", "--shard", "2/3"}, o));
    EXPECT_EQ(o.shard, (std::pair<std::int64_t, std::int64_t>{2, 3}));
}

TEST_F(PokosimShard, MergedShardsGiveTheUnshardedBytes) {
    struct Case {
        std::string batch;  // pokosim's options for the whole batch
        int shards;
        int jobs;
        std::string shardFlags;  // given to each shard only
        std::string mergeFlags;
        std::string wholeFlags;  // given to the unsharded run only
    };
    const std::string sweep = "--seed 4294967294 --days 60 --runs 2 --sweep red.at=0:100:50";
    const Case cases[] = {
        {sweep, 1, 1, "", "", ""},
        {sweep, 2, 2, "", "", ""},
        {sweep, 4, 1, "", "", ""},
        {sweep, 7, 2, "", "", ""},  // one shard has no run at all
        {sweep + " --summary", 3, 2, "", "", ""},
        {sweep + " --summary --sweep meteor=0:1:1", 5, 1, "", "", ""},
        {sweep, 3, 1, "", "--summary", "--summary"},  // summaries from daily rows
        {"--seed 8 --days 300", 2, 1, "", "", ""},    // a single run has no run column
        {"--seed 8 --days 40 --runs 3 --meteor off --blue 10,20,30,40", 2, 2, "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string what = c.batch + " in " + std::to_string(c.shards) + " shards, jobs " +
                                 std::to_string(c.jobs) + " " + c.mergeFlags;
        ASSERT_EQ(shell("POKOSIM " + c.batch + " " + c.wholeFlags + " >whole"), 0) << what;
        std::string files;
        for (int i = c.shards - 1; i >= 0; --i) {
            const std::string name = "shard" + std::to_string(i);
            ASSERT_EQ(
                shell("POKOSIM " + c.batch + " --shard " + std::to_string(i) + "/" +
                      std::to_string(c.shards) + " --jobs " + std::to_string(c.jobs) + " >" + name),
                0)
                << what;
            files += " " + name;
        }
        EXPECT_EQ(shell("POKOSIM merge " + c.mergeFlags + files + " >merged 2>err"), 0) << what;
        EXPECT_EQ(slurp(dir / "err"), "") << what;
        EXPECT_EQ(slurp(dir / "merged"), slurp(dir / "whole")) << what;
        for (int i = 0; i < c.shards; ++i) fs::remove(dir / ("shard" + std::to_string(i)));
    }
}

// A face that shows nothing; a new placement runs the board's load routine, as a board does.
class BlindFace : public poko::SessionFace {
  public:
    void drawField(poko::WorldState& world) override { poko::clearDoneBits(world); }
    void showCounts(const poko::WorldState&) override {}
    void graphRestart(const poko::WorldState&) override {}
    void graphColumns(const poko::WorldState&, int, int) override {}
    void runChanged(poko::RunState, poko::RunState) override {}
    void reloadBoard() override { session->loadBoard(false); }
    void strikeAimed(const poko::Strike&) override {}
    void strikeMoved(std::size_t) override {}
    void strikeImpactComing(int) override {}
    void strikeImpact(int) override {}
    void strikeEnded(bool) override {}
    void timingChanged() override {}
    poko::Session* session = nullptr;
};

// The world the game saves when the player places turtles, presses the button to place anew
// and saves before placing any: the last census's counts over an emptied field, the population
// zeroed.
void saveReplacedWorld(const fs::path& path) {
    BlindFace face;
    auto session = std::make_unique<poko::Session>(face);
    face.session = session.get();
    session->world().rng.useSeed(17);
    session->openBoard(poko::BoardSize::Standard);
    session->loadBoard(false);
    for (int i = 0; i < 7; ++i) {
        session->chooseKind(1 + i % 3);
        session->place(3 + 4 * i, 5 + i);
    }
    session->pressButton();
    const std::optional<poko::SavedWorld> saved = session->saved();
    ASSERT_TRUE(saved && saved->placing);
    ASSERT_EQ(saved->world.Population, 0);
    ASSERT_TRUE(poko::writeWorldFile(path.string(), *saved).ok());
}

// Worlds the game or pokosim saves in states a fresh run never starts from: after a
// re-placement, and on the day a strike began. Every row printed for them is one merge takes,
// and the merged shards are the batch, byte for byte.
TEST_F(PokosimShard, LoadedWorldsPrintRowsThatMergeIntoTheBatch) {
    saveReplacedWorld(dir / "replaced.poko");
    // Seed 1 starts a strike on day 323: the row of that day shows it.
    ASSERT_EQ(shell("POKOSIM --seed 1 --days 323 --save strike.poko >unbroken"), 0);
    const std::string unbroken = slurp(dir / "unbroken");
    const std::string strikeRow = unbroken.substr(unbroken.rfind('\n', unbroken.size() - 2) + 1);
    ASSERT_EQ(strikeRow.substr(0, 4), "323,");
    ASSERT_EQ(strikeRow.substr(strikeRow.size() - 3), ",1\n");

    // The first row of each: the census's counts, a total that is their sum, the strike shown.
    ASSERT_EQ(shell("POKOSIM --load replaced.poko --days 0 >first"), 0);
    EXPECT_EQ(slurp(dir / "first"), std::string(kRowHeader) + "\n0,7,3,2,2,96250,3,0\n");
    ASSERT_EQ(shell("POKOSIM --load strike.poko --days 0 >first"), 0);
    EXPECT_EQ(slurp(dir / "first"), std::string(kRowHeader) + "\n" + strikeRow);

    struct Case {
        std::string batch;
        int shards;
        std::string mergeFlags;
        std::string wholeFlags;
    };
    const Case cases[] = {
        {"--load replaced.poko --seed 5 --days 30 --runs 3", 2, "", ""},
        {"--load replaced.poko --seed 5 --days 30 --runs 3 --summary", 2, "", ""},
        {"--load replaced.poko --seed 5 --days 30 --runs 3", 3, "--summary", "--summary"},
        {"--load replaced.poko --seed 5 --days 0", 1, "", ""},
        {"--load strike.poko --seed 5 --days 0 --runs 3", 2, "", ""},
        {"--load strike.poko --seed 5 --days 0 --runs 3", 2, "--summary", "--summary"},
        {"--load strike.poko --seed 5 --days 10 --runs 4 --summary", 3, "", ""},
    };
    for (const Case& c : cases) {
        const std::string what =
            c.batch + " in " + std::to_string(c.shards) + " shards " + c.mergeFlags;
        ASSERT_EQ(shell("POKOSIM " + c.batch + " " + c.wholeFlags + " >whole"), 0) << what;
        std::string files;
        for (int i = 0; i < c.shards; ++i) {
            const std::string name = "shard" + std::to_string(i);
            ASSERT_EQ(shell("POKOSIM " + c.batch + " --shard " + std::to_string(i) + "/" +
                            std::to_string(c.shards) + " >" + name),
                      0)
                << what;
            files += " " + name;
        }
        EXPECT_EQ(shell("POKOSIM merge " + c.mergeFlags + files + " >merged 2>err"), 0) << what;
        EXPECT_EQ(slurp(dir / "err"), "") << what;
        EXPECT_EQ(slurp(dir / "merged"), slurp(dir / "whole")) << what;
    }
}

TEST_F(PokosimShard, MergeRefusesWhatIsNotOneWholeBatch) {
    const std::string batch = "--seed 3 --days 20 --runs 5";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(shell("POKOSIM " + batch + " --shard " + std::to_string(i) + "/3 >s" +
                        std::to_string(i)),
                  0);
    }
    ASSERT_EQ(shell("POKOSIM --seed 4 --days 20 --runs 5 --shard 1/3 >other_seed"), 0);
    ASSERT_EQ(shell("POKOSIM " + batch + " --shard 1/2 >other_split"), 0);
    ASSERT_EQ(shell("POKOSIM " + batch + " >whole"), 0);
    ASSERT_EQ(shell("cp s1 copy && head -c 900 s1 >cut_in_row && head -n -1 s1 >no_end && "
                    "grep -v '^4,5,' s1 >run_short && sed 's/^4,0,/7,0,/' s1 >wrong_run"),
              0);
    struct Case {
        std::string files;
        std::string err;
    };
    const Case cases[] = {
        {"s0 s2", "shard 1/3 is missing"},
        {"s0", "shards 1/3, 2/3 are missing"},
        {"s0 s1 s2 copy", "shard 1/3 is given twice: 's1' and 'copy'"},
        {"s0 other_seed s2", "'s0' and 'other_seed' are shards of different batches"},
        {"s0 other_split s2", "'s0' and 'other_split' are shards of different batches"},
        {"s0 cut_in_row s2", "cut_in_row:28: truncated in the middle of a line"},
        {"s0 no_end s2", "no_end: truncated: it has no end line"},
        {"s0 run_short s2", "run_short:31: day 6 where day 5 belongs"},
        {"s0 wrong_run s2", "wrong_run:26: run 7 where run 4 belongs"},
        {"whole", "whole: not the output of pokosim --shard"},
        {"s0 s1 missing", "missing: cannot read it: No such file or directory"},
        {"", "no shard files given"},
        {"--mean s0", "--mean: unknown option"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell("POKOSIM merge " + c.files + " >out 2>err"), 2) << c.files;
        EXPECT_EQ(slurp(dir / "out"), "") << c.files;
        EXPECT_EQ(slurp(dir / "err"), "pokosim: merge: " + c.err + "\n") << c.files;
    }
    EXPECT_EQ(shell("POKOSIM merge s2 s0 s1 >out 2>err"), 0) << slurp(dir / "err");
    EXPECT_EQ(slurp(dir / "out"), slurp(dir / "whole"));
}

// Where field `field` of line `line` (both from 1) of `text` starts and ends.
std::pair<std::size_t, std::size_t> fieldAt(const std::string& text, int line, std::size_t field) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
    for (std::size_t i = 1; i < field; ++i) start = text.find(',', start) + 1;
    return {start, text.find_first_of(",\n", start)};
}

std::string edited(const std::string& text, int line, std::size_t field, const std::string& value) {
    const auto [start, end] = fieldAt(text, line, field);
    return text.substr(0, start) + value + text.substr(end);
}

std::string fieldOf(const std::string& text, int line, std::size_t field) {
    const auto [start, end] = fieldAt(text, line, field);
    return text.substr(start, end - start);
}

// Every value of a shard is read as a decimal in its column's range, and the digest in its end
// line finds any other change: a refusal names FILE:LINE and prints nothing, even when the bad
// shard comes after a good one.
TEST_F(PokosimShard, MergeChecksEveryValueAndTheDigest) {
    const std::string days = "--seed 3 --days 20 --runs 5";
    for (int i = 0; i < 2; ++i) {
        const std::string shard = " --shard " + std::to_string(i) + "/2 >";
        ASSERT_EQ(shell("POKOSIM " + days + shard + "d" + std::to_string(i)), 0);
        ASSERT_EQ(shell("POKOSIM " + days + " --summary" + shard + "s" + std::to_string(i)), 0);
    }
    const std::string d1 = slurp(dir / "d1"), s1 = slurp(dir / "s1");
    // Line 10 of d1 is day 5 of run 1: run,day,total,blue,red,yellow,food,growth,meteor.
    // Line 5 of s1 sums up run 1: run,seed,total,blue,red,yellow,*_died,strikes,...
    const std::string food = fieldOf(d1, 10, 7);
    const std::string foodPlusOne = std::to_string(std::stoi(food) + 1);
    const std::string kinds =
        std::to_string(std::stoi(fieldOf(d1, 10, 4)) + std::stoi(fieldOf(d1, 10, 5)) +
                       std::stoi(fieldOf(d1, 10, 6)));
    struct Case {
        const char* what;
        std::string file;  // d1 or s1, replaced by `text`
        std::string text;
        std::string mergeFlags;
        std::string err;
    };
    const Case cases[] = {
        {"letters", "d1", edited(d1, 10, 3, "abc"), "",
         "d1:10: total: 'abc' is not a decimal whole number"},
        {"empty", "d1", edited(d1, 10, 3, ""), "",
         "d1:10: total: '' is not a decimal whole number"},
        {"negative", "d1", edited(d1, 10, 4, "-5"), "", "d1:10: blue: -5 is outside 0..875"},
        {"two points", "d1", edited(d1, 10, 7, "1.3.4"), "",
         "d1:10: food: '1.3.4' is not a decimal whole number"},
        {"twenty digits", "d1", edited(d1, 10, 7, "12345678901234567890"), "",
         "d1:10: food: 12345678901234567890 is outside -1000..118125"},
        {"a leading zero", "d1", edited(d1, 10, 7, "0" + food), "",
         "d1:10: food: '0" + food + "' is not a decimal whole number"},
        {"growth", "d1", edited(d1, 10, 8, "9"), "", "d1:10: growth: 9 is outside 0..8"},
        {"meteor", "d1", edited(d1, 10, 9, "2"), "", "d1:10: meteor: 2 is outside 0..1"},
        {"a day skipped", "d1", edited(d1, 10, 2, "17"), "", "d1:10: day 17 where day 5 belongs"},
        {"a total that is no sum", "d1", edited(d1, 10, 3, "875"), "",
         "d1:10: total 875 is not blue + red + yellow (" + kinds + ")"},
        {"a value in range", "d1", edited(d1, 10, 7, foodPlusOne), "",
         "d1:47: it does not match its digest: the file was changed after pokosim wrote "
         "it"},
        {"a total read for a summary", "d1", edited(d1, 30, 3, "abc"), "--summary",
         "d1:30: total: 'abc' is not a decimal whole number"},
        {"a summary's total", "s1", edited(s1, 5, 3, "abc"), "",
         "s1:5: total: 'abc' is not a decimal whole number"},
        {"a summary's strikes", "s1", edited(s1, 5, 10, "-1"), "",
         "s1:5: strikes: -1 is outside 0..20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file, c.text);
        const std::string files = c.file == "s1" ? "s0 s1" : "d0 d1";
        EXPECT_EQ(shell("POKOSIM merge " + c.mergeFlags + " " + files + " >out 2>err"), 2);
        EXPECT_EQ(slurp(dir / "out"), "");
        EXPECT_EQ(slurp(dir / "err"), "pokosim: merge: " + c.err + "\n");
        write("d1", d1);
        write("s1", s1);
    }
}

// The digest in the end line covers the lines above the rows as well: a shard of another batch
// made to look like one of this batch is refused, and so is a shard of another version of
// pokosim, whose bytes this version might not print.
TEST_F(PokosimShard, MergeRefusesEditsAboveTheRowsAndOtherVersions) {
    const std::string batch = "--days 20 --runs 5";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(shell("POKOSIM --seed 1 " + batch + " --shard " + std::to_string(i) + "/3 >s" +
                        std::to_string(i)),
                  0);
    }
    ASSERT_EQ(shell("POKOSIM --seed 99 " + batch + " --shard 1/3 >seed99"), 0);
    ASSERT_EQ(shell("POKOSIM --seed 1 " + batch + " --meteor off --shard 1/3 >meteor_off"), 0);
    // Shard 1/3 holds runs 1 and 4, 21 rows each, under four lines: its end line is line 47.
    const std::string changed =
        "edited:47: it does not match its digest: the file was changed after pokosim wrote it";
    struct Case {
        const char* what;
        std::string edit;  // makes `edited` from a shard 1/3
        std::string err;
    };
    const Case cases[] = {
        {"another batch's seed", "sed '2s/--seed 99/--seed 1/' seed99", changed},
        {"another world's switch", "sed '3s/--meteor off/--meteor on/' meteor_off", changed},
        {"another version", "sed '1s/^# pokosim [^ ]* /# pokosim 0.99 /' s1",
         std::string("edited: written by pokosim '0.99'; this pokosim ") + poko::kVersion +
             " merges the shards of its own version only"},
        {"a version that is no word", "sed '1s/^# pokosim [^ ]* /# pokosim \\t /' s1",
         std::string("edited: written by pokosim '\\t'; this pokosim ") + poko::kVersion +
             " merges the shards of its own version only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(shell(c.edit + " >edited"), 0);
        EXPECT_EQ(shell("POKOSIM merge s0 edited s2 >out 2>err"), 2);
        EXPECT_EQ(slurp(dir / "out"), "");
        EXPECT_EQ(slurp(dir / "err"), "pokosim: merge: " + c.err + "\n");
    }
    EXPECT_EQ(shell("POKOSIM merge s2 s1 s0 >out 2>err"), 0) << slurp(dir / "err");
}

// The numbers of a shard's first lines are checked before merge counts with them, and its batch
// line must be one pokosim writes: a batch of more days than merge can sum up, or one that
// names a file to read, is refused at once.
TEST_F(PokosimShard, MergeRefusesBatchLinesItCannotCountOn) {
    ASSERT_EQ(shell("POKOSIM --seed 1 --days 2 --runs 1 --shard 0/1 >s0"), 0);
    const std::string damaged = "edited: its batch line is damaged: ";
    struct Case {
        std::string batch;  // the batch line after "# batch: "
        std::string err;
    };
    const Case cases[] = {
        {"--days 9223372036854775807 --seed 1 --runs 1",
         damaged + "--days: 9223372036854775807 is out of range 0..10540996613548314"},
        {"--days 10540996613548315 --seed 1 --runs 1",
         damaged + "--days: 10540996613548315 is out of range 0..10540996613548314"},
        // At the bound the shard is read, and lacks its rows.
        {"--days 10540996613548314 --seed 1 --runs 1", "edited: truncated: run 0 is not complete"},
        {"--days 2 --seed 1 --runs 4294967297",
         damaged + "--runs: 4294967297 is out of range 1..4294967296"},
        {"--days 02 --seed 1 --runs 1", damaged + "not as pokosim writes it"},
        {"--days=2 --seed 1 --runs 1", damaged + "not as pokosim writes it"},
        {"--days 2 --seed 1 --runs 1 --load s0", damaged + "not as pokosim writes it"},
        {"--days 2 --seed 1 --runs 1 --place s0", damaged + "not as pokosim writes it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        // The rows and end line of s0 stay: they no longer fit the batch.
        ASSERT_EQ(shell("sed '2s/.*/# batch: " + c.batch + "/' s0 >edited"), 0);
        EXPECT_EQ(shell("POKOSIM merge edited >out 2>err"), 2);
        EXPECT_EQ(slurp(dir / "out"), "");
        EXPECT_EQ(slurp(dir / "err"), "pokosim: merge: " + c.err + "\n");
    }
}

// Merge refuses a line longer than kMaxShardLine: every line pokosim writes in a shard fits, at
// its widest (every sweep, every number as wide as it goes, a loaded world).
TEST(PokosimShardLines, TheWidestLinesOfAShardFitTheBound) {
    std::vector<std::string> args = {"--days",  "9223372036854775807",  "--seed",   "4294967295",
                                     "--runs",  "4294967296",           "--random", "875",
                                     "--shard", "4294967295/4294967296"};
    for (const char* kind : {"blue", "red", "yellow"}) {
        args.push_back(std::string("--") + kind);
        args.push_back("100,100,100,100");
        for (const char* field : {"at", "gr", "mv", "bir"}) {
            args.push_back("--sweep");
            args.push_back(std::string(kind) + "." + field + "=100:100:100");
        }
    }
    for (const char* name : {"mutation", "meteor"}) {
        args.push_back("--sweep");
        args.push_back(std::string(name) + "=1:1:1");
    }
    Options o;
    ASSERT_TRUE(parseArgs(args, o)) << parseArgs(args, o).message();
    ASSERT_EQ(o.sweeps.size(), 14u);
    o.loadFile = "/dev/null";  // the world line names a loaded world's digest
    std::string swept;
    for (std::size_t i = 0; i < o.sweeps.size(); ++i) swept += "100,";
    RunSummary widest;
    widest.final = {875, 875, 875, 875};
    widest.diedOut = {0, INT64_MAX, INT64_MAX, INT64_MAX};
    widest.strikes = INT64_MAX;
    widest.meanTotal = 874.987654321;
    widest.minTotal = 875;
    std::string lines = batchHeader(o) + "4294967295," + swept +
                        "99999,875,875,875,875,118125,8,1\n" + shardEnd(o, UINT64_MAX);
    o.summary = true;
    const std::string row = summaryRow(4294967295, std::vector<int>(14, 100), 4294967295, widest);
    lines += batchHeader(o) + row.substr(0, row.size() - 1) + ",9223372036854775807\n";
    std::size_t start = 0, longest = 0;
    for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, kMaxShardLine) << lines.substr(start, end - start);
        longest = std::max(longest, end - start);
    }
    EXPECT_GT(longest, 400u);  // the batch line with every sweep
}

// A line longer than any line of a shard is refused once merge has read that much of it, and
// merge stops reading there: a line without end, fed through a pipe, is not read to its end.
TEST_F(PokosimShard, MergeStopsAtALineLongerThanAnyShardLine) {
    ASSERT_EQ(shell("POKOSIM --seed 1 --days 2 --runs 1 --shard 0/1 >s0"), 0);
    const std::string shard = slurp(dir / "s0");
    auto linesOf = [&](int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i) at = shard.find('\n', at) + 1;
        return shard.substr(0, at);
    };
    struct Case {
        int line;  // the endless line
        std::string before;
    };
    // The first line, the batch line, a row, and after the end line (line 8).
    const Case cases[] = {{1, ""}, {2, linesOf(1)}, {5, linesOf(4)}, {9, linesOf(8)}};
    struct sigaction ignore = {};
    struct sigaction old = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &old), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string command =
            "cd " + dir.string() + " && exec " + POKOSIM_PATH + " merge /dev/stdin >out 2>err";
        std::FILE* pipe = ::popen(command.c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        const int fd = ::fileno(pipe);
        std::string text = c.before;
        text.resize(text.size() + 65536, 'x');
        std::size_t fed = 0;
        // At most 16 MB: reading on past the bound would take it all.
        while (fed < (std::size_t{16} << 20)) {
            const ssize_t n = ::write(fd, text.data(), text.size());
            if (n < 0) break;
            fed += static_cast<std::size_t>(n);
            text.assign(65536, 'x');
        }
        const int status = ::pclose(pipe);
        // What merge read, and the pipe's own buffer of 64 KiB.
        EXPECT_LT(fed, std::size_t{256} << 10);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(slurp(dir / "out"), "");
        EXPECT_EQ(slurp(dir / "err"), "pokosim: merge: /dev/stdin:" + std::to_string(c.line) +
                                          ": longer than 1024 bytes, which no line of a shard "
                                          "is\n");
    }
    sigaction(SIGPIPE, &old, nullptr);
}

// A run's rows are held in pieces, not whole: a long run is merged in little memory. Merge
// reads the shard from a pipe and waits for its end line while its peak of memory is read. (The
// sanitizers' own bookkeeping of memory would hide merge's.)
TEST_F(PokosimShard, MergeHoldsALongRunInLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' memory hides merge's";
#endif
    // A shard of one run of 600,000 days, some 13 MB of rows, as pokosim would close it.
    Options o;
    ASSERT_TRUE(parseArgs({"--days", "599999", "--seed", "1", "--runs", "1", "--shard", "0/1"}, o));
    const std::string head = batchHeader(o);
    std::string rows, merged;  // the shard's rows, and the batch's: without the run column
    for (int day = 0; day < 600000; ++day) {
        const std::string row = std::to_string(day % 100000) + ",0,0,0,0,0,0,0\n";
        rows += "0," + row;
        merged += row;
    }
    RowsDigest rowsDigest;
    rowsDigest.add(rows);
    ShardDigest digest(head);
    digest.addRun(rowsDigest.value());

    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(pipe[0], F_SETFD, 0), 0);  // merge's end
    const int out = ::open((dir / "merged").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const pid_t pid = test::spawnPokosim({"merge", "/dev/fd/" + std::to_string(pipe[0])}, out, err);
    ::close(pipe[0]);
    ::close(out);
    ::close(err);
    ASSERT_GT(pid, 0);
    auto feed = [&](const std::string& text) {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipe[1], text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    EXPECT_TRUE(feed(head + rows));
    // Every row read, merge waits for the end line.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            int left = -1;
            return ::ioctl(pipe[1], FIONREAD, &left) == 0 && left == 0;
        },
        std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string status = slurp("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmHWM:");
    ASSERT_NE(at, std::string::npos) << status;
    const long peakKiB = std::stol(status.substr(at + 6));
    EXPECT_TRUE(feed(shardEnd(o, digest.value())));
    ::close(pipe[1]);
    EXPECT_EQ(test::exitStatus(pid, std::chrono::seconds(60)), 0) << slurp(dir / "err");
    Options whole = o;
    whole.shard.reset();
    EXPECT_TRUE(slurp(dir / "merged") == batchHeader(whole) + merged);
    EXPECT_LT(peakKiB, 10 * 1024);
}

// Each shard is read once: pipes and process substitutions serve, and "--" lets a file's name
// start with '-'.
TEST_F(PokosimShard, MergeReadsPipesAndNamesAfterTheEndOfOptions) {
    const std::string batch = "--seed 5 --days 30 --runs 3";
    fs::create_directory(dir / "-x");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(shell("POKOSIM " + batch + " --shard " + std::to_string(i) + "/3 >-x/s" +
                        std::to_string(i)),
                  0);
    }
    ASSERT_EQ(shell("POKOSIM " + batch + " >whole"), 0);
    const std::string commands[] = {
        "POKOSIM merge -- -x/s0 -x/s1 -x/s2",
        "POKOSIM merge --summary -- -x/s2 -x/s0 -x/s1",
        "bash -c 'POKOSIM merge <(cat ./-x/s0) ./-x/s1 <(cat ./-x/s2)'",
        "cat ./-x/s1 | POKOSIM merge -- /dev/stdin -x/s0 -x/s2",
    };
    for (std::string command : commands) {
        SCOPED_TRACE(command);
        const bool summary = command.find("--summary") != std::string::npos;
        for (std::size_t at; (at = command.find("POKOSIM")) != std::string::npos;)
            command.replace(at, 7, POKOSIM_PATH);
        EXPECT_EQ(shell(command + " >out 2>err"), 0) << slurp(dir / "err");
        if (summary) {
            ASSERT_EQ(shell("POKOSIM " + batch + " --summary >whole_summary"), 0);
            EXPECT_EQ(slurp(dir / "out"), slurp(dir / "whole_summary"));
        } else {
            EXPECT_EQ(slurp(dir / "out"), slurp(dir / "whole"));
        }
    }
    EXPECT_EQ(shell("POKOSIM --seed 1 --days 2 -- >out 2>err"), 0);
    EXPECT_EQ(shell("POKOSIM --seed 1 --days 2 -- -x >out 2>err"), 2);
    EXPECT_EQ(slurp(dir / "err"), "pokosim: '-x': unexpected argument\n");
}

// The Slurm scripts, run as a job array's tasks would run them: a task or merge that fails leaves
// no part file and no older file that looks current, and a folder may start with '-'.
TEST_F(PokosimShard, SlurmScriptsLeaveNothingStale) {
    // The scripts find the program in the environment: not through shell(), which would
    // replace the variable's name too.
    auto script = [&](const std::string& env, const std::string& line) {
        const std::string command = "cd " + dir.string() + " && " + env +
                                    " POKOSIM=" + POKOSIM_PATH + " bash " + SCRIPTS_DIR + "/" +
                                    line + " 2>>err";
        return WEXITSTATUS(std::system(command.c_str()));
    };
    auto task = [&](int i, const std::string& options) {
        return script("SLURM_ARRAY_TASK_ID=" + std::to_string(i), "shard.sh -out 2 " + options);
    };
    auto merge = [&] { return script("", "merge.sh -out"); };
    const std::string batch = "--seed 2 --days 10 --runs 3";
    ASSERT_EQ(task(0, batch), 0) << slurp(dir / "err");
    ASSERT_EQ(task(1, batch), 0) << slurp(dir / "err");
    ASSERT_EQ(merge(), 0) << slurp(dir / "err");
    ASSERT_EQ(shell("POKOSIM " + batch + " >whole"), 0);
    EXPECT_EQ(slurp(dir / "-out" / "merged.csv"), slurp(dir / "whole"));

    // Task 1 fails on a bad option: its old shard goes, no part is left, the merge fails and
    // takes the older merged.csv with it.
    EXPECT_NE(task(1, batch + " --bogus"), 0);
    EXPECT_NE(merge(), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "-out"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"shard-0.csv"});
}

}  // namespace
}  // namespace pokosim
