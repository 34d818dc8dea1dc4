/*
 * Builds complete picture files in memory for the tests. BMP, PPM, PNG, TIFF, GIF and DNG are
 * assembled byte by byte, with zlib packing the PNG data, and JPEG goes through libjpeg. The small
 * Put functions append numbers in a fixed or chosen byte order, and all the builders grow a TBytes
 * from front to back, so offsets must be worked out ahead or patched in later. TIFF and DNG share
 * one directory writer. Colours come from a pixel callback, a list in the layout or, for DNG, a
 * computed gradient.
 */
#include "tests/imaging/plugins/PictureFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

#include "imaging/plugins/JpegDecompressor.h"

namespace {
// Low byte first, whatever the host's own order: 0x1234 becomes 34 12.
void Put16(TBytes& B, uint32_t V)
{
    B.push_back(static_cast<uint8_t>(V));
    B.push_back(static_cast<uint8_t>(V >> 8));
}
void Put32(TBytes& B, uint32_t V)
{
    Put16(B, V & 0xFFFF);
    Put16(B, V >> 16);
}
void PutOrdered16(TBytes& B, uint32_t V, bool Big)
{
    if (Big) {
        B.push_back(static_cast<uint8_t>(V >> 8));
        B.push_back(static_cast<uint8_t>(V));
    } else {
        Put16(B, V);
    }
}
// Big-endian order needs the halves swapped as well as the bytes in them: 0x01020304 is written 01
// 02 03 04, otherwise 04 03 02 01.
void PutOrdered32(TBytes& B, uint32_t V, bool Big)
{
    if (Big) {
        PutOrdered16(B, V >> 16, true);
        PutOrdered16(B, V & 0xFFFF, true);
    } else {
        Put32(B, V);
    }
}
}  // namespace

// Upper left, upper right, lower left, lower right. Code that computes an index as row half times
// two plus column half depends on this order.
const TRgb QuadrantColours[4] = {{{230, 20, 20}}, {{20, 230, 20}}, {{20, 20, 230}}, {{240, 240, 240}}};

// Writes three samples, red first. With an odd size the middle column or row belongs to the right
// or lower half: for W = 5 the split is at 2, so columns 2 to 4 are on the right.
void QuadrantPixel(int32_t W, int32_t H, int32_t X, int32_t Y, uint8_t* Samples)
{
    const TRgb& C = QuadrantColours[(Y >= H / 2 ? 2 : 0) + (X >= W / 2 ? 1 : 0)];
    Samples[0] = C[0];
    Samples[1] = C[1];
    Samples[2] = C[2];
}

