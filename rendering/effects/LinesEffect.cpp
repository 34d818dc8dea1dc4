#include "rendering/effects/LinesEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "imaging/FitRules.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/EngineStates.h"
#include "rendering/engines/TextureManager.h"
#include "rendering/effects/WorkList.h"
#include "services/Clock.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
// Slopes are kept between these, a line within this angle of the vertical is vertical.
constexpr float SteepSlope = 10000.0f;
constexpr float FlatSlope = 0.0001f;
constexpr double VerticalAngle = 0.001;
// The last tenth of the pixels is dissolved one by one.
constexpr double DissolveShare = 0.1;
// 3D shuffled lines: at most this many lines per draw call, a present forced
// this close to it.
constexpr int32_t LineLimit = 1000;
constexpr int32_t LineQuads = 2000;
constexpr int32_t LineMargin = 10;
// 3D "Random": a fifth of the dissolved pixels per draw call at most, and
// never fewer vertices than a few lines need.
constexpr double PendingShare = 5.0;
constexpr int32_t MinPending = 6;
}  // namespace

void TLinesEffect::Run2D()
{
    if (SubEffect == RandomLines)
        RandomLines2D();
    else if (SubEffect >= Horizontal && SubEffect <= Cross)
        ShuffledLines2D();
}

void TLinesEffect::Run3D()
{
    if (SubEffect == RandomLines)
        RandomLines3D();
    else
        ShuffledLines3D();
}

void TLinesEffect::StartShuffledLists(bool& UseRows, bool& UseColumns, bool& ByRows)
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    UseRows = SubEffect != Vertical;
    UseColumns = SubEffect != Horizontal;
    // "Cross" measures by the dimension with fewer lines, which runs out first.
    ByRows = SubEffect == Horizontal || (SubEffect != Vertical && H <= W);
    StartWorkList(Rows, LastRow, UseRows ? H : 0);
    StartWorkList(Columns, LastColumn, UseColumns ? W : 0);
}

void TLinesEffect::ShuffledLines2D()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    bool UseRows, UseColumns, ByRows;
    StartShuffledLists(UseRows, UseColumns, ByRows);
    do {
        if (UseRows) {
            const int32_t Y = TakeWorkEntry(Rows, LastRow, RandomBelow(LastRow));
            std::memcpy(Surface[Y], New[Y], static_cast<size_t>(W) * 4);
        }
        if (UseColumns) {
            const int32_t X = TakeWorkEntry(Columns, LastColumn, RandomBelow(LastColumn));
            for (int32_t Y = 0; Y < H; ++Y)
                Surface[Y][X] = New[Y][X];
        }
        Step(ByRows ? (H - LastRow - 1) / static_cast<double>(H) : (W - LastColumn - 1) / static_cast<double>(W));
    } while (!(UseRows && LastRow < 0) && !(UseColumns && LastColumn < 0) && !State->Interrupt);
}

TLinesEffect::TLine TLinesEffect::ClipLine(int32_t X0, int32_t Y0, double Theta, int32_t W, int32_t H)
{
    TLine L{X0, Y0, 0, 0, 0, 0, 0};
    float K = std::abs(Theta - Pi / 2) <= VerticalAngle ? SteepSlope : static_cast<float>(std::tan(Theta));
    if (std::abs(K) > SteepSlope)
        K = SteepSlope;
    if (std::abs(K) < FlatSlope)
        K = FlatSlope;
    L.K = K;
    const double Kd = K;
    // Each end starts at its side edge and is pulled in to the top or bottom
    // edge, then back inside the side edges.
    const auto ClipEnd = [&](int32_t Edge, int32_t& X, int32_t& Y) {
        Y = Y0 + RoundHalfEven(Kd * (Edge - X0));
        if (Y < 0) {
            X = X0 + RoundHalfEven((0 - Y0) / Kd);
            Y = 0;
        } else if (Y >= H) {
            Y = H - 1;
            X = X0 + RoundHalfEven((H - 1 - Y0) / Kd);
        } else {
            // The line meets the side edge on the screen. (Computing the end
            // back from the rounded Y would pull a nearly flat line's ends in
            // to its seed.)
            X = Edge;
        }
        if (X >= W) {
            Y = Y0 + RoundHalfEven(Kd * (W - 1 - X0));
            X = W - 1;
        }
        if (X < 0) {
            Y = Y0 + RoundHalfEven(Kd * (0 - X0));
            X = 0;
        }
    };
    ClipEnd(0, L.XA, L.YA);
    ClipEnd(W - 1, L.XB, L.YB);
    return L;
}

TLinesEffect::TLine TLinesEffect::RandomLine()
{
    const int32_t W = Engine->Width;
    const int32_t Seed = Pool.Seed();
    return ClipLine(Seed % W, Seed / W, Pi * RandomReal(), W, Engine->Height);
}

void TLinesEffect::StartPool()
{
    Pool.Start(Engine->Width * Engine->Height);
    Threshold = RoundHalfEven(Pool.Count * DissolveShare);
}

