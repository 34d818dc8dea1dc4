// Pictures made by the tests: pixel buffers with bitmaps wrapped around them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"

// A Width x Height buffer of 32-bit pixels and a bitmap over it.
struct TOwnedPicture {
    TOwnedPicture(int32_t W, int32_t H, uint32_t Fill = 0)
        : Pixels(static_cast<size_t>(W) * H, Fill), Bitmap(TBitmap::CreateForBits(W, H, Pixels.data()))
    {
    }
    uint32_t At(int32_t X, int32_t Y) const { return Pixels[static_cast<size_t>(Y) * Bitmap->Width + X]; }
    uint32_t& At(int32_t X, int32_t Y) { return Pixels[static_cast<size_t>(Y) * Bitmap->Width + X]; }
    TBitmap& B() { return *Bitmap; }

    std::vector<uint32_t> Pixels;
    std::unique_ptr<TBitmap> Bitmap;
};

inline uint32_t Bgr0(uint8_t R, uint8_t G, uint8_t B) { return uint32_t(B) | uint32_t(G) << 8 | uint32_t(R) << 16; }
inline uint8_t RedOf(uint32_t P) { return static_cast<uint8_t>(P >> 16); }
inline uint8_t GreenOf(uint32_t P) { return static_cast<uint8_t>(P >> 8); }
inline uint8_t BlueOf(uint32_t P) { return static_cast<uint8_t>(P); }

// The smallest rectangle holding every pixel that is not black.
inline TFitRect Covered(const TBitmap& B)
{
    int32_t L = B.Width, T = B.Height, R = -1, D = -1;
    for (int32_t Y = 0; Y < B.Height; ++Y)
        for (int32_t X = 0; X < B.Width; ++X)
            if (B.Row(Y)[X] & 0x00FFFFFF) {
                L = std::min(L, X), R = std::max(R, X), T = std::min(T, Y), D = std::max(D, Y);
            }
    return R < 0 ? TFitRect{0, 0, 0, 0} : TFitRect{L, T, R - L + 1, D - T + 1};
}

// A deterministic pseudo-random picture (xorshift), the fourth bytes 0.
inline void FillNoise(TOwnedPicture& P, uint32_t Seed)
{
    uint32_t S = Seed | 1;
    for (uint32_t& Px : P.Pixels) {
        S ^= S << 13;
        S ^= S >> 17;
        S ^= S << 5;
        Px = S & 0x00FFFFFF;
    }
}

// One colour per quadrant of the picture.
inline void FillQuadrants(TOwnedPicture& P, const uint32_t Colours[4])
{
    const int32_t W = P.Bitmap->Width, H = P.Bitmap->Height;
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            P.At(X, Y) = Colours[(Y >= H / 2 ? 2 : 0) + (X >= W / 2 ? 1 : 0)];
}

// The rows of a picture as the line protocol carries them: red, green, blue.
inline std::vector<uint8_t> RgbRow(const TOwnedPicture& P, int32_t Y)
{
    std::vector<uint8_t> Row;
    for (int32_t X = 0; X < P.Bitmap->Width; ++X) {
        const uint32_t Px = P.At(X, Y);
        Row.push_back(RedOf(Px));
        Row.push_back(GreenOf(Px));
        Row.push_back(BlueOf(Px));
    }
    return Row;
}

// Where stored pixel (X, Y) of a W x H picture appears when shown upright.
inline void Upright(int32_t O, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t& DX, int32_t& DY)
{
    switch (O) {
    case 2: DX = W - 1 - X; DY = Y; break;
    case 3: DX = W - 1 - X; DY = H - 1 - Y; break;
    case 4: DX = X; DY = H - 1 - Y; break;
    case 5: DX = Y; DY = X; break;
    case 6: DX = H - 1 - Y; DY = X; break;
    case 7: DX = H - 1 - Y; DY = W - 1 - X; break;
    case 8: DX = Y; DY = W - 1 - X; break;
    default: DX = X; DY = Y; break;
    }
}
