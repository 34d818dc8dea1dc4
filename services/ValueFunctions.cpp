/*
 * Converts between integers, bytes and text, steps ring indexes and builds the version text. The
 * parsers share one path: StrToIntOrZero calls StrToIntDef, which calls TryStrToInt and replaces a
 * failure with the default. Bad text is thus told by a return value, while a bad ring index goes
 * to myExcept.
 */
#include "services/ValueFunctions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "services/Errors.h"
#include "services/Platform.h"

namespace {
const int VersionNumbers[4] = {3, 0, 1, 0};
}

std::string Int2Str(int32_t Value) { return std::to_string(Value); }

std::string Hex8(uint32_t Value)
{
    char Buf[9];
    std::snprintf(Buf, sizeof(Buf), "%08X", static_cast<unsigned>(Value));
    return Buf;
}

bool TryStrToInt(const std::string& Text, int32_t& Value)
{
    if (Text.empty())
        return false;
    size_t I = 0;
    bool Negative = false;
    if (Text[0] == '+' || Text[0] == '-') {
        Negative = Text[0] == '-';
        I = 1;
    }
    if (I == Text.size())
        return false;
    int64_t Acc = 0;
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C < '0' || C > '9')
            return false;
        Acc = Acc * 10 + (C - '0');
        // Tested after each digit, so Acc cannot overflow 64 bits however long the text is. One
        // above the maximum may pass here because 2147483648 is valid after a minus sign.
        if (Acc > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (Negative)
        Acc = -Acc;
    // Here "2147483648" fails and "-2147483648" passes. Value is written only on success.
    if (Acc > std::numeric_limits<int32_t>::max() || Acc < std::numeric_limits<int32_t>::min())
        return false;
    Value = static_cast<int32_t>(Acc);
    return true;
}

int32_t StrToIntDef(const std::string& Text, int32_t Default)
{
    int32_t V;
    return TryStrToInt(Text, V) ? V : Default;
}

int32_t StrToIntOrZero(const std::string& Text) { return StrToIntDef(Text, 0); }

int32_t PosFrom(char C, const std::string& Text, int32_t Start)
{
    if (Start < 1 || static_cast<size_t>(Start) > Text.size())
        return 0;
    // Positions are 1-based, find's offsets 0-based: '.' in "a.b.c" from Start 3 is searched from
    // offset 2, found at 3 and returned as 4.
    const size_t P = Text.find(C, static_cast<size_t>(Start - 1));
    return P == std::string::npos ? 0 : static_cast<int32_t>(P + 1);
}

std::string BytesToStr(const void* Buffer, int32_t N)
{
    if (N <= 0)
        return std::string();
    return std::string(static_cast<const char*>(Buffer), static_cast<size_t>(N));
}

void StrToBytes(void* Buffer, int32_t N, const std::string& Text)
{
    if (N <= 0)
        return;
    const size_t Count = static_cast<size_t>(N);
    const size_t Have = Text.size() < Count ? Text.size() : Count;
    std::memcpy(Buffer, Text.data(), Have);
    if (Have < Count)
        std::memset(static_cast<char*>(Buffer) + Have, 0, Count - Have);
}

void StepIndex(int32_t& Index, int32_t Delta, int32_t Count)
{
    if (Index < 0 || Index >= Count)
        myExcept("Wrong index");
    Index -= Delta;
    // Count is added only once: Index 1, Delta 3, Count 5 gives -2, then 3, but Delta 7 gives -6,
    // then -1, and fails below.
    if (Index < 0)
        Index += Count;
    if (Index < 0 || Index >= Count)
        myExcept("dec_failed");
}

void SleepMs(uint32_t Ms) { PlatformSleep(Ms); }

std::string VersionString()
{
    std::string S;
    for (int I = 0; I < 4; ++I) {
        if (I > 0)
            S += '.';
        S += std::to_string(VersionNumbers[I]);
    }
    return S;
}
