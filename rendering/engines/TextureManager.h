// A small pool of screen-sized textures that turns like a carousel: the 3D
// renderer and the 3D effects hold the current and the coming picture in it.
// Position i of the pool is Textures[RotationOrder[i]].
#pragma once

#include <cstdint>
#include <vector>

class TAbstractEngine;
class TAbstractTexture;

class TTextureManager {
public:
    // Count textures of Width x Height with Levels levels from Engine; a dynamic
    // pool creates none and may not upload frames.
    TTextureManager(TAbstractEngine* Engine, int32_t Width, int32_t Height, int32_t Levels, int32_t Count,
                    bool Dynamic);
    // Frees every texture through the engine.
    ~TTextureManager();
    TTextureManager(const TTextureManager&) = delete;
    TTextureManager& operator=(const TTextureManager&) = delete;

    // The texture at Position; a position or an order entry outside the pool is
    // the internal error "wrongusetexind range " or "wrongusetexind2 range ".
    TAbstractTexture* GetTexture(int32_t Position) const;
    // Every position moves up by one and position 0 receives the next texture:
    // with two textures the two positions swap.
    void Rotate();
    // The screen's loaded frame (the owner's picture) into the texture at
    // Position; "dyn" for a dynamic pool.
    void UploadFrame(int32_t Position);

    std::vector<TAbstractTexture*> Textures;  // owned
    std::vector<int32_t> RotationOrder;
    int32_t Newest = 0;                        // the texture last put at position 0
    TAbstractEngine* Engine;                   // not owned
    int32_t Width;
    int32_t Height;
    int32_t Count;
    bool Dynamic;

private:
    void FreeTextures() noexcept;
};
