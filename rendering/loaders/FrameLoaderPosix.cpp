// The frame loader in the build without GDI: no text and no message queue.
#include "model/GlobalSettings.h"
#include "rendering/loaders/FrameLoader.h"

namespace {
void NoText(TBitmap&, const std::string&, int32_t, const TFontRecord&, uint32_t) {}
TFontRecord NoFont() { return DefaultCaptionFont(); }
void NoMessages() {}
}  // namespace

TFrameLoaderPlatform DefaultFrameLoaderPlatform()
{
    TFrameLoaderPlatform P;
    P.PutText = NoText;
    P.MessageFont = NoFont;
    P.ProcessOneMessage = NoMessages;
    return P;
}
