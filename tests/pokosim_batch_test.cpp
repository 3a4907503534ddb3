// pokosim batches: replicates, sweeps, threads, summaries, the trend chart and Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "runs/batch.h"
#include "runs/options.h"
#include "runs/spillbuffer.h"
#include "runs/summary.h"
#include "runs/svgplot.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;

// ---- Helpers ----

std::vector<std::string> split(const std::string& text, char sep) {
    // Pieces may be empty: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
    // So the number of pieces is the number of separators plus one, which the field counts checked
    // below rely on.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // On the last piece find() returns npos, and npos - start is still a huge count that
        // substr() clips to the end of the text. A text ending in the separator makes start equal
        // to its length, which substr() accepts and turns into an empty piece.
        const std::size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A final newline would leave an empty last piece, so that one piece is dropped and an empty text
// gives no lines at all. Just one is removed: a blank line before the end still counts, which lets
// the line counts in the tests notice stray output.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out = split(text, '\n');
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

using test::slurp;

// The check does not stop the caller: when the arguments are refused, the test fails but goes on
// with whatever options were filled in.
Options parsed(const std::vector<std::string>& args) {
    Options o;
    const std::string error = parseArgs(args, o).message();
    EXPECT_EQ(error, "");
    return o;
}

using PokosimBatchRun = test::ProgramTest;
using test::Result;

// The rows of each run of a batch output, with the leading run column (and `lead` - 1
// further columns) taken off.
std::map<int, std::vector<std::string>> rowsByRun(const std::string& out, int lead) {
    std::map<int, std::vector<std::string>> runs;
    const std::vector<std::string> all = lines(out);
    // Starts at 1 to pass over the header line.
    for (std::size_t i = 1; i < all.size(); ++i) {
        std::size_t cut = 0;
        // Each round moves the cut just past the next comma. With `lead` 2, the row "3,60,0,500"
        // is cut to "0,500", so it can be compared directly with a row of a single run.
        for (int c = 0; c < lead; ++c) cut = all[i].find(',', cut) + 1;
        // std::stoi stops at the first character that is not a digit, so given the whole row it
        // reads just the run number in front of the first comma.
        runs[std::stoi(all[i])].push_back(all[i].substr(cut));
    }
    return runs;
}

// The rows of a single run without its header. The output must hold at least that header, because
// erase() needs an existing element; tests that could get an empty output check the status or the
// text first where it matters.
std::vector<std::string> dataRows(const std::string& out) {
    std::vector<std::string> all = lines(out);
    all.erase(all.begin());
    return all;
}

// ---- Options ----

TEST(PokosimBatchOptions, RefusalsNameTheOptionAndTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Both spellings, "--name value" and "--name=value", appear here and must lead to the same
    // kind of message. The whole text is compared, so rewording a message or changing a range in
    // the parser means changing this table too.
    const Case cases[] = {
        {{"--runs", "0"}, "--runs: 0 is out of range 1..4294967296"},
        {{"--runs=two"}, "--runs: not a whole number: 'two'"},
        {{"--jobs", "0"}, "--jobs: 0 is out of range 1..1024"},
        {{"--jobs", "1025"}, "--jobs: 1025 is out of range 1..1024"},
        {{"--sweep", "blue.at"}, "--sweep: expected NAME=FROM:TO:STEP, got 'blue.at'"},
        {{"--sweep", "blue.at=0:10"}, "--sweep: expected NAME=FROM:TO:STEP, got 'blue.at=0:10'"},
        {{"--sweep=blue.at=0:10:1:2"},
         "--sweep: expected NAME=FROM:TO:STEP, got 'blue.at=0:10:1:2'"},
        {{"--sweep", "green.at=0:10:1"},
         "--sweep: unknown name 'green.at' (blue.at, blue.gr, blue.mv, blue.bir, the same for "
         "red and yellow, mutation, meteor)"},
        {{"--sweep", "days=0:10:1"},
         "--sweep: unknown name 'days' (blue.at, blue.gr, blue.mv, blue.bir, the same for red "
         "and yellow, mutation, meteor)"},
        {{"--sweep", "blue.at=10:0:1"}, "--sweep: blue.at: FROM 10 is above TO 0"},
        {{"--sweep", "blue.at=0:10:0"}, "--sweep: blue.at: STEP: 0 is out of range 1..100"},
        {{"--sweep", "red.gr=0:10:-5"}, "--sweep: red.gr: STEP: -5 is out of range 1..100"},
        {{"--sweep", "blue.at=0:101:1"}, "--sweep: blue.at: TO: 101 is out of range 0..100"},
        {{"--sweep", "red.mv=-1:5:1"}, "--sweep: red.mv: FROM: -1 is out of range 0..100"},
        {{"--sweep", "red.mv=a:5:1"}, "--sweep: red.mv: FROM: not a whole number: 'a'"},
        {{"--sweep", "meteor=0:2:1"}, "--sweep: meteor: TO: 2 is out of range 0..1"},
        {{"--sweep", "yellow.bir=0:5:1", "--sweep", "yellow.bir=1:2:1"},
         "--sweep: yellow.bir is swept twice"},
        {{"--mutation", "off", "--sweep", "mutation=0:1:1"},
         "--sweep: mutation is also set by --mutation"},
        {{"--sweep", "meteor=0:1:1", "--meteor=on"}, "--sweep: meteor is also set by --meteor"},
        {{"--runs", "4294967296", "--sweep", "meteor=0:1:1"},
         "--sweep: the combinations times --runs make more than 4294967296 runs"},
        {{"--runs", "2", "--plot", "a.svg"},
         "--plot: draws a single run, not with --runs above 1, --sweep or --shard"},
        {{"--plot", "a.svg", "--sweep", "blue.at=0:10:10"},
         "--plot: draws a single run, not with --runs above 1, --sweep or --shard"},
        {{"--runs", "3", "--dump", "d.txt"},
         "--dump: writes a single run, not with --runs above 1, --sweep or --shard"},
        {{"--sweep", "meteor=1:1:1", "--dump", "d.txt"},
         "--dump: writes a single run, not with --runs above 1, --sweep or --shard"},
        {{"--plot="}, "--plot: empty file name"},
        {{"--summary=yes"}, "--summary: takes no value"},
    };
    for (const Case& c : cases) {
        Options o;
        // A fresh Options for each case keeps values set by one case from causing a clash in the
        // next. The first and last argument are printed to tell the failing case apart.
        EXPECT_EQ(parseArgs(c.args, o).message(), c.error) << c.args[0] << " " << c.args.back();
    }
    // What is accepted next to those: a sweep refines --blue; one run may be plotted; a sweep
    // whose one value is its TO.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--blue", "1,2,3,4", "--sweep", "blue.at=0:10:5"},
             {"--runs", "1", "--plot", "a.svg", "--dump", "d.txt", "--summary"},
             {"--sweep", "meteor=1:1:1", "--sweep", "red.bir=100:100:7"},
         }) {
        Options o;
        EXPECT_EQ(parseArgs(args, o).message(), "") << args[1];
    }
}

