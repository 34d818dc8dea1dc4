/*
 * Reads PPM and PGM pictures one row at a time. StartInput must run first: it parses the header,
 * sets the sizes and builds the Rescale table, and FetchRow then delivers the next row on each
 * call. Text samples go through ReadNumber, binary ones arrive as a whole row in RawRow. The
 * returned pointer is into a member buffer that the next FetchRow overwrites, and bad input ends
 * in a TDecodeError.
 */
#include "imaging/plugins/PpmReader.h"

#include "imaging/plugins/DecodeError.h"

namespace {
constexpr uint32_t MaxMaxVal = 65535;
// Numbers stop growing here; every limit checked below is far smaller.
constexpr uint32_t NumberCeiling = 0x7FFFFFFF;

[[noreturn]] void Fail(const char* Message) { throw TDecodeError(Message); }
bool Blank(int C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }
}  // namespace

int TPpmReader::NextChar()
{
    // The newline that closes a comment is returned, so a comment right behind digits ends the
    // number: "12#x" and a newline reads as 12.
    int C = Bytes.Get();
    if (C == '#') {
        do
            C = Bytes.Get();
        while (C != '\n' && C != -1);
    }
    return C;
}

uint32_t TPpmReader::ReadNumber()
{
    int C;
    do {
        C = NextChar();
        if (C == -1)
            Fail("Premature end of input file");
    } while (Blank(C));
    if (C < '0' || C > '9')
        Fail("Nonnumeric data in PPM file");
    uint32_t V = 0;
    while (C >= '0' && C <= '9') {
        const uint32_t D = static_cast<uint32_t>(C - '0');
        // Holds at the ceiling instead of wrapping: with D = 5, V = 214748364 still gives
        // 2147483645, but 214748365 gives the ceiling.
        V = V > (NumberCeiling - D) / 10 ? NumberCeiling : V * 10 + D;
        C = NextChar();
    }
    return V;
}

void TPpmReader::StartInput()
{
    if (Bytes.Get() != 'P')
        Fail("Not a PPM file");
    Format = static_cast<char>(Bytes.Get());
    if (Format != '2' && Format != '3' && Format != '5' && Format != '6')
        Fail("Not a PPM file");
    const uint32_t W = ReadNumber();
    const uint32_t H = ReadNumber();
    // ReadNumber also takes the one character after maxval, so binary samples start at the next
    // byte.
    MaxVal = ReadNumber();
    if (W == 0 || H == 0 || MaxVal == 0 || MaxVal > MaxMaxVal)
        Fail("Not a PPM file");
    if (W > MaxPictureSide || H > MaxPictureSide)
        Fail("PPM image too large");
    Width = static_cast<int32_t>(W);
    Height = static_cast<int32_t>(H);
    Components = (Format == '3' || Format == '6') ? 3 : 1;
    Rescale.resize(MaxVal + 1);
    // Rounds to nearest: with maxval 15, sample 7 gives (1785 + 7) / 15 = 119.
    for (uint32_t V = 0; V <= MaxVal; ++V)
        Rescale[V] = static_cast<uint8_t>((V * 255 + MaxVal / 2) / MaxVal);
    const size_t Samples = static_cast<size_t>(W) * static_cast<size_t>(Components);
    RowOut.resize(Samples);
    if (Format == '5' || Format == '6')
        RawRow.resize(Samples * (MaxVal >= 256 ? 2 : 1));
}

const uint8_t* TPpmReader::FetchRow()
{
    const size_t Samples = RowOut.size();
    uint8_t* Out = RowOut.data();
    if (Format == '2' || Format == '3') {
        for (size_t I = 0; I < Samples; ++I)
            Out[I] = Rescale[Clamp(ReadNumber())];
        return Out;
    }
    Bytes.ReadExact(RawRow.data(), RawRow.size());
    const uint8_t* In = RawRow.data();
    // With maxval 255 the table maps each value to itself, so the raw bytes serve as the row.
    if (MaxVal == 255)
        return In;
    if (MaxVal < 256) {
        for (size_t I = 0; I < Samples; ++I)
            Out[I] = Rescale[Clamp(In[I])];
    } else {
        // High byte first: 0x01, 0x02 is 258. Clamp keeps the index inside the MaxVal + 1 entries.
        for (size_t I = 0; I < Samples; ++I, In += 2)
            Out[I] = Rescale[Clamp(static_cast<uint32_t>(In[0]) << 8 | In[1])];
    }
    return Out;
}
