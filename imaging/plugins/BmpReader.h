// Windows and OS/2 1.x BMP files: 1, 4, 8, 15, 16, 24 and 32 bits per pixel,
// uncompressed, stored bottom-up.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/plugins/InputReader.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/PluginStream.h"

class TBmpReader : public TInputReader {
public:
    explicit TBmpReader(TPluginStream& Stream) : Bytes(Stream) {}
    void StartInput() override;
    const uint8_t* FetchRow() override;

private:
    // Reads every stored row at the first fetch.
    void LoadStore();

    TStreamBytes Bytes;
    int32_t BitCount = 0;
    uint64_t FileRowBytes = 0;
    // The colour map as red, green, blue; always 256 entries, unused ones black.
    uint8_t Map[256][3] = {};
    TCappedArray<uint8_t> Store;
    std::vector<uint8_t> RowOut;
    int32_t NextRow = 0;
};
