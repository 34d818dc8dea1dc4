/*
 * Fits a picture into a bitmap while its rows are still arriving, one callback at a time. Each
 * slot has a request and a working state: ArmResize sets the target, an announcing call fixes
 * size, orientation and placement through InitResize, and the rows then follow in order from 0.
 * Unscaled rows are copied straight to their upright place; scaled ones are filtered across into
 * Work, and the last row sets off the vertical pass into the target. A declined picture leaves the
 * target untouched and its rows are ignored.
 */
#include "imaging/ProgressiveResize.h"

#include <string>
#include <utility>

#include "imaging/Bitmap.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/OrientedCopy.h"
#include "services/Errors.h"

namespace {
// Both arrays are indexed by slot and outlive a single picture, so leftovers must be cleared
// between pictures.
TResizeRequest Requests[LoaderSlotCount];
TMyData Data[LoaderSlotCount];

// Orientations that mirror the stored rows, and the stored columns.
bool MirrorsAcross(int32_t O) { return O == 2 || O == 3 || O == 7 || O == 8; }
bool MirrorsDown(int32_t O) { return O == 3 || O == 4 || O == 6 || O == 7; }

int32_t CheckedSlot(int32_t Slot)
{
    if (!ValidSlot(Slot))
        myExcept("wrong slot");
    return Slot;
}

// Emptying Work matters beyond the memory: BuildContributors and ResizeLine take an empty Work as
// the sign that the horizontal pass has not begun.
void FreeState(TMyData& D)
{
    D.Contributors.Reset();
    D.Work.Reset();
    D.Sums.Reset();
}

// The vertical pass into the target area, every orientation made upright.
void VerticalPass(TMyData& D, TBitmap& T, int32_t Slot)
{
    D.Sums.AllocateOrThrow(static_cast<uint64_t>(D.DestWidth) * 3);
    const bool Swap = OrientationTransposes(D.Orientation);
    const TFitRect& A = D.TargetRect;
    for (int32_t J = 0; J < D.DestHeight; ++J) {
        if (J % HeartbeatRows == 0)
            SlotPing(Slot);
        // Work column I and destination row J land at (L + I, T + J), or at
        // (L + J, T + I) when the axes are exchanged.
        uint8_t* Dst;
        ptrdiff_t Next;
        if (Swap) {
            // With exchanged axes a filtered row becomes a column of the target, so the step
            // between its pixels is a whole bitmap row of 4-byte pixels.
            Dst = reinterpret_cast<uint8_t*>(T.Row(A.Top) + A.Left + J);
            Next = static_cast<ptrdiff_t>(T.Width) * 4;
        } else {
            Dst = reinterpret_cast<uint8_t*>(T.Row(A.Top + J) + A.Left);
            Next = 4;
        }
        FilterDown(D.Contributors, J, D.Work.Data(), D.Sums.Data(), D.DestWidth, Dst, Next);
    }
}

// A kept row copied 1:1 to its upright place in the target area.
void CopyRow(const TMyData& D, TBitmap& T, const uint8_t* Row, int32_t R)
{
    const TFitRect& A = D.TargetRect;
    const int32_t L = A.Left, Tp = A.Top, AW = A.Width, AH = A.Height;
    int32_t X, Y, DX = 0, DY = 0;
    // X and Y are where the row's first kept pixel lands, DX and DY the direction it runs in. In
    // orientation 6, row 0 starts at the top of the rightmost column and runs down.
    switch (D.Orientation) {
    case 2: X = L + AW - 1; Y = Tp + R; DX = -1; break;
    case 3: X = L + AW - 1; Y = Tp + AH - 1 - R; DX = -1; break;
    case 4: X = L; Y = Tp + AH - 1 - R; DX = 1; break;
    case 5: X = L + R; Y = Tp; DY = 1; break;
    case 6: X = L + AW - 1 - R; Y = Tp; DY = 1; break;
    case 7: X = L + AW - 1 - R; Y = Tp + AH - 1; DY = -1; break;
    case 8: X = L + R; Y = Tp + AH - 1; DY = -1; break;
    default: X = L; Y = Tp + R; DX = 1; break;
    }
    // The target holds blue first, so a source with red first has its outer bytes exchanged. The
    // fourth byte is not written.
    const int32_t Red = D.SourceIsBgr ? 2 : 0;
    const int32_t Blue = 2 - Red;
    uint8_t* Dst = reinterpret_cast<uint8_t*>(T.Row(Y) + X);
    const ptrdiff_t Next = (static_cast<ptrdiff_t>(DY) * T.Width + DX) * 4;
    const uint8_t* P = Row + static_cast<size_t>(D.CropLeft) * 3;
    for (int32_t I = 0; I < D.DestWidth; ++I, P += 3, Dst += Next) {
        Dst[0] = P[Blue];
        Dst[1] = P[1];
        Dst[2] = P[Red];
    }
}
}  // namespace

