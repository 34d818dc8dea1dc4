/*
 * Converts between bytes and Base64 text by packing three bytes, or four 6-bit values, into one
 * 24-bit word per group. The encoder appends to its destination and keeps what is there. The
 * decoder clears its destination once the length has passed, so after a bad character it holds the
 * groups decoded before it.
 */
#include "services/Base64.h"

namespace {
const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char C)
{
    if (C >= 'A' && C <= 'Z') return C - 'A';
    if (C >= 'a' && C <= 'z') return C - 'a' + 26;
    if (C >= '0' && C <= '9') return C - '0' + 52;
    if (C == '+') return 62;
    if (C == '/') return 63;
    return -1;
}
}  // namespace

void Base64Append(const uint8_t* Data, size_t Size, std::string& Dest)
{
    Dest.reserve(Dest.size() + (Size + 2) / 3 * 4);
    size_t I = 0;
    for (; I + 3 <= Size; I += 3) {
        const uint32_t V = (uint32_t(Data[I]) << 16) | (uint32_t(Data[I + 1]) << 8) | Data[I + 2];
        Dest += Alphabet[(V >> 18) & 63];
        Dest += Alphabet[(V >> 12) & 63];
        Dest += Alphabet[(V >> 6) & 63];
        Dest += Alphabet[V & 63];
    }
    const size_t Left = Size - I;
    if (Left == 0)
        return;
    // One or two bytes remain, and the missing low bits stay zero: the single byte 0x4D gives the
    // values 19 and 16, written as "TQ==".
    uint32_t V = uint32_t(Data[I]) << 16;
    if (Left == 2)
        V |= uint32_t(Data[I + 1]) << 8;
    Dest += Alphabet[(V >> 18) & 63];
    Dest += Alphabet[(V >> 12) & 63];
    Dest += Left == 2 ? Alphabet[(V >> 6) & 63] : '=';
    Dest += '=';
}

bool Base64Decode(const std::string& Text, std::string& Bytes)
{
    if (Text.size() % 4 != 0)
        return false;
    Bytes.clear();
    Bytes.reserve(Text.size() / 4 * 3);
    for (size_t I = 0; I < Text.size(); I += 4) {
        int V[4];
        int Pad = 0;
        for (int K = 0; K < 4; ++K) {
            const char C = Text[I + K];
            // Padding is accepted only in the last two places of the last group. Once one "=" has
            // been seen, any other character fails, so "TQ=A" is refused.
            if (C == '=' && I + 4 == Text.size() && K >= 2) {
                V[K] = 0;
                ++Pad;
            } else if (Pad > 0 || (V[K] = Value(C)) < 0) {
                return false;
            }
        }
        const uint32_t W = (uint32_t(V[0]) << 18) | (uint32_t(V[1]) << 12) | (uint32_t(V[2]) << 6) | uint32_t(V[3]);
        Bytes += static_cast<char>((W >> 16) & 255);
        // Each "=" takes one byte off the group: "TQ==" yields one byte, and a group without
        // padding three.
        if (Pad < 2) Bytes += static_cast<char>((W >> 8) & 255);
        if (Pad < 1) Bytes += static_cast<char>(W & 255);
    }
    return true;
}
