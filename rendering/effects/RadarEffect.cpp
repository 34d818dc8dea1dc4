/*
 * Sweeps a beam round the centre of the screen and uncovers the new picture behind it; with two
 * beams each covers half a turn. Run2D walks the border clockwise, and SweepSide has a line copied
 * between the centre and each border pixel on the way. Run3D sets the start angle, and Draw3DFrame
 * adds triangles for the slice swept since the previous frame, which LastAngle and LastTurn
 * remember. The 3D angles belong to a square stretched to the screen, so ProgressToTurn converts
 * the progress to them.
 */
#include "rendering/effects/RadarEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "imaging/FitRules.h"
#include "model/State.h"
#include "rendering/Slideshow2DRenderer.h"
#include "rendering/Slideshow3DRenderer.h"
#include "rendering/effects/EffectGeometry.h"
#include "rendering/engines/AbstractEngine.h"
#include "rendering/engines/EngineStates.h"
#include "rendering/engines/TextureManager.h"
#include "services/Clock.h"
#include "services/Errors.h"

using namespace EffectGeometry;

namespace {
// The slope of a vertical beam.
constexpr float VerticalSlope = 100000.0f;
// A random start angle keeps this far from the corner (2D) or from "right" (3D).
constexpr double StartMargin = 0.001;
// Sides in clockwise order: top, right, bottom, left.
constexpr int32_t Top = 0, Right = 1, Bottom = 2;
constexpr int32_t SideCount = 4;
// The 3D triangles: room for far more than the sector pieces of one frame.
constexpr int32_t RadarItems = 24;
constexpr int32_t SectorCount = 5;
// A piece may exceed its sector by this much (rounding).
constexpr double SpanSlack = 0.0001;

bool TopOrBottom(int32_t Side) { return Side % 2 == 0; }
// The sector of the opposite beam.
int32_t OppositeSector(int32_t Sector)
{
    // Sector 3 faces halves of both 1 and 5, but naming 1 is enough: RadarBorderPoint uses one
    // formula for the two, and its tangent repeats every half turn.
    static constexpr int32_t Opposite[] = {0, 3, 4, 1, 2, 3};
    return Opposite[Sector];
}
double NormalisedSpan(int32_t Sector) { return Sector == 1 || Sector == 5 ? Pi / 4 : Pi / 2; }
}  // namespace

// --- 2D -------------------------------------------------------------------

double TRadarEffect::SideSpan(int32_t Side) const { return TopOrBottom(Side) ? Pi - 2 * Alpha : 2 * Alpha; }

// B is the angle at the centre from the corner where the clockwise sweep enters the side, and the
// result counts pixels from that corner. On 800 x 600 the top gives 0 for B = 0 and 400 for its
// middle. The far corner gives 800, one past the last pixel, which CopyRadarLine clamps.
int32_t TRadarEffect::BorderCoordinate(int32_t Side, double B) const
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    if (TopOrBottom(Side))
        return RoundHalfEven(W / 2 - (H / 2) / std::tan(B + Alpha));
    return RoundHalfEven(std::tan(B - Alpha) * (W / 2) + H / 2);
}

void TRadarEffect::Run2D()
{
    if (SubEffect != Single && SubEffect != DoubleBeam)
        return;
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    Alpha = std::atan(static_cast<double>(Engine->Height) / Engine->Width);
    Done = 0;
    const bool Two = SubEffect == DoubleBeam;
    Total = Two ? Pi : TwoPi;
    // The side the beam starts on and the angle within it.
    double S = Total * RandomReal() - StartMargin;
    int32_t C = 0;
    if (!Two && S > Pi) {
        S -= Pi;
        C = Bottom;
    }
    // Taking off the half turn and then a top or bottom span leaves the angle within one side. On
    // 800 x 600, S = 6 becomes 2.86 on the bottom, then about 1.00 on the left.
    if (S > Pi - 2 * Alpha) {
        S -= Pi - 2 * Alpha;
        C += 1;
    }
    // Two beams sweep the top and the right side, each with its mirror.
    const int32_t Sides = Two ? 2 : SideCount;
    // The starting side is swept in two parts, from S to its end now and from its first corner to
    // S at the very end, so the sweep closes where it began.
    SweepSide(C, S, 0, Two);
    Done = SideSpan(C) - S;
    for (int32_t I = 0; I < Sides - 1; ++I) {
        C = (C + 1) % Sides;
        SweepSide(C, 0, 0, Two);
        Done += SideSpan(C);
    }
    C = (C + 1) % Sides;
    SweepSide(C, 0, S, Two);
    Step(1.0);
}

