// The settings of the program as a whole: which monitors, keys, mouse exit,
// wallpaper, the file-name caption and the picture fitting and decoding
// options. They own their saver.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "imaging/plugins/LoaderSettings.h"
#include "model/AbstractSettingsList.h"

// The caption font in the form the value "Font" stores it: the system's
// LOGFONTA record as it lies in memory.
struct TFontRecord {
    static constexpr int32_t FaceSize = 32;

    int32_t Height;
    int32_t Width;
    int32_t Escapement;
    int32_t Orientation;
    int32_t Weight;
    uint8_t Italic;
    uint8_t Underline;
    uint8_t StrikeOut;
    uint8_t CharSet;
    uint8_t OutPrecision;
    uint8_t ClipPrecision;
    uint8_t Quality;
    uint8_t PitchAndFamily;
    char FaceName[FaceSize];
};
constexpr int32_t FontRecordSize = 60;
static_assert(sizeof(TFontRecord) == FontRecordSize, "the stored font record is 60 bytes");

// The built-in caption font: 13 pixels, normal weight, the default character
// set, "Courier New".
TFontRecord DefaultCaptionFont();

#ifdef _WIN32
struct tagLOGFONTA;
// The record as the system's font description and back (the layouts are checked
// to be the same).
void FontRecordToLogFont(const TFontRecord& Font, tagLOGFONTA& LogFont);
TFontRecord LogFontToFontRecord(const tagLOGFONTA& LogFont);
#endif

// A GDI colour value: red in the low byte, then green, then blue.
using TColorRef = uint32_t;
constexpr TColorRef MakeColorRef(uint8_t R, uint8_t G, uint8_t B)
{
    return static_cast<TColorRef>(R) | (static_cast<TColorRef>(G) << 8) | (static_cast<TColorRef>(B) << 16);
}
// The built-in caption colour: green.
constexpr TColorRef DefaultFontColor = MakeColorRef(0, 255, 0);

class TGlobalSettings : public TAbstractSettingsList {
public:
    // Caption positions (TextPos).
    static constexpr int32_t TextTop = 1;
    static constexpr int32_t TextCentre = 2;
    static constexpr int32_t TextBottom = 3;

    ~TGlobalSettings() override;

    void SetDefaults() override;
    // Raises the registry error of the saver for a "Font" or "FontColor" value
    // of a text or 32-bit number type, or one longer than its field.
    void Load() override;
    void Save() override;

    // Borrows a saver (the previous one is not freed).
    using TAbstractSettings::SetSaver;
    // Takes the saver over: it is used from now on and freed with the settings.
    void SetSaver(std::unique_ptr<TAbstractSettingsSaver> NewSaver);

    // Store the option and the process-wide copy that the image pipeline reads.
    void SetCrop(bool Value);
    void SetProgressiveResize(bool Value);
    void SetResize(uint8_t Value);
    void SetIgnoreExif(bool Value);

    bool crop = false;             // crop pictures to fill the screen
    bool rtresize = true;          // resample progressively while decoding
    uint8_t Resize = ResizeGood;   // resize quality: ResizeFast, ResizeGood or ResizeBest
    bool ignoreexif = false;       // ignore the pictures' EXIF orientation
    bool SharedSettings = true;    // every screen uses the same settings; never stored
    int32_t mon = 0;               // 0 every monitor, n the n-th (1-based)
    bool allmon = true;            // all screens change at once
    bool StopKey = true;           // the space bar pauses
    bool ArrowKeys = true;         // the arrow keys step through the pictures
    bool Wallpaper = false;        // the last pictures become the wallpaper
    bool MouseMove = true;         // moving the mouse ends the show
    bool pmon = true;              // pause while the monitor is off; read, never written
    // The F key toggles it on the main thread while the render threads read it.
    std::atomic<bool> ShowFileName{false};
    bool ShowPath = false;
    bool ShowExtension = false;
    bool ShowFolder = false;
    int32_t TextPos = TextBottom;
    TFontRecord Font = DefaultCaptionFont();
    TColorRef FontColor = DefaultFontColor;
    bool Textbg = false;           // transparent caption background
    bool TextOverlay = true;       // caption margin from the edge; read, never written

protected:
    TGlobalSettings() = default;
    template <class T, class... Args>
    friend std::unique_ptr<T> CreateSettings(Args&&... A);

    void RegisterItems() override;

private:
    // The caption booleans as the bit set of "TextFileName".
    int32_t TextFileNameBits() const;

    std::unique_ptr<TAbstractSettingsSaver> OwnedSaver;
};
