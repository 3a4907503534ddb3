// Failures: none reads as success, and each carries its reason and values worded plainly.
#include "sim/fault.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "sim/outcome.h"

namespace poko::test {
namespace {

TEST(OutcomeTest, AFailureWithNoWordsIsStillAFailure) {
    // An empty reason is the edge case: if success were judged by the message being empty, this
    // failure would pass for a success, so fail("") must still yield some text to show.
    const Outcome unnamed = Outcome::fail("");
    EXPECT_FALSE(unnamed.ok());
    EXPECT_FALSE(static_cast<bool>(unnamed));
    EXPECT_FALSE(unnamed.message().empty());
    // Plain words alone give no Fault, so a caller has to test has_value() before it reads a
    // reason.
    EXPECT_FALSE(unnamed.fault().has_value());
    EXPECT_TRUE(Outcome().ok());
    EXPECT_TRUE(Outcome().message().empty());
}

TEST(OutcomeTest, AFaultKeepsItsReasonAndValuesBesideTheEnglish) {
    const Outcome out =
        Outcome::fail(Fault::fractionOutOfRange(Fault::Subject::EggLaying, 1.5f, 0.0f, 1.0f, 3));
    ASSERT_FALSE(out.ok());
    ASSERT_TRUE(out.fault().has_value());
    EXPECT_EQ(out.fault()->reason, Fault::Reason::OutOfRange);
    EXPECT_EQ(out.fault()->subject, Fault::Subject::EggLaying);
    // The last argument, 3, is kept in x and names the kind: the message below words it as
    // "yellow".
    EXPECT_EQ(out.fault()->x, 3);
    EXPECT_EQ(out.fault()->value, "1.5");
    EXPECT_EQ(out.message(), "yellow egg-laying rate 1.5 is outside 0..1");
}

TEST(FaultTest, NumbersAreWrittenAsAPersonWritesThem) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},
        {0.7f, "0.7"},  // not 0.699999988
        {0.37f, "0.37"},
        {-8750.0f, "-8750"},
        {118125.0f, "118125"},
        {std::numeric_limits<float>::quiet_NaN(), "not a number"},
        {-std::numeric_limits<float>::infinity(), "minus infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(plainNumber(c.value), c.text) << c.text;
    EXPECT_EQ(plainNumber(-32768LL), "-32768");
}

// The web build writes fractions without to_chars: the same text for every kind of float.
TEST(FaultTest, ShortestTextIsWhatToCharsWrites) {
    // Edge cases for the choice between plain and exponent form, where the shorter text wins and a
    // tie goes to plain: 100000 becomes 1e+05 (five characters against six), while 0.001 stays as
    // it is (five against five).
    std::vector<float> values{0.0f,
                              -0.0f,
                              1.0f,
                              0.7f,
                              1e20f,
                              123456789.0f,
                              1e-7f,
                              1.5e-7f,
                              100000.0f,
                              1234567.0f,
                              0.001f,
                              0.0001f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min()};
    std::mt19937 bits(1);
    // Numbers of every size by their bits, and the everyday ones near the world's values.
    std::uniform_real_distribution<float> everyday(-1000.0f, 1000.0f);
    for (int i = 0; i < 10000; ++i) values.push_back(everyday(bits));
    // The list holds 15 fixed values and 10000 everyday ones by now, so 19985 come from raw bit
    // patterns; counting by size makes up for the infinities and NaNs thrown away.
    while (values.size() < 30000) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(v)) values.push_back(v);
    }
    for (const float v : values) {
        char text[64];
        // to_chars writes no terminating zero, so the string is cut at the returned end pointer.
        const std::string expected(text, std::to_chars(text, text + sizeof text, v).ptr);
        // The bits tell apart floats that print alike, and the first mismatch ends the test.
        ASSERT_EQ(shortestText(v), expected)
            << "the float of bits " << std::bit_cast<std::uint32_t>(v);
    }
}

}  // namespace
}  // namespace poko::test
