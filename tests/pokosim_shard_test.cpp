// Sharded batches: each shard runs its share of the runs, and merging the shards' outputs gives
// the unsharded batch's bytes, or a clear refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pokosim/options.h"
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
        {"s0 run_short s2", "run_short: truncated: run 4 is not complete"},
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

}  // namespace
}  // namespace pokosim