// S.Pixels lists the picture from the top row down in either storage order. Up to 8 bits a pixel
// is a palette index, above that it is 0xRRGGBB. Fields such as Planes, ColoursUsed and
// Compression are written as given and do not change how the pixels are encoded.
TBytes MakeBmp(const TBmpLayout& S)
{
    // The 12-byte header has 16-bit sizes and three-byte palette entries; the longer ones have
    // 32-bit sizes and a fourth, zero byte per entry.
    const bool Os2 = S.HeaderSize == 12;
    const int32_t EntrySize = Os2 ? 3 : 4;
    const int32_t MapBytes = static_cast<int32_t>(S.Map.size()) * EntrySize;
    const int64_t RowBits = int64_t(S.Width) * (S.BitCount == 15 ? 16 : S.BitCount);
    // Rounds up to whole bytes, then to a multiple of four, as BMP rows require: 5 pixels of 24
    // bits are 120 bits, 15 bytes, stored as 16.
    const int64_t RowBytes = ((RowBits + 7) / 8 + 3) / 4 * 4;
    // Where the pixels really start: with a 40-byte header, 16 palette entries and no gap this is
    // 14 + 40 + 64 = 118.
    const int32_t Offset = 14 + S.HeaderSize + MapBytes + S.ExtraGap;
    TBytes B = {'B', 'M'};
    Put32(B, static_cast<uint32_t>(Offset + RowBytes * S.Height));
    Put32(B, 0);
    // OffsetDelta falsifies just the declared offset; the pixels stay where Offset puts them.
    Put32(B, static_cast<uint32_t>(Offset + S.OffsetDelta));
    Put32(B, static_cast<uint32_t>(S.HeaderSize));
    if (Os2) {
        Put16(B, static_cast<uint32_t>(S.Width));
        Put16(B, static_cast<uint32_t>(S.Height));
        Put16(B, static_cast<uint32_t>(S.Planes));
        Put16(B, static_cast<uint32_t>(S.BitCount));
    } else {
        Put32(B, static_cast<uint32_t>(S.Width));
        // A negative height is how BMP marks rows stored from the top down.
        Put32(B, static_cast<uint32_t>(S.TopDown ? -S.Height : S.Height));
        Put16(B, static_cast<uint32_t>(S.Planes));
        Put16(B, static_cast<uint32_t>(S.BitCount));
        Put32(B, S.Compression);
        Put32(B, static_cast<uint32_t>(RowBytes * S.Height));
        Put32(B, 2835);
        Put32(B, 2835);
        Put32(B, static_cast<uint32_t>(S.ColoursUsed));
        Put32(B, 0);
        // The fields above fill 40 bytes; a longer header is padded with zeros, so 108 gets 68 of
        // them. Without this the palette would start inside the declared header.
        while (static_cast<int32_t>(B.size()) < 14 + S.HeaderSize)
            B.push_back(0);
    }
    for (const TRgb& C : S.Map) {
        B.push_back(C[2]);
        B.push_back(C[1]);
        B.push_back(C[0]);
        if (!Os2)
            B.push_back(0);
    }
    // The gap is counted in Offset. Its filler is not zero, so a reader that ignores the offset
    // gets visibly wrong pixels.
    B.insert(B.end(), static_cast<size_t>(S.ExtraGap), 0xEE);
    for (int32_t I = 0; I < S.Height; ++I) {
        // Bottom-up storage writes the last row first: with Height 3, I = 0 takes Y = 2.
        const int32_t Y = S.TopDown ? I : S.Height - 1 - I;
        TBytes Row(static_cast<size_t>(RowBytes), 0);
        for (int32_t X = 0; X < S.Width; ++X) {
            // at() throws if the layout lists fewer pixels than Width x Height.
            const uint32_t P = S.Pixels.at(static_cast<size_t>(Y) * S.Width + X);
            const uint8_t R = P >> 16, G = P >> 8, Bl = P;
            switch (S.BitCount) {
            case 24: Row[X * 3] = Bl; Row[X * 3 + 1] = G; Row[X * 3 + 2] = R; break;
            case 32: Row[X * 4] = Bl; Row[X * 4 + 1] = G; Row[X * 4 + 2] = R; break;
            case 15:
            case 16: {
                // Five bits per colour with red on top: pure red, 255, becomes 31 << 10 = 0x7C00.
                // The low three bits of each colour are lost.
                const uint32_t V = (R >> 3) << 10 | (G >> 3) << 5 | (Bl >> 3);
                Row[X * 2] = static_cast<uint8_t>(V);
                Row[X * 2 + 1] = static_cast<uint8_t>(V >> 8);
                break;
            }
            case 8: Row[X] = static_cast<uint8_t>(P); break;
            // The left pixel of a pair takes the high half: indices 3 and 5 give 0x35. Pixels
            // sharing a byte are joined with OR, which relies on Row starting as zeros.
            case 4: Row[X / 2] |= static_cast<uint8_t>((P & 15) << (X % 2 ? 0 : 4)); break;
            // The leftmost pixel is the highest bit, so X = 0 shifts by 7 and X = 7 by 0.
            case 1: Row[X / 8] |= static_cast<uint8_t>((P & 1) << (7 - X % 8)); break;
            default: break;
            }
        }
        B.insert(B.end(), Row.begin(), Row.end());
    }
    return B;
}

// Samples are written as they come, three per pixel for colour formats and one for grey. Their
// number is not checked against Width x Height, so the caller must match them.
TBytes MakePpm(char Format, int32_t Width, int32_t Height, uint32_t MaxVal, const std::vector<uint32_t>& Samples)
{
    // The '#' line puts a comment into each header, which a reader has to skip to find the size.
    std::string Head = std::string("P") + Format + "\n# made by the tests\n" + std::to_string(Width) + " " +
                       std::to_string(Height) + "\n" + std::to_string(MaxVal) + "\n";
    TBytes B(Head.begin(), Head.end());
    const bool Text = Format == '2' || Format == '3';
    for (size_t I = 0; I < Samples.size(); ++I) {
        if (Text) {
            const std::string N = std::to_string(Samples[I]) + ((I + 1) % 12 == 0 ? "\n" : " ");
            B.insert(B.end(), N.begin(), N.end());
        } else if (MaxVal >= 256) {
            // Binary samples with a maximum above 255 take two bytes, high byte first: 1023
            // becomes 03 FF.
            B.push_back(static_cast<uint8_t>(Samples[I] >> 8));
            B.push_back(static_cast<uint8_t>(Samples[I]));
        } else {
            B.push_back(static_cast<uint8_t>(Samples[I]));
        }
    }
    return B;
}

