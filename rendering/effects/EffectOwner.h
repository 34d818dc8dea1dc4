// What the effect collection needs of the slideshow renderer that owns it.
#pragma once

class TAbstractEngine;
class TSlideshowAbstractRenderer;

class TEffectOwner {
public:
    virtual TAbstractEngine* GetEngine() = 0;
    // The 2D or the 3D renderer that draws the transitions.
    virtual TSlideshowAbstractRenderer* GetActiveRenderer() = 0;
    // The coming change shows a requested picture without a transition.
    virtual bool GetNoTransition() = 0;
    // The change in progress was asked for with an arrow key.
    virtual bool GetRequestActive() = 0;

protected:
    ~TEffectOwner() = default;
};
