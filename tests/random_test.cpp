// The world's random stream: our twister against std::mt19937, and the block behind rnd().
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/rng.h"
#include "sim/twister.h"
#include "tests/scripted_draws.h"

namespace poko::test {
namespace {

float standardFloat(std::mt19937& gen) {
    return static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
}

TEST(Twister, WordsAreTheStandardSequenceForManySeeds) {
    std::vector<std::uint32_t> seeds{0u,    1u,          2u,          4357u,
                                     5489u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    std::mt19937 pick(2024);
    for (int i = 0; i < 300; ++i) seeds.push_back(pick());

    auto words = std::make_unique<std::array<std::uint32_t, Twister::kBlock>>();
    Twister twister;
    for (std::uint32_t seed : seeds) {
        twister.seed(seed);  // reseeding a used generator starts the seed's sequence afresh
        std::mt19937 expected(seed);
        for (int block = 0; block < 3; ++block) {
            twister.next(*words);
            for (int i = 0; i < Twister::kBlock; ++i) {
                ASSERT_EQ((*words)[i], expected())
                    << "seed " << seed << " word " << block << ":" << i;
            }
        }
    }
}

TEST(Twister, FloatsAreTheTopBitsOfTheStandardWords) {
    auto numbers = std::make_unique<std::array<float, Twister::kBlock>>();
    for (std::uint32_t seed : {1u, 5489u, 0xFFFFFFFFu}) {
        Twister twister(seed);
        std::mt19937 expected(seed);
        for (int block = 0; block < 4; ++block) {
            twister.next(*numbers);
            for (int i = 0; i < Twister::kBlock; ++i) {
                ASSERT_EQ((*numbers)[i], standardFloat(expected))
                    << seed << " " << block << ":" << i;
            }
        }
    }
}

// Hundreds of millions of draws, as long runs make: the world's stream stays the standard
// one. The sanitizer build runs a shorter stretch of the same comparison.
TEST(Random, LongSeededStreamIsTheStandardOne) {
#ifdef POKO_SANITIZE
    constexpr std::uint64_t kDraws = 10'000'000;
#else
    constexpr std::uint64_t kDraws = 100'000'000;
#endif
    Rng rng;
    rng.useSeed(977);
    std::mt19937 expected(977);
    for (std::uint64_t i = 0; i < kDraws; ++i) {
        const float want = standardFloat(expected);
        if (rng.rnd() != want) FAIL() << "draw " << i << " differs";
    }
    EXPECT_EQ(rng.draws(), kDraws);
}

TEST(Random, PublishedValueAndReseedInSeededMode) {
    Rng rng;
    rng.useSeed(5489);  // the twister's default seed: its 10000th output is a published value
    float last = 0;
    for (int i = 0; i < 10000; ++i) last = rng.rnd();
    EXPECT_EQ(last, static_cast<float>(4123659995u >> 8) / 16777216.0f);
    // Reseeding leaves a seeded stream running on.
    Rng a, b;
    a.useSeed(7);
    b.useSeed(7);
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0) a.reseed();
        ASSERT_EQ(a.rnd(), b.rnd());
    }
    // A new seed drops what is left of the block.
    a.useSeed(8);
    std::mt19937 eight(8);
    EXPECT_EQ(a.rnd(), standardFloat(eight));
}

TEST(Random, ARestoredStreamContinuesTheSameDraws) {
    for (const bool seeded : {true, false}) {
        for (const int drawn : {0, 1, 623, 624, 625, 1500}) {
            SCOPED_TRACE(std::to_string(drawn) + (seeded ? " seeded" : " clock"));
            Rng original;
            if (seeded) original.useSeed(99);
            for (int i = 0; i < drawn; ++i) original.rnd();
            Rng restored;
            restored.useSeed(1);
            restored.restoreState(original.saveState());
            EXPECT_EQ(restored.seeded(), seeded);
            for (int i = 0; i < 1300; ++i) ASSERT_EQ(restored.rnd(), original.rnd()) << i;
        }
    }
}

TEST(Random, SavedStateIsTheTwistersStandardBlockAndPosition) {
    // The block as seeding leaves it, worked out by the published recurrence; nothing drawn yet.
    Rng::StreamState state;
    state.words[0] = 5489;
    for (std::uint32_t i = 1; i < 624; ++i) {
        const std::uint32_t prev = state.words[i - 1];
        state.words[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    state.position = 624;
    state.seeded = true;
    Rng seeded;
    seeded.useSeed(5489);
    const Rng::StreamState saved = seeded.saveState();
    EXPECT_EQ(saved.words, state.words);
    EXPECT_EQ(saved.position, 624u);

    Rng restored;
    restored.restoreState(state);
    EXPECT_TRUE(restored.seeded());
    for (int i = 0; i < 624; ++i) ASSERT_EQ(restored.rnd(), seeded.rnd()) << i;
    // The next draw twists a fresh block and tempers its first word.
    EXPECT_EQ(seeded.saveState().position, 624u);
    seeded.rnd();
    EXPECT_EQ(seeded.saveState().position, 1u);
}

TEST(Random, ScriptedDrawsComeFirstThenTheStreamResumesWhereItStood) {
    // Before the first block, mid-block, on the last number of a block, at a block boundary,
    // and an empty script.
    struct Case {
        int before;
        std::vector<float> script;
    };
    const Case cases[] = {
        {0, {0.25f, 0.5f}}, {100, {0.0f}}, {623, {0.75f, 0.125f, 0.5f}}, {624, {0.5f}}, {1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Rng rng;
        rng.useSeed(3);
        std::mt19937 plain(3);
        for (int i = 0; i < c.before; ++i) ASSERT_EQ(rng.rnd(), standardFloat(plain));
        {
            ScriptedDraws scripted(rng, c.script);
            for (float number : c.script) EXPECT_EQ(rng.rnd(), number);
            EXPECT_EQ(scripted.left(), 0u);
            EXPECT_EQ(rng.rnd(), standardFloat(plain)) << "the stream goes on past a dry source";
        }
        for (int i = 0; i < 700; ++i) ASSERT_EQ(rng.rnd(), standardFloat(plain)) << i;
        EXPECT_EQ(rng.draws(), c.before + c.script.size() + 701);
    }
}

TEST(Random, ASourceTakenOutEarlyLeavesTheStreamWhole) {
    Rng rng;
    rng.useSeed(11);
    std::mt19937 plain(11);
    EXPECT_EQ(rng.rnd(), standardFloat(plain));
    {
        ScriptedDraws scripted(rng, {0.5f, 0.25f, 0.125f});
        EXPECT_EQ(rng.rnd(), 0.5f);
        EXPECT_EQ(scripted.left(), 2u);
    }
    EXPECT_EQ(rng.source(), nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rng.rnd(), standardFloat(plain)) << i;
    EXPECT_EQ(rng.draws(), 1002u);
}

TEST(Random, ASeedGivenWhileScriptedStartsAfterTheScript) {
    Rng rng;
    rng.useSeed(1);
    for (int i = 0; i < 10; ++i) (void)rng.rnd();
    ScriptedDraws scripted(rng, {0.5f});
    rng.useSeed(9);
    EXPECT_EQ(rng.rnd(), 0.5f);
    std::mt19937 nine(9);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(rng.rnd(), standardFloat(nine)) << i;
}

// A decision draws some numbers only on a condition, without a branch: rndIf(false) must
// leave the stream, its count and its saved state exactly as if it had not been called, also
// at the end of a block (where twisting the next one early would change a saved world) and
// while a source feeds.
TEST(Random, ADrawOnlyWhenAskedLeavesTheStreamAsItWas) {
    Rng rng;
    rng.useSeed(5);
    std::mt19937 plain(5);
    std::mt19937 coin(99);
    std::uint64_t taken = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool take = coin() & 1;
        const float number = rng.rndIf(take);
        if (take) {
            ASSERT_EQ(number, standardFloat(plain)) << i;
            ++taken;
        }
    }
    EXPECT_EQ(rng.draws(), taken);

    Rng whole;
    whole.useSeed(5);
    for (int i = 0; i < 624; ++i) (void)whole.rnd();
    Rng skipping;
    skipping.useSeed(5);
    for (int i = 0; i < 624; ++i) (void)skipping.rndIf(true);
    for (int i = 0; i < 3; ++i) (void)skipping.rndIf(false);
    EXPECT_EQ(skipping.saveState().position, 624u) << "the used-up block was not twisted";
    EXPECT_EQ(skipping.saveState().words, whole.saveState().words);
    EXPECT_EQ(skipping.rnd(), whole.rnd());

    ScriptedDraws scripted(rng, {0.25f, 0.5f});
    (void)rng.rndIf(false);
    EXPECT_EQ(rng.rndIf(true), 0.25f);
    (void)rng.rndIf(false);
    EXPECT_EQ(scripted.left(), 1u);
    EXPECT_EQ(rng.rndIf(true), 0.5f);
    (void)rng.rndIf(false);
    EXPECT_EQ(rng.rndIf(true), standardFloat(plain)) << "the stream goes on after the script";
}

// ahead(n) hands out the next n numbers only when all of them are ready in the block, and
// never while a source feeds; skip(k) passes over the k of them used.
TEST(Random, TheNumbersAheadAreTheNextDraws) {
    struct Case {
        int before;  // draws made first
        std::uint32_t count;
        bool ready;
    };
    const Case cases[] = {
        {0, 11, false},  // no block yet
        {1, 11, true},   {300, 11, true},
        {613, 11, true}, {614, 11, false},  // ten left in the block
        {623, 1, true},  {624, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Rng rng;
        rng.useSeed(8);
        std::mt19937 plain(8);
        for (int i = 0; i < c.before; ++i) ASSERT_EQ(rng.rnd(), standardFloat(plain));
        const float* ahead = rng.ahead(c.count);
        ASSERT_EQ(ahead != nullptr, c.ready);
        if (!ahead) continue;
        std::mt19937 peek = plain;
        for (std::uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(ahead[i], standardFloat(peek)) << i;
        const std::uint32_t used = c.count / 2 + 1;
        rng.skip(used);
        for (std::uint32_t i = 0; i < used; ++i) (void)standardFloat(plain);
        EXPECT_EQ(rng.draws(), c.before + used);
        for (int i = 0; i < 700; ++i) ASSERT_EQ(rng.rnd(), standardFloat(plain)) << i;
    }

    Rng fed;
    fed.useSeed(8);
    (void)fed.rnd();
    ScriptedDraws scripted(fed, {0.5f, 0.25f});
    EXPECT_EQ(fed.ahead(1), nullptr);
    EXPECT_EQ(fed.rnd(), 0.5f);
    EXPECT_EQ(fed.ahead(1), nullptr);
}

// Worlds are copied (saved days, soak checks): a copy made mid-block draws what the original
// draws, and neither disturbs the other.
TEST(Random, ACopyGoesOnWithTheSameNumbers) {
    auto a = std::make_unique<Rng>();
    a->useSeed(42);
    for (int i = 0; i < 300; ++i) (void)a->rnd();
    auto b = std::make_unique<Rng>(*a);
    std::vector<float> fromA, fromB;
    for (int i = 0; i < 1000; ++i) fromA.push_back(a->rnd());
    for (int i = 0; i < 1000; ++i) fromB.push_back(b->rnd());
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(b->draws(), 1300u);
}

}  // namespace
}  // namespace poko::test
