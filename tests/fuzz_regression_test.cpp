// Inputs the fuzzer of pokosim's reading found wrong, and the replay of its whole corpus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/merge_entry.h"
#include "fuzz/pokosim_entry.h"
#include "pokosim/options.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;

using test::slurp;

// A refusal echoed an argument's line breaks and other control characters as they were, so
// pokosim's one line on standard error could become several (found from "--plac2\n").
TEST(FuzzRegression, RefusalsShowControlCharactersEscaped) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--plac2\n"}, "--plac2\\n: unknown option"},
        {{"--days", "1\n2"}, "--days: not a whole number: '1\\n2'"},
        {{"--seed=7\r"}, "--seed: not a whole number: '7\\r'"},
        {{"x\ty"}, "'x\\ty': unexpected argument (options start with --)"},
        {{"--meteor", "o\x1b[2Jn"}, "--meteor: expected on or off, got 'o\\x1b[2Jn'"},
        {{"--blue", std::string("1,2,3,\0", 7)}, "--blue: not a whole number: '\\x00'"},
        {{"--red", "1,2,3,4\x7f"}, "--red: not a whole number: '4\\x7f'"},
        {{"--yellow", "1,2,3,\xe3\x81\x82"}, "--yellow: not a whole number: '\xe3\x81\x82'"},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(parseArgs(c.args, o).message(), c.error);
    }
    std::vector<Placement> out;
    EXPECT_EQ(parsePlaceText("1 1\n", "a\nb", out).message(),
              "a\\nb:1: expected three whole numbers \"x y kind\", got '1 1'");

    // The input the fuzzer found now passes, and pokosim itself prints one line.
    EXPECT_EQ(fuzzPokosimInput("--plac2\n").refusal, "--plac2\\n: unknown option");
    const fs::path err =
        fs::temp_directory_path() / ("fuzz_regression_" + std::to_string(::getpid()));
    const std::string command =
        std::string(POKOSIM_PATH) + " --days \"$(printf '1\\n2')\" >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(slurp(err), "pokosim: --days: not a whole number: '1\\n2'\n");
    // A file that cannot be created is named on one line too.
    const std::string dump = std::string(POKOSIM_PATH) +
                             " --dump \"$(printf '/no/such\\ndir')\" >/dev/null 2>" + err.string();
    EXPECT_EQ(WEXITSTATUS(std::system(dump.c_str())), 2);
    EXPECT_EQ(slurp(err),
              "pokosim: --dump: cannot create '/no/such\\ndir': No such file or directory\n");
    fs::remove(err);
}

// A fuzz input: the arguments separated by NULs, then a pair of NULs and the place file.
std::string fuzzInput(const std::vector<std::string>& args, const std::string* places = nullptr) {
    std::string input;
    for (std::size_t i = 0; i < args.size(); ++i)
        input += (i ? std::string(1, '\0') : "") + args[i];
    if (places) input += std::string(2, '\0') + *places;
    return input;
}

TEST(FuzzEntry, SplitsArgumentsAndThePlaceFile) {
    const std::string fine = "-5 -5 1\n40 30 2\n\n1 1 3\n";
    const std::string bad = "1 1 1\n\n1 1 2\n";
    const std::string one = "17 12 2\n";
    struct Case {
        const char* what;
        std::string input;
        std::string refusal;
        std::int64_t days;
    };
    const Case cases[] = {
        {"no input: the defaults, cut to the first days", "", "", 40},
        {"arguments only", fuzzInput({"--seed", "5", "--days=3"}), "", 3},
        {"an empty argument", fuzzInput({"--days", "3", ""}),
         "'': unexpected argument (options start with --)", 0},
        {"a place file", fuzzInput({"--place", "p", "--days", "2"}, &fine), "", 2},
        {"its lines are counted", fuzzInput({"--place", "p"}, &bad),
         "p:3: cell (1, 1) is already occupied", 0},
        {"a place file without --place is not read", fuzzInput({"--days", "1"}, &bad), "", 1},
        {"full to the last cell",
         fuzzInput({"--place", "p", "--random", "874", "--days", "3"}, &one), "", 3},
        {"one cell too many", fuzzInput({"--place", "p", "--random", "875"}, &one),
         "--random: 875 turtles do not fit in the 874 free cells of the field", 0},
    };
    for (const Case& c : cases) {
        const FuzzOutcome outcome = fuzzPokosimInput(c.input);
        EXPECT_EQ(outcome.fault, "") << c.what;
        EXPECT_EQ(outcome.refusal, c.refusal) << c.what;
        EXPECT_EQ(outcome.days, c.days) << c.what;
    }
}

// Every input the fuzzer kept, run again in the normal build.
TEST(FuzzCorpus, EveryInputReplaysClean) {
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(FUZZ_CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(fuzzPokosimInput(slurp(entry.path())).fault, "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 10);
}

// The merge fuzzer's corpus: real shards, which merge without a fault, and forged ones (named
// "refused-..."), which are refused; and the same shards made bad on their way in are refused
// with nothing printed. The sanitizer build replays them too. (Merge takes the shards of its own
// version only: a new version needs its real shards written again.)
TEST(FuzzCorpus, EveryShardInputReplaysClean) {
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(MERGE_CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        const std::string input = slurp(entry.path());
        const MergeFuzzOutcome whole = fuzzMergeInput(input);
        EXPECT_EQ(whole.fault, "");
        EXPECT_EQ(whole.merged, !entry.path().filename().string().starts_with("refused-"));
        for (const std::size_t cut : {input.size() / 2, input.size() - 1}) {
            const MergeFuzzOutcome bad = fuzzMergeInput(input.substr(0, cut));
            EXPECT_EQ(bad.fault, "");
            EXPECT_FALSE(bad.merged);
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
}

}  // namespace
}  // namespace pokosim
