// The caption font record and the system's font description.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "model/GlobalSettings.h"

// The conversions below are raw byte copies, so the build has to stop when a size or one of these
// field positions differs.
static_assert(sizeof(LOGFONTA) == sizeof(TFontRecord), "font record size");
static_assert(offsetof(LOGFONTA, lfWeight) == offsetof(TFontRecord, Weight), "font record layout");
static_assert(offsetof(LOGFONTA, lfCharSet) == offsetof(TFontRecord, CharSet), "font record layout");
static_assert(offsetof(LOGFONTA, lfPitchAndFamily) == offsetof(TFontRecord, PitchAndFamily), "font record layout");
static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(TFontRecord, FaceName), "font record layout");
static_assert(sizeof(LOGFONTA::lfFaceName) == TFontRecord::FaceSize, "font record layout");

void FontRecordToLogFont(const TFontRecord& Font, LOGFONTA& LogFont) { std::memcpy(&LogFont, &Font, sizeof(LogFont)); }

TFontRecord LogFontToFontRecord(const LOGFONTA& LogFont)
{
    TFontRecord Font;
    // Copying the bytes avoids reading one structure type through a pointer to another, which the
    // aliasing rules forbid. All 60 bytes are overwritten, so Font needs no initialisation.
    std::memcpy(&Font, &LogFont, sizeof(Font));
    return Font;
}