void TRadarEffect::SweepSide(int32_t Side, double Start, double End, bool Mirrored)
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const int32_t Length = TopOrBottom(Side) ? W : H;
    const int32_t First = Start != 0 ? BorderCoordinate(Side, Start) : 0;
    const int32_t Last = End != 0 ? BorderCoordinate(Side, End) : Length - 1;
    // Makes Theta + Offset in DrawRadarLine the angle swept so far: the slope angle starts at
    // Alpha on the top and bottom and at -Alpha on the left and right, and Done holds what was
    // swept before this side.
    Offset = Done + (TopOrBottom(Side) ? -Alpha : Alpha) - Start;
    for (int32_t I = First; I <= Last; ++I) {
        if (State->Interrupt)
            return;
        switch (Side) {
        case Top:
            DrawRadarLine(I, 0, Side, Mirrored);
            break;
        case Right:
            DrawRadarLine(W - 1, I, Side, Mirrored);
            break;
        case Bottom:
            DrawRadarLine(W - 1 - I, H - 1, Side, Mirrored);
            break;
        default:
            DrawRadarLine(0, H - 1 - I, Side, Mirrored);
            break;
        }
    }
}

void TRadarEffect::CopyRadarLine(int32_t X, int32_t Y, float& K)
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const int32_t Cx = W / 2;
    const int32_t Cy = H / 2;
    X = std::clamp(X, 0, W - 1);
    Y = std::clamp(Y, 0, H - 1);
    // The fixed steep slope avoids a division by zero and sends the line to the row-by-row branch.
    K = X == Cx ? VerticalSlope : static_cast<float>(Y - Cy) / static_cast<float>(X - Cx);
    uint32_t* const* New = Renderer2D->PictureRows.data();
    uint32_t* const* Surface = Renderer2D->SurfaceRows.data();
    // Stepping along the longer axis leaves no gaps in the line. Between (0, 0) and the centre
    // (400, 300), K is 0.75 and column 200 falls on row 150.
    if (std::abs(K) <= 1) {
        const int32_t X0 = std::min(X, Cx), X1 = std::max(X, Cx);
        const int32_t Y0 = X0 == X ? Y : Cy;
        for (int32_t I = X0; I <= X1; ++I) {
            const int32_t R = Y0 + RoundHalfEven(static_cast<double>(K) * (I - X0));
            Surface[R][I] = New[R][I];
        }
    } else {
        const int32_t Y0 = std::min(Y, Cy), Y1 = std::max(Y, Cy);
        const int32_t X0 = Y0 == Y ? X : Cx;
        for (int32_t I = Y0; I <= Y1; ++I) {
            const int32_t C = X0 + RoundHalfEven((I - Y0) / static_cast<double>(K));
            Surface[I][C] = New[I][C];
        }
    }
}

void TRadarEffect::DrawRadarLine(int32_t X, int32_t Y, int32_t Side, bool Mirrored)
{
    if (State->Interrupt)
        return;
    float K = 0;
    if (Mirrored) {
        float Ignored = 0;
        CopyRadarLine(Engine->Width - 1 - X, Engine->Height - 1 - Y, Ignored);
    }
    CopyRadarLine(X, Y, K);
    if (State->Interrupt)
        return;
    double Theta = std::atan(static_cast<double>(K));
    // On the top and bottom the slope turns negative past the vertical; adding Pi keeps the angle
    // growing.
    if (Theta < 0 && TopOrBottom(Side))
        Theta += Pi;
    Step((Theta + Offset) / Total);
}