TResizeRequest& ResizeRequest(int32_t Slot) { return Requests[CheckedSlot(Slot)]; }
const TMyData& ResizeData(int32_t Slot) { return Data[CheckedSlot(Slot)]; }

bool InitResize(int32_t Width, int32_t Height, int32_t Slot)
{
    TResizeRequest& Q = ResizeRequest(Slot);
    // ResizeRequest has already checked Slot, so a plain index does here.
    TMyData& D = Data[Slot];
    if (!Q.ResizeBMP)
        myExcept("ResizeBMP not assigned");
    TBitmap& T = *Q.ResizeBMP;
    int32_t W = Width, H = Height;
    const int32_t TW = T.Width, TH = T.Height;
    float A = static_cast<float>(W) / static_cast<float>(TW);
    float B = static_cast<float>(H) / static_cast<float>(TH);
    int32_t CropLeft = 0, CropTop = 0, CW = W, CH = H;
    // With CropToFill off, the scales and the crop size stay those of the whole picture.
    D.Cropped = T.CropToFill && CropToFillRect(W, H, TW, TH, T.EnlargeSmall, A, B, CropLeft, CropTop, CW, CH);
    W = CW;
    H = CH;
    const int32_t Quality = LoaderSettings.ResizeQuality;
    if (A == 1 && B == 1) {
        D.Scaled = false;
        D.TargetRect = {0, 0, W, H};
    } else if (FitScales(A, B, T.EnlargeSmall, T.ShrinkLarge)) {
        const TFitRect R = ScaledPlacement(W, H, TW, TH, A, B);
        // Declining has to come before TakenOver is set and the target cleared, so that the bitmap
        // still has its old content.
        if (!ResamplerTakes(Quality, A, B, W, H, R))
            return false;
        D.Scaled = true;
        D.TargetRect = R;
        D.FilterIndex = ResampleFilterFor(Quality);
    } else if (A <= 1 && B <= 1) {
        // The picture fits unscaled: 60 wide in 100 leaves 40 spare, so Left is 20 unless the
        // position is random.
        D.Scaled = false;
        const int32_t Left = PlacedOffset(TW - W, T.RandomPosition);
        const int32_t Top = PlacedOffset(TH - H, T.RandomPosition);
        D.TargetRect = {Left, Top, W, H};
    } else {
        // Reached when the picture overhangs on some axis and neither cropping nor shrinking has
        // dealt with it.
        myExcept("internal error in InitResize, width=" + std::to_string(W) + ", height=" + std::to_string(H) +
                 ", width1=" + std::to_string(TW) + ", height1=" + std::to_string(TH));
    }
    // The crop rectangle and the destination size in the stored orientation.
    D.CropLeft = CropLeft;
    D.CropTop = CropTop;
    D.CropWidth = CW;
    D.CropHeight = CH;
    D.DestWidth = D.TargetRect.Width;
    D.DestHeight = D.TargetRect.Height;
    // Rows arrive in stored order, so these sizes are turned back to match them, while TargetRect
    // stays upright. An upright target of 300 x 400 gives DestWidth 400 and DestHeight 300.
    if (OrientationTransposes(D.Orientation)) {
        std::swap(D.CropLeft, D.CropTop);
        std::swap(D.CropWidth, D.CropHeight);
        std::swap(D.DestWidth, D.DestHeight);
    }
    Q.TakenOver = true;
    T.Clear();
    return true;
}

void BuildContributors(int32_t, int32_t Slot)
{
    TMyData& D = Data[CheckedSlot(Slot)];
    const TResampleFilter& F = ResampleFilters[D.FilterIndex];
    // The first call for a picture allocates Work and builds the horizontal list; the second finds
    // Work present and replaces that list with the vertical one, whose samples lie one Work row
    // (DestWidth x 3 bytes) apart.
    if (!D.Work.Data()) {
        D.Work.AllocateOrThrow(static_cast<uint64_t>(D.CropHeight) * static_cast<uint64_t>(D.DestWidth) * 3);
        BuildContributorList(D.Contributors, {D.CropWidth, D.DestWidth, D.CropLeft, 3, MirrorsAcross(D.Orientation)},
                             F, 0);
    } else {
        BuildContributorList(D.Contributors,
                             {D.CropHeight, D.DestHeight, 0, D.DestWidth * 3, MirrorsDown(D.Orientation)}, F, 0);
    }
}

void ResizeLine(const uint8_t* RowData, int32_t Row, int32_t Slot)
{
    TMyData& D = Data[CheckedSlot(Slot)];
    TBitmap& T = *Requests[Slot].ResizeBMP;
    // Counted from the top of the crop, so rows above it are negative and, like those below, are
    // skipped.
    const int32_t Kept = Row - D.CropTop;
    if (!D.Scaled) {
        if (Kept >= 0 && Kept < D.CropHeight)
            CopyRow(D, T, RowData, Kept);
        return;
    }
    if (!D.Work.Data())
        BuildContributors(Row, Slot);
    if (Kept >= 0 && Kept < D.CropHeight) {
        uint8_t* WorkRow = D.Work.Data() + static_cast<size_t>(Kept) * static_cast<size_t>(D.DestWidth) * 3;
        if (D.SourceIsBgr)
            FilterAcross<true>(D.Contributors, RowData, WorkRow, D.DestWidth);
        else
            FilterAcross<false>(D.Contributors, RowData, WorkRow, D.DestWidth);
    }
    // The test is on the picture's last row, not the crop's, so rows below the crop must still be
    // delivered for the vertical pass to run.
    if (Row == D.ResSourceheight - 1) {
        BuildContributors(Row, Slot);
        VerticalPass(D, T, Slot);
        FreeState(D);
    }
}

