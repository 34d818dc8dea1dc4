// The "Lines" effect: the new picture comes in by whole rows, whole columns or
// both in a random order, or ("Random") along random straight lines at random
// angles, the last tenth of the pixels dissolved one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "rendering/effects/AbstractEffect.h"
#include "rendering/effects/PixelPool.h"

class TLinesEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { Horizontal = 0, Vertical = 1, Cross = 2, RandomLines = 3 };

    // One random line through a pixel still covered: its seed, its slope and
    // its ends clipped to the screen.
    struct TLine {
        int32_t X0, Y0;
        float K;
        int32_t XA, YA, XB, YB;
    };
    // The line through (X0, Y0) at angle Theta (0 .. pi) on a W x H screen.
    static TLine ClipLine(int32_t X0, int32_t Y0, double Theta, int32_t W, int32_t H);

    void Run2D() override;
    void Run3D() override;
    void Draw3DFrame() override;

private:
    void ShuffledLines2D();
    void RandomLines2D();
    void ShuffledLines3D();
    void RandomLines3D();
    // Which lists the sub-effect uses and which one measures the progress.
    void StartShuffledLists(bool& UseRows, bool& UseColumns, bool& ByRows);
    // The pool of every pixel; Threshold.
    void StartPool();
    TLine RandomLine();
    // Every pixel of Line still in the pool: Uncover(pixel), then out of the pool.
    template <class TUncover>
    void WalkLine(const TLine& Line, TUncover Uncover);
    // Geometry in the 3D plane, appended after LastItem: a line between two
    // screen points, or one pixel.
    void AddLine3D(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void AddLineExact3D(double X1, double Y1, double X2, double Y2);

    std::vector<int32_t> Rows, Columns;
    int32_t LastRow = -1, LastColumn = -1;
    // "Random": the pixels still covered.
    TPixelPool Pool;
    int32_t Threshold = 0;
};
