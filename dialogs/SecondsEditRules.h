// The rules of the dialog's two "seconds" edits (picture time and transition
// time), apart from their windows: digits only, a bound, and the correction
// when the edit loses the focus.
#pragma once

#include <cstdint>
#include <string>

struct TSecondsEditRule {
    int32_t Maximum;   // a larger number becomes this
    int32_t Lowest;    // zero or less becomes this
};
constexpr TSecondsEditRule DelayEditRule = {86400, 0};
constexpr TSecondsEditRule DurationEditRule = {1000, 1};
// What a text that is no number becomes.
constexpr int32_t NotANumberSeconds = 5;
// The largest value an edit hands its trackbar (which keeps its own range).
constexpr int32_t TrackbarValueCap = 1000;

// Deletes every character outside '0'..'9'; the number deleted.
int32_t FilterDigits(std::string& Text);
// The text after the edit lost the focus (unchanged when it is fine).
std::string CorrectedSecondsText(const std::string& Text, const TSecondsEditRule& Rule);
// The trackbar position the text asks for: its number, capped at
// TrackbarValueCap, or Position when the text is no number.
int32_t TrackbarValueFor(const std::string& Text, int32_t Position);
