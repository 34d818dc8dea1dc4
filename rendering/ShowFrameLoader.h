// What the show loop needs of a screen's frame loader: it builds the screen's
// next frame into a bitmap. Creating the loader also sets up the screen's frame
// managers.
#pragma once

#include <functional>
#include <memory>

class TBitmap;
class TState;

class TShowFrameLoader {
public:
    virtual ~TShowFrameLoader() = default;
    virtual void LoadFrame(TBitmap& Picture) = 0;
};

// Makes the loader of a screen (and its frame managers).
using TFrameLoaderFactory = std::function<std::unique_ptr<TShowFrameLoader>(TState* Owner)>;
