/*
 * Supplies the Windows factories: a TFileImageLoader per screen, and ShowFrameLoaders wrapped
 * around it for whole frames.
 */
#include "rendering/loaders/FileImageLoader.h"
#include "rendering/loaders/ShowFrameLoaders.h"

TImageLoaderFactory FileImageLoaders()
{
    return [](TState* Owner) { return std::unique_ptr<TAbstractImageLoader>(new TFileImageLoader(Owner)); };
}

TFrameLoaderFactory ProgramFrameLoaders() { return ShowFrameLoaders(FileImageLoaders()); }
