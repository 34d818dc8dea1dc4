/*
 * Checks small conversion, search and index helpers, the integer list and the building of error
 * page addresses. Most tests run a table of inputs with expected results, chosen at the edges:
 * empty text, the limits of 32 bits, positions past the end.
 */
#include <gtest/gtest.h>

#include "services/Errors.h"
#include "services/IntegerList.h"
#include "services/MakerSite.h"
#include "services/ValueFunctions.h"

namespace {

TEST(StepIndex, StepsBackAroundTheRing)
{
    struct Case {
        int32_t Index, Delta, Count, Expected;
    };
    // Delta is subtracted and the result wrapped once: 0 - 1 = -1 becomes 4 in a ring of 5. A
    // negative delta steps forward, 1 + 2 = 3.
    const Case Cases[] = {{0, 1, 5, 4}, {3, 1, 5, 2}, {4, 4, 5, 0}, {2, 0, 5, 2}, {0, 5, 5, 0}, {1, -2, 5, 3}};
    for (const Case& C : Cases) {
        int32_t I = C.Index;
        StepIndex(I, C.Delta, C.Count);
        EXPECT_EQ(I, C.Expected) << C.Index << " - " << C.Delta << " mod " << C.Count;
    }
}

TEST(StepIndex, RejectsIndicesOutsideTheRing)
{
    struct Case {
        int32_t Index, Delta, Count;
        const char* Error;
    };
    // The start index is judged first, and a ring of 0 has no valid index. Steps too long for one
    // wrap fail afterwards: 2 - 8 = -6 is still -1 after adding 5, and 1 + 5 = 6 lies past the
    // end.
    const Case Cases[] = {
        {5, 1, 5, "Wrong index"}, {-1, 1, 5, "Wrong index"}, {0, 1, 0, "Wrong index"},
        {2, 8, 5, "dec_failed"},  {1, -5, 5, "dec_failed"},
    };
    for (const Case& C : Cases) {
        int32_t I = C.Index;
        try {
            StepIndex(I, C.Delta, C.Count);
            ADD_FAILURE() << "no error for " << C.Index << ", " << C.Delta;
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), C.Error);
        }
    }
}

TEST(ValueFunctions, ParseIntegers)
{
    struct Case {
        const char* Text;
        int32_t Expected;
    };
    // -99 stands for "not a number" here, as no valid case yields it. 2147483648 is one more than
    // fits, and blanks on either side make the text invalid.
    const Case Cases[] = {{"12", 12},           {"-5", -5},      {"+7", 7},           {"0", 0},
                          {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", -99},
                          {"", -99},            {"x", -99},      {" 1", -99},         {"1 ", -99},
                          {"-", -99},           {"12a", -99}};
    for (const Case& C : Cases)
        EXPECT_EQ(StrToIntDef(C.Text, -99), C.Expected) << '"' << C.Text << '"';
    EXPECT_EQ(StrToIntOrZero("nope"), 0);
    EXPECT_EQ(Int2Str(-42), "-42");
}

TEST(ValueFunctions, PosFromFindsAtOrAfterStart)
{
    // Positions count from 1 and the start position itself is searched; 0 means not found, also
    // when the start lies past the end, as 7 does in six characters.
    EXPECT_EQ(PosFrom('?', "12?ab?", 1), 3);
    EXPECT_EQ(PosFrom('?', "12?ab?", 3), 3);
    EXPECT_EQ(PosFrom('?', "12?ab?", 4), 6);
    EXPECT_EQ(PosFrom('?', "12?ab?", 7), 0);
    EXPECT_EQ(PosFrom('x', "12?ab?", 1), 0);
    EXPECT_EQ(PosFrom('1', "", 1), 0);
}

TEST(ValueFunctions, BytesAndSmallHelpers)
{
    const char Raw[4] = {'a', '\0', 'b', 'c'};
    EXPECT_EQ(BytesToStr(Raw, 4), std::string(Raw, 4));
    char Buf[4] = {'x', 'x', 'x', 'x'};
    // Exactly three bytes are written and no terminator, so the fourth keeps its 'x'.
    StrToBytes(Buf, 3, "abcdef");
    EXPECT_EQ(std::string(Buf, 4), "abcx");
    // A text shorter than the buffer is padded with zero bytes to the full size.
    StrToBytes(Buf, 4, "z");
    EXPECT_EQ(std::string(Buf, 4), std::string("z\0\0\0", 4));
    EXPECT_EQ(TimesFour(25), 100);
    EXPECT_TRUE(HasFlag(6, 2));
    EXPECT_FALSE(HasFlag(4, 2));
    EXPECT_TRUE(InSet6(9, 1, 2, 3, 4, 5, 9));
    EXPECT_FALSE(InSet3(9, 1, 2, 3));
    EXPECT_EQ(VersionString(), "3.0.1.0");
}

TEST(IntegerList, AppendsSortsAndChecksIndices)
{
    TIntegerList L;
    EXPECT_EQ(L.Add(5), 0);
    EXPECT_EQ(L.Add(-7), 1);
    // INT32_MIN catches a sort that compares by subtracting, since such a difference overflows.
    EXPECT_EQ(L.Add(INT32_MIN), 2);
    EXPECT_EQ(L.Add(5), 3);
    L.Sort();
    const int32_t Expected[] = {INT32_MIN, -7, 5, 5};
    for (int32_t I = 0; I < 4; ++I)
        EXPECT_EQ(L.Get(I), Expected[I]);
    EXPECT_THROW(L.Get(4), Exception);
    EXPECT_THROW(L.Get(-1), Exception);
}

TEST(MakerSite, ErrorPageAddresses)
{
    const std::string Base = std::string(MakerSiteAddress) + "error.php?error=";
    // The address is written as eight upper-case hex digits. An address of 0 or an empty comment
    // drops its parameter entirely, and the comment goes in unescaped, blanks included.
    EXPECT_EQ(ErrorPageAddress(121, 0x12AB, "x"), Base + "121&eradr=000012AB&comment=x");
    EXPECT_EQ(ErrorPageAddress(101, 0, ""), Base + "101");
    EXPECT_EQ(ErrorPageAddress(100, 0xDEADBEEF, ""), Base + "100&eradr=DEADBEEF");
    EXPECT_EQ(ErrorPageAddress(103, 0, "a b"), Base + "103&comment=a b");
    EXPECT_EQ(LinkTarget("support@vantolux.example"), "mailto:support@vantolux.example");
    EXPECT_EQ(LinkTarget(Base), Base);
}

}  // namespace