// --- 3D -------------------------------------------------------------------

int32_t TRadarEffect::RadarSector(double Angle)
{
    // Sectors meet at the diagonals of the square, and angle 0 cuts the right side into sectors 1
    // and 5. A boundary belongs to the later sector, so Pi / 4 is in sector 2; this lets
    // Draw3DFrame move on from a piece that ends there.
    for (int32_t S = 1; S < SectorCount; ++S)
        if (Angle < SectorHigh(S))
            return S;
    return SectorCount;
}

double TRadarEffect::SectorLow(int32_t Sector) { return Sector == 1 ? 0 : (2 * Sector - 3) * Pi / 4; }

double TRadarEffect::SectorHigh(int32_t Sector) { return Sector == SectorCount ? TwoPi : (2 * Sector - 1) * Pi / 4; }

double TRadarEffect::SectorWork(int32_t Sector, double Span, double Alpha)
{
    if (Span < 0)
        myExcept("angw<0");
    // The sector's real angle on the screen: at 4:3 sector 2 spans about 106 degrees, so it takes
    // 0.295 of the progress rather than 0.25.
    const double Real = Sector == 1 || Sector == 5 ? Alpha : Sector == 3 ? 2 * Alpha : Pi - 2 * Alpha;
    return Real / TwoPi * (Span / NormalisedSpan(Sector));
}

double TRadarEffect::ProgressToTurn(double StartAngle, double P, double Alpha)
{
    const int32_t M = RadarSector(StartAngle);
    double Sum = 0, Result = 0, Work = 0;
    // The start sector can come up twice, first for what is left of it and last for the part
    // before the start angle. From angle 0 at 4:3, P = 0.3 passes sector 1 (work 0.102, turn
    // 0.125) and goes 0.67 into sector 2, giving about 0.292.
    for (int32_t I = M; I <= M + SectorCount; ++I) {
        const int32_t S = I <= SectorCount ? I : I - SectorCount;
        const double Span = I == M ? SectorHigh(M) - StartAngle : NormalisedSpan(S);
        Work = SectorWork(S, Span, Alpha);
        if (P < Sum + Work) {
            Result += (P - Sum) / Work * Span / TwoPi;
            break;
        }
        Result += Span / TwoPi;
        Sum += Work;
    }
    if (Result > 1.1 || Result < 0)
        myExcept("rwork>1.1 or <0, " + std::to_string(Result) + ", progress=" + std::to_string(P) +
                 ", start=" + std::to_string(StartAngle) + ", SumWork=" + std::to_string(Sum) +
                 ", Work=" + std::to_string(Work));
    return std::min(Result, 1.0);
}

void TRadarEffect::Run3D()
{
    if (SubEffect != Single && SubEffect != DoubleBeam)
        myExcept("Wrong seffnum");
    if (TooSmallForEffect() || MaxPrimitives < RadarItems) {
        PlainCopy();
        return;
    }
    StartAngle = static_cast<float>(TwoPi * RandomReal() - StartMargin);
    if (StartAngle <= 0)
        StartAngle = static_cast<float>(StartMargin);
    // Draw3DFrame continues from these two, so they must match the start angle before the
    // animation begins.
    LastAngle = StartAngle;
    LastTurn = 0;
    Double = SubEffect == DoubleBeam;
    AllocQuads(RadarItems);
    Textures().UploadFrame(0);
    SetDrawMode(DrawSelf);
    Renderer3D->AnimatePart();
    Textures().Rotate();
}

