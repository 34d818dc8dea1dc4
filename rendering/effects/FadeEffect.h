// The "Fade" effect: the picture on screen blends into the new one, all colour
// channels at once ("Fade in/out") or one channel after another in a random
// order ("Color").
#pragma once

#include <cstdint>
#include <vector>

#include "rendering/effects/AbstractEffect.h"

class TAbstractTexture;
class TBitmap;

class TFadeEffect : public TAbstractEffect {
public:
    // The sub-effects, in the order of the collection's row.
    enum : int32_t { FadeInOut = 0, ColorFade = 1 };

    void Run2D() override;
    void Run3D() override;

private:
    static constexpr int32_t ChannelCount = 3;  // blue, green, red

    void FadeInOut2D();
    void ColorFade2D();
    void FadeChannel(int32_t Channel, float BaseProgress);
    int32_t PickChannel();
    void FadeInOut3D();
    void ColorFade3D();
    void CopyChannelToTexture(TAbstractTexture* Source, TAbstractTexture* Target, int32_t Channel,
                              const TBitmap& Picture);
    // The old picture into a buffer of the screen's size, SpareRows over it.
    void KeepOldPicture();
    void ResetChannels();
    void PrepareFadeQuad();

    uint8_t Channels[ChannelCount] = {0, 1, 2};
    int32_t ChannelsLeft = ChannelCount;
    std::vector<uint32_t> Work;  // the old picture during a 2D transition
};