template <class TUncover>
void TLinesEffect::WalkLine(const TLine& L, TUncover Uncover)
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const double K = L.K;
    const auto Visit = [&](int32_t X, int32_t Y) {
        if (X < 0 || X >= W || Y < 0 || Y >= H)
            return;
        const int32_t P = Y * W + X;
        if (!Pool.Has(P))
            return;
        Uncover(P);
        Pool.Remove(P);
    };
    if (std::abs(K) <= 1) {
        for (int32_t X = std::min(L.XA, L.XB); X <= std::max(L.XA, L.XB); ++X)
            Visit(X, L.Y0 + RoundHalfEven(K * (X - L.X0)));
    } else {
        for (int32_t Y = std::min(L.YA, L.YB); Y <= std::max(L.YA, L.YB); ++Y)
            Visit(L.X0 + RoundHalfEven((Y - L.Y0) / K), Y);
    }
    // The seed lies on its own line; this only makes sure that every line
    // uncovers something.
    Visit(L.X0, L.Y0);
}

void TLinesEffect::RandomLines2D()
{
    const int32_t W = Engine->Width;
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    const auto Copy = [&](int32_t P) { Surface[P / W][P % W] = New[P / W][P % W]; };
    StartPool();
    while (Pool.Last >= Threshold && !State->Interrupt) {
        WalkLine(RandomLine(), Copy);
        Step(Pool.Progress());
    }
    DissolvePool2D(*this, Pool, Copy);
}

void TLinesEffect::AddLineExact3D(double X1, double Y1, double X2, double Y2)
{
    ++LastItem;
    Vertices[static_cast<size_t>(LastItem) * 2] = PixelVertex(X1, Y1);
    Vertices[static_cast<size_t>(LastItem) * 2 + 1] = PixelVertex(X2, Y2);
}

void TLinesEffect::AddLine3D(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { AddLineExact3D(X1, Y1, X2, Y2); }

void TLinesEffect::Draw3DFrame()
{
    using namespace EngineState;
    if (DrawMode == DrawItems) {
        TAbstractEffect::Draw3DFrame();
        return;
    }
    if (DrawMode != DrawSelf || Vertices.empty() || LastItem < 0)
        return;
    Engine->SetTexture(0, Textures().GetTexture(0));
    Renderer3D->SetupEffectStates();
    Engine->SetVertexShader(TexturedVertexFormat);
    Engine->DrawPrimitiveUP(LineList, static_cast<uint32_t>(LastItem + 1), Vertices.data(), sizeof(TTexturedVertex));
    LastItem = -1;
}

void TLinesEffect::ShuffledLines3D()
{
    // A device that takes too few primitives per call for a batch of lines.
    const int32_t Limit = std::min(LineLimit, MaxPrimitives);
    if (Limit < 2 * LineMargin) {
        PlainCopy();
        return;
    }
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    SetDrawMode(DrawSelf);
    Textures().UploadFrame(0);
    AllocQuads(LineQuads);
    LastItem = -1;
    bool UseRows, UseColumns, ByRows;
    StartShuffledLists(UseRows, UseColumns, ByRows);
    // A line ends one past its last pixel, so that the rasterised line covers it.
    do {
        if (UseRows) {
            const int32_t Y = TakeWorkEntry(Rows, LastRow, RandomInt(0, LastRow));
            AddLine3D(0, Y, W, Y);
        }
        if (UseColumns) {
            const int32_t X = TakeWorkEntry(Columns, LastColumn, RandomBelow(LastColumn));
            AddLine3D(X, 0, X, H);
        }
        const double Progress =
            ByRows ? (H - LastRow - 1) / static_cast<double>(H) : (W - LastColumn - 1) / static_cast<double>(W);
        StepForced(LastItem >= Limit - LineMargin, Progress);
    } while (!(UseRows && LastRow < 0) && !(UseColumns && LastColumn < 0) && !State->Interrupt);
    Textures().Rotate();
}

void TLinesEffect::RandomLines3D()
{
    if (TooSmallForEffect() || MaxPrimitives < MinPending) {
        PlainCopy();
        return;
    }
    SetDrawMode(DrawSelf);
    Textures().UploadFrame(0);
    PointMode = false;
    StartPool();
    const int32_t MaxItems =
        std::max(MinPending, std::min(RoundHalfEven(Threshold / PendingShare), MaxPrimitives));
    AllocQuads(MaxItems);
    LastItem = -1;
    const auto Nothing = [](int32_t) {};
    while (Pool.Last >= Threshold && !State->Interrupt) {
        const bool Force = LastItem >= MaxItems / 2 - 2;
        if (!Force) {
            const TLine L = RandomLine();
            const double K = L.K;
            // The line between its exact ends; the walk takes its pixels out of the pool.
            if (std::abs(K) <= 1)
                AddLineExact3D(L.XA, L.Y0 + (L.XA - L.X0) * K, L.XB, L.Y0 + (L.XB - L.X0) * K);
            else
                AddLineExact3D((L.YA - L.Y0) / K + L.X0, L.YA, (L.YB - L.Y0) / K + L.X0, L.YB);
            WalkLine(L, Nothing);
        }
        StepForced(Force, Pool.Progress());
    }
    StepForced(true, Pool.Progress());
    if (Pool.Last >= 0 && !State->Interrupt)
        DissolvePool3D(*this, Pool, MaxItems);
    // The closing step; an interrupted run has drawn its last lines already.
    if (!State->Interrupt)
        Step(1.0);
    Textures().Rotate();
}
