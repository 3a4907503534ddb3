// pokosim --save and --load: a saved run goes on exactly as the unbroken run, and bad saves are
// refused before anything runs.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

#include "play/headless.h"
#include "sim/savedworld.h"
#include "tests/program_fixture.h"

namespace pokosim::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The daily rows after the header and the day-0 row.
std::vector<std::string> rowsAfterStart(const std::string& csv) {
    auto all = lines(csv);
    return {all.begin() + std::min<std::size_t>(2, all.size()), all.end()};
}

std::unique_ptr<poko::SavedWorld> readSave(const fs::path& path) {
    auto saved = std::make_unique<poko::SavedWorld>();
    const poko::Outcome read = poko::readWorldFile(path.string(), *saved);
    EXPECT_TRUE(read.ok()) << read.message();
    return saved;
}

class PokosimSave : public ProgramTest {
  protected:
    // `options --days cut --save` then `--load --days total-cut` prints, after its day-0 row,
    // exactly the rows cut+1..total of `options --days total`.
    void expectContinuation(const std::string& options, int cut, int total) {
        SCOPED_TRACE(options + " cut at " + std::to_string(cut));
        const Result whole = run(options + " --days " + std::to_string(total));
        ASSERT_EQ(whole.status, 0) << whole.err;
        const fs::path saved = dir / "cut.poko";
        const Result first =
            run(options + " --days " + std::to_string(cut) + " --save " + saved.string());
        ASSERT_EQ(first.status, 0) << first.err;
        const Result rest =
            run("--load " + saved.string() + " --days " + std::to_string(total - cut));
        ASSERT_EQ(rest.status, 0) << rest.err;
        const auto wholeRows = lines(whole.out);
        // The day-0 row of the continuation is the saved day's row, a strike begun that day
        // included.
        const auto restLines = lines(rest.out);
        ASSERT_EQ(restLines.size(), static_cast<std::size_t>(total - cut + 2));
        EXPECT_EQ(restLines[1], wholeRows[1 + cut]);
        const std::vector<std::string> expected(wholeRows.begin() + 2 + cut, wholeRows.end());
        EXPECT_EQ(rowsAfterStart(rest.out), expected);
    }
};

TEST_F(PokosimSave, ALoadedRunContinuesTheUnbrokenRun) {
    expectContinuation("--seed 3", 500, 1200);
    // Conditions and switches come from the file.
    expectContinuation("--seed 11 --blue 20,80,60,90 --red 100,0,100,50 --mutation off", 300, 700);
    expectContinuation("--seed 12 --meteor off --random 200", 150, 400);
    // Saved before the first day: the file is a placement.
    expectContinuation("--seed 13", 0, 60);
    EXPECT_TRUE(readSave(dir / "cut.poko")->placing);
}

TEST_F(PokosimSave, AKeptSaveOfAnEarlierBuildOpensAndContinues) {
    const fs::path kept = fs::path(WORLD_CORPUS_DIR) / "seed3-day500.poko";
    const Result fresh = run("--seed 3 --days 500 --save " + (dir / "a.poko").string());
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    // The kept file is of format 1; written again it is the world the same run saves now.
    auto read = std::make_unique<poko::SavedWorld>();
    ASSERT_TRUE(poko::decodeWorld(slurp(kept), *read).ok());
    EXPECT_TRUE(slurp(dir / "a.poko") == poko::encodeWorld(*read))
        << "the same run no longer saves the same world";
    const Result whole = run("--seed 3 --days 1200");
    const Result rest = run("--load " + kept.string() + " --days 700");
    ASSERT_EQ(rest.status, 0) << rest.err;
    const auto wholeRows = lines(whole.out);
    EXPECT_EQ(rowsAfterStart(rest.out),
              std::vector<std::string>(wholeRows.begin() + 502, wholeRows.end()));
}

