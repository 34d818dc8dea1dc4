// The bitmap's pixel-buffer work and its fit of a picture, shared by both builds.
#include "imaging/Bitmap.h"

#include <cstring>

#include "imaging/FitRules.h"
#include "imaging/Stretch.h"
#include "imaging/plugins/LoaderSettings.h"
#include "services/Errors.h"

// DC and DIB stay null, so ReleaseGdi finds nothing to delete and the caller's pixels outlive the
// wrapper.
std::unique_ptr<TBitmap> TBitmap::CreateForBits(int32_t Width, int32_t Height, uint32_t* Bits)
{
    return std::unique_ptr<TBitmap>(new TBitmap(Width, Height, Bits));
}

TBitmap::~TBitmap() { ReleaseGdi(); }

void TBitmap::Clear()
{
    if (Bits) {
        // GDI may still hold queued drawing, which could land after the memset and undo it.
        SyncBits();
        std::memset(Bits, 0, static_cast<size_t>(Width) * 4 * static_cast<size_t>(Height));
    } else {
        ClearRect(0, 0, Width - 1, Height - 1);
    }
}

// The memory branch does not clip, so the rectangle must lie inside the bitmap. Both ends count:
// Left 0 and Right 9 clear 10 pixels, or 40 bytes, per row.
void TBitmap::ClearRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    if (Bits) {
        SyncBits();
        for (int32_t Y = Top; Y <= Bottom; ++Y)
            std::memset(Row(Y) + Left, 0, static_cast<size_t>(Right - Left + 1) * 4);
    } else if (DC) {
        FillRectGdi(Left, Top, Right, Bottom);
    }
}

void TBitmap::CopyRect(const TBitmap& Source, int32_t SrcLeft, int32_t SrcTop, int32_t, int32_t, int32_t DstLeft,
                       int32_t DstTop, int32_t DstRight, int32_t DstBottom)
{
    // The source must show its finished drawing, and nothing queued for the destination may land
    // on top of the copy.
    Source.SyncBits();
    SyncBits();
    // The destination rectangle alone sets the size. With DstTop 5 and SrcTop 2, destination row 7
    // reads source row 4.
    const size_t Bytes = static_cast<size_t>(DstRight - DstLeft + 1) * 4;
    for (int32_t Y = DstTop; Y <= DstBottom; ++Y)
        std::memmove(Row(Y) + DstLeft, Source.Row(SrcTop + (Y - DstTop)) + SrcLeft, Bytes);
}

void TBitmap::CopyFrom(const TBitmap& Source)
{
    if (Source.Width != Width || Source.Height != Height)
        myExcept("wrong size");
    BltRect(Source, 0, 0, Width - 1, Height - 1, 0, 0, Width - 1, Height - 1);
}

void TBitmap::DrawPicture(const TBitmap& Picture)
{
    // Picture size over bitmap size, so above 1 means the picture is larger: 1600 on a width of
    // 800 gives 2.
    const float A = static_cast<float>(Picture.Width) / static_cast<float>(Width);
    const float B = static_cast<float>(Picture.Height) / static_cast<float>(Height);
    // The picture may leave strips uncovered; they show this black.
    Clear();
    if (A == 1 && B == 1) {
        BltRect(Picture, 0, 0, Picture.Width - 1, Picture.Height - 1, 0, 0, Picture.Width - 1, Picture.Height - 1);
    } else if (FitScales(A, B, EnlargeSmall, ShrinkLarge)) {
        const TFitRect R = ScaledPlacement(Picture.Width, Picture.Height, Width, Height, A, B);
        StretchRect(Picture, 0, 0, Picture.Width, Picture.Height, R);
    } else {
        // Random placement needs room on both axes. Whatever part of the picture ends up outside
        // this bitmap is clipped by BltRect.
        const bool Random = A < 1 && B < 1 && RandomPosition;
        const int32_t X = PlacedOffset(Width - Picture.Width, Random);
        const int32_t Y = PlacedOffset(Height - Picture.Height, Random);
        BltRect(Picture, 0, 0, Picture.Width - 1, Picture.Height - 1, X, Y, X + Picture.Width - 1,
                Y + Picture.Height - 1);
    }
}

void TBitmap::DrawPictureInMemory(const TBitmap& Picture)
{
    const int32_t PW = Picture.Width, PH = Picture.Height;
    float A = static_cast<float>(PW) / static_cast<float>(Width);
    float B = static_cast<float>(PH) / static_cast<float>(Height);
    Clear();
    // The source rectangle is the whole picture unless CropToFill is set. The branches below work
    // on it instead of on the picture's own size.
    int32_t SX = 0, SY = 0, SW = PW, SH = PH;
    if (CropToFill)
        CropToFillRect(PW, PH, Width, Height, EnlargeSmall, A, B, SX, SY, SW, SH);

    if (A == 1 && B == 1) {
        CopyRect(Picture, SX, SY, SX + SW - 1, SY + SH - 1, 0, 0, Width - 1, Height - 1);
    } else if (FitScales(A, B, EnlargeSmall, ShrinkLarge)) {
        const TFitRect R = ScaledPlacement(SW, SH, Width, Height, A, B);
        const int32_t Quality = LoaderSettings.ResizeQuality;
        bool Done = false;
        // The size rule looks at the whole picture here, not at its crop.
        if (ResamplerTakes(Quality, A, B, PW, PH, R)) {
            // False when the work buffers would pass the memory ceilings: then
            // the plain stretch takes the picture instead.
            Done = Stretch(R.Left, R.Top, R.Width, R.Height, ResampleFilterFor(Quality), 0, Picture, *this, SX, SY, SW,
                           SH);
        }
        if (!Done)
            StretchRect(Picture, SX, SY, SW, SH, R);
    } else if (A <= 1 && B <= 1) {
        // The picture fits on both axes: a 600 wide source on a width of 800 leaves 200 columns to
        // place it in.
        const int32_t X = PlacedOffset(Width - SW, RandomPosition);
        const int32_t Y = PlacedOffset(Height - SH, RandomPosition);
        CopyRect(Picture, SX, SY, SX + SW - 1, SY + SH - 1, X, Y, X + SW - 1, Y + SH - 1);
    } else if (Height < SH && Width < SW) {
        // The source is larger on both axes, so the offset moves the window within the source and
        // the destination is filled. With SW 1000 and Width 800 the window has 200 columns of
        // play.
        const int32_t X = SX + PlacedOffset(SW - Width, RandomPosition);
        const int32_t Y = SY + PlacedOffset(SH - Height, RandomPosition);
        CopyRect(Picture, X, Y, X + Width - 1, Y + Height - 1, 0, 0, Width - 1, Height - 1);
    } else {
        // Larger on one axis only (ShrinkLarge off): that axis shows the source
        // from its start, the other is placed as a picture that fits.
        const bool Wide = SW > Width;
        // CopyRect does not clip, so the larger axis is cut here. A 1000 x 400 source on 800 x 600
        // gives CW 800, CH 400 and X 0, with Y placed in the 200 spare rows.
        const int32_t CW = Wide ? Width : SW, CH = Wide ? SH : Height;
        const int32_t X = Wide ? 0 : PlacedOffset(Width - SW, RandomPosition);
        const int32_t Y = Wide ? PlacedOffset(Height - SH, RandomPosition) : 0;
        CopyRect(Picture, SX, SY, SX + CW - 1, SY + CH - 1, X, Y, X + CW - 1, Y + CH - 1);
    }
    // StretchRect may have drawn through GDI; after this the caller can read Bits directly.
    SyncBits();
}