// Returns the segment's content only; jpeg_write_marker adds the marker and length. The
// orientation entry is the last of EntryIndex + 1 entries, so a higher index makes a reader pass
// more entries before finding it.
TBytes MakeExifSegment(const TExifLayout& S)
{
    TBytes B = {'E', 'x', 'i', 'f', 0, 0};
    const bool Big = S.BigEndian;
    if (Big)
        B.insert(B.end(), {'M', 'M', 0, 42});
    else
        B.insert(B.end(), {'I', 'I', 42, 0});
    // Offsets count from the byte-order mark, not from "Exif", so 8 is the directory directly
    // behind the 8-byte TIFF header.
    PutOrdered32(B, 8, Big);
    const int32_t Count = S.EntryIndex + 1;
    PutOrdered16(B, static_cast<uint32_t>(Count), Big);
    for (int32_t I = 0; I < Count; ++I) {
        const bool Mine = I == S.EntryIndex;
        PutOrdered16(B, Mine ? 0x0112 : 0x011A + I, Big);  // other tags: resolutions and the like
        PutOrdered16(B, 3, Big);                            // SHORT
        PutOrdered32(B, 1, Big);
        // A SHORT occupies the first two bytes of the four-byte value field in both byte orders,
        // so the zero padding follows it.
        PutOrdered16(B, Mine ? S.Orientation : 72, Big);
        PutOrdered16(B, 0, Big);
    }
    PutOrdered32(B, 0, Big);
    return B;
}

// Errors inside libjpeg are thrown as exceptions, so every step that can fail after creation sits
// in the try block, and both ways out release the compressor and its buffer.
TBytes MakeJpeg(const TJpegLayout& S)
{
    jpeg_compress_struct C{};
    jpeg_error_mgr Err;
    // The error manager must be in place before jpeg_create_compress, which may already report an
    // error, and must live as long as C, which keeps a pointer to it.
    UseThrowingErrors(Err);
    C.err = &Err;
    jpeg_create_compress(&C);
    // A null buffer of size 0 makes libjpeg allocate and grow one itself, and the caller has to
    // free it. Declared outside the try block so that the handler can reach it.
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    TBytes Result;
    try {
        jpeg_mem_dest(&C, &Out, &OutSize);
        C.image_width = static_cast<JDIMENSION>(S.Width);
        C.image_height = static_cast<JDIMENSION>(S.Height);
        C.input_components = S.Components;
        C.in_color_space = S.Components == 1 ? JCS_GRAYSCALE : S.Components == 4 ? JCS_CMYK : JCS_RGB;
        // Reads in_color_space, so that is set before. It also resets the compression settings, so
        // colour space, quality, sampling, progression and the JFIF flag must all follow it.
        jpeg_set_defaults(&C);
        if (S.Ycck)
            jpeg_set_colorspace(&C, JCS_YCCK);
        jpeg_set_quality(&C, S.Quality, TRUE);
        // Equal sampling factors store every component at full size, so colours do not bleed
        // across quadrant edges through subsampling.
        for (int I = 0; I < C.num_components; ++I)
            C.comp_info[I].h_samp_factor = C.comp_info[I].v_samp_factor = 1;
        if (S.Progressive)
            jpeg_simple_progression(&C);
        C.write_JFIF_header = S.Jfif ? TRUE : FALSE;
        jpeg_start_compress(&C, TRUE);
        // Extra markers are allowed only between jpeg_start_compress and the first scanline. The
        // comment goes ahead of Exif, so a reader cannot count on Exif being the first of them.
        if (S.CommentFirst) {
            static const char Note[] = "made by the tests";
            jpeg_write_marker(&C, JPEG_COM, reinterpret_cast<const JOCTET*>(Note), sizeof(Note) - 1);
        }
        if (S.WithExif) {
            const TBytes Exif = MakeExifSegment(S.Exif);
            jpeg_write_marker(&C, JPEG_APP0 + 1, Exif.data(), static_cast<unsigned>(Exif.size()));
        }
        std::vector<JSAMPLE> Row(static_cast<size_t>(S.Width) * S.Components);
        for (int32_t Y = 0; Y < S.Height; ++Y) {
            for (int32_t X = 0; X < S.Width; ++X)
                S.Pixel(X, Y, &Row[static_cast<size_t>(X) * S.Components]);
            JSAMPROW P = Row.data();
            jpeg_write_scanlines(&C, &P, 1);
        }
        jpeg_finish_compress(&C);
        // Out and OutSize are final only after jpeg_finish_compress; until then the buffer may
        // still move.
        Result.assign(Out, Out + OutSize);
    } catch (...) {
        jpeg_destroy_compress(&C);
        std::free(Out);
        throw;
    }
    jpeg_destroy_compress(&C);
    std::free(Out);
    return Result;
}

