// Saved worlds: written and read back exactly, continued exactly, and every damaged file refused.
#include "sim/savedworld.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "fuzz/savedworld_entry.h"
#include "play/headless.h"
#include "sim/invariants.h"
#include "tests/world_fixture.h"

namespace poko::test {
namespace {

// Takes both halves of a running game: the world and the strike, which lives in the host and not
// in the world. The placing flag keeps its default, so the result stands for a game past
// placement, and tests that need placement set the flag themselves.
std::unique_ptr<SavedWorld> savedFrom(const WorldState& s, const HeadlessHost& host) {
    auto saved = std::make_unique<SavedWorld>();
    saved->world = s;
    saved->strike = host.pending();
    return saved;
}

// Runs both worlds on, each with its own host, and expects the same world every day.
void expectSameFuture(WorldState& a, HeadlessHost& hostA, WorldState& b, HeadlessHost& hostB,
                      int days) {
    // Each world is stepped once a day by its own host. A failed ASSERT leaves only this helper,
    // so a caller goes on to its next statement after a mismatch.
    for (int day = 1; day <= days; ++day) {
        ASSERT_EQ(hostA.advance(a), hostB.advance(b)) << "day " << day;
        // Comparing the encoded bytes covers everything a save holds, the position of the random
        // stream and the pending strike included. A drift in the stream therefore shows on the day
        // it happens, not when a turtle first moves differently.
        ASSERT_TRUE(encodeWorld(*savedFrom(a, hostA)) == encodeWorld(*savedFrom(b, hostB)))
            << "the worlds differ on day " << day;
    }
}

// The base fixture supplies the world s and the host used for placing turtles, while headless runs
// the days. A strike under way is held by headless, so s and headless have to be saved, copied and
// advanced together.
class SavedWorldTest : public WorldTest {
  protected:
    // A world some way into a run, with conditions and switches of its own and a turtle in the
    // margin that is never stepped.
    SavedWorldTest() {
        // Conditions are given in percent: 37 and 71 become 0.37f and 0.71f, which test exact
        // float storage, while 0 and 100 sit on the two ends of the accepted range 0..1.
        setConditions(s, 1, 37, 0, 100, 71);
        setConditions(s, 3, 5, 99, 1, 50);
        s.MutationOn = 0;
        for (int i = 0; i < 40; ++i) {
            // On the 35 by 25 field these positions repeat after 25 steps: i = 25 gives (175 % 35,
            // 275 % 25) = (0, 0), the same cell as i = 0. The test for an occupied cell below is
            // what keeps the later rounds from placing on top of the earlier ones.
            const int x = (i * 7) % kAreaW, y = (i * 11) % kAreaH;
            if (!(s.World(x, y) & cell::kOccupied)) mtrPlace(s, host, x, y, i % 3 + 1);
        }
        // Column -3 and row 28 lie outside the field but inside the stored grid. The turtle is put
        // there before the days are run, so the tests can see that it comes through 450 days and a
        // save unchanged.
        s.World(-3, 28) = cell::young(2);
        s.StageTimer(-3, 28) = 1;
        // 450 days take the graph origin past zero, to 100, so the saves made here also exercise a
        // history that has scrolled.
        for (int i = 0; i < 450; ++i) headless.advance(s);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // refusal the caller still gets a valid pointer, holding a default world, and its own
    // comparisons fail as well.
    std::unique_ptr<SavedWorld> decoded(const std::string& bytes) {
        auto out = std::make_unique<SavedWorld>();
        const Outcome read = decodeWorld(bytes, *out);
        EXPECT_TRUE(read.ok()) << read.message();
        return out;
    }

    // Carries the strike from one day to the next. Copying s without it would lose a strike under
    // way.
    HeadlessHost headless;
};

// Fields are compared one by one first, so that a failure names the field. The byte comparison at
// the end then catches whatever the list leaves out.
TEST_F(SavedWorldTest, ReadsBackEveryPartOfTheWorld) {
    const std::string bytes = encodeWorld(*savedFrom(s, headless));
    ASSERT_EQ(bytes.substr(0, kSaveMagic.size()), kSaveMagic);
    auto back = decoded(bytes);
    const WorldState& w = back->world;
    // The loops run over the whole stored grid, margin included, and not just the 35 by 25 field,
    // because the save holds the margin cells too.
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            ASSERT_EQ(w.World(x, y), s.World(x, y));
            ASSERT_EQ(w.Grass(x, y), s.Grass(x, y));
            ASSERT_EQ(w.StageTimer(x, y), s.StageTimer(x, y));
        }
    }
    // A fixed expected value, since the loop above would also pass if the days had changed the
    // margin turtle in s before it was saved.
    EXPECT_EQ(w.World(-3, 28), cell::young(2));
    EXPECT_EQ(w.History, s.History);
    // Bit for bit: 0.37f and 0.71f have no short decimal form.
    EXPECT_EQ(w.prmAt, s.prmAt);
    EXPECT_EQ(w.prmGr, s.prmGr);
    EXPECT_EQ(w.prmMv, s.prmMv);
    EXPECT_EQ(w.prmBir, s.prmBir);
    EXPECT_EQ(w.MutationOn, 0);
    EXPECT_EQ(w.MeteorOn, 1);
    EXPECT_EQ(w.DayCount, 450);
    EXPECT_EQ(w.Population, s.Population);
    EXPECT_EQ(w.KindCount, s.KindCount);
    // Compared as bits, because == on floats treats 0.0 and -0.0 as equal and a NaN as unequal to
    // itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(w.FoodSum), std::bit_cast<std::uint32_t>(s.FoodSum));
    EXPECT_EQ(w.GrassGrowth, s.GrassGrowth);
    EXPECT_EQ(w.GraphOrigin, 100);
    EXPECT_TRUE(w.rng.seeded());
    EXPECT_FALSE(back->placing);
    // Encoding the decoded world again must give the same bytes. This reaches state not read
    // above, such as the position of the random stream and the strike.
    EXPECT_TRUE(encodeWorld(*back) == bytes);
}

TEST_F(SavedWorldTest, AReadWorldContinuesAsIfNeverSaved) {
    // Clock mode too: the stream is saved as it stands, not as a seed.
    for (const bool seeded : {true, false}) {
        // The passes are not independent: the first one advances s and headless by 400 days, and
        // the second saves the world that results after switching it to the clock stream.
        SCOPED_TRACE(seeded ? "seeded" : "clock");
        if (!seeded) s.rng.useClock();
        auto back = decoded(encodeWorld(*savedFrom(s, headless)));
        auto copy = std::make_unique<WorldState>();
        static_cast<WorldState&>(*copy) = back->world;
        HeadlessHost copyHost;
        // The new host knows nothing of the saved strike until it is handed over. Without this
        // call a strike under way would stop in the copy and go on in the original.
        copyHost.resume(back->strike);
        // Nine days keep the clock stream clear of its next reseed.
        expectSameFuture(s, headless, *copy, copyHost, seeded ? 400 : 9);
    }
}

TEST_F(SavedWorldTest, AStrikeCutOffByTheSaveGoesOnWhenRead) {
    s.rng.useSeed(8);
    // Counts the days on which advance reports a strike. The loop stops as soon as one is under
    // way, so a count of 1 shows that the strike found is the first of this run and has not been
    // preceded by another.
    int started = 0;
    while (!headless.striking()) started += headless.advance(s) ? 1 : 0;
    ASSERT_EQ(started, 1);
    // Saved right after the aim, after the first impact step and after the second.
    for (const int frame : {2, 3, 4}) {
        SCOPED_TRACE(frame);
        // Guards the table of frames: if the strike advanced by other steps, the passes would no
        // longer cut it at the three points named above.
        ASSERT_EQ(headless.pending().Frame, frame);
        auto back = decoded(encodeWorld(*savedFrom(s, headless)));
        EXPECT_EQ(back->strike.HitX, headless.strike().HitX);
        auto copy = std::make_unique<WorldState>();
        static_cast<WorldState&>(*copy) = back->world;
        HeadlessHost copyHost;
        copyHost.resume(back->strike);
        // The comparison runs on copies of the world and of its host, so that s and headless stay
        // at the present frame for the step at the end of the pass.
        auto original = std::make_unique<WorldState>(s);
        HeadlessHost originalHost = headless;
        // Each day moves the strike on by one frame, so from frame 2 it ends after three days.
        // Five days take every pass beyond the end of the strike and into ordinary days.
        expectSameFuture(*original, originalHost, *copy, copyHost, 5);
        // Moves the real run to the next frame in the list. After the third pass the frame has
        // gone from 4 to 5, which no longer counts as striking.
        headless.advance(s);
    }
    EXPECT_FALSE(headless.striking());
}

TEST_F(SavedWorldTest, ACraterBlastedSinceTheCensusIsAcceptedAndCountedNextDay) {
    // As the game leaves a world whose strike has just ended: crater grass, stale counts.
    Strike strike;
    // The strike is played by hand and not through headless: aiming picks the square, the crater
    // changes the field, and frame 5 marks it as over. No day is run afterwards, so no census
    // follows.
    meteoAim(s, strike);
    meteoCrater(s, strike);
    strike.Frame = 5;
    auto saved = savedFrom(s, headless);
    // headless never took part in this strike, so the one it reports has to be replaced. The
    // reader needs the impact square to know where the counts may differ from the field.
    saved->strike = strike;
    // Makes sure the world really breaks the ordinary rules. If it did not, the acceptance below
    // would say nothing about the allowance made for craters.
    ASSERT_FALSE(checkInvariants(s).ok());
    auto back = decoded(encodeWorld(*saved));
    auto copy = std::make_unique<WorldState>();
    static_cast<WorldState&>(*copy) = back->world;
    HeadlessHost copyHost;
    copyHost.resume(back->strike);
    EXPECT_FALSE(copyHost.striking());
    // The original goes on with a host that never heard of the strike, the copy with one that
    // resumed a finished strike. Both must live the same days, so a strike at frame 5 may have no
    // further effect.
    expectSameFuture(s, headless, *copy, copyHost, 3);
    // The days run above include a new census, so the allowance for stale counts is needed only
    // between the crater and the next day.
    EXPECT_TRUE(checkInvariants(*copy).ok()) << checkInvariants(*copy).message();
}

// The two states whose counts are not a census of the field as it is: placement after the field
// was reset without a census (a re-placement, which also zeroes the population, or a board
// switched before the start), and a crater blasted since the last census. Each takes only the
// counts that state can leave; a forged file with the right checksum gets no further.
class SavedStatesTest : public SavedWorldTest {
  protected:
    SavedStatesTest() {
        replaced = std::make_unique<SavedWorld>(*savedFrom(s, headless));
        replaced->placing = true;
        WorldState& w = replaced->world;
        // Only the total is zeroed and the counts by kind are kept, which leaves the two in
        // disagreement on purpose. This is one of the two count patterns the reader accepts during
        // placement.
        w.Population = 0;
        // Clears the field and a two-cell border around it. The margin turtle at (-3, 28) is
        // outside these ranges and is not touched by the loop.
        for (int x = -2; x <= 37; ++x)
            for (int y = -2; y <= 27; ++y) w.World(x, y) = 0;
        auto reset = std::make_unique<WorldState>();
        static_cast<WorldState&>(*reset) = w;
        mtrReset(*reset);
        w = *reset;

        cratered = std::make_unique<SavedWorld>(*savedFrom(s, headless));
        // The crater is blasted in a copy, so s keeps its field and its counts, and tests can
        // still read the counts from before the strike.
        auto blasted = std::make_unique<WorldState>(s);
        Strike strike;
        meteoAim(*blasted, strike);
        meteoCrater(*blasted, strike);
        strike.Frame = 5;
        cratered->world = *blasted;
        // The finished strike is stored along with the world. Its square is what tells the reader
        // which cells may have lost turtles and food since the counts were made.
        cratered->strike = strike;
    }
    // Models of the two states. Tests copy them before forging, so one case cannot leak into the
    // next.
    std::unique_ptr<SavedWorld> replaced, cratered;
};

TEST_F(SavedStatesTest, EachStateTakesOnlyTheCountsItCanLeave) {
    const int blue = s.KindCount[1];
    // Without blue turtles, the case that sets the blue count to 0 would change nothing and the
    // file would be accepted.
    ASSERT_GT(blue, 2);
    struct Case {
        const char* what;
        bool placing;  // else the crater
        std::function<void(WorldState&)> forge;
        const char* refusal;  // nullptr: accepted
    };
    // The limits in the messages follow from the field: 35 x 25 = 875 cells bound the turtles, and
    // 875 x 135 = 118125 bounds the food, 135 being the distance between the grass limits 100 and
    // 235.
    const Case cases[] = {
        {"a re-placement as the game leaves it", true, [](WorldState&) {}, nullptr},
        {"a board switched before the start: the field reset, the counts kept", true,
         [](WorldState& w) {
             // The total equals the sum of the kept counts, the other pattern accepted during
             // placement, although the field itself is empty.
             w.Population =
                 static_cast<std::int16_t>(w.KindCount[1] + w.KindCount[2] + w.KindCount[3]);
         },
         nullptr},
        {"placing: a population that is neither zero nor the kinds' sum", true,
         [](WorldState& w) {
             w.Population =
                 static_cast<std::int16_t>(w.KindCount[1] + w.KindCount[2] + w.KindCount[3] + 1);
         },
         "population"},
        {"a crater as the game leaves it", false, [](WorldState&) {}, nullptr},
        {"placing: a population below zero", true, [](WorldState& w) { w.Population = -32768; },
         "population -32768 is outside 0..875"},
        {"crater: a population below zero", false, [](WorldState& w) { w.Population = -32768; },
         "population -32768 is outside 0..875"},
        {"placing: 875 of each kind", true,
         [](WorldState& w) {
             // Each kind alone is within 0..875, and the stored population is still 0. Only the
             // sum, 3 x 875 = 2625, gives the forgery away, so the reader has to add the kinds up
             // itself.
             w.KindCount = {0, 875, 875, 875};
         },
         "population 2625, the field allows 0..875"},
        {"crater: 875 of each kind", false,
         [](WorldState& w) {
             w.KindCount = {0, 875, 875, 875};
             // The population is raised to match the kinds, so the sum rule holds and the range of
             // the population has to refuse the file.
             w.Population = 2625;
         },
         "population 2625 is outside 0..875"},
        {"crater: 875 blue", false, [](WorldState& w) { w.KindCount[1] = 875; },
         "blue count 875, the field allows"},
        {"placing: food below any field", true, [](WorldState& w) { w.FoodSum = -8750; },
         "food -8750 is outside -1000..118125"},
        {"crater: food below any field", false, [](WorldState& w) { w.FoodSum = -8750; },
         "food -8750 is outside -1000..118125"},
        {"crater: food above what the square held", false,
         [](WorldState& w) { w.FoodSum += 135 * 100 + 1; }, "food"},
        {"crater: fewer turtles than the field shows", false,
         [](WorldState& w) {
             w.KindCount[1] = 0;
             // The total is lowered together with the blue count to keep the sum rule satisfied.
             // That leaves the blue turtles still on the field as the one contradiction.
             w.Population = static_cast<std::int16_t>(w.KindCount[2] + w.KindCount[3]);
         },
         "blue count 0, the field allows"},
        {"crater: population not the sum", false, [](WorldState& w) { ++w.Population; },
         "population"},
        {"placing: turtles on the field, none counted", true,
         [](WorldState& w) { w.World(4, 4) = cell::adult(3); }, "the field has"},
        {"placing: a fraction of food", true, [](WorldState& w) { w.FoodSum = 0.5f; },
         "food 0.5 is not a whole number"},
        {"running: a fraction of food", false,
         [](WorldState& w) { w.FoodSum = std::nextafter(w.FoodSum, 1e9f); },
         "is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto forged = std::make_unique<SavedWorld>(c.placing ? *replaced : *cratered);
        c.forge(forged->world);
        auto out = std::make_unique<SavedWorld>();
        // Encoding the forged world gives it a correct checksum, so the refusal must come from the
        // checks on the values.
        const Outcome read = decodeWorld(encodeWorld(*forged), *out);
        if (!c.refusal) {
            EXPECT_TRUE(read.ok()) << read.message();
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.refusal), std::string::npos) << read.message();
    }
}

TEST_F(SavedStatesTest, TheForgedFilesOfTheReportAreRefused) {
    // All three forgeries at once, in either state: the numbers pokosim once ran 3,000 days on.
    for (SavedWorld* state : {replaced.get(), cratered.get()}) {
        auto forged = std::make_unique<SavedWorld>(*state);
        forged->world.Population = -32768;
        forged->world.KindCount = {0, 875, 875, 875};
        forged->world.FoodSum = -8750;
        auto out = std::make_unique<SavedWorld>();
        const Outcome read = decodeWorld(encodeWorld(*forged), *out);
        ASSERT_FALSE(read.ok());
        // Asserted before the reason is read, since looking into an empty optional is undefined
        // behaviour.
        ASSERT_TRUE(read.fault().has_value());
        EXPECT_EQ(read.fault()->reason, Fault::Reason::OutOfRange);
    }
}

TEST_F(SavedWorldTest, OutOfRangeValuesAndBrokenWorldsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(SavedWorld&)> damage;
        const char* message;
    };
    // Every ordered comparison with NaN is false, so a check written as "below 0 or above 1" would
    // let it through. The expected message shows that it is caught and printed in words.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case damages a running world at day 450, and most change a single value. With the graph
    // origin set to 0, for example, that day would fall in history column 450, beyond the stored
    // columns.
    const Case cases[] = {
        {"day", [](SavedWorld& w) { w.world.DayCount = 100000; },
         "day count 100000 is outside 0..99999"},
        {"negative day", [](SavedWorld& w) { w.world.DayCount = -1; }, "day count -1"},
        // Found by fuzzing: the History column was taken in 32 bits before the day was checked.
        {"far apart",
         [](SavedWorld& w) {
             // The difference of these two is -2229648681, below the 32-bit minimum of
             // -2147483648. The day must be refused before a history column is worked out from it.
             w.world.DayCount = -393880639;
             w.world.GraphOrigin = 1835768042;
         },
         "day count -393880639"},
        {"condition NaN", [nan](SavedWorld& w) { w.world.prmMv[2] = nan; },
         "red activity not a number is outside 0..1"},
        {"condition above 1", [](SavedWorld& w) { w.world.prmBir[3] = 1.5f; },
         "yellow egg-laying rate 1.5 is outside 0..1"},
        {"switch", [](SavedWorld& w) { w.world.MeteorOn = 2; }, "meteor switch 2"},
        {"stage timer", [](SavedWorld& w) { w.world.StageTimer(40, -5) = 9; },
         "stage timer in (40, -5) 9"},
        {"history", [](SavedWorld& w) { w.world.History[4][7] = -3; },
         "history series 4 column 7 -3"},
        {"population", [](SavedWorld& w) { ++w.world.Population; }, "population"},
        {"growth", [](SavedWorld& w) { w.world.GrassGrowth = 9; }, "grass growth 9"},
        {"graph origin", [](SavedWorld& w) { w.world.GraphOrigin = 75; },
         "graph origin 75 is not a multiple of 50"},
        {"history column", [](SavedWorld& w) { w.world.GraphOrigin = 0; },
         "history column of the day 450"},
        {"placing late", [](SavedWorld& w) { w.placing = true; }, "saved during placement"},
        {"frame",
         [](SavedWorld& w) {
             // The three numbers are the frame, the impact column and the impact row. Frame 1 is
             // refused although 0, for no strike, and 2 to 5 are accepted.
             w.strike = {1, 5, 5};
         },
         "meteor frame 1"},
        {"impact square",
         [](SavedWorld& w) {
             // Frame 3 is valid, so the check gets as far as the column. The row is valid too,
             // which leaves 25 as the one value out of range.
             w.strike = {3, 25, 5};
         },
         "impact column 25"},
        {"square, no strike",
         [](SavedWorld& w) {
             // With frame 0 there is no strike, so even a square that lies on the field is
             // refused.
             w.strike = {0, 5, 5};
         },
         "impact square"},
        {"cell byte", [](SavedWorld& w) { w.world.World(-5, 30) = 0x80; },
         "the world breaks its rules: cell (-5, 30)"},
        {"done bit", [](SavedWorld& w) { w.world.World(3, 4) = cell::adult(2) | cell::kDone; },
         "the world breaks its rules: done bit"},
        {"grass", [](SavedWorld& w) { w.world.Grass(0, 0) = 99; },
         "grass in (0, 0) 99 is outside 100..235"},
        {"census",
         [](SavedWorld& w) {
             // Both counts go up by one, so the population still equals the sum of the kinds. Only
             // counting the turtles on the field shows that one is missing.
             ++w.world.KindCount[1];
             ++w.world.Population;
         },
         "the world breaks its rules: blue count"},
    };
    const auto good = savedFrom(s, headless);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto damaged = std::make_unique<SavedWorld>(*good);
        c.damage(*damaged);
        // Starts as a copy of the good world and not as a default one, so any value the decoder
        // stored before refusing shows in the comparison below.
        auto out = std::make_unique<SavedWorld>(*good);
        const Outcome read = decodeWorld(encodeWorld(*damaged), *out);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.message), std::string::npos) << read.message();
        // A refused file leaves the world it was to replace as it was.
        EXPECT_TRUE(encodeWorld(*out) == encodeWorld(*good));
    }
}

