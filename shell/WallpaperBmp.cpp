/*
 * Turns 32-bit pixels into the bytes of a 24-bit BMP file and passes them to a sink, so it needs
 * no file of its own. The size functions feed both the headers and the row loop, which keeps the
 * announced and the written sizes equal.
 */
#include "shell/WallpaperBmp.h"

#include <cstring>
#include <vector>

namespace {

const uint8_t Signature[2] = {0x42, 0x4D};  // "BM"
const uint16_t Planes = 1;
const uint16_t BitsPerPixel = 24;
const uint32_t BytesPerPixel = 3;

void Put16(uint8_t* At, uint16_t V)
{
    At[0] = static_cast<uint8_t>(V);
    At[1] = static_cast<uint8_t>(V >> 8);
}

void Put32(uint8_t* At, uint32_t V)
{
    // Lowest byte first, as BMP requires, and bytewise because fields such as the one at offset 2
    // are not aligned.
    for (int I = 0; I < 4; ++I)
        At[I] = static_cast<uint8_t>(V >> (8 * I));
}

}  // namespace

// Adding 3 and clearing the two low bits rounds up: width 5 gives 15, then 18, then 16.
uint32_t BmpRowSize(int32_t Width) { return (BytesPerPixel * static_cast<uint32_t>(Width) + 3) & ~3u; }

uint32_t BmpFileSize(int32_t Width, int32_t Height)
{
    return BmpHeaderSize + BmpRowSize(Width) * static_cast<uint32_t>(Height);
}

std::array<uint8_t, BmpFileHeaderSize> BmpFileHeader(int32_t Width, int32_t Height)
{
    std::array<uint8_t, BmpFileHeaderSize> H{};
    H[0] = Signature[0];
    H[1] = Signature[1];
    Put32(&H[2], BmpFileSize(Width, Height));
    // The pixels follow the headers directly, at offset 54, as 24-bit files need no colour table.
    Put32(&H[10], BmpHeaderSize);
    return H;
}

std::array<uint8_t, BmpInfoHeaderSize> BmpInfoHeader(int32_t Width, int32_t Height)
{
    std::array<uint8_t, BmpInfoHeaderSize> H{};
    Put32(&H[0], BmpInfoHeaderSize);
    Put32(&H[4], static_cast<uint32_t>(Width));
    Put32(&H[8], static_cast<uint32_t>(Height));  // positive: bottom-up rows
    Put16(&H[12], Planes);
    Put16(&H[14], BitsPerPixel);
    // Compression, image size, resolutions and colour counts stay 0.
    return H;
}

bool WriteBmp(const uint32_t* Pixels, int32_t Width, int32_t Height, const TBmpSink& Sink)
{
    const auto FileHeader = BmpFileHeader(Width, Height);
    const auto InfoHeader = BmpInfoHeader(Width, Height);
    if (!Sink(FileHeader.data(), BmpFileHeaderSize) || !Sink(InfoHeader.data(), BmpInfoHeaderSize))
        return false;
    const uint32_t RowSize = BmpRowSize(Width);
    // At least one byte, so that the rows of an empty width still have an address.
    std::vector<uint8_t> Buffer(static_cast<size_t>(RowSize) * BmpRowsPerWrite + 1);
    int32_t Rows = 0;
    for (int32_t Y = Height - 1; Y >= 0; --Y) {
        const uint32_t* Source = Pixels + static_cast<size_t>(Y) * static_cast<size_t>(Width);
        uint8_t* Dest = Buffer.data() + static_cast<size_t>(Rows) * RowSize;
        for (int32_t X = 0; X < Width; ++X) {
            // Blue is the lowest byte; the unused top byte is dropped.
            const uint32_t P = Source[X];
            *Dest++ = static_cast<uint8_t>(P);
            *Dest++ = static_cast<uint8_t>(P >> 8);
            *Dest++ = static_cast<uint8_t>(P >> 16);
        }
        // The buffer is reused, so padding must be cleared each time; width 5 has 1 such byte.
        std::memset(Dest, 0, RowSize - BytesPerPixel * static_cast<uint32_t>(Width));
        if (++Rows == BmpRowsPerWrite) {
            if (!Sink(Buffer.data(), RowSize * BmpRowsPerWrite))
                return false;
            Rows = 0;
        }
    }
    // Height 25 leaves 5 rows for this write, height 20 none.
    return Rows == 0 || Sink(Buffer.data(), RowSize * static_cast<uint32_t>(Rows));
}