namespace {
void PutBig32(TBytes& B, uint32_t V) { PutOrdered32(B, V, true); }

// The length counts the data alone, while the checksum covers type and data. An empty chunk such
// as IEND therefore has length 0 but still a checksum over its four letters.
void PngChunk(TBytes& Out, const char* Type, const TBytes& Data)
{
    PutBig32(Out, static_cast<uint32_t>(Data.size()));
    TBytes Body(Type, Type + 4);
    Body.insert(Body.end(), Data.begin(), Data.end());
    Out.insert(Out.end(), Body.begin(), Body.end());
    PutBig32(Out, static_cast<uint32_t>(crc32(0, Body.data(), static_cast<uInt>(Body.size()))));
}

// Packs the picture as tight RGB rows. PNG wants a filter type before each row, and 0 means
// unfiltered; a TIFF strip has no such byte. A 2 x 2 picture takes 14 bytes with it and 12
// without.
TBytes RgbRows(int32_t W, int32_t H, const TRgbPixel& Pixel, bool FilterByte)
{
    TBytes Rows;
    for (int32_t Y = 0; Y < H; ++Y) {
        if (FilterByte)
            Rows.push_back(0);
        for (int32_t X = 0; X < W; ++X) {
            uint8_t P[3];
            Pixel(X, Y, P);
            Rows.insert(Rows.end(), P, P + 3);
        }
    }
    return Rows;
}

// A little-endian TIFF directory: entries of (tag, type, count, value or
// data placed after the directory), then the strip; the strip offset tag
// (273) is filled in.
struct TTiffEntry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    // Already in little-endian order. Up to four bytes go into the entry itself, longer data
    // behind the directory.
    TBytes Data;
};

TBytes Value16(uint32_t V)
{
    TBytes B;
    Put16(B, V);
    return B;
}
TBytes Value32(uint32_t V)
{
    TBytes B;
    Put32(B, V);
    return B;
}

// Lays out header, directory, long values and strip, in that order. Entries must include tag 273,
// since the patch near the end writes its offset into that entry.
TBytes MakeTiffFile(std::vector<TTiffEntry> Entries, const TBytes& Strip)
{
    // TIFF requires the entries in ascending order of tag.
    std::sort(Entries.begin(), Entries.end(), [](const TTiffEntry& A, const TTiffEntry& B) { return A.Tag < B.Tag; });
    const uint32_t DirOffset = 8;
    // The directory is a two-byte count, 12 bytes per entry and a four-byte link to the next one:
    // ten entries give 8 + 2 + 120 + 4 = 134.
    const uint32_t DataOffset = DirOffset + 2 + 12 * static_cast<uint32_t>(Entries.size()) + 4;
    TBytes Extra, Dir;
    Put16(Dir, static_cast<uint32_t>(Entries.size()));
    size_t StripEntry = 0;
    for (const TTiffEntry& E : Entries) {
        Put16(Dir, E.Tag);
        Put16(Dir, E.Type);
        Put32(Dir, E.Count);
        if (E.Tag == 273) {
            // The strip's place is known only once all long values are collected, so zeros hold
            // the field for now.
            StripEntry = Dir.size();
            Put32(Dir, 0);
        } else if (E.Data.size() <= 4) {
            TBytes V = E.Data;
            V.resize(4, 0);
            Dir.insert(Dir.end(), V.begin(), V.end());
        } else {
            Put32(Dir, DataOffset + static_cast<uint32_t>(Extra.size()));
            Extra.insert(Extra.end(), E.Data.begin(), E.Data.end());
            // Keeps the next value on an even offset, as TIFF asks.
            if (Extra.size() % 2)
                Extra.push_back(0);
        }
    }
    Put32(Dir, 0);
    const uint32_t StripOffset = DataOffset + static_cast<uint32_t>(Extra.size());
    // Writes the offset low byte first. In MakeTiff six bytes of long data follow offset 134, so
    // the strip starts at 140, stored as 8C 00 00 00.
    for (int I = 0; I < 4; ++I)
        Dir[StripEntry + I] = static_cast<uint8_t>(StripOffset >> (8 * I));
    TBytes Out = {'I', 'I', 42, 0};
    Put32(Out, DirOffset);
    Out.insert(Out.end(), Dir.begin(), Dir.end());
    Out.insert(Out.end(), Extra.begin(), Extra.end());
    Out.insert(Out.end(), Strip.begin(), Strip.end());
    return Out;
}

