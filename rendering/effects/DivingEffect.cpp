#include "rendering/effects/DivingEffect.h"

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
// 2D circles grow by 1 / (2 sqrt 2) pixel below this radius and by 0.8 / sqrt 2
// above it: successive outlines are less than a pixel apart.
constexpr double SmallRadius = 10;
constexpr double SmallRadiusStep = 0.35355339;
constexpr double RadiusStep = 0.56568542;
// Spiral samples lie 1 / sqrt 2 pixel apart along the radius; the pitch is a
// tenth of the screen height.
constexpr double SampleStep = 0.70710678;
constexpr int32_t PitchParts = 10;
constexpr int32_t SpiralReach = 2;
// 3D: the square's four strips, the round shapes' quads per draw call.
constexpr int32_t SquareItems = 24;
constexpr int32_t SquareStrips = 4;
constexpr int32_t RoundItems = 1000;
// A turn of the 3D circles and spiral in segments.
constexpr int32_t Segments = 100;
constexpr double SegmentAngle = TwoPi / Segments;
// The 3D spiral arm grows this many screen widths per turn and is this many
// segments wide (1.1 turns: successive turns overlap by a tenth).
constexpr double ArmGrowth = 0.05;
constexpr int32_t ArmSegments = 110;
// A random 3D centre keeps this far from the screen edges.
constexpr double CentreMargin = 0.001;
constexpr int32_t QuadVertices = 6;
constexpr int32_t QuadTriangles = 2;

double NextRadius(double R) { return R < SmallRadius ? SmallRadiusStep : RadiusStep; }
}  // namespace

void TDivingEffect::SquareRing(int32_t W, int32_t H, int32_t I, int32_t& Ex, int32_t& Ey)
{
    const int32_t Hx = W / 2 - 1;
    const int32_t Hy = H / 2 - 1;
    if (W > H) {
        Ex = I;
        Ey = RoundHalfEven(static_cast<double>(Hy) / Hx * I);
    } else {
        Ey = I;
        Ex = RoundHalfEven(static_cast<double>(Hx) / Hy * I);
    }
}

int32_t TDivingEffect::SquareSteps(int32_t W, int32_t H) { return W > H ? W / 2 - 1 : H / 2 - 1; }

int32_t TDivingEffect::CircleMaxRadius(int32_t W, int32_t H, int32_t CxL, int32_t CyT)
{
    // The block's right column and bottom row are one further on.
    const double Dx = std::max(CxL, W - 2 - CxL);
    const double Dy = std::max(CyT, H - 2 - CyT);
    return RoundHalfEven(std::sqrt(Dx * Dx + Dy * Dy)) + 1;
}

float TDivingEffect::MaxCornerDistance(float Aspect, float CY, float CX)
{
    const double Top = CY / Aspect, Bottom = (1 - CY) / Aspect;
    const double Left = CX, Right = 1 - CX;
    return static_cast<float>(std::sqrt(std::max({Top * Top + Left * Left, Top * Top + Right * Right,
                                                  Left * Left + Bottom * Bottom, Right * Right + Bottom * Bottom})));
}

void TDivingEffect::Run2D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        return;
    // Rings, circles and the spiral's pitch need room.
    if (TooSmallForEffect()) {
        PlainCopy();
        return;
    }
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    switch (Shape()) {
    case Square:
        SquareDive2D();
        break;
    case Circle:
        CircleDive2D(W / 2 - 1, H / 2 - 1);
        break;
    case RandomCircle: {
        const int32_t CxL = RoundHalfEven((W - 1) * RandomReal());
        CircleDive2D(CxL, RoundHalfEven((H - 1) * RandomReal()));
        break;
    }
    case Spiral:
        SpiralDive2D();
        break;
    }
}

void TDivingEffect::CopyPixel(int32_t X, int32_t Y)
{
    if (X >= 0 && Y >= 0 && X < Engine->Width && Y < Engine->Height)
        Renderer2D->SurfaceRows[Y][X] = Renderer2D->PictureRows[Y][X];
}

void TDivingEffect::CopyRect(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool Filled)
{
    for (int32_t Y = Y0; Y <= Y1; ++Y) {
        if (Filled || Y == Y0 || Y == Y1) {
            for (int32_t X = X0; X <= X1; ++X)
                CopyPixel(X, Y);
        } else {
            CopyPixel(X0, Y);
            CopyPixel(X1, Y);
        }
    }
}

