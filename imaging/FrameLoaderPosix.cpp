// The frame loader in the build without GDI: tiles in memory, no text, no
// message queue.
#include <vector>

#include "imaging/FrameLoader.h"
#include "model/GlobalSettings.h"

namespace {
class TMemoryTile : public TBitmap {
public:
    TMemoryTile(int32_t W, int32_t H)
        : TBitmap(W, H, nullptr), Pixels(static_cast<size_t>(W) * static_cast<size_t>(H))
    {
        // The base is constructed before Pixels, so Bits can only be set here. The vector is never
        // resized, which keeps the pointer valid for the tile's life.
        Bits = Pixels.data();
    }

private:
    std::vector<uint32_t> Pixels;
};

std::unique_ptr<TBitmap> CreateMemoryTile(int32_t Width, int32_t Height)
{
    return std::unique_ptr<TBitmap>(new TMemoryTile(Width, Height));
}

void NoText(TBitmap&, const std::string&, int32_t, const TFontRecord&, uint32_t) {}
TFontRecord NoFont() { return DefaultCaptionFont(); }
void NoMessages() {}
}  // namespace

TFrameLoaderPlatform DefaultFrameLoaderPlatform()
{
    // The text and message entries get functions that do nothing instead of being left unset, so
    // calling them has no effect.
    TFrameLoaderPlatform P;
    P.CreateTile = CreateMemoryTile;
    P.PutText = NoText;
    P.MessageFont = NoFont;
    P.ProcessOneMessage = NoMessages;
    return P;
}