TEST(PokosimBatchPlan, CombinationsRunInSweepOrderWithTheFirstOutermost) {
    // The three sweeps give 3, 2 and 3 values, so 18 combinations, and two runs of each make 36.
    // In 0:10:4 the next value after 8 would be 12, which is past TO and therefore not run. The
    // seed lies just below 2^32 so that later runs wrap.
    const Options o =
        parsed({"--seed", "4294967290", "--runs", "2", "--sweep", "blue.at=10:30:10", "--sweep",
                "meteor=0:1:1", "--blue", "1,2,3,4", "--sweep", "red.gr=0:10:4"});
    EXPECT_EQ(combinations(o), 3 * 2 * 3) << "0:10:4 is 0, 4 and 8";
    ASSERT_EQ(batchRuns(o), 36);
    struct Case {
        std::int64_t run;
        std::vector<int> values;
    };
    // The combination is run / 2, and the last sweep given changes fastest. Run 29 is combination
    // 14 = 2 * 6 + 0 * 3 + 2, so it takes the third blue.at (30), the first meteor (0) and the
    // third red.gr (8).
    const Case cases[] = {
        {0, {10, 0, 0}}, {1, {10, 0, 0}},  {2, {10, 0, 4}},  {5, {10, 0, 8}},
        {6, {10, 1, 0}}, {12, {20, 0, 0}}, {29, {30, 0, 8}}, {35, {30, 1, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(sweptValues(o, c.run), c.values) << c.run;

    const Options r0 = runOptions(o, 0);
    // Run 13 is combination 6 = 1 * 6 + 0 * 3 + 0, hence blue.at 20, meteor 0 and red.gr 0. Its
    // seed is 4294967290 + 13 = 4294967303, which is 7 after subtracting 2^32.
    const Options r13 = runOptions(o, 13);
    EXPECT_EQ(r0.seed, 4294967290u);
    EXPECT_EQ(r13.seed, 7u) << "seeds wrap at 2^32";
    EXPECT_EQ(r13.conditions[1], (std::array<int, 4>{20, 2, 3, 4})) << "--blue keeps its others";
    EXPECT_EQ(r13.conditions[2], (std::array<int, 4>{100, 0, 50, 30})) << "defaults fill red";
    // Yellow is neither given nor swept, so its conditions stay unset instead of being filled with
    // defaults as red's are.
    EXPECT_FALSE(r13.conditions[3].has_value());
    EXPECT_FALSE(r13.meteor);
    EXPECT_TRUE(runOptions(o, 6).meteor);
    EXPECT_TRUE(r13.mutation);

    Options plain = parsed({"--days", "5"});
    EXPECT_EQ(batchRuns(plain), 1);
    EXPECT_FALSE(runOptions(plain, 0).seed.has_value()) << "a plain run keeps the clock mode";
    EXPECT_FALSE(isBatch(plain));
    // Being a batch and having a run column are separate questions. --summary alone makes a batch
    // of one run, --runs 1 adds no run column, and a sweep adds one even when it has a single
    // value.
    EXPECT_TRUE(isBatch(parsed({"--summary"})));
    EXPECT_FALSE(hasRunColumn(parsed({"--runs", "1"})));
    EXPECT_TRUE(hasRunColumn(parsed({"--sweep", "meteor=1:1:1"})));
}

// ---- Holding back a run's rows ----

TEST(PokosimSpillBuffer, KeepsOrderAcrossMemoryAndFile) {
    // With a limit of 16 bytes, the first two pieces ("0,row\n" and "1,row\n", 6 bytes each) fit
    // as 12 bytes, and the third would make 18. The later pieces therefore have to pass through
    // the file.
    SpillBuffer buffer(16);
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string piece = std::to_string(i) + ",row\n";
        ASSERT_TRUE(buffer.append(piece));
        expected += piece;
        if (i == 1) {
            EXPECT_FALSE(buffer.spilled()) << "small output stays in memory";
        }
    }
    EXPECT_TRUE(buffer.spilled());
    EXPECT_EQ(buffer.size(), expected.size());
    // Copying twice with an append in between shows that copyTo() starts from the beginning each
    // time, keeps the contents, and leaves the buffer ready to take more at its end. If the copy
    // moved the place where writing goes on, the second pass would differ.
    for (int pass = 0; pass < 2; ++pass) {
        char* text = nullptr;
        std::size_t size = 0;
        // open_memstream() collects what is written in memory. `text` and `size` are valid only
        // after the stream is flushed or closed, so fclose() comes before the comparison, and the
        // memory then has to be freed here.
        std::FILE* out = open_memstream(&text, &size);
        ASSERT_TRUE(buffer.copyTo(out));
        std::fclose(out);
        EXPECT_EQ(std::string(text, size), expected) << "pass " << pass;
        std::free(text);
        ASSERT_TRUE(buffer.append("more\n"));
        expected += "more\n";
    }
    // clear() must also undo the spilling, so that the same buffer can hold the next rows in
    // memory again.
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_FALSE(buffer.spilled());
}

// Runs a batch inside the test process and returns its output as a string. `memoryPerRun` is open
// to the caller because the program tests below pass no option for it, while this one needs to
// force the temporary files.
std::string batchOutput(const Options& o, int jobs, std::size_t memoryPerRun) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    BatchIo io;
    io.out = out;
    io.memoryPerRun = memoryPerRun;
    const BatchStatus status = runBatch(o, jobs, io).status;
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    // Checked after the stream is closed and its memory freed. The check is not fatal, so the
    // output is returned even when the batch ended otherwise, and the caller's comparison then
    // shows how far it got.
    EXPECT_EQ(status, BatchStatus::Done);
    return result;
}

TEST(PokosimBatchLibrary, ThreadsAndTemporaryFilesDoNotChangeTheBytes) {
    // Two values of blue.mv times three runs make 6 runs, each with 151 rows because day 0 is
    // printed as well as days 1 to 150.
    const Options o = parsed({"--seed", "8", "--days", "150", "--runs", "3", "--sweep",
                              "blue.mv=40:80:40", "--random", "60"});
    // The reference output comes from one thread with 1 MiB per run. The other job counts below,
    // up to one thread for each of the six runs, must give exactly these bytes.
    const std::string one = batchOutput(o, 1, std::size_t{1} << 20);
    EXPECT_EQ(lines(one).size(), 1u + 6 * 151);
    // A tiny memory limit sends every waiting run to a temporary file.
    for (int jobs : {2, 3, 6}) {
        EXPECT_EQ(batchOutput(o, jobs, 256), one) << jobs << " jobs";
    }
}

// ---- The program: replicates and sweeps ----

TEST_F(PokosimBatchRun, EachRunOfABatchIsTheSingleRunWithItsSeed) {
    Result batch = run("--seed 41 --days 400 --runs 3 --jobs 2");
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "") << "a given seed is not repeated on standard error";
    EXPECT_EQ(lines(batch.out)[0], "run,day,total,blue,red,yellow,food,growth,meteor");
    const auto runs = rowsByRun(batch.out, 1);
    ASSERT_EQ(runs.size(), 3u);
    for (const auto& [r, rows] : runs) EXPECT_EQ(rows.size(), 401u) << r;
    // Run 1 of the batch has seed 41 + 1 = 42, so a single run with seed 42 must give the same
    // rows once the run column is off.
    Result alone = run("--seed 42 --days 400");
    ASSERT_EQ(alone.status, 0);
    EXPECT_EQ(runs.at(1), dataRows(alone.out));
    EXPECT_NE(runs.at(0), runs.at(1));

    // Seeds wrap; a swept value replaces one field of --blue and keeps the other three.
    Result wrapped = run("--seed 4294967295 --days 50 --runs 2");
    EXPECT_EQ(rowsByRun(wrapped.out, 1).at(1), dataRows(run("--seed 0 --days 50").out));
    // Run 3 is the second run of the second combination: red.at is 60 and the seed is 9 + 3 = 12.
    // The single run spells out red's other three values, which the batch takes from the defaults.
    // Two leading columns are cut here, the run and red.at.
    Result swept = run("--seed 9 --days 120 --runs 2 --sweep red.at=40:60:20 --blue 10,20,30,40");
    ASSERT_EQ(swept.status, 0) << swept.err;
    EXPECT_EQ(rowsByRun(swept.out, 2).at(3),
              dataRows(run("--seed 12 --days 120 --red 60,30,50,30 --blue 10,20,30,40").out));
}