void TDivingEffect::SquareDive2D()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const int32_t Hx = W / 2 - 1;
    const int32_t Hy = H / 2 - 1;
    const int32_t Steps = SquareSteps(W, H);
    for (int32_t I = 0; I <= Steps; ++I) {
        int32_t Ex, Ey;
        SquareRing(W, H, I, Ex, Ey);
        // Each ring is mirrored about the screen's middle, so that with an odd
        // width or height the last "out" ring is still the screen border; the
        // innermost ring is filled (a 3-pixel centre on odd sizes).
        const int32_t X0 = Out() ? Hx - Ex : Ex;
        const int32_t Y0 = Out() ? Hy - Ey : Ey;
        CopyRect(X0, Y0, W - 1 - X0, H - 1 - Y0, I == (Out() ? 0 : Steps));
        if (State->Interrupt)
            return;
        Step(static_cast<double>(I) / Steps);
    }
}

void TDivingEffect::CircleOutline(int32_t CxL, int32_t CyT, double R)
{
    const int32_t CxR = CxL + 1;
    const int32_t CyB = CyT + 1;
    const float R2 = static_cast<float>(R * R);
    const int32_t N = RoundHalfEven(R / Sqrt2);
    for (int32_t I = 0; I <= N; ++I) {
        const double Below = R > I ? static_cast<double>(R2) - static_cast<double>(I) * I
                                   : static_cast<double>(R2) - (R / Sqrt2) * (R / Sqrt2);
        const int32_t H = RoundHalfEven(std::sqrt(std::max(0.0, Below)));
        // The eight octants, each point clipped to the screen on its own.
        CopyPixel(CxL - I, CyT - H);
        CopyPixel(CxR + I, CyT - H);
        CopyPixel(CxL - I, CyB + H);
        CopyPixel(CxR + I, CyB + H);
        CopyPixel(CxL - H, CyT - I);
        CopyPixel(CxR + H, CyT - I);
        CopyPixel(CxL - H, CyB + I);
        CopyPixel(CxR + H, CyB + I);
    }
}

void TDivingEffect::CircleDive2D(int32_t CxL, int32_t CyT)
{
    const double RMax = CircleMaxRadius(Engine->Width, Engine->Height, CxL, CyT);
    double R = Out() ? 0 : RMax;
    for (;;) {
        CircleOutline(CxL, CyT, R);
        if (State->Interrupt)
            return;
        if (Out()) {
            R += NextRadius(R);
            if (R > RMax)
                break;
            Step(R / RMax);
        } else {
            if (R <= 0)
                break;
            R = std::max(0.0, R - NextRadius(R));
            Step(1 - R / RMax);
        }
    }
    Step(1.0);
}

void TDivingEffect::SpiralDive2D()
{
    const int32_t W = Engine->Width;
    const int32_t H = Engine->Height;
    const int32_t Cx = W / 2 - 1;
    const int32_t Cy = H / 2 - 1;
    const double Pitch = H / PitchParts;
    // The farthest corner is the bottom-right one. The arm's last turn ends
    // anywhere between RMax - Pitch and RMax, and its outer edge lies a
    // sample inside it: two pixels more reach the corner pixel's centre.
    const double Dx = W - 1 - Cx, Dy = H - 1 - Cy;
    const double RMax = Pitch + RoundHalfEven(std::sqrt(Dx * Dx + Dy * Dy)) + SpiralReach;
    double Theta = 0;
    double B = Out() ? 0 : RMax;
    double T = B;
    double C = 1 / (Out() ? Pitch : RMax) / Sqrt2;
    for (;;) {
        // The arm at Theta, one pitch wide, down to the first sample below
        // its inner edge: stopping above it leaves a seam between the turns.
        const double Cos = std::cos(Theta), Sin = std::sin(Theta);
        for (double U = B - SampleStep;; U -= SampleStep) {
            if (U >= 0)
                CopyPixel(Cx + RoundHalfEven(U * Cos), Cy + RoundHalfEven(U * Sin));
            if (U < B - Pitch)
                break;
        }
        if (State->Interrupt)
            return;
        if (Out()) {
            Theta += C;
            if (Theta >= TwoPi) {
                T += Pitch;
                Theta = 0;
                C = 1 / (T + Pitch) / Sqrt2;
            }
            B = T + Pitch * Theta / TwoPi;
            if (B > RMax)
                break;
            Step(B / RMax);
        } else {
            if (Theta >= TwoPi) {
                T -= Pitch;
                if (T <= 0)
                    break;
                Theta = 0;
                C = 1 / T / Sqrt2;
            }
            B = T - Pitch * Theta / TwoPi;
            Theta += C;
            if (B < 0)
                break;
            Step(1 - B / RMax);
        }
    }
    Step(1.0);
}

