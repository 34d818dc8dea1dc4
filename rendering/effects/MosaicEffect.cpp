/*
 * Cuts the screen into a grid of equal blocks and uncovers them in random order. Both run methods
 * begin with StartList, which picks the block size and refills the work list; each round then
 * turns one block number into a column and a row. Run2D copies the block's pixels straight onto
 * the surface, while Run3D gathers blocks as points or quads to be drawn together. Last drives
 * both the loop and the progress.
 */
#include "rendering/effects/MosaicEffect.h"

#include <algorithm>

#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/TextureManager.h"
#include "rendering/effects/WorkList.h"
#include "services/Clock.h"

namespace {
constexpr int32_t MediumStart = 5;
constexpr int32_t LargeStart = 10;
constexpr int32_t RandomSizes = 17;  // 1 .. 17
// The pacing is called every this many blocks (pixels for "Small") in 2D.
constexpr int32_t BlocksPerStep = 20;
constexpr int32_t PixelsPerStep = 200;
// In 3D about a thousand paced steps per transition, at most a tenth of the
// blocks pending at once.
constexpr int32_t Steps3D = 1000;
constexpr int32_t PendingShare = 10;
constexpr int32_t VerticesPerQuad = 6;
constexpr float EffectDepth = -0.001f;

// Tries Start, Start - 1 and so on, so the block is never larger than asked and nothing is left
// over at the edge. N = 1366 from 10 fails down to 2, which is returned.
int32_t LargestDivisorFrom(int32_t N, int32_t Start)
{
    for (int32_t D = Start; D > 1; --D)
        if (N % D == 0)
            return D;
    return 1;
}

// Draws again until a size divides N; the loop can end because 1 is among the candidates. Width
// and height are drawn separately, so blocks need not be square.
int32_t RandomDivisor(int32_t N)
{
    int32_t D;
    do
        D = 1 + RandomBelow(RandomSizes);
    while (N % D != 0);
    return D;
}
}  // namespace

TMosaicEffect::TGrid TMosaicEffect::ChooseGrid(int32_t Sub, int32_t Width, int32_t Height)
{
    TGrid G{1, 1, 0, 0, 0};
    if (Sub == Medium || Sub == Large) {
        const int32_t Start = Sub == Medium ? MediumStart : LargeStart;
        G.BlockWidth = LargestDivisorFrom(Width, Start);
        G.BlockHeight = LargestDivisorFrom(Height, Start);
    } else if (Sub == RandomSize) {
        G.BlockWidth = RandomDivisor(Width);
        G.BlockHeight = RandomDivisor(Height);
    }
    G.Cols = Width / G.BlockWidth;
    G.Rows = Height / G.BlockHeight;
    G.Count = G.Cols * G.Rows;
    return G;
}

TMosaicEffect::TGrid TMosaicEffect::StartList()
{
    const TGrid G = ChooseGrid(SubEffect, Engine->Width, Engine->Height);
    StartWorkList(List, Last, G.Count);
    return G;
}

void TMosaicEffect::Run2D()
{
    const TGrid G = StartList();
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    const int32_t Every = SubEffect == Small ? PixelsPerStep : BlocksPerStep;
    // RandomBelow(Last) never takes the last live entry before it has moved down.
    while (Last >= 0 && !State->Interrupt) {
        const int32_t B = TakeWorkEntry(List, Last, RandomBelow(Last));
        // Block numbers run row by row: with 80 columns, block 165 is column 5 of row 2.
        const int32_t X0 = (B % G.Cols) * G.BlockWidth;
        const int32_t Y0 = (B / G.Cols) * G.BlockHeight;
        for (int32_t X = X0; X < X0 + G.BlockWidth; ++X)
            for (int32_t Y = Y0; Y < Y0 + G.BlockHeight; ++Y)
                Surface[Y][X] = New[Y][X];
        // Count - Last - 1 is the number of blocks already taken. With the list empty Last is -1,
        // which fails this test, so the final step comes after the loop.
        if (Last % Every == 0)
            Step((G.Count - Last - 1) / static_cast<double>(G.Count));
    }
    Step(1.0);
}