TEST_F(PokosimBatchRun, SameBytesWhateverTheJobsWithSweepColumnsInOrder) {
    const std::string args =
        "--seed 3 --days 250 --runs 3 --sweep yellow.bir=20:60:40 --sweep meteor=0:1:1";
    Result one = run(args + " --jobs 1");
    Result four = run(args + " --jobs 4");
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(one.out, four.out);
    const std::vector<std::string> all = lines(one.out);
    // Four combinations times three runs make 12 runs, each printing days 0 to 250.
    ASSERT_EQ(all.size(), 1u + 12 * 251);
    // The swept switch's column is not named like the strike column at the end.
    EXPECT_EQ(all[0], "run,yellow.bir,meteor_switch,day,total,blue,red,yellow,food,growth,meteor");
    // The expected sweep values, by combination. With three runs to each, runs 0 to 2 use the
    // first entry and runs 9 to 11 the last, which is why r / 3 is the index below.
    const std::string expected[] = {"20,0", "20,1", "60,0", "60,1"};
    int previous = -1;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::vector<std::string> f = split(all[i], ',');
        ASSERT_EQ(f.size(), 11u) << all[i];
        const int r = std::stoi(f[0]);
        // Run numbers may repeat from row to row but must not go down, which would happen if
        // threads printed their runs as they finished.
        ASSERT_GE(r, previous) << "rows in run order";
        previous = r;
        EXPECT_EQ(f[1] + "," + f[2], expected[r / 3]) << all[i];
        if (f[2] == "0") {
            EXPECT_EQ(f[10], "0") << "no strike with meteors off";
        }
    }

    Result summaryOne = run(args + " --summary --jobs 1");
    Result summaryFour = run(args + " --summary --jobs 4");
    EXPECT_EQ(summaryOne.out, summaryFour.out);
}

