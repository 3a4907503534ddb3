// pokosim: its options and place files, its refusals, and the bytes it prints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pokosim/options.h"
#include "pokosim/run.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;

// Checks the simulator at two levels: library functions called directly, and the built program
// started through the shell by the ProgramTest fixture. The direct tests pass in arguments, place
// text or a hand-filled world state and compare a message or the returned bytes with an exact
// string; an empty message means success. The program tests look at exit status, standard output
// and standard error, with 0 for success, 1 for output that could not be written and 2 for bad
// input. The last test joins the two levels by comparing runSimulation's bytes with the program's
// for the same options.
std::string parseError(std::vector<std::string> args) {
    // A fresh Options for each call, so a value set by one case cannot carry over into the next.
    Options o;
    return parseArgs(args, o).message();
}

TEST(PokosimOptions, RefusalsNameTheOptionAndTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Limits are tried one step outside: 4294967296 is 2^32, one over the largest seed, and 876 is
    // one more than the 35 x 25 = 875 cells. A number too long for 64 bits is still reported as
    // out of range, with its digits as typed, not as malformed. "--days=" has a value, the empty
    // one, so it gets another message than "--days" at the end of the line.
    const Case cases[] = {
        {{"--bogus"}, "--bogus: unknown option"},
        {{"-d", "5"}, "-d: unknown option"},
        {{"days"}, "'days': unexpected argument (options start with --)"},
        {{"--days"}, "--days: missing value"},
        {{"--days", "ten"}, "--days: not a whole number: 'ten'"},
        {{"--days=-1"}, "--days: -1 is out of range 0..9223372036854775807"},
        {{"--days="}, "--days: not a whole number: ''"},
        {{"--days", "+5"}, "--days: not a whole number: '+5'"},
        {{"--seed", "4294967296"}, "--seed: 4294967296 is out of range 0..4294967295"},
        {{"--seed", "99999999999999999999999"},
         "--seed: 99999999999999999999999 is out of range 0..4294967295"},
        {{"--random", "876"}, "--random: 876 is out of range 0..875"},
        {{"--blue", "60,50,100"}, "--blue: expected four numbers AT,GR,MV,BIR, got '60,50,100'"},
        {{"--red", "1,2,3,4,5"}, "--red: expected four numbers AT,GR,MV,BIR, got '1,2,3,4,5'"},
        {{"--yellow", "50,101,40,60"}, "--yellow: 101 is out of range 0..100"},
        {{"--yellow", "50,,40,60"}, "--yellow: not a whole number: ''"},
        {{"--mutation", "yes"}, "--mutation: expected on or off, got 'yes'"},
        {{"--meteor=ON"}, "--meteor: expected on or off, got 'ON'"},
        {{"--help=1"}, "--help: takes no value"},
        {{"--place="}, "--place: empty file name"},
        {{"--days", "5", "--seed"}, "--seed: missing value"},
    };
    // The first argument labels a failing case, so a case needs at least one argument.
    for (const Case& c : cases) EXPECT_EQ(parseError(c.args), c.error) << c.args[0];
}

TEST(PokosimOptions, ValuesFollowOrJoinTheirOption) {
    // The same settings are given to a as separate words and to b joined with '=', and both must
    // pass the same checks.
    Options a, b;
    ASSERT_EQ(parseArgs({"--days", "50", "--seed", "7", "--blue", "1,2,3,4", "--meteor", "off",
                         "--random", "0", "--dump", "d.txt"},
                        a)
                  .message(),
              "");
    ASSERT_EQ(parseArgs({"--days=50", "--seed=7", "--blue=1,2,3,4", "--meteor=off", "--random=0",
                         "--dump=d.txt"},
                        b)
                  .message(),
              "");
    for (const Options* o : {&a, &b}) {
        EXPECT_EQ(o->days, 50);
        EXPECT_EQ(o->seed, 7u);
        // The conditions are indexed by kind: --blue fills entry 1, while entry 2 stays empty
        // because --red was not given.
        EXPECT_EQ(o->conditions[1], (std::array<int, 4>{1, 2, 3, 4}));
        EXPECT_FALSE(o->conditions[2].has_value());
        EXPECT_FALSE(o->meteor);
        // --mutation was not given, so this is the default.
        EXPECT_TRUE(o->mutation);
        // An optional holding 0 equals 0 but an empty one does not, so this also shows that
        // "--random 0" counts as given.
        EXPECT_EQ(o->random, 0);
        EXPECT_EQ(o->dumpFile, "d.txt");
    }
    Options help;
    EXPECT_EQ(parseArgs({"--version"}, help).message(), "");
    EXPECT_EQ(help.action, Options::Action::Version);
}

