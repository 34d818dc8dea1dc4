// The "Chess" and "Rhomb" effects: the screen is split into two kinds of
// cells, a chessboard's squares or two interleaved lattices of diamonds. One
// sweep uncovers the first kind along the rows (or columns), a second sweep
// back the other way uncovers the rest.
#pragma once

#include <cstdint>

#include "rendering/effects/AbstractEffect.h"

// What both effects share: the sweeps, the 3D mix and its two wipes.
class TCellSweepEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's rows.
    enum : int32_t { Vertical = 0, VerticalSmall = 1, Horizontal = 2, HorizontalSmall = 3 };

    // V mod N, mirrored into the nearer half of the cell: the distance to the
    // nearest cell border along one axis.
    static int32_t Fold(int32_t V, int32_t N);

    void Run2D() override;
    void Run3D() override;

    // The cell sizes for the running sub-effect on the 2D or the 3D path.
    virtual void SetCells(bool For3D) = 0;
    // Pixel (X, Y) is of the kind the first 2D sweep uncovers.
    virtual bool FirstKind(int32_t X, int32_t Y) const = 0;
    // Pixel (X, Y) takes the new picture in the 3D mix that the first wipe brings in.
    virtual bool NewIn3DMix(int32_t X, int32_t Y) const = 0;

protected:
    static bool IsSmall(int32_t Sub) { return Sub == VerticalSmall || Sub == HorizontalSmall; }
    static bool IsVertical(int32_t Sub) { return Sub == Vertical || Sub == VerticalSmall; }
};

class TChessEffect : public TCellSweepEffect {
public:
    void SetCells(bool For3D) override;
    bool FirstKind(int32_t X, int32_t Y) const override { return (X / Side + Y / Side) % 2 == 0; }
    bool NewIn3DMix(int32_t X, int32_t Y) const override { return !FirstKind(X, Y); }

    int32_t Side = 1;  // of the squares
};

class TRhombEffect : public TCellSweepEffect {
public:
    void SetCells(bool For3D) override;
    bool FirstKind(int32_t X, int32_t Y) const override
    {
        return Aspect * static_cast<float>(Fold(X, CellWidth)) >= static_cast<float>(Fold(Y, CellHeight));
    }
    bool NewIn3DMix(int32_t X, int32_t Y) const override { return FirstKind(X, Y); }

    int32_t CellWidth = 1, CellHeight = 1;
    float Aspect = 1;  // height / width of the screen
};