// Saved worlds of format 1 as version 1.02 wrote them, by the game and by pokosim: placing,
// running, with the trend graph open, inside a strike, after a crater and past the wrap of the
// day count. Each goes on for 400 days to the bytes that 1.02 printed and dumped for it, but
// for one: 1.02 showed no strike on the first row of a world saved on the day one began, where
// the run that saved it showed one.
TEST_F(PokosimSave, FormatOneFilesOfVersion102GoOnAsThatVersionRanThem) {
    const struct {
        const char* file;
        std::uint64_t out, dump;
    } cases[] = {
        {"game-placing.poko", 0x544f419171bbed1au, 0x11aea03ad823f08eu},
        {"game-running.poko", 0xc5f179f6cb7fe60du, 0xaa75a01593a38bf8u},
        {"game-crater.poko", 0xd46a6b024662ff3eu, 0x70554aa7480d8850u},
        {"pokosim-placing.poko", 0xf93e30a4ee714586u, 0x2470d70c408ac0aeu},
        {"pokosim-running.poko", 0x0584919505144ce3u, 0xfa5eb2dc9d648440u},
        {"pokosim-strike-frame2.poko", 0xc85e7cf1769bee64u, 0xb8744de440979876u},
        {"pokosim-strike-frame3.poko", 0xbb22479e9a7c5586u, 0xfe2e8ae5bdf01ca6u},
        {"pokosim-wrapped.poko", 0xe3dc333d8ee57186u, 0x6bcae3be4ffa004cu},
    };
    // FNV-1a, 64 bits, as the digest table of the seeded runs.
    auto digest = [](std::string_view bytes) {
        std::uint64_t h = 0xcbf29ce484222325u;
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 0x100000001b3u;
        }
        return h;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = fs::path(TEST_DATA_DIR) / "format1" / c.file;
        ASSERT_EQ(fs::file_size(file), 11578u);
        const Result r =
            run("--load " + file.string() + " --days 400 --dump " + (dir / "dump").string());
        ASSERT_EQ(r.status, 0) << r.err;
        std::string printed102 = r.out;
        const std::size_t firstRowEnd = printed102.find('\n', printed102.find('\n') + 1);
        ASSERT_NE(firstRowEnd, std::string::npos);
        if (std::string_view(c.file) == "pokosim-strike-frame2.poko") {
            EXPECT_EQ(printed102[firstRowEnd - 1], '1') << "the strike begun that day";
            printed102[firstRowEnd - 1] = '0';
        }
        EXPECT_EQ(digest(printed102), c.out) << std::hex << digest(printed102);
        EXPECT_EQ(digest(slurp(dir / "dump")), c.dump);
    }
}

// The file's description says where each format's checksum is and what it covers, as the
// reader checks it: a file of each format, its size and its checksum where the text puts them.
TEST(SavedWorldDocument, PutsEachFormatsChecksumWhereTheReaderReadsIt) {
    const std::string text = slurp(fs::path(TEST_SOURCE_DIR) / ".." / "docs" / "saved-world.md");
    auto number = [](std::string digits) {
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        return std::stoul(digits);
    };
    std::smatch format2, format1, size2, size1;
    ASSERT_TRUE(std::regex_search(
        text, format2,
        std::regex(R"(\| ([0-9,]+) \| 4 \| CRC-32[^|]* of bytes 0\.\.([0-9,]+) \|)")));
    ASSERT_TRUE(std::regex_search(
        text, format1, std::regex(R"(checksum at ([0-9,]+) covering\s+bytes 0\.\.([0-9,]+))")));
    ASSERT_TRUE(std::regex_search(text, size2, std::regex(R"(Binary, ([0-9,]+) bytes)")));
    ASSERT_TRUE(std::regex_search(text, size1, std::regex(R"(format 1: ([0-9,]+) bytes)")));

    auto saved = std::make_unique<poko::SavedWorld>();
    ASSERT_TRUE(
        poko::decodeWorld(slurp(fs::path(TEST_DATA_DIR) / "format1" / "game-running.poko"), *saved)
            .ok());
    const struct {
        const char* format;
        std::string bytes;
        unsigned long size, at, last;
    } cases[] = {
        {"2", poko::encodeWorld(*saved), number(size2[1]), number(format2[1]), number(format2[2])},
        {"1", slurp(fs::path(TEST_DATA_DIR) / "format1" / "game-running.poko"), number(size1[1]),
         number(format1[1]), number(format1[2])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("format ") + c.format);
        EXPECT_EQ(c.bytes.size(), c.size);
        EXPECT_EQ(c.at + 4, c.size) << "the checksum closes the file";
        ASSERT_LT(c.last, c.bytes.size());
        ASSERT_LE(c.at + 4, c.bytes.size());
        std::uint32_t stored = 0;
        for (int i = 3; i >= 0; --i)
            stored =
                stored << 8 | static_cast<unsigned char>(c.bytes[c.at + static_cast<unsigned>(i)]);
        EXPECT_EQ(stored, poko::saveChecksum(std::string_view(c.bytes).substr(0, c.last + 1)));
    }
}

TEST_F(PokosimSave, AStrikeCutOffByTheSaveGoesOnInTheLoadedRun) {
    const Result whole = run("--seed 3 --days 400");
    ASSERT_EQ(whole.status, 0);
    const auto rows = lines(whole.out);
    std::size_t strikeDay = 0;
    while (strikeDay + 1 < rows.size() && rows[strikeDay + 1].back() != '1') ++strikeDay;
    ASSERT_LT(strikeDay + 3, rows.size()) << "no strike in the run";
    // Saved on the day the strike began, after its first impact step, and after its second.
    for (int frame = 2; frame <= 4; ++frame) {
        const int cut = static_cast<int>(strikeDay) + frame - 2;
        expectContinuation("--seed 3", cut, 400);
        EXPECT_EQ(readSave(dir / "cut.poko")->strike.Frame, frame);
    }
}

