// Every table pokosim and pokosim merge print reads in a CSV tool with no options: one header,
// one table per stream, every row as wide as the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program_fixture.h"

namespace pokosim {
namespace {

using test::slurp;
using PokosimCsv = test::ProgramTest;

TEST_F(PokosimCsv, EveryOutputIsOneTableForPandas) {
    struct Case {
        const char* name;
        std::string batch;  // for pokosim and for its shards
    };
    const std::string sweep = "--seed 3 --days 200 --runs 3 --sweep red.at=0:100:50";
    const Case cases[] = {
        {"daily", "--seed 3 --days 50"},
        {"batch", "--seed 3 --days 50 --runs 3"},
        {"sweep", "--seed 3 --days 50 --sweep red.at=0:100:50 --sweep meteor=0:1:1"},
        {"summary", sweep + " --summary"},
    };
    std::string files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        ASSERT_EQ(shell("POKOSIM " + c.batch + " --combos " + n + "-combos.csv >" + n + ".csv"), 0);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(shell("POKOSIM " + c.batch + " --shard " + std::to_string(i) + "/2 >" + n +
                            "-" + std::to_string(i)),
                      0);
        }
        const std::string shards = " " + n + "-0 " + n + "-1";
        ASSERT_EQ(shell("POKOSIM merge --combos " + n + "-merged-combos.csv" + shards + " >" + n +
                        "-merged.csv"),
                  0);
        ASSERT_EQ(shell("POKOSIM merge --summary" + shards + " >" + n + "-merged-summary.csv"), 0);
        // The merge gives the batch's own tables.
        EXPECT_EQ(slurp(dir / (n + "-merged.csv")), slurp(dir / (n + ".csv")));
        EXPECT_EQ(slurp(dir / (n + "-merged-combos.csv")), slurp(dir / (n + "-combos.csv")));
        for (const char* suffix :
             {".csv", "-combos.csv", "-merged.csv", "-merged-combos.csv", "-merged-summary.csv"}) {
            files += " " + n + suffix;
        }
    }
    EXPECT_EQ(shell("/usr/bin/python3 " + std::string(TEST_SOURCE_DIR) + "/csv_check.py" + files +
                    " >report 2>&1"),
              0)
        << slurp(dir / "report");
}

}  // namespace
}  // namespace pokosim