TEST_F(PokosimBatchRun, ClockSeedIsPrintedOnceAndReproducesTheBatch) {
    Result batch = run("--runs 2 --days 60");
    ASSERT_EQ(batch.status, 0) << batch.err;
    unsigned long seed = 0;
    char newline = 0;
    // sscanf returns 2 only if a character follows the number, so a line without an ending fails
    // here. The comparison after it then rules out a different last character or further text.
    ASSERT_EQ(std::sscanf(batch.err.c_str(), "pokosim: seed %lu%c", &seed, &newline), 2)
        << batch.err;
    EXPECT_EQ(batch.err, "pokosim: seed " + std::to_string(seed) + "\n");
    // Giving the printed seed back must reproduce the rows byte for byte, and this time nothing
    // goes to standard error because the seed was given.
    Result again = run("--seed " + std::to_string(seed) + " --runs 2 --days 60");
    EXPECT_EQ(again.out, batch.out);
    EXPECT_EQ(again.err, "");

    Result plain = run("--days 5");
    EXPECT_EQ(plain.err, "") << "a plain run stays in clock mode and says nothing";
    EXPECT_EQ(lines(plain.out)[0], "day,total,blue,red,yellow,food,growth,meteor");
}

TEST_F(PokosimBatchRun, BadBatchInputIsRefusedBeforeAnythingRuns) {
    const fs::path plot = dir / "p.svg";
    const std::string cases[] = {
        "--runs 0",
        "--jobs 0",
        "--sweep red.at=5:1:1",
        "--sweep purple.at=0:1:1",
        "--sweep blue.at=0:10:1 --sweep blue.at=0:10:1",
        "--runs 2 --plot " + plot.string(),
        "--plot " + (dir / "no" / "such" / "p.svg").string(),
        "--plot " + dir.string(),
    };
    for (const std::string& args : cases) {
        // The fixed seed comes first in each command, so no seed message can mix with the one
        // expected error line.
        Result r = run("--seed 1 --days 10 " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(lines(r.err).size(), 1u) << args << ": " << r.err;
        // rfind() with position 0 can match only at the very start, so this tests that the message
        // begins with the program's name and an option.
        EXPECT_EQ(r.err.rfind("pokosim: --", 0), 0u) << r.err;
    }
    // The refused command with --runs 2 named this file, so its absence shows that the options
    // were checked before the file was created.
    EXPECT_FALSE(fs::exists(plot));
    // No seed is given here, so a batch that drew its seed before checking the sweep would print a
    // seed line ahead of the error.
    Result clock = run("--runs 2 --sweep meteor=0:3:1");
    EXPECT_EQ(clock.err, "pokosim: --sweep: meteor: TO: 3 is out of range 0..1\n")
        << "no seed is drawn for a batch that does not run";
}

// ---- Summaries ----

poko::WorldState counted(int blue, int red, int yellow) {
    // Builds a state with just the counts the recorder tests need. Index 0 of KindCount stays 0,
    // and 1, 2 and 3 are blue, red and yellow, the order in which diedOut and final are read.
    // Population must match their sum, since the totals are tested too.
    poko::WorldState s;
    s.KindCount = {0, static_cast<std::int16_t>(blue), static_cast<std::int16_t>(red),
                   static_cast<std::int16_t>(yellow)};
    s.Population = static_cast<std::int16_t>(blue + red + yellow);
    return s;
}

TEST(PokosimSummary, ExtinctionIsTheStartOfTheFinalRunOfZeros) {
    struct Case {
        std::vector<int> blue;  // by step 0..D; red stays 1, yellow 0
        std::int64_t died;
    };
    // The death day is one past the last day with a living turtle. In {3, 0, 2, 0, 0} that day is
    // 2, so the answer is 3 and not 1; a kind that is never alive gives 0, and one alive at the
    // end gives -1.
    const Case cases[] = {
        {{3, 0, 2, 0, 0}, 3},                  // gone once, back, gone for good
        {{3, 2, 1, 1, 0}, 4},                  // on the last day
        {{2, 0}, 1},          {{0, 0, 0}, 0},  // never there
        {{0, 4, 4}, -1},      {{1, 0, 0, 1}, -1},
    };
    for (const Case& c : cases) {
        SummaryRecorder recorder;
        for (std::size_t step = 0; step < c.blue.size(); ++step) {
            const poko::WorldState s = counted(c.blue[step], 1, 0);
            // The last argument reports a strike on step 2 alone, so a case with three or more
            // steps must count one strike and the two-step case none.
            recorder.day(s, static_cast<std::int64_t>(step), step == 2);
        }
        const RunSummary r = recorder.result();
        EXPECT_EQ(r.diedOut[1], c.died) << ::testing::PrintToString(c.blue);
        EXPECT_EQ(r.diedOut[2], -1);
        EXPECT_EQ(r.diedOut[3], 0);
        EXPECT_EQ(r.final[1], c.blue.back());
        EXPECT_EQ(r.strikes, c.blue.size() > 2 ? 1 : 0);
    }
    SummaryRecorder recorder;
    // With one red and one yellow added, the totals are 7, 4 and 10, so the mean is 7 and the
    // minimum 4. All three calls pass step 0, so the mean has to come from the number of calls and
    // not from the step.
    for (int blue : {5, 2, 8}) recorder.day(counted(blue, 1, 1), 0, false);
    EXPECT_DOUBLE_EQ(recorder.result().meanTotal, (7 + 4 + 10) / 3.0);
    EXPECT_EQ(recorder.result().minTotal, 4);
}

// One run's summary taken from its daily rows: final counts, extinction days, strikes,
// mean and minimum of the total.
std::vector<std::string> summaryFromRows(const std::vector<std::string>& rows) {
    // Works out the summary a second time from the printed rows, independently of SummaryRecorder.
    // The rows must have no run column: field 1 is the total, 2 to 4 are blue, red and yellow, and
    // 7 is the strike column. At least one row is needed for the mean.
    std::array<int, 4> last{};
    // Starting at -1 makes a kind that never lived come out as day 0, because the day reported is
    // lastAlive + 1.
    std::array<long, 4> lastAlive{-1, -1, -1, -1};
    long strikes = 0, sum = 0;
    int min = 1 << 30;
    for (std::size_t step = 0; step < rows.size(); ++step) {
        const std::vector<std::string> f = split(rows[step], ',');
        for (int i = 0; i < 4; ++i) last[i] = std::stoi(f[1 + i]);
        for (int k = 1; k <= 3; ++k) {
            // Overwritten on each day with a living turtle, so a kind that vanishes and comes back
            // counts from its last disappearance.
            if (last[k] > 0) lastAlive[k] = static_cast<long>(step);
        }
        strikes += std::stoi(f[7]);
        sum += last[0];
        min = std::min(min, last[0]);
    }
    // The order and the text must match the summary columns from `total` on, as the tests compare
    // strings. A kind still alive at the end gives an empty field, and the mean has four decimals.
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) out.push_back(std::to_string(last[i]));
    for (int k = 1; k <= 3; ++k)
        out.push_back(last[k] == 0 ? std::to_string(lastAlive[k] + 1) : "");
    out.push_back(std::to_string(strikes));
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.4f", static_cast<double>(sum) / rows.size());
    out.push_back(mean);
    out.push_back(std::to_string(min));
    return out;
}