TEST_F(PokosimSave, ContinuesOverTheWrapPastDay99999) {
    // A world made in place near the end of the day count, rather than run there.
    auto s = std::make_unique<poko::WorldState>();
    poko::HeadlessHost host;
    s->rng.useSeed(21);
    poko::condDefault(*s);
    poko::mtrReset(*s);
    for (int i = 0; i < 60; ++i) poko::mtrPlace(*s, host, (i * 13) % 35, (i * 7) % 25, i % 3 + 1);
    for (int day = 0; day < 300; ++day) host.advance(*s);
    s->DayCount += 99600;
    s->GraphOrigin += 99600;
    auto near = std::make_unique<poko::SavedWorld>();
    near->world = *s;
    near->strike = host.pending();
    const fs::path start = dir / "near.poko";
    ASSERT_TRUE(poko::writeWorldFile(start.string(), *near).ok());

    const Result whole = run("--load " + start.string() + " --days 200");
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out.find("\n0,"), std::string::npos) << "the run did not wrap";
    const fs::path cut = dir / "cut.poko";
    ASSERT_EQ(run("--load " + start.string() + " --days 150 --save " + cut.string()).status, 0);
    EXPECT_EQ(readSave(cut)->world.DayCount, 50);
    const Result rest = run("--load " + cut.string() + " --days 50");
    ASSERT_EQ(rest.status, 0) << rest.err;
    const auto wholeRows = lines(whole.out);
    EXPECT_EQ(rowsAfterStart(rest.out),
              std::vector<std::string>(wholeRows.begin() + 152, wholeRows.end()));
}

TEST_F(PokosimSave, OptionsOverrideTheLoadedWorld) {
    const fs::path a = dir / "a.poko", b = dir / "b.poko";
    ASSERT_EQ(run("--seed 4 --blue 10,20,30,40 --days 200 --save " + a.string()).status, 0);
    ASSERT_EQ(
        run("--load " + a.string() + " --red 1,2,3,4 --meteor off --days 5 --save " + b.string())
            .status,
        0);
    const auto after = readSave(b);
    EXPECT_EQ(after->world.prmAt[1], 0.1f) << "blue keeps the loaded conditions";
    EXPECT_EQ(after->world.prmBir[1], 0.4f);
    EXPECT_EQ(after->world.prmAt[2], 0.01f);
    EXPECT_EQ(after->world.prmBir[2], 0.04f);
    EXPECT_EQ(after->world.MeteorOn, 0);
    EXPECT_EQ(after->world.MutationOn, 1);

    // --seed restarts the stream; replicates of a loaded world are runs of that world.
    const Result own = run("--load " + a.string() + " --days 40");
    const Result seeded = run("--load " + a.string() + " --seed 9 --days 40");
    EXPECT_NE(own.out, seeded.out);
    const Result batch = run("--load " + a.string() + " --seed 9 --runs 2 --days 40");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const auto batchRows = lines(batch.out);
    const auto seededRows = lines(seeded.out);
    for (std::size_t i = 1; i < seededRows.size(); ++i)
        ASSERT_EQ(batchRows[i], "0," + seededRows[i]);
}

TEST_F(PokosimSave, BadSavesAndCombinationsAreRefusedBeforeAnyRun) {
    const fs::path good = dir / "good.poko";
    ASSERT_EQ(run("--seed 1 --days 10 --save " + good.string()).status, 0);
    std::string damaged = slurp(good);
    damaged[100] = static_cast<char>(damaged[100] ^ 1);
    const fs::path bad = write("bad.poko", damaged);
    const fs::path text = write("text.poko", "3 4 1\n");
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--load " + (dir / "none.poko").string(),
         (dir / "none.poko").string() + ": cannot open: No such file"},
        {"--load " + text.string(), text.string() + ": not a saved world"},
        {"--load " + bad.string(), bad.string() + ": checksum mismatch"},
        {"--load " + good.string() + " --place " + text.string(), "--place: not with --load"},
        {"--load " + good.string() + " --random 3", "--random: not with --load"},
        {"--seed 1 --runs 2 --save " + (dir / "x.poko").string(), "--save: writes a single run"},
        {"--seed 1 --save " + (dir / "no" / "x.poko").string(), "--save: cannot create"},
        {"--load=", "--load: empty file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("pokosim: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "x.poko"));
}

}  // namespace
}  // namespace pokosim::test
