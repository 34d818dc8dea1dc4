// The "Gray scale" effect, the two halves of a two-part change: "Color to Gray"
// turns the picture on screen into its gray version, "Gray to Color" turns a
// gray picture back into its colours. "Gray to Color" is prepared one change
// ahead, so that the change before it already ends on the gray picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Bitmap.h"
#include "rendering/effects/AbstractEffect.h"

// The BT.601 luma of a pixel (blue, green, red, 0) in 8-bit fixed point, in
// all three colour bytes; the fourth byte is 0.
uint32_t GrayPixel(uint32_t Pixel);

class TGrayScaleEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { ColorToGray = 0, GrayToColor = 1 };

    ~TGrayScaleEffect() override;
    void Run2D() override;
    void Run3D() override;
    void InitSubEffects(const TNames& Names) override;
    // Two-phase both; "Gray to Color" also needs Prepare.
    int32_t GetFlags(int32_t Sub) override;
    // For "Gray to Color": keeps the colours of the loaded picture and grays
    // the picture itself; a colour copy still held is "graybmp already exists".
    void Prepare(int32_t Sub) override;
    void Release() override;

    // The colour picture "Gray to Color" restores; null when none is prepared.
    std::unique_ptr<TBitmap> GrayBitmap;

private:
    // The prepared colour picture, handed over once.
    std::unique_ptr<TBitmap> TakeGrayBitmap();
    void MakeGray(TBitmap& Bitmap);
    void MakeGray(TAbstractTexture* Source, TAbstractTexture* Target, int32_t Width, int32_t Height);
    void StartFadeQuad();

    std::vector<uint32_t> ColorPixels;  // under GrayBitmap
    std::vector<uint32_t> Work;         // the old picture during a 2D "Color to Gray"
};