TEST_F(PokosimBatchRun, SummaryRowsAgreeWithTheDailyRows) {
    const std::string args = "--seed 21 --days 1500 --runs 3 --random 80";
    Result daily = run(args);
    Result summary = run(args + " --summary");
    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<std::string> all = lines(summary.out);
    ASSERT_EQ(all.size(), 4u) << "the runs' table alone, with nothing after it";
    EXPECT_EQ(all[0],
              "run,seed,total,blue,red,yellow,blue_died,red_died,yellow_died,strikes,mean_total,"
              "min_total");
    const auto runs = rowsByRun(daily.out, 1);
    long strikes = 0;
    for (int r = 0; r < 3; ++r) {
        const std::vector<std::string> f = split(all[1 + r], ',');
        ASSERT_EQ(f.size(), 12u) << all[1 + r];
        EXPECT_EQ(f[0], std::to_string(r));
        EXPECT_EQ(f[1], std::to_string(21 + r));
        // The first two fields, run and seed, have no counterpart in the daily rows and are
        // checked separately above.
        EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.end()), summaryFromRows(runs.at(r)))
            << all[1 + r];
        strikes += std::stol(f[9]);
    }
    // Guards the comparison itself: with no strikes in these runs, a summary that always wrote 0
    // would pass.
    EXPECT_GT(strikes, 10) << "long enough runs to count strikes";
}

