// The frame loader's system side: GDI text and the thread's messages.
#include <windows.h>

#include "model/GlobalSettings.h"
#include "rendering/loaders/FrameLoader.h"
#include "services/Globals.h"
#include "services/UiUtils.h"

namespace {
// Fits TBitmap::DrawText to the PutText entry: the settings record is converted to a LOGFONTA on
// each call.
void DrawTextGdi(TBitmap& Bitmap, const std::string& Text, int32_t Mode, const TFontRecord& Font, uint32_t Color)
{
    LOGFONTA LogFont;
    FontRecordToLogFont(Font, LogFont);
    Bitmap.DrawText(Text, Mode, LogFont, Color);
}

TFontRecord OverlayFontRecord() { return LogFontToFontRecord(DefaultOverlayFont); }

void ProcessThreadMessage() { ProcessOneMessage(); }
}  // namespace

TFrameLoaderPlatform DefaultFrameLoaderPlatform()
{
    // The struct's members start as null, so an entry not set here would stay a null function
    // pointer.
    TFrameLoaderPlatform P;
    P.PutText = DrawTextGdi;
    P.MessageFont = OverlayFontRecord;
    P.ProcessOneMessage = ProcessThreadMessage;
    return P;
}