TEST_F(SavedWorldTest, FilesThatAreNotWholeSavesAreRefused) {
    const std::string good = encodeWorld(*savedFrom(s, headless));
    // Overwrites the two bytes after the magic, low byte first, and leaves the checksum as it was.
    // The reader must therefore judge the format before the checksum, or a newer file would be
    // reported as damaged.
    auto withFormat = [&](unsigned format) {
        std::string bytes = good;
        bytes[kSaveMagic.size()] = static_cast<char>(format & 0xFF);
        bytes[kSaveMagic.size() + 1] = static_cast<char>(format >> 8);
        return bytes;
    };
    std::string flipped = good;
    // CRC-32 detects every change of a single bit, so this is refused whatever the byte at 3000
    // holds. The checksum is not repaired, unlike in the tests that aim at a value.
    flipped[3000] = static_cast<char>(flipped[3000] ^ 0x04);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "empty, not a saved world"},
        {"text", "x y kind\n3 4 1\n", "not a saved world"},
        {"picture", "\x89PNG\r\n\x1a\n", "not a saved world"},
        {"magic cut short", good.substr(0, 9), "truncated: 9 of"},
        {"no format", good.substr(0, kSaveMagic.size() + 1), "truncated"},
        {"newer format", withFormat(3), "newer version in format 3; this version reads format 2"},
        {"format 0", withFormat(0), "unknown format 0"},
        {"half", good.substr(0, good.size() / 2), "truncated"},
        {"checksum cut off", good.substr(0, good.size() - 1), "truncated"},
        {"a trailing byte", good + "\n", "1 byte too many"},
        {"one bit flipped", flipped, "checksum mismatch"},
        {"huge", good + std::string(kSaveMaxBytes, '\0'), "larger than any saved world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto out = std::make_unique<SavedWorld>();
        const Outcome read = decodeWorld(c.bytes, *out);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.message), std::string::npos) << read.message();
    }
}