TEST_F(PokosimBatchRun, SummaryGivesTheDayTurtlesOnTheBorderRingDie) {
    // A yellow and a red on the outermost ring die in the first step; without mutation no
    // egg can bring their kinds back. The blue inside lives on, or dies on the day its rows say.
    const fs::path places = write("ring.txt", "0 5 3\n34 7 2\n10 10 1\n");
    // The third number on each line of the places file is the kind, numbered as in KindCount.
    // Meteors are switched off so that a strike cannot be what kills them.
    const std::string args =
        "--seed 5 --days 60 --mutation off --meteor off --place " + places.string();
    Result summary = run(args + " --summary");
    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<std::string> all = lines(summary.out);
    ASSERT_EQ(all.size(), 2u) << "one run: no block";
    const std::vector<std::string> f = split(all[1], ',');
    ASSERT_EQ(f.size(), 12u) << all[1];
    EXPECT_EQ(f[7], "1") << "red died on day 1";
    EXPECT_EQ(f[8], "1") << "yellow died on day 1";
    EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.end()),
              summaryFromRows(dataRows(run(args).out)));
}

TEST_F(PokosimBatchRun, CombosHoldMeansAndSampleDeviationsPerCombination) {
    Result r = run("--seed 2 --days 300 --runs 4 --sweep red.at=80:100:20 --summary --combos " +
                   (dir / "combos.csv").string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> all = lines(r.out);
    // Two values of red.at times four runs make eight rows. They carry red.at as an extra column
    // after the run, so the fields lie one further right than in a summary without a sweep.
    ASSERT_EQ(all.size(), 1u + 8) << "standard output holds the runs' table alone";
    const std::vector<std::string> combos = lines(slurp(dir / "combos.csv"));
    ASSERT_EQ(combos.size(), 1u + 2);
    // Laid out as before: the runs, a blank line, the combinations.
    all.push_back("");
    // After this, index 0 is the runs' header, 1 to 8 the runs, 9 the blank line, 10 the
    // combinations' header, and 11 and 12 the two combinations.
    all.insert(all.end(), combos.begin(), combos.end());
    EXPECT_EQ(all[10],
              "red.at,runs,total_mean,total_sd,blue_mean,blue_sd,red_mean,red_sd,yellow_mean,"
              "yellow_sd,mean_total_mean,mean_total_sd,blue_died,red_died,yellow_died");
    for (int c = 0; c < 2; ++c) {
        // Per-run columns: final total..yellow (3..6), died (7..9), mean_total (11).
        std::array<std::vector<double>, 5> samples;
        std::array<int, 3> died{};
        for (int k = 0; k < 4; ++k) {
            // The runs of combination c are four neighbouring rows: c = 1, k = 2 reads all[7],
            // which is run 6.
            const std::vector<std::string> f = split(all[1 + c * 4 + k], ',');
            EXPECT_EQ(f[1], c == 0 ? "80" : "100");
            for (int i = 0; i < 4; ++i) samples[i].push_back(std::stod(f[3 + i]));
            samples[4].push_back(std::stod(f[11]));
            // An empty death field means the kind was alive at the end, so this counts the runs in
            // which each kind died out.
            for (int kind = 0; kind < 3; ++kind) died[kind] += !f[7 + kind].empty();
        }
        const std::vector<std::string> b = split(all[11 + c], ',');
        ASSERT_EQ(b.size(), 15u) << all[11 + c];
        EXPECT_EQ(b[0], c == 0 ? "80" : "100");
        EXPECT_EQ(b[1], "4");
        for (int i = 0; i < 5; ++i) {
            double mean = 0, squares = 0;
            for (double x : samples[i]) mean += x / 4;
            // The deviation is the sample one: the squares are divided by 4 - 1 = 3 below, not by
            // the number of runs.
            for (double x : samples[i]) squares += (x - mean) * (x - mean);
            // Means and deviations alternate from column 2 on: i = 4, the mean total, is in
            // columns 10 and 11. The tolerance allows for rounding in the printed values on both
            // sides.
            EXPECT_NEAR(std::stod(b[2 + 2 * i]), mean, 1e-3) << all[11 + c] << " #" << i;
            EXPECT_NEAR(std::stod(b[3 + 2 * i]), std::sqrt(squares / 3), 1e-3)
                << all[11 + c] << " #" << i;
        }
        for (int kind = 0; kind < 3; ++kind) {
            // The death columns hold the share of runs in which the kind died out. With four runs
            // this is a multiple of 0.25, which has a short exact decimal form, so the tolerance
            // can be tight.
            EXPECT_NEAR(std::stod(b[12 + kind]), died[kind] / 4.0, 1e-9);
        }
    }
    // One run per combination: its statistics are the run's, with no spread.
    Result single = run("--seed 2 --days 20 --sweep red.at=80:100:20 --summary --combos " +
                        (dir / "one.csv").string());
    EXPECT_EQ(lines(single.out).size(), 3u);
    const std::vector<std::string> one = lines(slurp(dir / "one.csv"));
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(split(one[1], ',')[1], "1");
    // Column 3 is the deviation of the total. Dividing by runs - 1 would divide by zero for one
    // run, so this case has to be written as zero instead.
    EXPECT_EQ(split(one[1], ',')[3], "0.0000");
    // Without --combos there is no second table anywhere.
    const Result runsOnly = run("--seed 2 --days 20 --runs 2 --summary");
    EXPECT_EQ(lines(runsOnly.out).size(), 3u);
}

// ---- The trend chart ----

TEST_F(PokosimBatchRun, PlotIsAWellFormedSvgWithTheFiveSeries) {
    const fs::path plot = dir / "trend.svg";
    Result r = run("--seed 4 --days 600 --plot " + plot.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, run("--seed 4 --days 600").out) << "the rows still go to standard output";

    QXmlStreamReader xml(QByteArray::fromStdString(slurp(plot)));
    std::vector<std::string> colours;
    int texts = 0;
    bool root = true;
    while (!xml.atEnd()) {
        // Only start tags matter here, but the loop still reads to the end so that a fault in the
        // XML after the last line of the chart is found.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const std::string name = xml.name().toString().toStdString();
        if (root) {
            EXPECT_EQ(name, "svg");
            EXPECT_EQ(xml.namespaceUri().toString().toStdString(), "http://www.w3.org/2000/svg");
            root = false;
        }
        texts += name == "text";
        if (name != "polyline") continue;
        colours.push_back(xml.attributes().value("stroke").toString().toStdString());
        const std::vector<std::string> points =
            split(xml.attributes().value("points").toString().toStdString(), ' ');
        // Days 0 to 600 give 601 points. Splitting at single spaces makes a doubled or trailing
        // space count as an extra point.
        EXPECT_EQ(points.size(), 601u) << "a short run is drawn point by point";
    }
    // atEnd() is also true once the reader has met an error, so leaving the loop does not by
    // itself mean that the file was well formed.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    EXPECT_FALSE(root) << "no element at all";
    const std::vector<std::string> expected{"rgb(255,192,128)", "rgb(128,224,128)",
                                            "rgb(0,255,255)", "rgb(255,128,128)",
                                            "rgb(255,255,128)"};
    // The colours are compared in document order, so this fixes the order of the five series as
    // well as their number.
    EXPECT_EQ(colours, expected);
    EXPECT_GT(texts, 10) << "title, axis numbers and legend";
}

TEST_F(PokosimBatchRun, PlotFileThatCannotBeWrittenIsStatus1) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // /dev/full can be opened, but writes to it fail as if the disk were full. The failure
    // therefore shows up after the options were accepted, and gives status 1, not the 2 of refused
    // input.
    Result r = run("--seed 1 --days 20 --plot /dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("pokosim: --plot: cannot write '/dev/full'", 0), 0u) << r.err;
}

TEST(PokosimTrend, LongRunsKeepEachBucketsLowestAndHighestPoint) {
    constexpr std::int64_t kDays = 100000;
    // 100001 steps have to fit in at most 4000 points for each series, so steps must be merged
    // into buckets.
    TrendRecorder trend(kDays, 4000);
    for (std::int64_t step = 0; step <= kDays; ++step) {
        // The wave repeats every 97 steps between 0 and 96, so the single spike of 900 and the dip
        // of -500 stand out clearly as the extremes of their buckets.
        const int wave = static_cast<int>(step % 97);
        const int spike = step == 54321 ? 900 : 0;
        const int dip = step == 77777 ? -500 : 0;
        trend.add(step, {wave + spike, 100 - wave, 7, wave + dip, 0});
    }
    // Called after the last add() and before the points are read.
    trend.finish();
    for (int series = 0; series < kTrendSeries; ++series) {
        const auto& points = trend.points(series);
        EXPECT_LE(points.size(), 4000u) << series;
        EXPECT_GE(points.size(), 1000u) << series;
        EXPECT_EQ(points.front().step, 0);
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Steps must rise strictly: a bucket's lowest and highest points are stored in time
            // order, and the same step is not stored twice.
            ASSERT_LT(points[i - 1].step, points[i].step) << series;
        }
    }
    auto has = [&](int series, std::int64_t step, int value) {
        for (const TrendPoint& p : trend.points(series)) {
            if (p.step == step && p.value == value) return true;
        }
        return false;
    };
    // 54321 % 97 is 1, so the peak is 901. The dip below is 80 - 500 = -420.
    EXPECT_TRUE(has(0, 54321, 54321 % 97 + 900)) << "a peak survives";
    EXPECT_TRUE(has(3, 77777, 77777 % 97 - 500)) << "a crash survives";
    // The number of steps, kDays + 1, divided by the width and rounded up. A width of 51, for
    // example, would give 100051 / 51 = 1961 buckets, the last one only partly filled.
    const std::int64_t buckets = (kDays + trend.bucketWidth()) / trend.bucketWidth();
    EXPECT_EQ(static_cast<std::int64_t>(trend.points(2).size()), buckets)
        << "a flat series keeps one point a bucket";

    // Eleven steps are far below the limit, so no merging is needed and each step of the rising
    // series is kept.
    TrendRecorder shortRun(10, 4000);
    for (int step = 0; step <= 10; ++step) shortRun.add(step, {step, 0, 0, 0, 0});
    shortRun.finish();
    EXPECT_EQ(shortRun.points(0).size(), 11u);
}

