/*
 * Plain text and number rules behind the seconds edits; they touch no window, so the callers read
 * the text and write back the result.
 */
#include "dialogs/SecondsEditRules.h"

#include <algorithm>

#include "services/ValueFunctions.h"

int32_t FilterDigits(std::string& Text)
{
    const size_t Before = Text.size();
    Text.erase(std::remove_if(Text.begin(), Text.end(), [](char C) { return C < '0' || C > '9'; }), Text.end());
    return static_cast<int32_t>(Before - Text.size());
}

std::string CorrectedSecondsText(const std::string& Text, const TSecondsEditRule& Rule)
{
    int32_t Value = 0;
    if (!TryStrToInt(Text, Value))
        return std::to_string(NotANumberSeconds);
    if (Value > Rule.Maximum)
        return std::to_string(Rule.Maximum);
    // "0" stays "0" under DelayEditRule but becomes "1" under DurationEditRule, whose Lowest is 1.
    if (Value <= 0)
        return std::to_string(Rule.Lowest);
    return Text;
}

int32_t TrackbarValueFor(const std::string& Text, int32_t Position)
{
    int32_t Value = 0;
    if (!TryStrToInt(Text, Value))
        return Position;
    return std::min(Value, TrackbarValueCap);
}
