// PPM and PGM files, in text (P3, P2) and binary (P6, P5) form, with any maxval
// up to 65535 rescaled to 8 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/plugins/InputReader.h"
#include "imaging/plugins/PluginStream.h"

class TPpmReader : public TInputReader {
public:
    explicit TPpmReader(TPluginStream& Stream) : Bytes(Stream) {}
    void StartInput() override;
    const uint8_t* FetchRow() override;

private:
    // The next character with comments read as line ends; -1 at the end.
    int NextChar();
    // A decimal number after blanks and comments; the character after it is consumed.
    uint32_t ReadNumber();
    // A sample as stored, held to maxval.
    uint32_t Clamp(uint32_t V) const { return V > MaxVal ? MaxVal : V; }

    TStreamBytes Bytes;
    char Format = 0;
    uint32_t MaxVal = 0;
    std::vector<uint8_t> Rescale;
    std::vector<uint8_t> RawRow;
    std::vector<uint8_t> RowOut;
};