constexpr uint16_t TiffByte = 1, TiffAscii = 2, TiffShort = 3, TiffLong = 4, TiffSRational = 10;
}  // namespace

TBytes MakePng(int32_t W, int32_t H, const TRgbPixel& Pixel)
{
    TBytes Out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes Header;
    PutBig32(Header, static_cast<uint32_t>(W));
    PutBig32(Header, static_cast<uint32_t>(H));
    // Eight bits per sample and colour type 2, plain RGB, then the standard compression and filter
    // methods and no interlacing.
    Header.insert(Header.end(), {8, 2, 0, 0, 0});
    PngChunk(Out, "IHDR", Header);
    const TBytes Rows = RgbRows(W, H, Pixel, true);
    // Size goes in as the room available, enough for the worst case, and comes back as the length
    // used, hence the resize afterwards.
    uLongf Size = compressBound(static_cast<uLong>(Rows.size()));
    TBytes Packed(Size);
    compress(Packed.data(), &Size, Rows.data(), static_cast<uLong>(Rows.size()));
    Packed.resize(Size);
    PngChunk(Out, "IDAT", Packed);
    PngChunk(Out, "IEND", {});
    return Out;
}

TBytes MakeTiff(int32_t W, int32_t H, const TRgbPixel& Pixel)
{
    const TBytes Strip = RgbRows(W, H, Pixel, false);
    TBytes Bits;
    // Three 16-bit values make six bytes, too long for the entry, so they land behind the
    // directory.
    for (int I = 0; I < 3; ++I)
        Put16(Bits, 8);
    return MakeTiffFile({{256, TiffLong, 1, Value32(static_cast<uint32_t>(W))},
                         {257, TiffLong, 1, Value32(static_cast<uint32_t>(H))},
                         {258, TiffShort, 3, Bits},
                         {259, TiffShort, 1, Value16(1)},
                         {262, TiffShort, 1, Value16(2)},
                         {273, TiffLong, 1, {}},
                         {277, TiffShort, 1, Value16(3)},
                         {278, TiffLong, 1, Value32(static_cast<uint32_t>(H))},
                         {279, TiffLong, 1, Value32(static_cast<uint32_t>(Strip.size()))},
                         {284, TiffShort, 1, Value16(1)}},
                        Strip);
}

TBytes MakeGif(int32_t W, int32_t H, const std::vector<TRgb>& Palette, const std::vector<uint8_t>& Indices)
{
    TBytes Out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(Out, static_cast<uint32_t>(W));
    Put16(Out, static_cast<uint32_t>(H));
    // A global table of 256 colours.
    Out.insert(Out.end(), {0xF7, 0, 0});
    // The table always has 256 entries, as the header declares; unused ones are black.
    for (size_t I = 0; I < 256; ++I) {
        const TRgb C = I < Palette.size() ? Palette[I] : TRgb{{0, 0, 0}};
        Out.insert(Out.end(), C.begin(), C.end());
    }
    Out.push_back(',');
    Put16(Out, 0);
    Put16(Out, 0);
    Put16(Out, static_cast<uint32_t>(W));
    Put16(Out, static_cast<uint32_t>(H));
    Out.push_back(0);
    // LZW with 9-bit codes throughout: a clear code before the table could
    // need a tenth bit.
    constexpr uint32_t Clear = 256, End = 257, CodesPerClear = 200;
    TBytes Codes;
    uint32_t Acc = 0, Bits = 0;
    // Packs codes from the low bit up: the clear code 256 emits a byte 00 and leaves its ninth
    // bit, a 1, to become the lowest bit of the next byte.
    auto Emit = [&](uint32_t Code) {
        Acc |= Code << Bits;
        Bits += 9;
        while (Bits >= 8) {
            Codes.push_back(static_cast<uint8_t>(Acc));
            Acc >>= 8;
            Bits -= 8;
        }
    };
    // Each index is sent as its own code. After a clear the first free code is 258, and 200 codes
    // add at most 199 entries, up to 456, well below the 512 at which codes would widen.
    for (size_t I = 0; I < Indices.size(); ++I) {
        if (I % CodesPerClear == 0)
            Emit(Clear);
        Emit(Indices[I]);
    }
    Emit(End);
    // Fewer than eight bits remain here; they go out in a last byte padded with zeros.
    if (Bits)
        Codes.push_back(static_cast<uint8_t>(Acc));
    // The minimum code size, 8, from which a decoder derives 256 as clear, 257 as end and nine
    // bits as the first width.
    Out.push_back(8);
    // Data goes in blocks of at most 255 bytes, each led by its length: 600 bytes become 255, 255
    // and 90. The zero byte afterwards ends the list.
    for (size_t P = 0; P < Codes.size(); P += 255) {
        const size_t N = std::min<size_t>(255, Codes.size() - P);
        Out.push_back(static_cast<uint8_t>(N));
        Out.insert(Out.end(), Codes.begin() + static_cast<ptrdiff_t>(P), Codes.begin() + static_cast<ptrdiff_t>(P + N));
    }
    Out.push_back(0);
    Out.push_back(';');
    return Out;
}

