// The base of the engines' texture objects.
#pragma once

class TAbstractTexture {
public:
    TAbstractTexture() = default;
    virtual ~TAbstractTexture() = default;
    TAbstractTexture(const TAbstractTexture&) = delete;
    TAbstractTexture& operator=(const TAbstractTexture&) = delete;

    // Set while the texture is locked.
    bool Locked = false;
};