void TDivingEffect::Run3D()
{
    if (SubEffect < 0 || SubEffect >= SubCount)
        myExcept("Wrong seffnum");
    if (TooSmallForEffect() || MaxPrimitives < SquareStrips * QuadTriangles) {
        PlainCopy();
        return;
    }
    SetDrawMode(DrawSelf);
    if (Shape() == Square) {
        AllocQuads(SquareItems);
    } else {
        AllocQuads(RoundItems);
        LastItem = -1;
        CentreX = CentreY = 0.5f;
        if (Shape() == RandomCircle) {
            CentreX = static_cast<float>((1 - 2 * CentreMargin) * RandomReal() + CentreMargin);
            CentreY = static_cast<float>((1 - 2 * CentreMargin) * RandomReal() + CentreMargin);
        }
        // The segments are chords: their outer edge reaches the farthest corner
        // only on a circle that much larger.
        MaxRadius = static_cast<float>(
            MaxCornerDistance(static_cast<float>(Engine->Width) / static_cast<float>(Engine->Height), CentreY,
                              CentreX) /
            std::cos(SegmentAngle / 2));
    }
    Textures().UploadFrame(0);
    Renderer3D->AnimatePart();
    Textures().Rotate();
}

void TDivingEffect::Draw3DFrame()
{
    if (DrawMode != DrawSelf) {
        TAbstractEffect::Draw3DFrame();
        return;
    }
    if (Vertices.empty())
        return;
    using namespace EngineState;
    Engine->SetTexture(0, Textures().GetTexture(0));
    Renderer3D->SetupEffectStates();
    Engine->SetVertexShader(TexturedVertexFormat);
    if (Shape() == Square)
        SquareDiveFrame();
    else
        RoundDiveFrame();
}

void TDivingEffect::FlushItems()
{
    if (LastItem >= 0)
        Engine->DrawPrimitiveUP(EngineState::TriangleList, static_cast<uint32_t>((LastItem + 1) * QuadTriangles),
                                Vertices.data(), sizeof(TTexturedVertex));
    LastItem = -1;
}

void TDivingEffect::SquareDiveFrame()
{
    const float P = std::min(Renderer3D->PartProgress, 1.0f);
    const float Prev = Renderer3D->DrawnProgress;
    Renderer3D->DrawnProgress = P;
    // The ring between the squares of sides 1 - A and 1 - B.
    const float A = Out() ? 1 - P : Prev;
    const float B = Out() ? 1 - Prev : P;
    if (B < A)
        myExcept("wrongsqprogr");
    LastItem = -1;
    AddDiveRect(A / 2, A / 2, B / 2, 1 - A / 2);
    AddDiveRect(1 - B / 2, A / 2, 1 - A / 2, 1 - A / 2);
    AddDiveRect(B / 2, A / 2, 1 - B / 2, B / 2);
    AddDiveRect(B / 2, 1 - B / 2, 1 - B / 2, 1 - A / 2);
    FlushItems();
}

void TDivingEffect::AddDiveRect(float U0, float V0, float U1, float V1)
{
    if (LastItem + 1 >= SquareStrips)
        myExcept("div>3 vert");
    ++LastItem;
    TTexturedVertex* V = &Vertices[static_cast<size_t>(LastItem) * QuadVertices];
    V[0] = UnitVertex(U0, V0);
    V[1] = UnitVertex(U1, V0);
    V[2] = UnitVertex(U0, V1);
    V[3] = V[2];
    V[4] = V[1];
    V[5] = UnitVertex(U1, V1);
}

void TDivingEffect::PointOnCircle(double Angle, double Radius, float& U, float& V) const
{
    const double R = std::max(Radius, 0.0);
    const double Aspect = static_cast<double>(Engine->Width) / Engine->Height;
    U = static_cast<float>(CentreX + R * std::cos(Angle));
    V = static_cast<float>(CentreY + R * Aspect * std::sin(Angle));
}

