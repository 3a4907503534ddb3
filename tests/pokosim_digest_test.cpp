// Pins pokosim's output: the digest of standard output and of the dump for seeded runs that
// cover a meteor strike, the wrap past day 99999, a crowded field, extreme conditions, margin
// placements, both switches off and batches. Any change to a single byte of a seeded run fails
// here; the values were taken from a build checked against an independent implementation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/program_fixture.h"

namespace pokosim::test {
namespace {

// FNV-1a, 64 bits: enough to tell any two outputs apart here, and short to write down.
std::uint64_t digest(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3u;
    }
    return h;
}

struct Pinned {
    const char* name;
    const char* args;
    std::uint64_t out;
    std::uint64_t dump;   // 0: the case writes no dump
    bool combos = false;  // the statistics go to a file of their own
};

class DigestTest : public ProgramTest, public ::testing::WithParamInterface<Pinned> {};

TEST_P(DigestTest, OutputBytesAreUnchanged) {
    const Pinned& c = GetParam();
    std::string args = c.args;
    const std::string placeFile = std::string(TEST_DATA_DIR) + "/margin_place.txt";
    if (auto at = args.find("PLACE"); at != std::string::npos) args.replace(at, 5, placeFile);
    if (c.dump) args += " --dump " + (dir / "dump").string();
    if (c.combos) args += " --combos " + (dir / "combos").string();

    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // 1.02 printed the statistics after the runs' rows and a blank line, in one stream; the
    // two tables together are still those bytes.
    const std::string out = c.combos ? r.out + "\n" + slurp(dir / "combos") : r.out;
    EXPECT_EQ(digest(out), c.out) << std::hex << digest(out);
    if (c.dump) {
        const std::string dump = slurp(dir / "dump");
        EXPECT_EQ(digest(dump), c.dump) << std::hex << digest(dump);
    }
}

// The defaults case strikes 33 times; the wrap case passes day 99999 twice over 100,200 days.
INSTANTIATE_TEST_SUITE_P(
    SeededRuns, DigestTest,
    ::testing::Values(
        Pinned{"defaults", "--seed 7 --days 3000", 0x6df466113aa27b55u, 0x9796df5eaffbeb63u},
        Pinned{"wrap", "--seed 11 --days 100200 --meteor off", 0x4fc98deb4f341e12u,
               0x50806cfda6465a33u},
        Pinned{"crowded", "--seed 2 --random 875 --days 400", 0xdbcaa3d78173c189u,
               0x60fc941f9967ea4du},
        Pinned{"extreme",
               "--seed 3 --days 1500 --blue 100,100,100,100 --red 0,0,0,0 --yellow 100,0,100,0",
               0x5cc8096365873249u, 0xd2f8cc29cc771808u},
        Pinned{"margins", "--seed 5 --days 800 --place PLACE", 0xdb059b2209ee6c15u,
               0x0a7bb8e2633a2a74u},
        Pinned{"switches_off", "--seed 9 --days 2000 --mutation off --meteor off",
               0xc0370977616df47du, 0x3e4bc06ee4699140u},
        Pinned{"batch", "--seed 1 --runs 3 --sweep red.at=0:100:50 --days 300 --jobs 2",
               0x7e1c803e8405ec69u, 0},
        Pinned{"summary",
               "--seed 1 --runs 3 --sweep red.at=0:100:50 --sweep meteor=0:1:1 --days 300 "
               "--summary",
               0x472a4bb217158864u, 0, true}),
    [](const ::testing::TestParamInfo<Pinned>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pokosim::test