// ---- Progress and Ctrl-C ----

TEST(PokosimProgress, LineShowsRunsRateAndTimeLeft) {
    struct Case {
        Progress p;
        std::string text;
    };
    // The 24-cell bar follows days, not runs: 50000 of 200000 fills 6 cells although 3 of 10 runs
    // are done. At 25000 days a second the other 150000 take 6 seconds. With no time elapsed there
    // is no rate to divide by, so dashes replace the time. In the last case 99990 seconds remain,
    // or 27:46:30.
    const Case cases[] = {
        {{3, 10, 50000, 200000, 2.0},
         "[######------------------] 3/10 runs  25.0k days/s  0:06 left"},
        {{0, 4, 0, 4000, 0.0}, "[------------------------] 0/4 runs  0 days/s  --:-- left"},
        {{1, 2, 1e6, 1e10, 10.0},
         "[------------------------] 1/2 runs  100.0k days/s  27:46:30 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(progressText(c.p), c.text);
}

// Ctrl-C, SIGTERM and SIGHUP, on a single run and on a batch: whole rows, everything computed
// so far written, status 128 + signal.
TEST_F(PokosimBatchRun, StopSignalsEndAfterCompleteRows) {
    struct Case {
        int signal;
        std::vector<std::string> args;
        int lead;  // columns before the day's own
    };
    // The runs are long enough that the signal, sent after the first 100000 bytes, should arrive
    // with much still to compute.
    const Case cases[] = {
        {SIGINT, {"--seed", "77", "--days", "100000", "--runs", "40", "--jobs", "2"}, 1},
        {SIGTERM, {"--seed", "77", "--days", "100000", "--runs", "40", "--jobs", "2"}, 1},
        {SIGTERM, {"--seed", "77", "--days", "10000000"}, 0},
        {SIGHUP, {"--seed", "77", "--days", "10000000"}, 0},
    };
    // The first rows of run 0 alone, to compare with.
    ASSERT_EQ(shell("POKOSIM --seed 77 --days 2999 >alone"), 0);
    const std::vector<std::string> alone = dataRows(slurp(dir / "alone"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.lead ? " in a batch" : " in a run"));
        const fs::path out = dir / "out", err = dir / "err";
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid = test::spawnPokosim(c.args, outFd, errFd);
        ::close(outFd);
        ::close(errFd);
        ASSERT_GT(pid, 0);
        // Waiting for output before the signal ensures that there are rows to check. file_size()
        // takes an error code, so a failed look at the file counts as not yet and does not throw.
        const bool printing = test::waitUntil(
            [&] {
                std::error_code error;
                const auto size = fs::file_size(out, error);
                return !error && size >= 100000;
            },
            std::chrono::seconds(120));
        ::kill(pid, printing ? c.signal : SIGKILL);
        // The child is waited for before the fatal check on `printing`. If nothing was printed it
        // was sent SIGKILL, so a failing test does not leave the program running.
        const std::optional<int> status = test::exitStatus(pid, std::chrono::seconds(60));
        ASSERT_TRUE(printing) << "nothing printed in time";
        EXPECT_EQ(status, 128 + c.signal);
        EXPECT_EQ(slurp(err), "");

        const std::string text = slurp(out);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "no half row";
        std::map<int, std::vector<std::string>> runs;
        if (c.lead) {
            runs = rowsByRun(text, 1);
        } else {
            runs[0] = dataRows(text);
        }
        ASSERT_FALSE(runs.empty());
        // A full batch run has 100001 rows, so the last run shown must have fewer. Earlier runs in
        // the same output may be complete.
        EXPECT_LT(runs.rbegin()->second.size(), 100001u) << "cut short";
        int expectedRun = 0;
        // The map is walked in ascending order, so the run numbers must be exactly 0, 1, 2 and so
        // on; a later run printed without the one before it would show here.
        for (const auto& [r, rows] : runs) EXPECT_EQ(r, expectedRun++) << "no gap between runs";
        for (const auto& [r, rows] : runs) {
            for (const std::string& row : rows) ASSERT_EQ(split(row, ',').size(), 8u) << row;
        }
        // What was printed is the start of the same run alone.
        const auto& first = runs.begin()->second;
        // Run 0 has the same seed as the run alone, and the number of days asked for does not
        // change its first rows. The comparison covers the rows both have, at most 3000, and the
        // check for 1000 keeps it from passing on almost nothing.
        const std::size_t shown = std::min(first.size(), alone.size());
        ASSERT_GE(shown, 1000u);
        EXPECT_EQ(
            std::vector<std::string>(first.begin(), first.begin() + static_cast<long>(shown)),
            std::vector<std::string>(alone.begin(), alone.begin() + static_cast<long>(shown)));
    }
}

}  // namespace
}  // namespace pokosim
