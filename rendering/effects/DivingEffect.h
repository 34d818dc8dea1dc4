// The "Diving" effect: the new picture shows through a growing or shrinking
// outline, as if the view dived into it: a rectangle, a circle around the
// screen centre or around a random point, or a spiral arm. "out" grows from
// the centre to the edges, "in" closes from the edges to the centre.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

class TDivingEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row: shape = sub div 2,
    // direction = sub mod 2.
    enum : int32_t {
        SquareOut = 0,
        SquareIn = 1,
        CircleOut = 2,
        CircleIn = 3,
        RandomCircleOut = 4,
        RandomCircleIn = 5,
        SpiralOut = 6,
        SpiralIn = 7
    };
    enum TShape : int32_t { Square = 0, Circle = 1, RandomCircle = 2, Spiral = 3 };

    // Half sizes of ring I of the 2D square dive on a W x H screen.
    static void SquareRing(int32_t W, int32_t H, int32_t I, int32_t& Ex, int32_t& Ey);
    // The rings of the 2D square dive: the last index.
    static int32_t SquareSteps(int32_t W, int32_t H);
    // 1 + the distance from the 2 x 2 block at (CxL, CyT) to the farthest
    // screen corner, rounded.
    static int32_t CircleMaxRadius(int32_t W, int32_t H, int32_t CxL, int32_t CyT);
    // The distance from (CX, CY) (unit square) to the farthest corner, in
    // screen widths, on a screen of width / height Aspect.
    static float MaxCornerDistance(float Aspect, float CY, float CX);

    void Run2D() override;
    void Run3D() override;
    void Draw3DFrame() override;

    float CentreX = 0.5f, CentreY = 0.5f;
    float MaxRadius = 0;

private:
    TShape Shape() const { return static_cast<TShape>(SubEffect / 2); }
    bool Out() const { return SubEffect % 2 == 0; }

    void CopyPixel(int32_t X, int32_t Y);
    void CopyRect(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool Filled);
    void SquareDive2D();
    void CircleDive2D(int32_t CxL, int32_t CyT);
    void CircleOutline(int32_t CxL, int32_t CyT, double R);
    void SpiralDive2D();

    void SquareDiveFrame();
    void AddDiveRect(float U0, float V0, float U1, float V1);
    void RoundDiveFrame();
    void PointOnCircle(double Angle, double Radius, float& U, float& V) const;
    void AddDiveQuad(const float (&Corners)[4][2]);
    void FlushItems();
};
