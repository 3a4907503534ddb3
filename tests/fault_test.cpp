// Failures: none reads as success, and each carries its reason and values worded plainly.
#include "sim/fault.h"

#include <gtest/gtest.h>

#include <limits>

#include "sim/outcome.h"

namespace poko::test {
namespace {

TEST(OutcomeTest, AFailureWithNoWordsIsStillAFailure) {
    const Outcome unnamed = Outcome::fail("");
    EXPECT_FALSE(unnamed.ok());
    EXPECT_FALSE(static_cast<bool>(unnamed));
    EXPECT_FALSE(unnamed.message().empty());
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

}  // namespace
}  // namespace poko::test
