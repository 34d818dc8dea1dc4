// Small pure helpers on strings and integers.
#pragma once

#include <cstdint>
#include <string>

std::string Int2Str(int32_t Value);
// 8 upper-case hexadecimal digits.
std::string Hex8(uint32_t Value);
int32_t StrToIntOrZero(const std::string& Text);
int32_t StrToIntDef(const std::string& Text, int32_t Default);
// Parses the whole text as a 32-bit signed decimal number (optional sign, no blanks).
bool TryStrToInt(const std::string& Text, int32_t& Value);

inline const std::string& IfThenStr(bool Condition, const std::string& A, const std::string& B) { return Condition ? A : B; }
inline int32_t IfThenInt(bool Condition, int32_t A, int32_t B) { return Condition ? A : B; }
inline uint8_t IfThenByte(bool Condition, uint8_t A, uint8_t B) { return Condition ? A : B; }
inline std::string IfThenStrOrEmpty(bool Condition, const std::string& A) { return Condition ? A : std::string(); }

inline bool InSet3(int32_t V, int32_t A, int32_t B, int32_t C) { return V == A || V == B || V == C; }
inline bool InSet6(int32_t V, int32_t A, int32_t B, int32_t C, int32_t D, int32_t E, int32_t F)
{
    return InSet3(V, A, B, C) || InSet3(V, D, E, F);
}
inline bool HasFlag(uint32_t A, uint32_t B) { return (A & B) != 0; }
// Bytes in X 32-bit pixels.
inline int32_t TimesFour(int32_t X) { return static_cast<int32_t>(static_cast<uint32_t>(X) << 2); }

// First 1-based position at or after Start where C stands; 0 when none.
int32_t PosFrom(char C, const std::string& Text, int32_t Start);

struct TRect4 {
    int32_t A, B, C, D;
};
inline void SetRect4(int32_t A, int32_t B, int32_t C, int32_t D, TRect4& R) { R = {A, B, C, D}; }

std::string BytesToStr(const void* Buffer, int32_t N);
// Copies the first N characters of Text into Buffer (Text holds at least N; a
// shorter text is zero-filled up to N).
void StrToBytes(void* Buffer, int32_t N, const std::string& Text);

// Steps a ring index back by Delta: "Wrong index" when Index lies outside
// [0, Count) before the step, "dec_failed" when it does after.
void StepIndex(int32_t& Index, int32_t Delta, int32_t Count);

// Sleeps without a heartbeat.
void SleepMs(uint32_t Ms);

// The program's version text.
std::string VersionString();