TEST_F(SavedWorldTest, ReadsFilesAndRefusesWhatIsNoSave) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "savedworld_test";
    std::filesystem::create_directories(dir);
    const std::string bytes = encodeWorld(*savedFrom(s, headless));
    // The unnamed stream is closed at the end of its statement, so the content is on disk before
    // the path is returned. Binary mode keeps the bytes unchanged.
    const auto write = [&](const char* name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    };
    auto out = std::make_unique<SavedWorld>();
    const Outcome good = readWorldFile(write("good.poko", bytes), *out);
    ASSERT_TRUE(good.ok()) << good.message();
    EXPECT_TRUE(encodeWorld(*out) == bytes);

    // A pipe nobody writes to would block the reader (the game's --open, pokosim's --load).
    std::filesystem::remove(dir / "pipe.poko");
    // mkfifo fails if the name is taken, which is why a pipe left by an interrupted run is removed
    // first.
    ASSERT_EQ(::mkfifo((dir / "pipe.poko").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {(dir / "missing.poko").string(), "cannot open: No such file"},
        {dir.string(), "a folder, not a file"},
        {(dir / "pipe.poko").string(), "not a regular file"},
        {write("big.poko", std::string(kSaveMaxBytes + 100, 'P')), "larger than any saved world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome read = readWorldFile(c.path, *out);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.message), std::string::npos) << read.message();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SavedWorldTest, WritingReplacesAFileWholeOrLeavesEverythingAsItWas) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "savedworld_write";
    // Leftovers of an interrupted run would spoil the count of entries at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "taken");
    const std::string target = (dir / "world.poko").string();
    // The target exists beforehand, so the write has to replace a file and not merely create one.
    std::ofstream(target) << "an older file";
    const auto saved = savedFrom(s, headless);
    ASSERT_TRUE(writeWorldFile(target, *saved).ok());
    auto out = std::make_unique<SavedWorld>();
    ASSERT_TRUE(readWorldFile(target, *out).ok());
    EXPECT_TRUE(encodeWorld(*out) == encodeWorld(*saved));

    // The name is a folder: nothing is written and nothing is left behind.
    const Outcome onFolder = writeWorldFile((dir / "taken").string(), *saved);
    EXPECT_FALSE(onFolder.ok());
    EXPECT_NE(onFolder.message().find("cannot create: Is a directory"), std::string::npos)
        << onFolder.message();
    // The parent folder is missing, and the writer must report that and not create it.
    const Outcome noFolder = writeWorldFile((dir / "missing" / "w.poko").string(), *saved);
    EXPECT_NE(noFolder.message().find("cannot create"), std::string::npos) << noFolder.message();
    // A pipe nobody reads would block the write for ever, and a device is no saved world: both
    // are refused unopened, as the reader refuses them, a link to the pipe as well.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The link's target is relative and is resolved from the folder holding the link, so it leads
    // to the pipe made above.
    std::filesystem::create_symlink("pipe", dir / "link");
    for (const std::string& path :
         {std::string("/dev/null"), (dir / "pipe").string(), (dir / "link").string()}) {
        SCOPED_TRACE(path);
        const Outcome refused = writeWorldFile(path, *saved);
        ASSERT_TRUE(refused.fault());
        EXPECT_EQ(refused.fault()->reason, Fault::Reason::NotRegularFile);
    }
    // Replacing the name with a finished file would also avoid blocking, but it would destroy the
    // pipe. It must still be there.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    std::filesystem::remove(dir / "pipe");
    std::filesystem::remove(dir / "link");
    // With the pipe and the link removed, world.poko and the folder taken remain. A third entry
    // would be a remnant of one of the failed writes.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 2) << "a temporary file was left behind";
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    std::filesystem::remove_all(dir);
}

TEST(SavedWorldCorpus, KeptSavesReadAndLiveOn) {
    // Files are picked up from the folder, so a new save is tested without a change here. The
    // count guards against a folder that is empty, where the loop would pass without testing
    // anything.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(WORLD_CORPUS_DIR)) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        auto saved = std::make_unique<SavedWorld>();
        const Outcome read = readWorldFile(entry.path().string(), *saved);
        ASSERT_TRUE(read.ok()) << read.message();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(fuzzSavedWorld(bytes), "");
        // Only these two names promise a particular state. The checks make sure that the files
        // still hold a strike under way and a placement.
        if (entry.path().filename() == "seed3-strike.poko") {
            EXPECT_EQ(saved->strike.Frame, 3);
        }
        if (entry.path().filename() == "placing.poko") {
            EXPECT_TRUE(saved->placing);
        }
    }
    EXPECT_GE(files, 4);
}

TEST(SavedWorldCorpus, FieldsSitWhereTheFormatPageSays) {
    std::ifstream in(std::string(WORLD_CORPUS_DIR) + "/seed3-day500.poko", std::ios::binary);
    const std::string formatOne{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(formatOne.size(), kSaveBytesFormat1);
    auto read = std::make_unique<SavedWorld>();
    ASSERT_TRUE(decodeWorld(formatOne, *read).ok());
    // The second format is produced from the first, so both byte strings hold the same world and
    // the same damage must give the same message in each.
    const std::string formatTwo = encodeWorld(*read);
    // Format 2 has no graph field: what followed it sits two bytes earlier.
    const struct {
        // Refers to one of the two strings above, which outlive the table. The loop copies it
        // before changing a byte.
        const std::string& good;
        std::size_t offset;
        const char* message;
    } cases[] = {
        {formatOne, 9048, "day count -"},  // the top byte of DayCount
        {formatOne, 9043, "mutation switch 255"},
        {formatOne, 9069, "placing flag 255"},
        {formatOne, 9070, "meteor frame 255"},
        {formatOne, 9077, "random stream position"},
        {formatTwo, 9048, "day count -"},
        {formatTwo, 9043, "mutation switch 255"},
        {formatTwo, 9067, "placing flag 255"},
        {formatTwo, 9068, "meteor frame 255"},
        {formatTwo, 9075, "random stream position"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.good[15]) << " offset " << c.offset);
        std::string bytes = c.good;
        // As the top byte of the day, 0xFF makes the number negative: day 500 becomes -16777216 +
        // 500 = -16776716. In a one-byte field it reads as 255.
        bytes[c.offset] = static_cast<char>(0xFF);
        // The checksum fills the last four bytes, low byte first, and covers everything before
        // them. It is computed again so that the damaged byte reaches its own check.
        const std::size_t end = bytes.size() - 4;
        const std::uint32_t sum = saveChecksum(std::string_view(bytes).substr(0, end));
        for (int i = 0; i < 4; ++i) bytes[end + i] = static_cast<char>(sum >> (8 * i));
        auto out = std::make_unique<SavedWorld>();
        const Outcome read = decodeWorld(bytes, *out);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.message), std::string::npos) << read.message();
        EXPECT_EQ(fuzzSavedWorld(bytes), "");
    }
}

}  // namespace
}  // namespace poko::test