// The daily row is written without printf; it must be exactly what the format gives, for
// negative and extreme values as well as ordinary ones.
TEST(PokosimRow, IsWhatThePrintfFormatGives) {
    struct Case {
        std::int32_t day;
        std::int16_t population, blue, red, yellow;
        float food;
        std::int16_t growth;
        bool meteor;
    };
    // The foods exercise the rounding: lround takes halves away from zero, so 2.5 prints as 3 and
    // -8750.5 as -8751, and -0.4 must print as 0 without a sign. The third case has kinds 32767,
    // -1 and 0, so its total is 32766 although the population says -32768. The smallest day is
    // written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {0, 30, 10, 10, 10, 96250.0f, 7, false},
        {99999, 875, 875, 0, 0, 118125.4f, 8, true},
        {-1, -32768, 32767, -1, 0, -8750.5f, -32768, false},
        {2147483647, 0, 0, 0, 0, 2.5f, 0, true},
        {-2147483647 - 1, 1, 2, 3, 4, -0.4f, 32767, false},
    };
    for (const Case& c : cases) {
        poko::WorldState s;
        s.DayCount = c.day;
        s.Population = c.population;
        s.KindCount = {0, c.blue, c.red, c.yellow};
        s.FoodSum = c.food;
        s.GrassGrowth = c.growth;
        // The total is the kinds' sum, whatever the population says.
        char expected[128];
        // The 16-bit counts are promoted to int before they are added, so the total cannot wrap at
        // 32767.
        const int n = std::snprintf(expected, sizeof expected, "%d,%d,%d,%d,%d,%ld,%d,%d\n",
                                    s.DayCount, s.KindCount[1] + s.KindCount[2] + s.KindCount[3],
                                    s.KindCount[1], s.KindCount[2], s.KindCount[3],
                                    std::lround(s.FoodSum), s.GrassGrowth, c.meteor ? 1 : 0);
        char row[kRowMax];
        const std::size_t length = formatRow(row, s, c.meteor);
        // The row is taken by its returned length, so the comparison does not depend on a
        // terminating zero.
        EXPECT_EQ(std::string(row, length), std::string(expected, static_cast<std::size_t>(n)));
    }
}