int32_t PLUGIN_CDECL ResizeLineCallback(uintptr_t A, int32_t Row, int32_t Width, int32_t Height, int32_t Slot)
{
    TResizeRequest& Q = ResizeRequest(Slot);
    TMyData& D = Data[Slot];
    if (!Q.ResizeStarted) {
        // Rows that follow a declined announcement end here with 1 and are ignored; a row arriving
        // while the request still waits for its announcement is an error.
        if (Row != AnnounceRow) {
            if (Q.StartResize)
                myExcept("not ResizeStarted and curLine=" + std::to_string(Row) + ", height=" + std::to_string(Height));
            return 1;
        }
        if (!Q.StartResize)
            myExcept("not ResizeStarted and not StartResize");
        if (Width <= 0 || Height <= 0)
            return 0;
        D.ResSourcewidth = Width;
        D.ResSourceheight = Height;
        // In the announcing call A carries flags, with the orientation in the low byte; in row
        // calls it is the address of the row's pixels. Orientation 0 or above 8 is treated as 1.
        const int32_t O = static_cast<int32_t>(A & 0xFF);
        D.Orientation = static_cast<int16_t>(O == 0 || O > 8 ? 1 : O);
        D.SourceIsBgr = (A & AnnounceBgr) != 0;
        D.OrientedWidth = OrientationTransposes(D.Orientation) ? Height : Width;
        D.OrientedHeight = OrientationTransposes(D.Orientation) ? Width : Height;
        // Makes row 0 the only one the order check below accepts first.
        D.LastRow = -1;
        if (!InitResize(D.OrientedWidth, D.OrientedHeight, Slot)) {
            // Clearing StartResize is what makes the rows that follow be ignored instead of
            // raising an error.
            Q.StartResize = false;
            return 0;
        }
        Q.ResizeStarted = true;
        return 1;
    }
    if (Row == AnnounceRow)
        myExcept("ResizeStarted and curLine=-1");
    if (Row != D.LastRow + 1)
        myExcept("prevLine=" + std::to_string(D.LastRow) + ", curLine=" + std::to_string(Row));
    if (Width != D.ResSourcewidth || Height != D.ResSourceheight)
        myExcept("ResSourcewidth=" + std::to_string(D.ResSourcewidth) + ", width=" + std::to_string(Width) +
                 ", ResSourceheight=" + std::to_string(D.ResSourceheight) + ", height=" + std::to_string(Height));
    ResizeLine(reinterpret_cast<const uint8_t*>(A), Row, Slot);
    if (Row % HeartbeatRows == 0)
        SlotPing(Slot);
    // StartResize stays set, so another announcement may start a new picture, but a further row
    // without one raises an error.
    if (Row == Height - 1)
        Q.ResizeStarted = false;
    D.LastRow = Row;
    return 1;
}

void ReleaseResize(int32_t Slot)
{
    TResizeRequest& Q = ResizeRequest(Slot);
    // Only a picture broken off midway has state to drop here; a finished scaled one was freed
    // after its vertical pass.
    if (Q.ResizeStarted) {
        Q.ResizeStarted = false;
        FreeState(Data[Slot]);
    }
}

// The target is kept as a plain pointer and used on each kept row, so it must stay alive until
// DisarmResize or the last row.
void ArmResize(int32_t Slot, TBitmap* Target)
{
    TResizeRequest& Q = ResizeRequest(Slot);
    Q.StartResize = true;
    Q.ResizeBMP = Target;
    Q.ResizeStarted = false;
    Q.TakenOver = false;
    *SlotLineCallbackVar(Slot) = ResizeLineCallback;
}

void DisarmResize(int32_t Slot)
{
    ReleaseResize(Slot);
    TResizeRequest& Q = ResizeRequest(Slot);
    Q.StartResize = false;
    Q.TakenOver = false;
    Q.ResizeBMP = nullptr;
    *SlotLineCallbackVar(Slot) = nullptr;
    FreeState(Data[Slot]);
}

// Readies the slot for another attempt at the same target: partial work is dropped, and
// StartResize, which a declined picture had cleared, is set again if a target is still assigned.
void PrepareResizeTry(int32_t Slot)
{
    ReleaseResize(Slot);
    TResizeRequest& Q = ResizeRequest(Slot);
    Q.TakenOver = false;
    Q.StartResize = Q.ResizeBMP != nullptr;
    FreeState(Data[Slot]);
}
