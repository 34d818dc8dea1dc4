#include "tests/imaging/plugins/PictureFiles.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

#include "imaging/plugins/JpegDecompressor.h"

namespace {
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

const TRgb QuadrantColours[4] = {{{230, 20, 20}}, {{20, 230, 20}}, {{20, 20, 230}}, {{240, 240, 240}}};

void QuadrantPixel(int32_t W, int32_t H, int32_t X, int32_t Y, uint8_t* Samples)
{
    const TRgb& C = QuadrantColours[(Y >= H / 2 ? 2 : 0) + (X >= W / 2 ? 1 : 0)];
    Samples[0] = C[0];
    Samples[1] = C[1];
    Samples[2] = C[2];
}

TBytes MakeBmp(const TBmpLayout& S)
{
    const bool Os2 = S.HeaderSize == 12;
    const int32_t EntrySize = Os2 ? 3 : 4;
    const int32_t MapBytes = static_cast<int32_t>(S.Map.size()) * EntrySize;
    const int64_t RowBits = int64_t(S.Width) * (S.BitCount == 15 ? 16 : S.BitCount);
    const int64_t RowBytes = ((RowBits + 7) / 8 + 3) / 4 * 4;
    const int32_t Offset = 14 + S.HeaderSize + MapBytes + S.ExtraGap;
    TBytes B = {'B', 'M'};
    Put32(B, static_cast<uint32_t>(Offset + RowBytes * S.Height));
    Put32(B, 0);
    Put32(B, static_cast<uint32_t>(Offset + S.OffsetDelta));
    Put32(B, static_cast<uint32_t>(S.HeaderSize));
    if (Os2) {
        Put16(B, static_cast<uint32_t>(S.Width));
        Put16(B, static_cast<uint32_t>(S.Height));
        Put16(B, static_cast<uint32_t>(S.Planes));
        Put16(B, static_cast<uint32_t>(S.BitCount));
    } else {
        Put32(B, static_cast<uint32_t>(S.Width));
        Put32(B, static_cast<uint32_t>(S.TopDown ? -S.Height : S.Height));
        Put16(B, static_cast<uint32_t>(S.Planes));
        Put16(B, static_cast<uint32_t>(S.BitCount));
        Put32(B, S.Compression);
        Put32(B, static_cast<uint32_t>(RowBytes * S.Height));
        Put32(B, 2835);
        Put32(B, 2835);
        Put32(B, static_cast<uint32_t>(S.ColoursUsed));
        Put32(B, 0);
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
    B.insert(B.end(), static_cast<size_t>(S.ExtraGap), 0xEE);
    for (int32_t I = 0; I < S.Height; ++I) {
        const int32_t Y = S.TopDown ? I : S.Height - 1 - I;
        TBytes Row(static_cast<size_t>(RowBytes), 0);
        for (int32_t X = 0; X < S.Width; ++X) {
            const uint32_t P = S.Pixels.at(static_cast<size_t>(Y) * S.Width + X);
            const uint8_t R = P >> 16, G = P >> 8, Bl = P;
            switch (S.BitCount) {
            case 24: Row[X * 3] = Bl; Row[X * 3 + 1] = G; Row[X * 3 + 2] = R; break;
            case 32: Row[X * 4] = Bl; Row[X * 4 + 1] = G; Row[X * 4 + 2] = R; break;
            case 15:
            case 16: {
                const uint32_t V = (R >> 3) << 10 | (G >> 3) << 5 | (Bl >> 3);
                Row[X * 2] = static_cast<uint8_t>(V);
                Row[X * 2 + 1] = static_cast<uint8_t>(V >> 8);
                break;
            }
            case 8: Row[X] = static_cast<uint8_t>(P); break;
            case 4: Row[X / 2] |= static_cast<uint8_t>((P & 15) << (X % 2 ? 0 : 4)); break;
            case 1: Row[X / 8] |= static_cast<uint8_t>((P & 1) << (7 - X % 8)); break;
            default: break;
            }
        }
        B.insert(B.end(), Row.begin(), Row.end());
    }
    return B;
}

TBytes MakePpm(char Format, int32_t Width, int32_t Height, uint32_t MaxVal, const std::vector<uint32_t>& Samples)
{
    std::string Head = std::string("P") + Format + "\n# made by the tests\n" + std::to_string(Width) + " " +
                       std::to_string(Height) + "\n" + std::to_string(MaxVal) + "\n";
    TBytes B(Head.begin(), Head.end());
    const bool Text = Format == '2' || Format == '3';
    for (size_t I = 0; I < Samples.size(); ++I) {
        if (Text) {
            const std::string N = std::to_string(Samples[I]) + ((I + 1) % 12 == 0 ? "\n" : " ");
            B.insert(B.end(), N.begin(), N.end());
        } else if (MaxVal >= 256) {
            B.push_back(static_cast<uint8_t>(Samples[I] >> 8));
            B.push_back(static_cast<uint8_t>(Samples[I]));
        } else {
            B.push_back(static_cast<uint8_t>(Samples[I]));
        }
    }
    return B;
}

TBytes MakeExifSegment(const TExifLayout& S)
{
    TBytes B = {'E', 'x', 'i', 'f', 0, 0};
    const bool Big = S.BigEndian;
    if (Big)
        B.insert(B.end(), {'M', 'M', 0, 42});
    else
        B.insert(B.end(), {'I', 'I', 42, 0});
    PutOrdered32(B, 8, Big);
    const int32_t Count = S.EntryIndex + 1;
    PutOrdered16(B, static_cast<uint32_t>(Count), Big);
    for (int32_t I = 0; I < Count; ++I) {
        const bool Mine = I == S.EntryIndex;
        PutOrdered16(B, Mine ? 0x0112 : 0x011A + I, Big);  // other tags: resolutions and the like
        PutOrdered16(B, 3, Big);                            // SHORT
        PutOrdered32(B, 1, Big);
        PutOrdered16(B, Mine ? S.Orientation : 72, Big);
        PutOrdered16(B, 0, Big);
    }
    PutOrdered32(B, 0, Big);
    return B;
}

TBytes MakeJpeg(const TJpegLayout& S)
{
    jpeg_compress_struct C{};
    jpeg_error_mgr Err;
    UseThrowingErrors(Err);
    C.err = &Err;
    jpeg_create_compress(&C);
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    TBytes Result;
    try {
        jpeg_mem_dest(&C, &Out, &OutSize);
        C.image_width = static_cast<JDIMENSION>(S.Width);
        C.image_height = static_cast<JDIMENSION>(S.Height);
        C.input_components = S.Components;
        C.in_color_space = S.Components == 1 ? JCS_GRAYSCALE : S.Components == 4 ? JCS_CMYK : JCS_RGB;
        jpeg_set_defaults(&C);
        if (S.Ycck)
            jpeg_set_colorspace(&C, JCS_YCCK);
        jpeg_set_quality(&C, S.Quality, TRUE);
        for (int I = 0; I < C.num_components; ++I)
            C.comp_info[I].h_samp_factor = C.comp_info[I].v_samp_factor = 1;
        if (S.Progressive)
            jpeg_simple_progression(&C);
        C.write_JFIF_header = S.Jfif ? TRUE : FALSE;
        jpeg_start_compress(&C, TRUE);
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
