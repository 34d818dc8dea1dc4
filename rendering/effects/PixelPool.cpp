/*
 * Keeps the covered pixels in a list where taking one moves the last live entry into its slot and
 * shortens the list. Remove keeps Place in step but TakeRandom does not, so once a dissolve has
 * begun, Has and Remove need a new Start.
 */
#include "rendering/effects/PixelPool.h"

#include <numeric>

#include "rendering/engines/AbstractEngine.h"
#include "services/Clock.h"

void TPixelPool::Start(int32_t ACount)
{
    Count = ACount;
    Pool.resize(static_cast<size_t>(Count));
    Place.resize(static_cast<size_t>(Count));
    std::iota(Pool.begin(), Pool.end(), 0);
    std::iota(Place.begin(), Place.end(), 0);
    Last = Count - 1;
}

void TPixelPool::Remove(int32_t Pixel)
{
    const int32_t Q = Place[static_cast<size_t>(Pixel)];
    const int32_t Moved = Pool[static_cast<size_t>(Last)];
    Pool[static_cast<size_t>(Q)] = Moved;
    --Last;
    // The order matters when Pixel is itself the last entry: Moved is then Pixel, and the -1 has
    // to be written last.
    Place[static_cast<size_t>(Moved)] = Q;
    Place[static_cast<size_t>(Pixel)] = -1;
}

int32_t TPixelPool::Seed() const { return Pool[static_cast<size_t>(RandomBelow(Last))]; }

int32_t TPixelPool::TakeRandom()
{
    const auto R = static_cast<size_t>(RandomBelow(Last));
    const int32_t Pixel = Pool[R];
    Pool[R] = Pool[static_cast<size_t>(Last)];
    --Last;
    return Pixel;
}

void DissolvePool3D(TAbstractEffect& Effect, TPixelPool& Pool, int32_t MaxPoints)
{
    Effect.SetDrawMode(TAbstractEffect::DrawItems);
    Effect.PointMode = true;
    Effect.LastItem = -1;
    const int32_t W = Effect.Engine->Width;
    do {
        // A forcing round takes no pixel; MaxPoints = 100 forces at 99 pending points.
        const bool Force = Effect.LastItem >= MaxPoints - 2;
        if (!Force) {
            const int32_t Pixel = Pool.TakeRandom();
            ++Effect.LastItem;
            Effect.Vertices[static_cast<size_t>(Effect.LastItem)] = Effect.PixelVertex(Pixel % W, Pixel / W);
        }
        if (Pool.Last % TPixelPool::DissolvePerStep == 0 || Force || Pool.Last == -1)
            Effect.StepForced(Force, Pool.Progress());
    } while (Pool.Last >= 0 && !Effect.State->Interrupt);
}