void TDivingEffect::AddDiveQuad(const float (&C)[4][2])
{
    if (LastItem >= ItemCapacity - 3)
        FlushItems();
    ++LastItem;
    // Corners: inner at a1, inner at a2, outer at a1, outer at a2; both
    // triangles clockwise on screen.
    TTexturedVertex* V = &Vertices[static_cast<size_t>(LastItem) * QuadVertices];
    V[0] = UnitVertex(C[1][0], C[1][1]);
    V[1] = UnitVertex(C[0][0], C[0][1]);
    V[2] = UnitVertex(C[2][0], C[2][1]);
    V[3] = V[0];
    V[4] = V[2];
    V[5] = UnitVertex(C[3][0], C[3][1]);
}

void TDivingEffect::RoundDiveFrame()
{
    const float P = std::min(Renderer3D->PartProgress, 1.0f);
    const float Prev = Renderer3D->DrawnProgress;
    Renderer3D->DrawnProgress = P;
    const double Lo = Out() ? Prev : 1 - P;
    const double Hi = Out() ? P : 1 - Prev;
    if (Hi < Lo)
        myExcept("divcir wrongprogr " + std::to_string(Lo) + ", " + std::to_string(Hi));
    LastItem = -1;
    // Adds the segment between angles A1 and A2 with its four corner radii,
    // unless its inner edge lies wholly off one side of the screen.
    const auto Segment = [&](double A1, double A2, double In1, double In2, double Out1, double Out2) {
        float C[4][2];
        PointOnCircle(A1, In1, C[0][0], C[0][1]);
        PointOnCircle(A2, In2, C[1][0], C[1][1]);
        if ((C[0][0] < 0 && C[1][0] < 0) || (C[0][0] > 1 && C[1][0] > 1) || (C[0][1] < 0 && C[1][1] < 0) ||
            (C[0][1] > 1 && C[1][1] > 1))
            return;
        PointOnCircle(A1, Out1, C[2][0], C[2][1]);
        PointOnCircle(A2, Out2, C[3][0], C[3][1]);
        AddDiveQuad(C);
    };
    if (Shape() != Spiral) {
        for (int32_t I = 0; I < Segments; ++I)
            Segment(I * SegmentAngle, (I + 1) * SegmentAngle, Lo * MaxRadius, Lo * MaxRadius, Hi * MaxRadius,
                    Hi * MaxRadius);
        FlushItems();
        return;
    }
    const double Sweep = TwoPi * (MaxRadius / ArmGrowth + 1);
    const double AIn = Sweep * Lo;
    const double AOut = Sweep * Hi;
    const double D = ArmGrowth / Segments;
    const double Half = SegmentAngle / 2;
    const auto First = static_cast<int64_t>(std::floor(AIn / SegmentAngle));
    const auto Last = static_cast<int64_t>(std::floor(AOut / SegmentAngle));
    for (int64_t I = First; I <= Last; ++I) {
        double A1 = static_cast<double>(I) * SegmentAngle;
        double A2 = static_cast<double>(I + 1) * SegmentAngle;
        const double Full1 = A1;
        const double RIn = ArmGrowth * static_cast<double>(I - ArmSegments) / Segments;
        const double ROut = ArmGrowth * static_cast<double>(I) / Segments;
        double F1 = 1, F2 = 1, OIn1 = 0, OOut1 = 0, OIn2 = D, OOut2 = D;
        // A band that starts or ends inside the segment cuts it; the cut
        // corner lies on the chord of the full segment.
        if (AIn > A1) {
            F1 = std::cos(Half) / std::cos((A2 - AIn) - Half);
            const double S = (AIn - A1) * D / (A2 - A1);
            OIn1 = Out() ? 0 : S;
            OOut1 = Out() ? S : D;
            A1 = AIn;
        }
        if (AOut < A2) {
            F2 = std::cos(Half) / std::cos((A2 - AOut) - Half);
            const double S = (AOut - Full1) * D / (A2 - Full1);
            OIn2 = Out() ? 0 : S;
            OOut2 = Out() ? S : D;
            A2 = AOut;
        }
        Segment(A1, A2, F1 * RIn + OIn1, F2 * RIn + OIn2, F1 * ROut + OOut1, F2 * ROut + OOut2);
    }
    FlushItems();
}
