#include "dialogs/SecondsEditRules.h"

#include <algorithm>
#include <limits>

int32_t FilterDigits(std::string& Text)
{
    const size_t Before = Text.size();
    Text.erase(std::remove_if(Text.begin(), Text.end(), [](char C) { return C < '0' || C > '9'; }), Text.end());
    return static_cast<int32_t>(Before - Text.size());
}

bool ParseDecimal(const std::string& Text, int32_t& Value)
{
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '-' || Text[I] == '+'))
        Negative = Text[I++] == '-';
    if (I == Text.size())
        return false;
    int64_t N = 0;
    for (; I < Text.size(); ++I) {
        if (Text[I] < '0' || Text[I] > '9')
            return false;
        N = N * 10 + (Text[I] - '0');
        if (N > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (Negative)
        N = -N;
    if (N > std::numeric_limits<int32_t>::max() || N < std::numeric_limits<int32_t>::min())
        return false;
    Value = static_cast<int32_t>(N);
    return true;
}

std::string CorrectedSecondsText(const std::string& Text, const TSecondsEditRule& Rule)
{
    int32_t Value = 0;
    if (!ParseDecimal(Text, Value))
        return std::to_string(NotANumberSeconds);
    if (Value > Rule.Maximum)
        return std::to_string(Rule.Maximum);
    if (Value <= 0)
        return std::to_string(Rule.Lowest);
    return Text;
}

int32_t TrackbarValueFor(const std::string& Text, int32_t Position)
{
    int32_t Value = 0;
    if (!ParseDecimal(Text, Value))
        return Position;
    return std::min(Value, TrackbarValueCap);
}
