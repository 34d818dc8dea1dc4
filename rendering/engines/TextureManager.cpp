/*
 * Keeps a fixed set of textures and changes only the order in which they are addressed. Rotate
 * shifts the indexes in RotationOrder, while GetTexture and UploadFrame translate a position
 * through it, so no texel is copied by a turn. The engine must outlive the pool, whose destructor
 * frees through it.
 */
#include "rendering/engines/TextureManager.h"

#include <string>

#include "model/State.h"
#include "rendering/engines/AbstractEngine.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

TTextureManager::TTextureManager(TAbstractEngine* Engine, int32_t Width, int32_t Height, int32_t Levels,
                                 int32_t Count, bool Dynamic)
    : Textures(static_cast<size_t>(Count), nullptr),
      RotationOrder(static_cast<size_t>(Count)),
      Engine(Engine),
      Width(Width),
      Height(Height),
      Count(Count),
      Dynamic(Dynamic)
{
    // The destructor does not run when a constructor throws, so the textures made so far are freed
    // here.
    try {
        for (int32_t I = 0; I < Count; ++I) {
            if (!Dynamic)
                Textures[I] = Engine->CreateTexture(Width, Height, Levels);
            // Three textures start as 2, 1, 0 with Newest 2; the first Rotate makes Newest 0 and
            // the order 0, 2, 1.
            RotationOrder[I] = Count - 1 - I;
        }
    } catch (...) {
        FreeTextures();
        throw;
    }
    if (Count > 0)
        Newest = RotationOrder[0];
}

TTextureManager::~TTextureManager()
{
    FreeTextures();
    Textures.clear();
    RotationOrder.clear();
    Count = 0;
}

void TTextureManager::FreeTextures() noexcept
{
    for (TAbstractTexture*& Texture : Textures) {
        // Slots are null in a dynamic pool or after a creation that broke off.
        if (!Texture)
            continue;
        try {
            Engine->FreeTexture(Texture);
        } catch (const std::exception& E) {
            WriteLog(std::string("texture not freed: ") + E.what());
        }
        Texture = nullptr;
    }
}

TAbstractTexture* TTextureManager::GetTexture(int32_t Position) const
{
    if (Position < 0 || Position >= Count)
        myExcept("wrongusetexind range " + std::to_string(Position));
    const int32_t Index = RotationOrder[Position];
    if (Index < 0 || Index >= Count)
        myExcept("wrongusetexind2 range " + std::to_string(Position) + "," + std::to_string(Index));
    return Textures[Index];
}

void TTextureManager::Rotate()
{
    if (Count <= 0)
        return;
    // Runs from the end so that each entry is read before it is overwritten.
    for (int32_t I = Count - 2; I >= 0; --I)
        RotationOrder[I + 1] = RotationOrder[I];
    Newest = (Newest + 1) % Count;
    RotationOrder[0] = Newest;
}

void TTextureManager::UploadFrame(int32_t Position)
{
    if (Dynamic)
        myExcept("dyn");
    Engine->UploadBitmap(*Engine->Owner->Picture, GetTexture(Position));
}
