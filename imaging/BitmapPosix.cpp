// The native build has no GDI: a bitmap of its own keeps its pixels in memory,
// block transfers are copies and the stretch picks the nearest pixel.
#include <algorithm>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"

namespace {
// A bitmap that owns its pixels. The vector starts zeroed, so a new bitmap is black, and the
// base's virtual destructor lets it be freed through a TBitmap pointer.
class TMemoryBitmap : public TBitmap {
public:
    TMemoryBitmap(int32_t W, int32_t H) : TBitmap(W, H, nullptr), Pixels(static_cast<size_t>(W) * static_cast<size_t>(H))
    {
        // The base is built before Pixels exists, so Bits can only be set here. It stays valid
        // because the vector is not resized afterwards.
        Bits = Pixels.data();
    }

private:
    std::vector<uint32_t> Pixels;
};
}  // namespace

std::unique_ptr<TBitmap> TBitmap::Create(int32_t Width, int32_t Height)
{
    return std::make_unique<TMemoryBitmap>(Width, Height);
}

void TBitmap::SyncBits() const {}
void TBitmap::ReleaseGdi() {}
// ClearRect comes here only for a bitmap with a DC, and Create makes none in this build.
void TBitmap::FillRectGdi(int32_t, int32_t, int32_t, int32_t) {}

void TBitmap::BltRect(const TBitmap& Source, int32_t SrcLeft, int32_t SrcTop, int32_t, int32_t, int32_t DstLeft,
                      int32_t DstTop, int32_t DstRight, int32_t DstBottom)
{
    // Each bound is the tightest of the requested edge, this bitmap's edge and the source's edge
    // in destination coordinates. A 1000 wide source at DstLeft -200 on a width of 800 gives Left
    // 0 and Right 799, and the copy starts at source column 200.
    const int32_t Left = std::max({DstLeft, 0, DstLeft - SrcLeft});
    const int32_t Top = std::max({DstTop, 0, DstTop - SrcTop});
    const int32_t Right = std::min({DstRight, Width - 1, DstLeft + Source.Width - 1 - SrcLeft});
    const int32_t Bottom = std::min({DstBottom, Height - 1, DstTop + Source.Height - 1 - SrcTop});
    if (Left > Right || Top > Bottom)
        return;
    CopyRect(Source, SrcLeft + Left - DstLeft, SrcTop + Top - DstTop, 0, 0, Left, Top, Right, Bottom);
}

void TBitmap::StretchRect(const TBitmap& Picture, int32_t SX, int32_t SY, int32_t SW, int32_t SH,
                          const TFitRect& Dest)
{
    // Also keeps the divisions below from dividing by zero.
    if (Dest.Width <= 0 || Dest.Height <= 0)
        return;
    const int32_t Top = std::max(Dest.Top, 0), Bottom = std::min(Dest.Top + Dest.Height, Height);
    const int32_t Left = std::max(Dest.Left, 0), Right = std::min(Dest.Left + Dest.Width, Width);
    for (int32_t Y = Top; Y < Bottom; ++Y) {
        // Measured from the unclipped Dest.Top, so clipping does not shift the picture. With SH
        // 400 and Dest.Height 200, the tenth row after the top reads SY + 20.
        const int64_t FromY = SY + static_cast<int64_t>(Y - Dest.Top) * SH / Dest.Height;
        const uint32_t* From = Picture.Row(static_cast<int32_t>(FromY));
        uint32_t* To = Row(Y);
        for (int32_t X = Left; X < Right; ++X)
            To[X] = From[SX + static_cast<int64_t>(X - Dest.Left) * SW / Dest.Width];
    }
}
