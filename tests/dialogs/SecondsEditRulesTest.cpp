// The rules of the picture-time and transition-time edits.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/SecondsEditRules.h"

namespace {

TEST(SecondsEdit, KeepsOnlyDigitsAndCountsWhatItRemoved)
{
    // FilterDigits changes the text in place and returns the number of characters removed; the
    // space in "x y" counts, and leading zeros stay.
    const struct {
        const char* Typed;
        const char* Kept;
        int32_t Removed;
    } Cases[] = {{"12a3", "123", 1}, {"", "", 0}, {"-5", "5", 1}, {"x y", "", 3}, {"0042", "0042", 0}};
    for (const auto& C : Cases) {
        std::string Text = C.Typed;
        EXPECT_EQ(FilterDigits(Text), C.Removed) << C.Typed;
        EXPECT_EQ(Text, C.Kept) << C.Typed;
    }
}

TEST(SecondsEdit, LeavingTheEditCorrectsItsText)
{
    // A number outside the range moves to the nearer limit: 0 to 86400 for the delay, 1 to 1000
    // for the duration. So "-7" becomes "0", whereas text that is no 32-bit number, such as "" or
    // "7x", gives the default 5.
    const struct {
        const char* Text;
        const TSecondsEditRule& Rule;
        const char* Corrected;
    } Cases[] = {
        {"123", DelayEditRule, "123"},      {"90000", DelayEditRule, "86400"}, {"86400", DelayEditRule, "86400"},
        {"0", DelayEditRule, "0"},          {"-7", DelayEditRule, "0"},       {"", DelayEditRule, "5"},
        {"0", DurationEditRule, "1"},       {"5000", DurationEditRule, "1000"}, {"", DurationEditRule, "5"},
        {"12", DurationEditRule, "12"},     {"99999999999", DelayEditRule, "5"},  // no 32-bit number
        {"7x", DurationEditRule, "5"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CorrectedSecondsText(C.Text, C.Rule), C.Corrected) << "'" << C.Text << "'";
}

TEST(SecondsEdit, TheTrackbarFollowsANumberAndStaysForAnythingElse)
{
    // The second argument is the present position, returned when the text is no number; "0" is
    // one, and 5000 is held at 1000.
    EXPECT_EQ(TrackbarValueFor("123", 5), 123);   // the trackbar keeps its own range
    EXPECT_EQ(TrackbarValueFor("5000", 5), 1000);
    EXPECT_EQ(TrackbarValueFor("", 7), 7);
    EXPECT_EQ(TrackbarValueFor("0", 7), 0);
    EXPECT_EQ(TrackbarValueFor("99999999999", 7), 7);
}

}  // namespace
