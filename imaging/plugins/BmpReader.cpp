/*
 * Reads uncompressed BMP files and delivers them from the top row down as red, green, blue bytes.
 * StartInput must come first: it checks the headers, loads the colour map and works out the row
 * size and the start of the pixel data, on which FetchRow relies to seek to each row and unpack
 * it. FetchRow returns the same output buffer each time, so a row is valid only until the next
 * fetch. Unusable input ends in a TDecodeError.
 */
#include "imaging/plugins/BmpReader.h"

#include "imaging/plugins/DecodeError.h"

namespace {
constexpr int32_t FileHeaderSize = 14;
constexpr uint32_t Os2HeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t Info2HeaderSize = 64;
constexpr uint32_t MinHeaderSize = 12;
constexpr uint32_t MaxHeaderSize = 64;

uint16_t U16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
// The top byte is made unsigned before its shift, which could otherwise reach the sign bit of an
// int.
uint32_t U32(const uint8_t* P) { return P[0] | P[1] << 8 | P[2] << 16 | static_cast<uint32_t>(P[3]) << 24; }

[[noreturn]] void Fail(const char* Message) { throw TDecodeError(Message); }
}  // namespace

void TBmpReader::StartInput()
{
    uint8_t File[FileHeaderSize];
    Bytes.ReadExact(File, sizeof(File));
    if (File[0] != 'B' || File[1] != 'M')
        Fail("Not a BMP file - does not start with BM");
    const uint32_t DataOffset = U32(File + 10);

    uint8_t Info[MaxHeaderSize];
    // The header's first four bytes give its own length, which decides how much more to read. The
    // range check below keeps that read inside Info.
    Bytes.ReadExact(Info, 4);
    const uint32_t HeaderSize = U32(Info);
    if (HeaderSize < MinHeaderSize || HeaderSize > MaxHeaderSize)
        Fail("Invalid BMP file: bad header length");
    Bytes.ReadExact(Info + 4, HeaderSize - 4);

    int64_t W, H;
    uint32_t Planes, EntrySize = 0;
    int64_t Colours = 0;
    // This short header has unsigned 16-bit sizes, no compression field and colour entries of 3
    // bytes instead of 4.
    if (HeaderSize == Os2HeaderSize) {
        W = U16(Info + 4);
        H = U16(Info + 6);
        Planes = U16(Info + 8);
        BitCount = U16(Info + 10);
        switch (BitCount) {
        case 1:
        case 4:
            // OS/2 files carry a map of exactly 2^bits entries.
            EntrySize = 3;
            Colours = int64_t(1) << BitCount;
            break;
        // Colours stays 0 here and becomes 256 below.
        case 8: EntrySize = 3; break;
        case 15: case 16: case 24: case 32: break;
        default: Fail("Only 8- and 24-bit BMP files are supported");
        }
        if (Planes != 1)
            Fail("Invalid BMP file: biPlanes not equal to 1");
    } else if (HeaderSize == InfoHeaderSize || HeaderSize == Info2HeaderSize) {
        // Read as signed, so that the negative height of a top-down file shows as negative and is
        // refused below.
        W = static_cast<int32_t>(U32(Info + 4));
        H = static_cast<int32_t>(U32(Info + 8));
        Planes = U16(Info + 12);
        BitCount = U16(Info + 14);
        const uint32_t Compression = U32(Info + 16);
        const int32_t Used = static_cast<int32_t>(U32(Info + 32));
        switch (BitCount) {
        case 1: EntrySize = 4; Colours = 2; break;
        case 4:
            EntrySize = 4;
            Colours = Used <= 0 ? 16 : Used;
            if (Colours > 16)
                Fail("Unsupported BMP colormap format");
            break;
        // The count is taken as stored: 0 or a negative one becomes 256 below, and one above 256
        // is refused before the map is filled.
        case 8: EntrySize = 4; Colours = Used; break;
        case 15: case 16: case 24: case 32: break;
        default: Fail("Only 8- and 24-bit BMP files are supported");
        }
        if (Planes != 1)
            Fail("Invalid BMP file: biPlanes not equal to 1");
        if (Compression != 0)
            Fail("Sorry, compressed BMPs not yet supported");
    } else {
        Fail("Invalid BMP file: bad header length");
    }

    int64_t MapBytes = 0;
    if (EntrySize) {
        if (Colours < 1)
            Colours = 256;
        if (Colours > 256)
            Fail("Unsupported BMP colormap format");
        for (int64_t I = 0; I < Colours; ++I) {
            // Entries are stored blue, green, red, with a fourth byte after the longer headers
            // that is read but not used. Map keeps them as red, green, blue.
            uint8_t E[4];
            Bytes.ReadExact(E, EntrySize);
            Map[I][0] = E[2];
            Map[I][1] = E[1];
            Map[I][2] = E[0];
        }
        MapBytes = Colours * EntrySize;
    }
    // The bytes between the colour map and the pixels. With a 40-byte header and 256 entries of 4
    // bytes, 14 + 40 + 1024 = 1078, so a data offset of 1078 gives 0. A smaller offset would place
    // the pixels inside the headers or the map.
    const int64_t Gap = int64_t(DataOffset) - FileHeaderSize - int64_t(HeaderSize) - MapBytes;
    if (Gap < 0)
        Fail("Invalid BMP file: bad header length");
    // Top-down files (negative height) are left to other readers.
    if (W <= 0 || H <= 0 || W > MaxPictureSide || H > MaxPictureSide)
        Fail("Invalid BMP file: bad image size");
    Bytes.Skip(static_cast<uint64_t>(Gap));

    Width = static_cast<int32_t>(W);
    Height = static_cast<int32_t>(H);
    Components = 3;
    uint64_t Bits;
    switch (BitCount) {
    case 24: Bits = uint64_t(W) * 24; break;
    case 32: Bits = uint64_t(W) * 32; break;
    case 15: case 16: Bits = uint64_t(W) * 16; break;
    case 4: Bits = uint64_t(W) * 4; break;
    case 1: Bits = uint64_t(W); break;
    default: Bits = uint64_t(W) * 8; break;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits or 15 bytes,
    // stored as 16.
    FileRowBytes = ((Bits + 7) / 8 + 3) / 4 * 4;
    DataStart = Bytes.Offset();
    RowIn.assign(static_cast<size_t>(FileRowBytes), 0);
    RowOut.assign(static_cast<size_t>(W) * 3, 0);
}

const uint8_t* TBmpReader::FetchRow()
{
    // With a height of 3 and stored rows of 16 bytes, the fetches start 32, 16 and 0 bytes after
    // DataStart.
    if (NextRow >= Height)
        Fail("Premature end of input file");
    // Stored bottom-up: the top row is the last one of the file, so a file cut
    // short fails at the first fetch.
    Bytes.Seek(DataStart + static_cast<int64_t>(FileRowBytes) * (Height - 1 - NextRow));
    Bytes.ReadExact(RowIn.data(), RowIn.size());
    const uint8_t* In = RowIn.data();
    ++NextRow;
    uint8_t* Out = RowOut.data();
    switch (BitCount) {
    case 24:
        for (int32_t X = 0; X < Width; ++X, In += 3, Out += 3) {
            Out[0] = In[2];
            Out[1] = In[1];
            Out[2] = In[0];
        }
        break;
    // The fourth byte of each pixel is skipped.
    case 32:
        for (int32_t X = 0; X < Width; ++X, In += 4, Out += 3) {
            Out[0] = In[2];
            Out[1] = In[1];
            Out[2] = In[0];
        }
        break;
    case 15:
    case 16:
        for (int32_t X = 0; X < Width; ++X, In += 2, Out += 3) {
            // Five bits per colour with red highest; the top bit is ignored. The shift by 3 leaves
            // the low bits 0, so a full 31 becomes 248, not 255.
            const uint32_t V = U16(In);
            Out[0] = static_cast<uint8_t>(((V >> 10) & 31) << 3);
            Out[1] = static_cast<uint8_t>(((V >> 5) & 31) << 3);
            Out[2] = static_cast<uint8_t>((V & 31) << 3);
        }
        break;
    default:
        for (int32_t X = 0; X < Width; ++X, Out += 3) {
            // The leftmost pixel sits in the highest bits: at 4 bits per pixel the byte 0x2F gives
            // index 2, then 15. An index is at most 255 and Map has 256 entries, so the lookup
            // needs no check.
            uint32_t Index;
            if (BitCount == 8)
                Index = In[X];
            else if (BitCount == 4)
                Index = (In[X / 2] >> (X % 2 ? 0 : 4)) & 15;
            else
                Index = (In[X / 8] >> (7 - X % 8)) & 1;
            Out[0] = Map[Index][0];
            Out[1] = Map[Index][1];
            Out[2] = Map[Index][2];
        }
        break;
    }
    return RowOut.data();
}