namespace poko::test {
namespace {

// The checksum is CRC-32 as zip and PNG compute it, for any length and any start in memory:
// held to the standard check value and to the bit-by-bit definition.
TEST(SavedWorldChecksum, IsTheCrc32OfZipAndPng) {
    EXPECT_EQ(saveChecksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(saveChecksum(""), 0u);
    const auto bitwise = [](std::string_view bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (const char ch : bytes) {
            // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
            // extended with ones and disturb the upper 24 bits.
            c ^= static_cast<std::uint8_t>(ch);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::string bytes;
    // 167 is odd, so the 64 bytes are all different, and about half have the top bit set.
    for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<char>(i * 167 + 13));
    // Eight starts cover every alignment to an eight-byte word. For each start, the lengths run
    // from zero to the end of the buffer, so odd remainders at the tail are covered too.
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
            const std::string_view part = std::string_view(bytes).substr(start, length);
            ASSERT_EQ(saveChecksum(part), bitwise(part)) << start << ", " << length;
        }
    }
}

// A file that cannot be opened gives an empty string and no error, so callers have to check the
// size or the result of decoding.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Needs at least four bytes, as the subtraction would wrap around on a shorter string. The place
// is taken from the present length, so it also works after bytes have been cut out or the format
// changed.
void repairChecksum(std::string& bytes) {
    const std::uint32_t sum = saveChecksum(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
}

// Format 1 held how far the trend graph had drawn, between the graph origin and the placing
// flag. Read, a file of 1.02 gives the world it holds; written again, it is format 2, two bytes
// shorter, and reads back to the same world.
TEST(SavedWorldFormats, AFormatOneFileReadsAndIsWrittenAsFormatTwoWithoutTheGraphField) {
    const std::filesystem::path dir = std::filesystem::path(TEST_DATA_DIR) / "format1";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const std::string old = fileBytes(entry.path());
        ASSERT_EQ(old.size(), kSaveBytesFormat1);
        // The magic takes bytes 0 to 14, so the low byte of the format number is at 15.
        ASSERT_EQ(old[15], 1);
        auto first = std::make_unique<SavedWorld>();
        const Outcome read = decodeWorld(old, *first);
        ASSERT_TRUE(read.ok()) << read.message();
        const std::string now = encodeWorld(*first);
        ASSERT_EQ(now.size(), kSaveBytes);
        EXPECT_EQ(now[15], 2);
        // Everything before the graph field and after it is the same, but for the checksum.
        EXPECT_TRUE(now.substr(0, 15) == old.substr(0, 15));
        // Bytes 15 and 16, the format number, are left out because they must differ. The graph
        // field starts at 9067 in format 1, so up to there the offsets agree.
        EXPECT_TRUE(now.substr(17, 9067 - 17) == old.substr(17, 9067 - 17));
        // From here the old file is read two bytes further on. Both pieces are 2505 bytes long:
        // 11576 - 4 - 9067 in the new file and 11578 - 4 - 9069 in the old.
        EXPECT_TRUE(now.substr(9067, kSaveBytes - 4 - 9067) ==
                    old.substr(9069, kSaveBytesFormat1 - 4 - 9069));
        auto second = std::make_unique<SavedWorld>();
        ASSERT_TRUE(decodeWorld(now, *second).ok());
        EXPECT_TRUE(encodeWorld(*second) == now);
    }
    // An exact count, so a sample file that goes missing fails the test instead of quietly
    // reducing what it covers.
    EXPECT_EQ(files, 8);
}

TEST(SavedWorldFormats, EachFormatIsHeldToItsOwnLengthAndRanges) {
    const std::string old =
        fileBytes(std::filesystem::path(TEST_DATA_DIR) / "format1" / "game-running.poko");
    // The last two cases have a length that is right for the other format. The reader must take
    // the expected length from the format number, not guess the format from the length.
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        const char* message;
    } cases[] = {
        {"format 1 with a graph drawn past the History",
         [](std::string& b) {
             // 401 is 0x0191, stored as 0x91 and then 0x01. The field is still checked, although
             // its value is dropped when the world is written again.
             b[9067] = static_cast<char>(401 & 0xFF);
             b[9068] = static_cast<char>(401 >> 8);
         },
         "graph columns drawn 401"},
        {"format 1 two bytes short, as long as format 2", [](std::string& b) { b.erase(9067, 2); },
         "truncated: 11576 of 11578 bytes"},
        {"format 2 two bytes long, as long as format 1", [](std::string& b) { b[15] = 2; },
         "2 bytes too many"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = old;
        c.change(bytes);
        // Done after the change, because the checksum depends on both content and length.
        // Otherwise the graph case would be refused for its checksum before its value was looked
        // at.
        repairChecksum(bytes);
        auto out = std::make_unique<SavedWorld>();
        const Outcome read = decodeWorld(bytes, *out);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.message().find(c.message), std::string::npos) << read.message();
    }
}

}  // namespace
}  // namespace poko::test