TEST(PokosimPlaceFile, LinesAreCheckedOneByOne) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Coordinates may lie beside the 35 x 25 field, as in "-5 -5 1" and "40 30 2". Some literals
    // are split after \xBF because a hex escape would otherwise swallow the digit 4 that follows.
    // The text with the NUL byte is built with its length, 12, since a plain literal would end at
    // that byte. A blank line of exactly kMaxPlaceLine bytes passes and one byte more is refused;
    // quoted text is cut after 60 characters and marked with dots.
    const Case cases[] = {
        {"1 2 3\n", ""},
        {"# a comment\n\n  \t\n-5 -5 1\r\n40 30 2\n", ""},
        {" \t# an indented comment\n1 2 3 # not a comment\n",
         "f:2: expected three whole numbers \"x y kind\", got '1 2 3 # not a comment'"},
        {"\xEF\xBB\xBF# an editor's byte-order mark\n1 2 3\n", ""},
        {"1 2 3\n\xEF\xBB\xBF"
         "4 5 1\n",
         "f:2: x: not a whole number: '\xEF\xBB\xBF"
         "4'"},
        {"1 2\n", "f:1: expected three whole numbers \"x y kind\", got '1 2'"},
        {"  1 2 3 4\n", "f:1: expected three whole numbers \"x y kind\", got '1 2 3 4'"},
        {"\n1 two 3\n", "f:2: y: not a whole number: 'two'"},
        {"1 2 3.0\n", "f:1: kind: not a whole number: '3.0'"},
        {"1 2 4\n", "f:1: kind: 4 is out of range 1..3"},
        {"1 2 0\n", "f:1: kind: 0 is out of range 1..3"},
        {"41 2 1\n", "f:1: x: 41 is out of range -5..40"},
        {"0 -6 1\n", "f:1: y: -6 is out of range -5..30"},
        {"3 3 1\n# again\n3 3 2\n", "f:3: cell (3, 3) is already occupied"},
        {"99999999999 1 1\n", "f:1: x: 99999999999 is out of range -5..40"},
        {"1 99999999999999999999 1\n", "f:1: y: 99999999999999999999 is out of range -5..30"},
        {std::string("1 2 3\n4 5\0 1\n", 12), "f:2: a NUL byte: not a text file"},
        {"1 2 3\n" + std::string(kMaxPlaceLine, ' ') + "\n", ""},
        {"1 2 3\n" + std::string(kMaxPlaceLine + 1, ' ') + "\n", "f:2: longer than 1024 bytes"},
        {"\x01\x02 3 \x7f\n", "f:1: x: not a whole number: '\\x01\\x02'"},
        {std::string(70, 'z'),
         "f:1: expected three whole numbers \"x y kind\", got '" + std::string(60, 'z') + "'..."},
    };
    for (const Case& c : cases) {
        // A new list for each case: turtles placed by an earlier text must not make a cell count
        // as occupied.
        std::vector<Placement> out;
        EXPECT_EQ(parsePlaceText(c.text, "f", out).message(), c.error) << c.text;
    }
    std::vector<Placement> out;
    // The last line has no newline and must still be read as a placement.
    ASSERT_EQ(parsePlaceText("# x y kind\n10 4 2\n-1 0 3", "f", out).message(), "");
    // ASSERT, because the next lines index the list.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, -1);
    EXPECT_EQ(out[1].kind, 3);
}

// The line counter is 64 bits wide: a refusal past line 2^32 names that line.
TEST(PokosimPlaceFile, LineNumbersGoPastTwoToThe32) {
    std::vector<Placement> out;
    PlaceParser parser("f", out);
    const std::int64_t far = (std::int64_t{1} << 32) + 5;
    EXPECT_TRUE(parser.line("1 2 3", far - 1));
    EXPECT_EQ(parser.line("1 2 9", far).message(), "f:4294967301: kind: 9 is out of range 1..3");
    // The cell was taken by the first call, at far - 1, so the parser has to remember cells from
    // one call to the next.
    EXPECT_EQ(parser.line("1 2 1", far + 1).message(),
              "f:4294967302: cell (1, 2) is already occupied");
}

TEST(PokosimPlaceFile, RandomTurtlesMustFitTheFreeCells) {
    Options o;
    o.placeFile = "f";
    // Two of the three turtles stand on the field. The one at x = 35 is just beside it, since the
    // columns run from 0 to 34, and uses up no cell: 875 - 2 leaves 873 free.
    ASSERT_EQ(parsePlaceText("0 0 1\n1 0 1\n35 0 1\n", "f", o.placements).message(), "");
    o.random = 873;
    EXPECT_EQ(checkPlacementRoom(o).message(), "");
    o.random = 874;
    EXPECT_EQ(checkPlacementRoom(o).message(),
              "--random: 874 turtles do not fit in the 873 free cells of the field");
    Options none;
    // With neither a place file nor --random, 30 turtles are placed at random.
    EXPECT_EQ(randomCount(none), 30);
    EXPECT_EQ(randomCount(o), 874);
    o.random.reset();
    EXPECT_EQ(randomCount(o), 0) << "a place file alone places no random turtles";
}

