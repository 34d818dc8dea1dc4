// The standard plug-in's JPEG path: DCT scaling toward the wanted size, the
// EXIF orientation, and rows either to the host's line callback or upright into
// the slot's buffer.
#include <algorithm>

#include "imaging/FitRules.h"
#include "imaging/plugins/DecodeError.h"
#include "imaging/plugins/ExifOrientation.h"
#include "imaging/plugins/JpegDecompressor.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/OrientedCopy.h"
#include "imaging/plugins/StdDecode.h"
#include "imaging/plugins/StdPlugin.h"

namespace {
// Rows asked of the library at once.
constexpr JDIMENSION RowsPerRead = 16;

// The library's CMYK output is Adobe's inverted form: each value is 255 minus
// the ink, so red is C x K / 255, and so on.
void CmykToRgb(const JSAMPLE* In, uint8_t* Out, int32_t Width)
{
    for (int32_t X = 0; X < Width; ++X, In += 4, Out += 3) {
        const uint32_t K = In[3];
        Out[0] = static_cast<uint8_t>((In[0] * K + 127) / 255);
        Out[1] = static_cast<uint8_t>((In[1] * K + 127) / 255);
        Out[2] = static_cast<uint8_t>((In[2] * K + 127) / 255);
    }
}
}  // namespace

void DecodeJpeg(TStdDecode& D)
{
    int32_t O = D.IgnoreExif ? 1 : ReadExifOrientation(D.Stream);
    if (O == 0 || O > 8)
        O = 1;
    const bool Turn = OrientationTransposes(O);

    TJpegDecompressor J(D.Stream);
    jpeg_decompress_struct& C = J.Info;
    jpeg_read_header(&C, TRUE);
    C.scale_num = 1;
    C.scale_denom = 1;
    C.dct_method = JDCT_ISLOW;
    C.quantize_colors = FALSE;
    if (C.jpeg_color_space == JCS_CMYK || C.jpeg_color_space == JCS_YCCK)
        C.out_color_space = JCS_CMYK;

    const int32_t IW = static_cast<int32_t>(C.image_width), IH = static_cast<int32_t>(C.image_height);
    if (D.SetFullSize(Turn ? IH : IW, Turn ? IW : IH) || !D.Pixels)
        return;
    if (D.Width != 0 && D.Height != 0) {
        const int32_t WW = Turn ? D.Height : D.Width, WH = Turn ? D.Width : D.Height;
        const int32_t DW = ScaleDenom(IW, WW), DH = ScaleDenom(IH, WH);
        // The smaller reduction only when the picture will be cropped to fill:
        // its shorter side must then keep enough pixels.
        const bool Cropped = D.Crop && CropAspectWindow(IW, IH, WW, WH);
        C.scale_denom = static_cast<unsigned>(Cropped ? std::min(DW, DH) : std::max(DW, DH));
    }

    // A colour picture that can only come as a buffer, and whose rows stay
    // rows in it, is decoded straight into the buffer's rows as blue, green,
    // red and a fourth byte (the same colour values as red, green, blue).
    const bool Direct = !D.LineCallback && C.out_color_space == JCS_RGB && RowsStayRows(O);
    if (Direct)
        C.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&C);
    const int32_t OW = static_cast<int32_t>(C.output_width), OH = static_cast<int32_t>(C.output_height);
    const int32_t Comps = Direct ? 3 : C.output_components;
    if (Comps != 1 && Comps != 3 && Comps != 4)
        throw TDecodeError("Unsupported JPEG color components");
    D.Width = Turn ? OH : OW;
    D.Height = Turn ? OW : OH;
    JSAMPARRAY Rows = Direct ? nullptr
                             : (*C.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&C), JPOOL_IMAGE,
                                                      static_cast<JDIMENSION>(OW * Comps), RowsPerRead);
    JSAMPARRAY Rgb = Comps == 4 ? (*C.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&C), JPOOL_IMAGE,
                                                         static_cast<JDIMENSION>(OW * 3), 1)
                                : nullptr;

    // Gray pictures always come as a buffer.
    bool LineMode = false;
    if (Comps != 1 && D.LineCallback)
        LineMode = D.LineCallback(static_cast<uintptr_t>(O), AnnounceRow, OW, OH, D.Slot) != 0;
    uint32_t* Buffer = nullptr;
    if (!LineMode) {
        Buffer = D.AllocBuffer(static_cast<uint64_t>(OW) * static_cast<uint64_t>(OH) * 4);
        if (!Buffer) {
            D.Fail();
            return;
        }
    }

    JSAMPROW BufferRows[RowsPerRead];  // where the next read goes when Direct
    JDIMENSION Read = 0, Next = 0;  // rows in Rows, and the next one of them
    for (int32_t Y = 0; Y < OH; ++Y, ++Next) {
        if (!LineMode && Y % HeartbeatRows == 0)
            SlotPing(D.Slot);
        if (Next == Read) {
            const JDIMENSION Wanted = std::min(RowsPerRead, static_cast<JDIMENSION>(OH - Y));
            if (Direct)
                for (JDIMENSION I = 0; I < Wanted; ++I)
                    BufferRows[I] = reinterpret_cast<JSAMPROW>(UprightRow(Buffer, OW, OH, O, Y + static_cast<int32_t>(I)));
            // A row is always taken, as a source that suspends would leave one.
            Read = std::max<JDIMENSION>(jpeg_read_scanlines(&C, Direct ? BufferRows : Rows, Wanted), 1);
            Next = 0;
        }
        const JSAMPLE* Row = Direct ? nullptr : Rows[Next];
        if (Comps == 4) {
            CmykToRgb(Row, Rgb[0], OW);
            Row = Rgb[0];
        }
        if (LineMode) {
            D.LineCallback(reinterpret_cast<uintptr_t>(Row), Y, OW, OH, D.Slot);
            if (D.Aborted()) {
                D.Fail();
                return;
            }
        } else {
            if (D.Aborted()) {
                D.Fail();
                return;
            }
            if (Direct)
                ClearFourthBytes(UprightRow(Buffer, OW, OH, O, Y), OW);
            else
                PutUprightRow(Buffer, OW, OH, O, Y, Row, Comps == 1 ? 1 : 3);
        }
    }
    jpeg_finish_decompress(&C);
    *D.Pixels = Buffer;
}