void TMosaicEffect::Run3D()
{
    // A quad needs two primitives per draw call.
    if (MaxPrimitives < 2) {
        PlainCopy();
        return;
    }
    Textures().UploadFrame(0);
    SetDrawMode(DrawItems);
    PointMode = SubEffect == Small;
    const TGrid G = StartList();
    // The lower bound of 1 keeps the remainder test below from dividing by zero on grids of fewer
    // than 1000 blocks; 82944 blocks give a step every 82.
    const int32_t StepEvery = std::max(1, G.Count / Steps3D);
    // At least one block per draw call, however few blocks the screen has.
    const int32_t MaxItems = std::max(1, std::min(G.Count / PendingShare, MaxPrimitives));
    AllocQuads(PointMode ? MaxItems : MaxItems * VerticesPerQuad);
    LastItem = -1;
    const float Left = ScreenLeft();
    const float Top = ScreenTop();
    const float BlockW = 2 * Renderer3D->HalfWidth / static_cast<float>(G.Cols);
    const float BlockH = 2 * Renderer3D->HalfHeight / static_cast<float>(G.Rows);
    const float Cols = static_cast<float>(G.Cols);
    const float Rows = static_cast<float>(G.Rows);
    // Neighbouring quads compute a shared corner from the same integers, so their edges meet
    // exactly. Screen Y falls as the row number rises, while texture Y grows with it.
    const auto Corner = [&](int32_t Cx, int32_t Cy) {
        const float X = static_cast<float>(Cx);
        const float Y = static_cast<float>(Cy);
        return TTexturedVertex{Left + X * BlockW, Top - Y * BlockH, EffectDepth, 0, 0, -1, X / Cols, Y / Rows};
    };
    bool Force = false;
    while (Last >= 0 && !State->Interrupt) {
        const int32_t R = RandomBelow(Last);
        // Also never past the buffer, which a device of few primitives keeps small.
        const bool Room = PointMode ? LastItem < MaxItems - 1 && LastItem + 1 < ItemCapacity * VerticesPerQuad
                                    : LastItem * VerticesPerQuad < MaxItems - 1 && LastItem + 1 < ItemCapacity;
        // Without room no block is taken this round; the forced step has to empty the list, or the
        // loop could not move on.
        Force = !Room;
        if (Room) {
            const int32_t B = TakeWorkEntry(List, Last, R);
            const int32_t Bx = B % G.Cols;
            const int32_t By = B / G.Cols;
            ++LastItem;
            if (PointMode) {
                const float X = static_cast<float>(Bx) + 0.5f;
                const float Y = static_cast<float>(By) + 0.5f;
                Vertices[static_cast<size_t>(LastItem)] = {Left + X * BlockW, Top - Y * BlockH, EffectDepth, 0, 0, -1,
                                                           X / Cols, Y / Rows};
            } else {
                // Top-left, top-right, bottom-left, then bottom-left, top-right, bottom-right.
                TTexturedVertex* Q = &Vertices[static_cast<size_t>(LastItem) * VerticesPerQuad];
                Q[0] = Corner(Bx, By);
                Q[1] = Corner(Bx + 1, By);
                Q[2] = Corner(Bx, By + 1);
                Q[3] = Q[2];
                Q[4] = Q[1];
                Q[5] = Corner(Bx + 1, By + 1);
            }
        }
        if (Last % StepEvery == 0 || Force)
            StepForced(Force, (G.Count - Last - 1) / static_cast<double>(G.Count));
    }
    // Blocks may still be pending after the last paced step, so this one is forced before the
    // textures rotate.
    StepForced(true, 1.0);
    Textures().Rotate();
}