// ---- The program itself ----

using PokosimRun = test::ProgramTest;
using test::Result;
using test::slurp;

int countLines(const std::string& s) {
    // Counts newline characters, so a last line without one is not counted.
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST_F(PokosimRun, SameSeedSameBytes) {
    Result a = run("--seed 7 --days 3000");
    // The options are also swapped and joined with '=', neither of which may change a byte of the
    // output.
    Result b = run("--days=3000 --seed=7");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(countLines(a.out), 3002);  // header and 3001 rows
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // 30 is the default number of random turtles.
    EXPECT_EQ(a.out.rfind("day,total,blue,red,yellow,food,growth,meteor\n0,30,", 0), 0u);
    EXPECT_EQ(a.out, b.out);
    Result other = run("--seed 8 --days 3000");
    EXPECT_NE(a.out, other.out);
}

TEST_F(PokosimRun, RowsFollowTheRules) {
    Result r = run("--seed 3 --days 4000 --random 200");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    // Drops the header, so that rows[d] is day d.
    std::getline(in, line);
    std::vector<std::array<long, 8>> rows;
    while (std::getline(in, line)) {
        std::array<long, 8> v{};
        // All eight columns must convert; a row with fewer stops the test here, before its zeros
        // could pass for data.
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5], &v[6], &v[7]),
                  8)
            << line;
        rows.push_back(v);
    }
    ASSERT_EQ(rows.size(), 4001u);
    EXPECT_EQ(rows[0][1], 200);
    int strikes = 0;
    for (std::size_t d = 0; d < rows.size(); ++d) {
        const auto& v = rows[d];
        ASSERT_EQ(v[0], static_cast<long>(d));
        ASSERT_EQ(v[1], v[2] + v[3] + v[4]);
        ASSERT_GE(v[5], 0);
        // 875 cells with at most 135 food each, 118125 in all.
        ASSERT_LE(v[5], 875 * 135);
        ASSERT_GE(v[6], 0);
        ASSERT_LE(v[6], 8);
        if (v[7] == 1) {
            ++strikes;
            ASSERT_GT(v[0], 120);
            // The two impact steps start no strike; the crater stops the growth until the
            // next tenth day.
            if (d + 3 < rows.size()) {
                EXPECT_EQ(rows[d + 1][7], 0);
                EXPECT_EQ(rows[d + 2][7], 0);
                if (rows[d + 3][0] % 10 != 0) {
                    EXPECT_EQ(rows[d + 3][6], 0) << "day " << rows[d + 3][0];
                }
            }
        }
    }
    // A loose lower bound: strikes begin after day 120, so some 39 are expected in the remaining
    // 3880 days.
    EXPECT_GT(strikes, 5) << "about one strike a hundred days";
}

