#include "rendering/effects/ChessEffect.h"

#include <algorithm>

#include "imaging/FitRules.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/effects/PictureMix.h"
#include "rendering/engines/AbstractEngine.h"
#include "services/Errors.h"

namespace {
// Cells are a tenth of the screen, the small ones a twentieth.
constexpr int32_t CellsAcross = 10;
constexpr int32_t SmallCellsAcross = 20;
// Wipe directions: the mix comes in left to right or top to bottom, the new
// picture back the other way.
constexpr int32_t LeftToRight = 1, RightToLeft = 2, TopToBottom = 3, BottomToTop = 4;

}  // namespace

int32_t TCellSweepEffect::Fold(int32_t V, int32_t N)
{
    const int32_t M = V % N;
    return M > N / 2 ? N - M : M;
}

void TCellSweepEffect::Run2D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        return;
    // A screen this small has cells of no pixels.
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    SetCells(false);
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    const bool Rows = IsVertical(SubEffect);
    const int32_t Lines = Rows ? Engine->Height : Engine->Width;
    const int32_t Length = Rows ? Engine->Width : Engine->Height;
    const double Span = 2.0 * (Lines - 1);
    // Copies the pixels of line L whose kind is First.
    const auto CopyLine = [&](int32_t L, bool First) {
        for (int32_t I = 0; I < Length; ++I) {
            const int32_t X = Rows ? I : L, Y = Rows ? L : I;
            if (FirstKind(X, Y) == First)
                Surface[Y][X] = New[Y][X];
        }
    };
    for (int32_t L = 0; L < Lines; ++L) {
        CopyLine(L, true);
        if (State->Interrupt)
            return;
        Step(L / Span);
    }
    for (int32_t L = Lines - 1; L >= 0; --L) {
        CopyLine(L, false);
        if (State->Interrupt)
            return;
        Step(1 - L / Span);
    }
}

void TCellSweepEffect::Run3D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        myExcept("Wrong seffnum");
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    SetCells(true);
    const bool Rows = IsVertical(SubEffect);
    MixPictureIntoTexture(*this, [this](int32_t X, int32_t Y) { return NewIn3DMix(X, Y); });
    WipeMixThenNew3D(*this, Rows ? TopToBottom : LeftToRight, Rows ? BottomToTop : RightToLeft);
}

void TChessEffect::SetCells(bool For3D)
{
    const int32_t Cells = IsSmall(SubEffect) ? SmallCellsAcross : CellsAcross;
    // The 3D squares follow the height for every sub-effect.
    Side = std::max(1, (For3D || !IsVertical(SubEffect) ? Engine->Height : Engine->Width) / Cells);
}

void TRhombEffect::SetCells(bool For3D)
{
    const int32_t Cells = IsSmall(SubEffect) ? SmallCellsAcross : CellsAcross;
    Aspect = static_cast<float>(Engine->Height) / static_cast<float>(Engine->Width);
    // The 3D diamonds follow the width for every sub-effect.
    if (For3D || IsVertical(SubEffect)) {
        CellWidth = std::max(1, Engine->Width / Cells);
        CellHeight = std::max(1, RoundHalfEven(static_cast<double>(CellWidth * Aspect)));
    } else {
        CellHeight = std::max(1, Engine->Height / Cells);
        CellWidth = std::max(1, RoundHalfEven(static_cast<double>(CellHeight / Aspect)));
    }
}
