/*
 * Gives the program-wide settings their defaults and moves them to and from the saver. Plain
 * integers and booleans are mostly registered by name in RegisterItems for the base list, while
 * the font, the colour, the packed caption flags and a few others are handled by hand after the
 * base call. Four picture options exist twice, as members here and in the process-wide
 * LoaderSettings, so Load finishes each of them through its setter, which writes both copies.
 */
#include "model/GlobalSettings.h"

#include <cstring>

namespace {
// Values handled by hand.
const char* const PmonName = "pmon";
const char* const TextFileNameName = "TextFileName";
const char* const FontName = "Font";
const char* const FontColorName = "FontColor";
const char* const TextOverlayName = "TextOverlay";
const char* const RtresizeName = "rtresize";
const char* const ResizeName = "Resize";

// "TextFileName" before it is read: a stored -1 is the same as none.
constexpr int32_t NoTextFileName = -1;
// Its bits.
constexpr int32_t ShowFileNameBit = 1;
constexpr int32_t ShowPathBit = 2;
constexpr int32_t ShowExtensionBit = 4;
constexpr int32_t ShowFolderBit = 8;

// "Resize" is kept in a byte.
constexpr int32_t ResizeMask = 0xFF;
constexpr int32_t FontColorSize = sizeof(TColorRef);

// The built-in caption font.
constexpr int32_t DefaultFontHeight = -13;
constexpr int32_t NormalFontWeight = 400;
constexpr uint8_t DefaultCharSet = 1;
const char* const DefaultFaceName = "Courier New";
}  // namespace

TFontRecord DefaultCaptionFont()
{
    TFontRecord F;
    // Zeroes the fields not set below and the whole face name, so the copy of at most 31
    // characters stays terminated.
    std::memset(&F, 0, sizeof(F));
    // In a LOGFONT a negative height asks for the character height, without the internal leading
    // that a positive one includes.
    F.Height = DefaultFontHeight;
    F.Weight = NormalFontWeight;
    F.CharSet = DefaultCharSet;
    std::strncpy(F.FaceName, DefaultFaceName, TFontRecord::FaceSize - 1);
    return F;
}

TGlobalSettings::~TGlobalSettings() = default;

void TGlobalSettings::SetSaver(std::unique_ptr<TAbstractSettingsSaver> NewSaver)
{
    OwnedSaver = std::move(NewSaver);
    // The base gets only a raw pointer; OwnedSaver keeps the object alive and has just freed the
    // one it owned before.
    TAbstractSettings::SetSaver(OwnedSaver.get());
}

void TGlobalSettings::RegisterItems()
{
    TAbstractSettingsList::RegisterItems();
    // The last argument of each call agrees with the member's initialiser in the header; change
    // both together.
    AddInteger("mon", &mon, 0);
    AddBool("allmon", &allmon, 1);
    AddBool("StopKey", &StopKey, 1);
    AddBool("ArrowKeys", &ArrowKeys, 1);
    AddBool("Wallpaper", &Wallpaper, 0);
    AddBool("MouseMove", &MouseMove, 1);
    AddInteger("TextPos", &TextPos, TextBottom);
    AddBool("Textbg", &Textbg, 0);
    AddBool("crop", &crop, 0);
    AddBool("ignoreexif", &ignoreexif, 0);
}

void TGlobalSettings::SetDefaults()
{
    TAbstractSettingsList::SetDefaults();
    // From here on come the members that RegisterItems does not add.
    SharedSettings = true;
    pmon = true;
    ShowFileName = false;
    ShowPath = false;
    ShowExtension = false;
    ShowFolder = false;
    Font = DefaultCaptionFont();
    FontColor = DefaultFontColor;
    TextOverlay = true;
    rtresize = true;
    Resize = ResizeGood;
}

void TGlobalSettings::Load()
{
    TAbstractSettingsList::Load();
    ReadBool(pmon, PmonName);

    int32_t Bits = NoTextFileName;
    ReadInteger(Bits, TextFileNameName);
    // With no stored value the flags keep what they had. A stored 5 is 1 + 4: file name and
    // extension go on, path and folder go off.
    if (Bits != NoTextFileName) {
        ShowFileName = (Bits & ShowFileNameBit) != 0;
        ShowPath = (Bits & ShowPathBit) != 0;
        ShowExtension = (Bits & ShowExtensionBit) != 0;
        ShowFolder = (Bits & ShowFolderBit) != 0;
    }

    // A shorter value than the record replaces only the start of the font.
    TFontRecord NewFont = Font;
    if (ReadBinary(FontName, &NewFont, FontRecordSize) > 0)
        Font = NewFont;
    TColorRef NewColor = FontColor;
    if (ReadBinary(FontColorName, &NewColor, FontColorSize) > 0)
        FontColor = NewColor;

    ReadBool(TextOverlay, TextOverlayName);
    // Passing the member its own value is not idle: the setter carries it into LoaderSettings.
    SetCrop(crop);
    ReadBool(rtresize, RtresizeName);
    SetProgressiveResize(rtresize);
    int32_t Quality = Resize;
    ReadInteger(Quality, ResizeName);
    // Only the low byte counts, so a stored 258 gives 2.
    SetResize(static_cast<uint8_t>(Quality & ResizeMask));
    SetIgnoreExif(ignoreexif);
}

int32_t TGlobalSettings::TextFileNameBits() const
{
    // The bits are distinct, so adding equals combining: file name and folder give 1 + 8 = 9. The
    // result is 0 to 15 and cannot collide with the -1 that stands for no value.
    return (ShowFileName ? ShowFileNameBit : 0) + (ShowPath ? ShowPathBit : 0) +
           (ShowExtension ? ShowExtensionBit : 0) + (ShowFolder ? ShowFolderBit : 0);
}

void TGlobalSettings::Save()
{
    TAbstractSettingsList::Save();
    WriteInteger(TextFileNameName, TextFileNameBits());
    WriteBinary(FontName, &Font, FontRecordSize);
    WriteBinary(FontColorName, &FontColor, FontColorSize);
    WriteInteger(ResizeName, Resize);
}

// Change the option through this setter, as with the three below: assigning the member alone
// leaves LoaderSettings with the old value.
void TGlobalSettings::SetCrop(bool Value)
{
    crop = Value;
    LoaderSettings.Crop = Value;
}

void TGlobalSettings::SetProgressiveResize(bool Value)
{
    rtresize = Value;
    LoaderSettings.ProgressiveResize = Value;
}

void TGlobalSettings::SetResize(uint8_t Value)
{
    Resize = Value;
    LoaderSettings.ResizeQuality = Value;
}

void TGlobalSettings::SetIgnoreExif(bool Value)
{
    ignoreexif = Value;
    LoaderSettings.IgnoreExif = Value;
}
