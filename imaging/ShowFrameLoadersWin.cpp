/*
 * Builds the program's frame loaders on a factory that makes a new TFileImageLoader per call.
 */
#include "imaging/FileImageLoader.h"
#include "imaging/ShowFrameLoaders.h"

TImageLoaderFactory FileImageLoaders()
{
    return [](TState* Owner) { return std::unique_ptr<TAbstractImageLoader>(new TFileImageLoader(Owner)); };
}

TFrameLoaderFactory ProgramFrameLoaders() { return ShowFrameLoaders(FileImageLoaders()); }
