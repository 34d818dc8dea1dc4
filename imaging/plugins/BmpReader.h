// Windows and OS/2 1.x BMP files: 1, 4, 8, 15, 16, 24 and 32 bits per pixel,
// uncompressed, stored bottom-up.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/plugins/InputReader.h"
#include "imaging/plugins/PluginStream.h"

class TBmpReader : public TInputReader {
public:
    explicit TBmpReader(TPluginStream& Stream) : Bytes(Stream) {}
    void StartInput() override;
    const uint8_t* FetchRow() override;

private:
    TStreamBytes Bytes;
    int32_t BitCount = 0;
    uint64_t FileRowBytes = 0;
    // The colour map as red, green, blue; always 256 entries, unused ones black.
    uint8_t Map[256][3] = {};
    // The stored rows run bottom-up: each fetch reads its row from its place.
    int64_t DataStart = 0;
    std::vector<uint8_t> RowIn;
    std::vector<uint8_t> RowOut;
    int32_t NextRow = 0;
};
