// The frame loaders of the program's shows: each screen's frame loader, as the
// show loop takes it, over the picture files.
#pragma once

#include "rendering/loaders/FrameLoader.h"
#include "rendering/ShowFrameLoader.h"

class TShowFrameLoaderAdapter : public TShowFrameLoader {
public:
    // Sets up the screen's frame managers and its image loader.
    TShowFrameLoaderAdapter(TState* Owner, const TImageLoaderFactory& Images) : Loader(Owner, Images) {}
    void LoadFrame(TBitmap& Picture) override { Loader.LoadFrame(Picture); }

    TFrameLoader Loader;
};

// Image loaders that read the screen's picture files (Windows build).
TImageLoaderFactory FileImageLoaders();
// Each screen's frame loader over the image loaders Images makes.
TFrameLoaderFactory ShowFrameLoaders(TImageLoaderFactory Images);
// The program's: over the picture files (Windows build).
TFrameLoaderFactory ProgramFrameLoaders();