TEST_F(PokosimRun, BadInputIsOneLineOnStandardErrorAndStatus2) {
    const fs::path places = write("places.txt", "1 1 1\n2 2 9\n");
    const fs::path good = write("good.txt", "1 1 1\n");
    // The case with 875 random turtles passes the option's own range and fails only against the
    // place file, whose one turtle leaves 874 cells.
    const std::string cases[] = {
        "--bogus",
        "--days -3",
        "--place " + places.string(),
        "--place " + (dir / "missing.txt").string(),
        "--place " + dir.string(),  // a directory cannot be read as a file
        "--place " + good.string() + " --random 875",
        "--dump " + (dir / "no" / "such" / "dir.txt").string(),
    };
    for (const std::string& args : cases) {
        Result r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(countLines(r.err), 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("pokosim: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(run("--place " + places.string()).err,
              "pokosim: " + places.string() + ":2: kind: 9 is out of range 1..3\n");
    // Makes sure the file is absent beforehand, so that the same check after the run tells
    // something about the run.
    EXPECT_FALSE(fs::exists(dir / "d.txt"));
    EXPECT_EQ(run("--bogus --dump " + (dir / "d.txt").string()).status, 2);
    EXPECT_FALSE(fs::exists(dir / "d.txt")) << "nothing is written on bad input";
}

TEST_F(PokosimRun, HelpAndVersion) {
    Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--days D"), std::string::npos);
    Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("pokosim ", 0), 0u);
}

TEST_F(PokosimRun, FailingToWriteIsStatus1) {
    // On Linux this device can be opened, but writing to it fails as on a full disk. Systems
    // without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Result r = run("--seed 1 --days 200", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pokosim: "), std::string::npos);
}

TEST_F(PokosimRun, PlaceFileAndDump) {
    const fs::path places =
        write("p.txt", "# two reds and one beside the field\n5 5 2\n6 5 2\n35 5 1\n");
    const fs::path dump = dir / "dump.txt";
    Result r = run("--seed 11 --days 0 --place " + places.string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // One row: two reds counted (not the turtle beside the field), food 875 x 110.
    int growth = -1;
    // sscanf returns 1 only if all the text before %d matched, so the header and the counts are
    // checked together with reading the growth, which depends on the seed.
    ASSERT_EQ(std::sscanf(r.out.c_str(),
                          "day,total,blue,red,yellow,food,growth,meteor\n0,2,0,2,0,96250,%d,0\n",
                          &growth),
              1)
        << r.out;
    EXPECT_GE(growth, 3);
    EXPECT_LE(growth, 8);
    EXPECT_EQ(countLines(r.out), 2);

    const std::string text = slurp(dump);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // Three blocks of one title and 25 rows each make 78 lines, which puts the titles at 0, 26 and
    // 52.
    ASSERT_EQ(lines.size(), 78u);
    EXPECT_EQ(lines[0], "world");
    EXPECT_EQ(lines[26], "grass");
    EXPECT_EQ(lines[52], "timer");
    EXPECT_EQ(lines[1 + 5].substr(0, 3 * 7 - 1), "00 00 00 00 00 65 65");
    EXPECT_EQ(lines[1].size(), 35u * 3 - 1);
    EXPECT_EQ(lines[27].substr(0, 8), "210 210 ");
    // On day 0 the timers are all zero; counting the values also proves that each row has its 35
    // columns.
    for (int i = 1; i <= 25; ++i) {
        std::istringstream row(lines[52 + i]);
        int v, n = 0;
        while (row >> v) {
            EXPECT_EQ(v, 0);
            ++n;
        }
        EXPECT_EQ(n, 35);
    }
}

// The library's single run, as the soak and the benchmarks use it, against the program.
TEST_F(PokosimRun, LibraryRunWritesWhatTheProgramPrints) {
    Options o;
    ASSERT_TRUE(parseArgs({"--seed", "5", "--days", "300", "--red", "90,40,60,50"}, o));
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    const bool written = runSimulation(o, out, nullptr);
    // The stream's buffer and size are final only after a flush or close, so text may be read only
    // from here on. The buffer belongs to the caller and has to be freed.
    std::fclose(out);
    const std::string library(text, size);
    std::free(text);
    // Checked only now because a failing ASSERT leaves the test at once, which would skip the
    // close and the free above.
    ASSERT_TRUE(written);
    const Result program = run("--seed 5 --days 300 --red 90,40,60,50");
    ASSERT_EQ(program.status, 0) << program.err;
    EXPECT_EQ(library, program.out);
    EXPECT_EQ(countLines(library), 302);
}

}  // namespace
}  // namespace pokosim