// A raw picture with one 16-bit sample per pixel. Red rises from left to right, green from top to
// bottom, and blue stays constant.
TBytes MakeDng(int32_t W, int32_t H, uint16_t Orientation)
{
    TBytes Strip;
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            // Runs from 200 to 4200: with W = 5, X = 2 gives 200 + 8000 / 4 = 2200. The max avoids
            // a division by zero for a picture one pixel wide.
            const uint32_t R = 200 + 4000 * static_cast<uint32_t>(X) / static_cast<uint32_t>(std::max(1, W - 1));
            const uint32_t G = 200 + 4000 * static_cast<uint32_t>(Y) / static_cast<uint32_t>(std::max(1, H - 1));
            const uint32_t B = 2200;
            // Even rows alternate red and green, odd rows green and blue. Tag 33422 below declares
            // the same pattern as 0, 1, 1, 2, and the two must stay in step.
            const uint32_t Mosaic[4] = {R, G, G, B};
            Put16(Strip, Mosaic[(Y % 2) * 2 + (X % 2)]);
        }
    }
    const std::string Model = "Vantolux test";
    // The extra character is the terminating zero, which TIFF counts as part of a text.
    const TBytes ModelText(Model.c_str(), Model.c_str() + Model.size() + 1);
    const TBytes MakeText = {'V', 'a', 'n', 't', 'o', 'l', 'x', 0};
    // sRGB's matrix from XYZ, as signed rationals over 10000.
    const int32_t Matrix[9] = {32404, -15371, -4985, -9692, 18760, 416, 556, -2040, 10573};
    TBytes MatrixData;
    // Each number is a numerator and a denominator: -4985 over 10000 is -0.4985. The cast keeps
    // the two's complement bits that a signed rational expects.
    for (int32_t V : Matrix) {
        Put32(MatrixData, static_cast<uint32_t>(V));
        Put32(MatrixData, 10000);
    }
    return MakeTiffFile({{254, TiffLong, 1, Value32(0)},
                         {256, TiffLong, 1, Value32(static_cast<uint32_t>(W))},
                         {257, TiffLong, 1, Value32(static_cast<uint32_t>(H))},
                         {258, TiffShort, 1, Value16(16)},
                         {259, TiffShort, 1, Value16(1)},
                         {262, TiffShort, 1, Value16(32803)},
                         {271, TiffAscii, static_cast<uint32_t>(MakeText.size()), MakeText},
                         {272, TiffAscii, static_cast<uint32_t>(ModelText.size()), ModelText},
                         {273, TiffLong, 1, {}},
                         {274, TiffShort, 1, Value16(Orientation)},
                         {277, TiffShort, 1, Value16(1)},
                         {278, TiffLong, 1, Value32(static_cast<uint32_t>(H))},
                         {279, TiffLong, 1, Value32(static_cast<uint32_t>(Strip.size()))},
                         {284, TiffShort, 1, Value16(1)},
                         {33421, TiffShort, 2, {2, 0, 2, 0}},
                         {33422, TiffByte, 4, {0, 1, 1, 2}},
                         {50706, TiffByte, 4, {1, 4, 0, 0}},
                         {50708, TiffAscii, static_cast<uint32_t>(ModelText.size()), ModelText},
                         {50717, TiffShort, 1, Value16(4395)},
                         {50721, TiffSRational, 9, MatrixData},
                         {50778, TiffShort, 1, Value16(21)}},
                        Strip);
}
