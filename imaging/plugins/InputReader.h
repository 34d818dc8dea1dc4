// The standard plug-in's readers of uncompressed formats: each reads its header
// from the stream and then hands out the picture row by row, top to bottom.
#pragma once

#include <cstdint>
#include <memory>

#include "imaging/plugins/PluginInterface.h"

// The largest side a reader accepts.
constexpr int32_t MaxPictureSide = 65535;

class TInputReader {
public:
    virtual ~TInputReader() = default;
    // Reads the header; afterwards Width, Height and Components are known.
    virtual void StartInput() = 0;
    // The next row: Width samples of Components bytes (red, green, blue or gray).
    virtual const uint8_t* FetchRow() = 0;

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Components = 3;
};

// The reader for the stream's first byte: 'B' BMP, 'P' PPM; otherwise
// "Unrecognized input file format".
std::unique_ptr<TInputReader> SelectInputReader(TPluginStream& Stream);
