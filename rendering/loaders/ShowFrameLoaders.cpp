/*
 * Turns an image loader factory into a frame loader factory that builds a new adapter for each
 * screen state it is called with.
 */
#include "rendering/loaders/ShowFrameLoaders.h"

#include <utility>

TFrameLoaderFactory ShowFrameLoaders(TImageLoaderFactory Images)
{
    return [Images = std::move(Images)](TState* Owner) -> std::unique_ptr<TShowFrameLoader> {
        return std::unique_ptr<TShowFrameLoader>(new TShowFrameLoaderAdapter(Owner, Images));
    };
}
