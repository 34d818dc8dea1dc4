// The "Radar" effect: a beam turns clockwise around the centre of the screen
// like the sweep of a radar display, and what it passes over shows the new
// picture. "Single" turns one beam once around from a random angle, "Double"
// two opposite beams through half a turn.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

class TRadarEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { Single = 0, DoubleBeam = 1 };

    // The 3D sweep space: five sectors of the unit square around its centre,
    // angles from "right" growing clockwise.
    static int32_t RadarSector(double Angle);
    static double SectorLow(int32_t Sector);
    static double SectorHigh(int32_t Sector);
    // The share of a real full turn that Span (a normalised angle inside
    // Sector) stands for on a screen whose diagonal makes Alpha with the
    // horizontal.
    static double SectorWork(int32_t Sector, double Span, double Alpha);
    // The share of a normalised turn reached from StartAngle when the real
    // swept angle is P x 2 pi.
    static double ProgressToTurn(double StartAngle, double P, double Alpha);

    void Run2D() override;
    void Run3D() override;
    void Draw3DFrame() override;

    bool Double = false;
    float StartAngle = 0;
    float LastAngle = 0;

private:
    double SideSpan(int32_t Side) const;
    // The border coordinate of side angle B on Side: x on the top and bottom,
    // y on the right and left.
    int32_t BorderCoordinate(int32_t Side, double B) const;
    void SweepSide(int32_t Side, double Start, double End, bool Mirrored);
    void DrawRadarLine(int32_t X, int32_t Y, int32_t Side, bool Mirrored);
    void CopyRadarLine(int32_t X, int32_t Y, float& K);

    void RadarBorderPoint(double Angle, int32_t Sector, float& P, float& Q) const;
    void AddRadarTriangle(int32_t Sector, double From, double To);

    // The 2D sweep: the diagonal's angle, the angle swept before the current
    // side, the whole turn's angle and the current side's progress offset.
    double Alpha = 0;
    double Done = 0;
    double Total = 0;
    double Offset = 0;
    // The 3D turn reached by the previous frame.
    double LastTurn = 0;
};
