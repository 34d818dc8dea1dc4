/*
 * Tests the random draws and the millisecond clock. The mapping from a real draw to an integer is
 * checked with fixed draws, so its range ends are exact, while the live generator is judged by
 * bounds, values reached and an average. The case with reversed bounds follows the error into both
 * the exception and the log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "services/Clock.h"
#include "services/Errors.h"
#include "services/LogWriter.h"
#include "services/Platform.h"

namespace {

struct RandomCase {
    int32_t Lo, Hi;
    double R;
    int32_t Expected;
};

TEST(RandomInt, MapsTheDrawIntoTheRange)
{
    // The 0 to 1 rows place the switch just above 0.5. The INT_MIN to INT_MAX row has a span of
    // 4294967295, which does not fit an int32_t.
    const RandomCase Cases[] = {
        {0, 1, 0.0, 0},        {0, 1, 0.4999, 0},          {0, 1, 0.5003, 1},
        {0, 1, 0.9999999, 1},  {7, 7, 0.0, 7},             {7, 7, 0.9999999, 7},
        {-3, 3, 0.0, -3},      {-3, 3, 0.9999999, 3},      {10, 19, 0.55, 15},
        {INT_MIN, INT_MAX, 0.0, INT_MIN}, {INT_MIN, INT_MAX, 0.9999999999, INT_MAX},
    };
    for (const RandomCase& C : Cases)
        EXPECT_EQ(RandomIntFromReal(C.Lo, C.Hi, C.R), C.Expected) << C.Lo << ".." << C.Hi << " R=" << C.R;
}

TEST(RandomInt, StaysInsideAndReachesBothEnds)
{
    EXPECT_EQ(RandomInt(7, 7), 7);
    std::set<int32_t> Seen;
    for (int I = 0; I < 2000; ++I) {
        const int32_t V = RandomInt(0, 1);
        ASSERT_TRUE(V == 0 || V == 1);
        Seen.insert(V);
        const int32_t W = RandomInt(-5, 5);
        ASSERT_GE(W, -5);
        ASSERT_LE(W, 5);
    }
    EXPECT_EQ(Seen.size(), 2u);
}

TEST(RandomInt, ReversedBoundsAreAnInternalError)
{
    CreateLogWriter();
    try {
        RandomInt(3, 1);
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "wrong rand params 3, 1");
    }
    const std::vector<std::string>& Lines = LogWriter.load()->Log()->Lines();
    ASSERT_FALSE(Lines.empty());
    const std::string Expected = "]: myExcept: wrong rand params 3, 1";
    // The start of the line varies, so the comparison takes just the tail.
    EXPECT_EQ(Lines.back().substr(Lines.back().size() - Expected.size()), Expected) << Lines.back();
}

TEST(RandomReal, IsInsideTheUnitInterval)
{
    double Sum = 0;
    for (int I = 0; I < 10000; ++I) {
        const double R = RandomReal();
        ASSERT_GE(R, 0.0);
        ASSERT_LT(R, 1.0);
        Sum += R;
    }
    // The mean of 10000 even draws has a standard error of about 0.003, so 0.02 leaves wide room.
    EXPECT_NEAR(Sum / 10000, 0.5, 0.02);
}

TEST(TimeMs, FollowsTheSystemClock)
{
    const uint32_t A = TimeMs();
    PlatformSleep(50);
    // Unsigned subtraction stays right when the counter wraps between the two readings.
    const uint32_t Elapsed = TimeMs() - A;
    EXPECT_GE(Elapsed, 40u);
    EXPECT_LT(Elapsed, 5000u);
}

}  // namespace
