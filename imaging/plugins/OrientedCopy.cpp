/*
 * Turns decoded rows upright as they arrive by choosing a start pixel and a step for each row, so
 * no second pass over the picture is needed. Orientations that keep rows whole can instead be
 * decoded in place: UprightRow gives the address and ClearFourthBytes then zeroes the filler.
 */
#include "imaging/plugins/OrientedCopy.h"

#include <cstddef>

void PutUprightRow(uint32_t* Buffer, int32_t W, int32_t H, int32_t Orientation, int32_t Y, const uint8_t* Row,
                   int32_t Components)
{
    // Where the row's first pixel goes and the step to the next, in pixels.
    const ptrdiff_t BufW = OrientationTransposes(Orientation) ? H : W;
    // With W 4, H 3, orientation 6 and Y 0, BufW is 3, Col 2 and Step 3, so the row lands on
    // pixels 2, 5, 8 and 11: the last column, top to bottom.
    ptrdiff_t Col, Line, Step;
    switch (Orientation) {
    case 2: Col = W - 1; Line = Y; Step = -1; break;
    case 3: Col = W - 1; Line = H - 1 - Y; Step = -1; break;
    case 4: Col = 0; Line = H - 1 - Y; Step = 1; break;
    case 5: Col = Y; Line = 0; Step = BufW; break;
    case 6: Col = H - 1 - Y; Line = 0; Step = BufW; break;
    case 7: Col = H - 1 - Y; Line = W - 1; Step = -BufW; break;
    case 8: Col = Y; Line = W - 1; Step = -BufW; break;
    default: Col = 0; Line = Y; Step = 1; break;
    }
    uint32_t* Out = Buffer + Line * BufW + Col;
    // A row that stays a row (orientations 1 and 4) is written front to back.
    const auto Put = [W, Out, Step](auto Pixel) {
        if (Step == 1) {
            for (int32_t X = 0; X < W; ++X)
                Out[X] = Pixel(X);
        } else {
            uint32_t* O = Out;
            for (int32_t X = 0; X < W; ++X, O += Step)
                *O = Pixel(X);
        }
    };
    if (Components == 1) {
        Put([Row](int32_t X) {
            const uint32_t G = Row[X];
            return G | G << 8 | G << 16;
        });
    } else {
        Put([Row](int32_t X) {
            const uint8_t* P = Row + static_cast<ptrdiff_t>(X) * 3;
            return static_cast<uint32_t>(P[2]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[0]) << 16;
        });
    }
}

uint32_t* UprightRow(uint32_t* Buffer, int32_t W, int32_t H, int32_t Orientation, int32_t Y)
{
    // The caller must have checked RowsStayRows, since any orientation other than 4 is treated
    // like 1.
    const ptrdiff_t Line = Orientation == 4 ? H - 1 - Y : Y;
    return Buffer + Line * static_cast<ptrdiff_t>(W);
}

void ClearFourthBytes(uint32_t* Row, int32_t W)
{
    for (int32_t X = 0; X < W; ++X)
        Row[X] &= 0x00FFFFFF;
}
