// Picture files written byte by byte (BMP, PPM) or through the JPEG library's
// compressor (JPEG, with an EXIF orientation when asked), for the tests, the
// fuzz seeds and the files the Windows tests put on disk.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;
using TRgb = std::array<uint8_t, 3>;

struct TBmpLayout {
    int32_t HeaderSize = 40;  // 12 (OS/2 1.x), 40 or 64
    int32_t BitCount = 24;
    int32_t Width = 0;
    int32_t Height = 0;
    bool TopDown = false;
    int32_t Planes = 1;
    uint32_t Compression = 0;
    int32_t ColoursUsed = 0;
    std::vector<TRgb> Map;
    // Top row first: map indices up to 8 bits, else 0xRRGGBB.
    std::vector<uint32_t> Pixels;
    int32_t ExtraGap = 0;  // bytes between the map and the pixels
    int32_t OffsetDelta = 0;  // added to the pixel data offset in the header
};
TBytes MakeBmp(const TBmpLayout& Layout);

// Format '2', '3', '5' or '6'; samples in file order (3 per pixel for colour).
TBytes MakePpm(char Format, int32_t Width, int32_t Height, uint32_t MaxVal, const std::vector<uint32_t>& Samples);

struct TExifLayout {
    bool BigEndian = false;
    uint16_t Orientation = 1;
    int32_t EntryIndex = 0;  // where the orientation tag stands among the entries
};

struct TJpegLayout {
    int32_t Width = 0;
    int32_t Height = 0;
    // Components: 1 gray, 3 RGB, 4 CMYK (in the library's inverted form).
    int32_t Components = 3;
    bool Ycck = false;
    int32_t Quality = 95;
    bool Progressive = false;
    bool Jfif = true;
    bool CommentFirst = false;  // a comment segment before the EXIF segment
    bool WithExif = false;
    TExifLayout Exif;
    // The samples of pixel (X, Y).
    std::function<void(int32_t X, int32_t Y, uint8_t* Samples)> Pixel;
};
TBytes MakeJpeg(const TJpegLayout& Layout);

// The APP1 payload (from "Exif") of one EXIF directory holding the orientation.
TBytes MakeExifSegment(const TExifLayout& Layout);

// One colour per quadrant: the samples of quadrant Q for Pixel callbacks.
extern const TRgb QuadrantColours[4];
void QuadrantPixel(int32_t W, int32_t H, int32_t X, int32_t Y, uint8_t* Samples);

// The RGB samples of pixel (X, Y) of a W x H picture.
using TRgbPixel = std::function<void(int32_t X, int32_t Y, uint8_t* Rgb)>;
// An 8-bit RGB PNG (one zlib stream, no filters).
TBytes MakePng(int32_t Width, int32_t Height, const TRgbPixel& Pixel);
// An uncompressed 8-bit RGB TIFF in one strip.
TBytes MakeTiff(int32_t Width, int32_t Height, const TRgbPixel& Pixel);
// A GIF of Width x Height indices into Palette (at most 256 colours).
TBytes MakeGif(int32_t Width, int32_t Height, const std::vector<TRgb>& Palette,
               const std::vector<uint8_t>& Indices);

// A camera DNG: a 16-bit RGGB mosaic under a colour matrix, uncompressed, with
// the given EXIF orientation. Red rises from left to right, green from top to
// bottom; blue is even.
TBytes MakeDng(int32_t Width, int32_t Height, uint16_t Orientation = 1);
