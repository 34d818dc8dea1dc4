// What the active 2D and 3D renderers need of the slideshow driver that owns
// them: its frame loader and its running effect.
#pragma once

class TBitmap;

class TSlideshowHost {
public:
    // Builds the next frame into Picture through the driver's frame loader.
    virtual void LoadFrame(TBitmap& Picture) = 0;
    // Draws the 3D frame of the effect whose transition runs, when one runs.
    virtual void DrawEffectFrame3D() = 0;

protected:
    ~TSlideshowHost() = default;
};