void TRadarEffect::RadarBorderPoint(double Angle, int32_t Sector, float& P, float& Q) const
{
    double U = 0, V = 0;
    // Neighbouring formulas agree at the corners, so pieces join without a gap: at Pi / 4 sectors
    // 1 and 2 both give (1, 1).
    switch (Sector) {
    case 2:
        U = 0.5 + 0.5 * std::tan(Pi / 2 - Angle), V = 1;
        break;
    case 3:
        U = 0, V = 0.5 + 0.5 * std::tan(Pi - Angle);
        break;
    case 4:
        U = 0.5 + 0.5 * std::tan(Angle - 3 * Pi / 2), V = 0;
        break;
    default:
        U = 1, V = 0.5 + 0.5 * std::tan(Angle);
        break;
    }
    P = static_cast<float>(U);
    Q = static_cast<float>(V);
}

void TRadarEffect::AddRadarTriangle(int32_t Sector, double From, double To)
{
    const double Span = NormalisedSpan(Sector);
    // A piece has to stay within one sector, since a triangle reaching round a corner would cut
    // that corner off.
    if (To - From > Span + SpanSlack)
        myExcept("da to large, " + std::to_string(Sector) + ", " + std::to_string(Sector - 1) +
                 ", start=" + std::to_string(From) + ", stop=" + std::to_string(To) + ", max=" + std::to_string(Span) +
                 ", da=" + std::to_string(To - From));
    const auto Add = [&](int32_t S, double A, double B) {
        float P0, Q0, P1, Q1;
        RadarBorderPoint(A, S, P0, Q0);
        RadarBorderPoint(B, S, P1, Q1);
        ++LastItem;
        TTexturedVertex* V = &Vertices[static_cast<size_t>(LastItem) * 3];
        V[0] = UnitVertex(P0, Q0);
        V[1] = UnitVertex(P1, Q1);
        V[2] = UnitVertex(0.5f, 0.5f);
    };
    Add(Sector, From, To);
    if (Double) {
        const auto Turned = [](double A) { return A + Pi > TwoPi ? A + Pi - TwoPi : A + Pi; };
        Add(OppositeSector(Sector), Turned(From), Turned(To));
    }
}

void TRadarEffect::Draw3DFrame()
{
    if (DrawMode != DrawSelf) {
        TAbstractEffect::Draw3DFrame();
        return;
    }
    if (Vertices.empty())
        return;
    using namespace EngineState;
    LastItem = -1;
    Engine->SetTexture(0, Textures().GetTexture(0));
    Renderer3D->SetupEffectStates();
    const float P = Renderer3D->PartProgress;
    if (P < 0 || P > 1)
        myExcept("Progress err, Progress=" + std::to_string(P));
    const double Alpha3D = std::atan(static_cast<double>(Engine->Height) / Engine->Width);
    double Turn = ProgressToTurn(StartAngle, P, Alpha3D);
    if (Double)
        Turn /= 2;
    // Turn is at most 1 and the start lies below TwoPi, so one subtraction brings the angle back
    // into range.
    double Angle = TwoPi * Turn + StartAngle;
    if (Angle >= TwoPi)
        Angle -= TwoPi;
    // The pieces from the previous beam angle on, one per sector: measured by
    // the turn itself, so that a frame that sweeps a whole turn at once (a
    // slow machine) still draws it.
    double From = LastAngle;
    // Zero when the progress has not moved, and such a frame adds no triangles; slices of earlier
    // frames are not drawn again.
    double Left = std::max(0.0, TwoPi * (Turn - LastTurn));
    LastAngle = static_cast<float>(Angle);
    LastTurn = Turn;
    // Each beam crosses at most six sector pieces in a turn.
    for (int32_t Piece = 0; Piece <= SectorCount && Left > 0; ++Piece) {
        const int32_t S = RadarSector(From);
        const double To = std::min(From + Left, SectorHigh(S));
        AddRadarTriangle(S, From, To);
        Left -= To - From;
        From = To >= TwoPi ? To - TwoPi : To;
    }
    Engine->SetVertexShader(TexturedVertexFormat);
    if (LastItem >= 0)
        Engine->DrawPrimitiveUP(TriangleList, static_cast<uint32_t>(LastItem + 1), Vertices.data(),
                                sizeof(TTexturedVertex));
}
