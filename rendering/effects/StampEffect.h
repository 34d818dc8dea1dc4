// The "Stamp" effect: the new picture is printed onto the screen with a rubber
// stamp of a fixed shape, pressed at random places until only 4 % of the
// screen is still old; the rest then dissolves pixel by pixel. In 3D each
// stamp is a textured square whose transparency comes from an alpha texture
// of the same shape.
#pragma once

#include <cstdint>
#include <vector>

#include "rendering/effects/AbstractEffect.h"
#include "rendering/effects/PixelPool.h"

class TAbstractTexture;

// A vertex with two texture coordinate pairs: the picture's and the stamp's.
struct TStampVertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
    float tu2, tv2;
};
static_assert(sizeof(TStampVertex) == 40, "a stamp vertex is 40 bytes");

class TStampEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { SquareStamp = 0, CircleStamp = 1, Butterfly = 2, Blot = 8 };
    static constexpr int32_t MaskSize = 100;
    // A stamp's square lies this far left of and above its seed.
    static constexpr int32_t SeedOffset = 50;

    void Run2D() override;
    void Run3D() override;
    void Draw3DFrame() override;

    // Fills the mask for the current sub-effect and lists its set pixels.
    void BuildStampMask();
    bool MaskAt(int32_t X, int32_t Y) const { return Mask[static_cast<size_t>(Y) * MaskSize + X] != 0; }
    // Uncovers the pool's pixels under the stamp at seed (SX, SY): Uncover(x, y)
    // for each, then out of the pool.
    template <class TUncover>
    void PressStamp(int32_t SX, int32_t SY, TUncover Uncover);

    std::vector<uint8_t> Mask;     // MaskSize x MaskSize, 1 inside the shape
    std::vector<int32_t> MaskSet;  // the set mask pixels, y x MaskSize + x
    TPixelPool Pool;
    int32_t Threshold = 0;

    TAbstractTexture* StampTexture = nullptr;  // during a 3D run only
    void FreeStampTexture();
    std::vector<TStampVertex> StampItems;  // six vertices per stamp
    int32_t StampLast = -1;

private:
    void UploadStampMask(TAbstractTexture* Texture);
    void StartPool();
    void AddStamp(int32_t X0, int32_t Y0);
};
