// The wallpaper's file format: a 24-bit BMP with its rows bottom-up, each
// padded to a multiple of 4 bytes, made from 32-bit pixels (blue, green, red, 0)
// whose rows run top to bottom.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

inline constexpr uint32_t BmpFileHeaderSize = 14;
inline constexpr uint32_t BmpInfoHeaderSize = 40;
inline constexpr uint32_t BmpHeaderSize = BmpFileHeaderSize + BmpInfoHeaderSize;
// Pixel rows are converted and written this many at a time.
inline constexpr int32_t BmpRowsPerWrite = 10;

// Bytes of one stored row of Width pixels: 3 per pixel, padded to a multiple of 4.
uint32_t BmpRowSize(int32_t Width);
uint32_t BmpFileSize(int32_t Width, int32_t Height);

std::array<uint8_t, BmpFileHeaderSize> BmpFileHeader(int32_t Width, int32_t Height);
std::array<uint8_t, BmpInfoHeaderSize> BmpInfoHeader(int32_t Width, int32_t Height);

// Takes one write; false when it was not written whole.
using TBmpSink = std::function<bool(const uint8_t* Data, uint32_t Size)>;

// Writes the file of Width x Height pixels at Pixels (rows top to bottom, no
// padding) to Sink: the two headers with one write each, then the rows from the
// bottom up, BmpRowsPerWrite of them per write and the rest in one last write.
// Stops at the first write the sink refuses and returns false.
bool WriteBmp(const uint32_t* Pixels, int32_t Width, int32_t Height, const TBmpSink& Sink);
