// The settings values against the real registry: the program's key as the show
// and the settings dialog read and write it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "imaging/plugins/LoaderSettings.h"
#include "model/GlobalFrameManager.h"
#include "model/GlobalSettings.h"
#include "model/RegistryAndFileSettingsSaver.h"
#include "model/Settings.h"
#include "services/Errors.h"
#include "services/ProgramKey.h"
#include "tests/model/ProgramKeyValues.h"
#include "tests/model/SettingsBytes.h"
#include "tests/support/ErrorOf.h"

namespace {

const char* const DataFolder = "C:\\data\\Vantolux";

// Every case starts from no key at all.
class SettingsRegistry : public ::testing::Test, protected TProgramKeyValues {
protected:
    // Deletes the whole key with its subkeys and values, so running these tests wipes the settings
    // stored for the current user. ERROR_FILE_NOT_FOUND counts as success because a first run has
    // nothing to delete. The key is then created again and held open in Key, which the value
    // helpers and ValueNames work through.
    void SetUp() override
    {
        const LONG R = RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
        ASSERT_TRUE(R == ERROR_SUCCESS || R == ERROR_FILE_NOT_FOUND) << R;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ProgramKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  Key.Receive(), nullptr),
                  ERROR_SUCCESS);
        // LoaderSettings is shared by the whole process and Load writes into it, so it is reset
        // before and after each test to keep one case from leaking into the next.
        LoaderSettings = TLoaderSettings{};
    }
    void TearDown() override { LoaderSettings = TLoaderSettings{}; }

    // Settings over a new saver of the program's key, as a show starts them.
    void Create()
    {
        // The order matters: the show settings take over the saver pointer of the global settings,
        // so the saver has to be set before Show is built. The unique_ptr form of SetSaver hands
        // ownership to Global, while Show merely borrows it.
        Global = CreateSettings<TGlobalSettings>();
        Global->SetSaver(std::unique_ptr<TAbstractSettingsSaver>(
            new TRegistryAndFileSettingsSaver(HKEY_CURRENT_USER, ProgramKeyPath, DataFolder)));
        Show = CreateSettings<TSettings>(Global.get());
    }
    void CreateAndLoad()
    {
        // Stands for a program start: both objects are new, so whatever they hold afterwards came
        // from the registry or from their defaults, not from an earlier Save.
        Create();
        Global->Load();
        Show->Load();
    }
    void SaveBoth()
    {
        Global->Save();
        Show->Save();
    }

    // Walks the values by index until the call reports anything but success, which is how the end
    // of the list shows. The names come back as a set because the registry promises no order.
    std::set<std::string> ValueNames()
    {
        std::set<std::string> Names;
        for (DWORD I = 0;; ++I) {
            char Name[256];
            // Has to be set again for each value: on input it is the buffer size, and the call
            // overwrites it with the length of the name it found.
            DWORD Len = sizeof(Name);
            if (RegEnumValueA(Key.Get(), I, Name, &Len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            Names.insert(Name);
        }
        return Names;
    }

    std::unique_ptr<TGlobalSettings> Global;
    std::unique_ptr<TSettings> Show;
};

// Compares fonts as raw memory, so the check also covers the bytes behind the end of the face
// name. The explicit size keeps zero bytes, at which a plain C string would stop.
std::string FontBytes(const TFontRecord& F) { return std::string(reinterpret_cast<const char*>(&F), sizeof(F)); }
std::string LayoutBytes(const TSettings& S)
{
    // Takes the whole field, whatever RandomScreensLast says, so entries behind the last valid
    // layout are included.
    return std::string(reinterpret_cast<const char*>(S.RandomScreens), TSettings::RandomScreensSize);
}

}  // namespace

// Loading from a key without values must leave each field at its built-in default and still pass
// the image options on to LoaderSettings.
TEST_F(SettingsRegistry, AnEmptyKeyLoadsTheDefaultsOfTheWholeTable)
{
    // These four start as the opposite of the defaults. If Load did not copy its values over, the
    // LoaderSettings checks further down would find them unchanged.
    LoaderSettings.Crop = true;
    LoaderSettings.IgnoreExif = true;
    LoaderSettings.ProgressiveResize = false;
    LoaderSettings.ResizeQuality = 0;
    CreateAndLoad();
    const TGlobalSettings& G = *Global;
    EXPECT_EQ(G.mon, 0);
    EXPECT_TRUE(G.allmon);
    EXPECT_TRUE(G.StopKey);
    EXPECT_TRUE(G.ArrowKeys);
    EXPECT_FALSE(G.Wallpaper);
    EXPECT_TRUE(G.MouseMove);
    EXPECT_EQ(G.TextPos, 3);
    EXPECT_FALSE(G.Textbg);
    EXPECT_FALSE(G.crop);
    EXPECT_FALSE(G.ignoreexif);
    EXPECT_TRUE(G.pmon);
    EXPECT_FALSE(G.ShowFileName);
    EXPECT_FALSE(G.ShowPath);
    EXPECT_FALSE(G.ShowExtension);
    EXPECT_FALSE(G.ShowFolder);
    EXPECT_EQ(FontBytes(G.Font), DefaultFontBytes());
    EXPECT_EQ(G.FontColor, RGB(0, 255, 0));
    EXPECT_TRUE(G.TextOverlay);
    EXPECT_TRUE(G.rtresize);
    EXPECT_EQ(G.Resize, 1);
    EXPECT_TRUE(G.SharedSettings);
    // The image pipeline's copies follow the loaded values.
    EXPECT_FALSE(LoaderSettings.Crop);
    EXPECT_FALSE(LoaderSettings.IgnoreExif);
    EXPECT_TRUE(LoaderSettings.ProgressiveResize);
    EXPECT_EQ(LoaderSettings.ResizeQuality, 1);

    const TSettings& S = *Show;
    EXPECT_EQ(S.Delay, 5000);
    EXPECT_EQ(S.Convert, 5000);
    EXPECT_TRUE(S.DDraw);
    EXPECT_TRUE(S.D3D);
    EXPECT_EQ(S.Screens, 0);
    EXPECT_TRUE(S.Random1often);
    EXPECT_FALSE(S.Enlarge);
    EXPECT_FALSE(S.filterres);
    EXPECT_EQ(S.filterx, 100);
    EXPECT_EQ(S.filtery, 100);
    EXPECT_EQ(S.Effects, "");
    EXPECT_EQ(S.DisplayOrder, 2);
    EXPECT_FALSE(S.StartFromRandom);
    EXPECT_FALSE(S.StartFromPrevious);
    // Five layouts of 1, 4, 9, 16 and 25 pictures. RandomScreensLast is the index of the last one,
    // not the count, hence 4.
    EXPECT_EQ(LayoutBytes(S), Bytes("\x01\x04\x09\x10\x19", 5));
    EXPECT_EQ(S.RandomScreensLast, 4);
    EXPECT_TRUE(S.ShrinkLarge);
    EXPECT_FALSE(S.RandomPosition);
    EXPECT_EQ(S.FixedEffect, -1);
    EXPECT_EQ(S.FixedSub, -1);
}

// The set comparison fails on a missing name as well as on an extra one. A new stored setting
// therefore needs an entry here and a check of its contents below; 23 values are checked as text
// and 4 as binary data.
TEST_F(SettingsRegistry, SavingTheDefaultsWritesExactlyTheTable)
{
    CreateAndLoad();
    SaveBoth();
    const std::set<std::string> Written = {
        "mon",    "allmon",  "StopKey", "ArrowKeys", "Wallpaper", "MouseMove", "TextPos",      "Textbg",
        "crop",   "ignoreexif", "TextFileName", "Font", "FontColor", "Resize", "Delay",        "Convert",
        "DDraw",  "D3D",     "Screens", "Random1often", "Enlarge", "filterres", "filterx",     "filtery",
        "Effects", "Order",  "RandomScreens",
    };
    EXPECT_EQ(ValueNames(), Written);
    const struct {
        const char* Name;
        const char* Text;
    } Texts[] = {
        {"mon", "0"},        {"allmon", "1"},     {"StopKey", "1"},  {"ArrowKeys", "1"},    {"Wallpaper", "0"},
        {"MouseMove", "1"},  {"TextPos", "3"},    {"Textbg", "0"},   {"crop", "0"},         {"ignoreexif", "0"},
        {"TextFileName", "0"}, {"Resize", "1"},   {"Delay", "5000"}, {"Convert", "5000"},   {"DDraw", "1"},
        {"D3D", "1"},        {"Screens", "0"},    {"Random1often", "1"}, {"Enlarge", "0"},  {"filterres", "0"},
        {"filterx", "100"},  {"filtery", "100"},  {"Order", "2"},
    };
    for (const auto& T : Texts)
        EXPECT_EQ(GetText(T.Name), T.Text) << T.Name;
    EXPECT_EQ(GetBinary("Font"), DefaultFontBytes());
    // The colour is stored as the four bytes of a COLORREF in memory order: red, green, blue,
    // zero. RGB(0, 255, 0) therefore becomes 00 ff 00 00.
    EXPECT_EQ(GetBinary("FontColor"), Bytes("\x00\xff\x00\x00", 4));
    EXPECT_EQ(GetBinary("RandomScreens"), Bytes("\x01\x04\x09\x10\x19", 5));
    // An empty effects string is still written, as the name set above shows; here its contents are
    // checked to be empty.
    EXPECT_EQ(GetBinary("Effects"), "");
}

// Almost every field gets a value that differs from its default, so one that is not written or not
// read back falls to the default and is noticed. The stored form is checked first, then the
// objects of a second run.
TEST_F(SettingsRegistry, EveryStoredValueComesBackInTheNextRun)
{
    Create();
    TGlobalSettings& G = *Global;
    G.mon = 2;
    G.allmon = false;
    G.StopKey = false;
    G.ArrowKeys = false;
    G.Wallpaper = true;
    G.MouseMove = false;
    G.TextPos = 1;
    G.Textbg = true;
    G.crop = true;
    G.ignoreexif = true;
    G.ShowFileName = true;
    G.ShowPath = false;
    G.ShowExtension = true;
    G.ShowFolder = true;
    G.Font.Height = -20;
    G.Font.Italic = 1;
    // Only the bytes up to the terminator change; the rest of the name field keeps what the
    // default font had there, and the byte comparisons below include it.
    std::strcpy(G.Font.FaceName, "Arial");
    G.FontColor = RGB(0x12, 0x34, 0x56);
    G.Resize = 2;
    TSettings& S = *Show;
    S.Delay = 1234;
    S.Convert = -5;
    S.DDraw = false;
    S.D3D = false;
    S.Screens = 9;
    S.Random1often = false;
    S.Enlarge = true;
    S.filterres = true;
    S.filterx = 640;
    S.filtery = 480;
    // Zero bytes at both ends show that the length is carried along and not found by searching for
    // a terminator.
    S.Effects = Bytes("\x00\xff\x10\x00", 4);
    S.DisplayOrder = 4;
    S.StartFromRandom = true;
    S.StartFromPrevious = true;
    const uint8_t Layouts[3] = {16, 1, 25};
    std::memcpy(S.RandomScreens, Layouts, 3);
    // Index 2 marks three valid layouts, so the save writes 3 bytes of the 5 in the field.
    S.RandomScreensLast = 2;
    SaveBoth();

    EXPECT_EQ(GetText("mon"), "2");
    EXPECT_EQ(GetText("allmon"), "0");
    // The caption switches are packed into one number: file name 1, path 2, extension 4, folder 8.
    // With all but the path on this gives 1 + 4 + 8 = 13.
    EXPECT_EQ(GetText("TextFileName"), "13");
    EXPECT_EQ(GetText("Convert"), "-5");
    // Display order 4, plus 8 for the random start and 16 for the previous start, gives 28.
    EXPECT_EQ(GetText("Order"), "28");
    EXPECT_EQ(GetBinary("Font"), FontBytes(G.Font));
    EXPECT_EQ(GetBinary("FontColor"), Bytes("\x12\x34\x56\x00", 4));
    EXPECT_EQ(GetBinary("RandomScreens"), Bytes("\x10\x01\x19", 3));
    EXPECT_EQ(GetBinary("Effects"), Bytes("\x00\xff\x10\x00", 4));

    // The font is copied because CreateAndLoad replaces both objects. From there on the references
    // G and S point at freed memory and must not be used.
    const TFontRecord SavedFont = G.Font;
    CreateAndLoad();
    EXPECT_EQ(Global->mon, 2);
    EXPECT_FALSE(Global->allmon);
    EXPECT_FALSE(Global->StopKey);
    EXPECT_FALSE(Global->ArrowKeys);
    EXPECT_TRUE(Global->Wallpaper);
    EXPECT_FALSE(Global->MouseMove);
    EXPECT_EQ(Global->TextPos, 1);
    EXPECT_TRUE(Global->Textbg);
    EXPECT_TRUE(Global->crop);
    EXPECT_TRUE(Global->ignoreexif);
    EXPECT_TRUE(Global->ShowFileName);
    EXPECT_FALSE(Global->ShowPath);
    EXPECT_TRUE(Global->ShowExtension);
    EXPECT_TRUE(Global->ShowFolder);
    EXPECT_EQ(FontBytes(Global->Font), FontBytes(SavedFont));
    EXPECT_EQ(Global->FontColor, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(Global->Resize, 2);
    EXPECT_TRUE(LoaderSettings.Crop);
    EXPECT_TRUE(LoaderSettings.IgnoreExif);
    EXPECT_EQ(LoaderSettings.ResizeQuality, 2);
    EXPECT_EQ(Show->Delay, 1234);
    EXPECT_EQ(Show->Convert, -5);
    EXPECT_FALSE(Show->DDraw);
    EXPECT_FALSE(Show->D3D);
    EXPECT_EQ(Show->Screens, 9);
    EXPECT_FALSE(Show->Random1often);
    EXPECT_TRUE(Show->Enlarge);
    EXPECT_TRUE(Show->filterres);
    EXPECT_EQ(Show->filterx, 640);
    EXPECT_EQ(Show->filtery, 480);
    EXPECT_EQ(Show->Effects, Bytes("\x00\xff\x10\x00", 4));
    EXPECT_EQ(Show->DisplayOrder, 4);
    EXPECT_TRUE(Show->StartFromRandom);
    EXPECT_TRUE(Show->StartFromPrevious);
    EXPECT_EQ(Show->RandomScreensLast, 2);
    // Only the first three entries are compared, since the stored value covers no more than those.
    EXPECT_EQ(LayoutBytes(*Show).substr(0, 3), Bytes("\x10\x01\x19", 3));

    // The system's font description reads the record as it is.
    LOGFONTA LF;
    FontRecordToLogFont(Global->Font, LF);
    EXPECT_EQ(LF.lfHeight, -20);
    // The weight was not set by this test; 400 comes from the default font and shows that
    // untouched parts of the record survive too.
    EXPECT_EQ(LF.lfWeight, 400);
    EXPECT_EQ(LF.lfItalic, 1);
    EXPECT_EQ(LF.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(LF.lfFaceName, "Arial");
    // Converting to the system's structure and back must lose nothing, so the result is compared
    // with the saved record byte for byte.
    EXPECT_EQ(FontBytes(LogFontToFontRecord(LF)), FontBytes(SavedFont));
}

// Checks both halves of the rule: a save leaves a stored value as it is, and it does not create a
// missing one.
TEST_F(SettingsRegistry, ValuesThatAreReadButNeverWrittenSurviveEverySave)
{
    PutText("pmon", "0");
    PutText("TextOverlay", "0");
    PutText("rtresize", "0");
    CreateAndLoad();
    EXPECT_FALSE(Global->pmon);
    EXPECT_FALSE(Global->TextOverlay);
    EXPECT_FALSE(Global->rtresize);
    EXPECT_FALSE(LoaderSettings.ProgressiveResize);
    // The fields are turned to the opposite of what is stored, so a save that wrote them would
    // change the text from 0 to 1.
    Global->pmon = true;
    Global->TextOverlay = true;
    Global->rtresize = true;
    SaveBoth();
    EXPECT_EQ(GetText("pmon"), "0");
    EXPECT_EQ(GetText("TextOverlay"), "0");
    EXPECT_EQ(GetText("rtresize"), "0");

    const LONG R = RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
    ASSERT_EQ(R, ERROR_SUCCESS);
    // The old handle belongs to the deleted key and would not see a new one under the same path.
    // It is closed here, and the key is opened again after the save, which succeeds only if the
    // settings code has created it.
    Key.Reset();
    CreateAndLoad();
    SaveBoth();
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ProgramKeyPath, 0, KEY_READ, Key.Receive()), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames().count("pmon"), 0u);
    EXPECT_EQ(ValueNames().count("TextOverlay"), 0u);
    EXPECT_EQ(ValueNames().count("rtresize"), 0u);
}

// Bit 8 is the random start and bit 16 the previous start. What is left without them must be
// exactly 1, 2 or 4, otherwise the order becomes 2. So 12 gives order 4 with a random start and 3
// gives order 2. For -12 bit 16 is set and bit 8 is not, the rest is -28, and the order falls back
// to 2.
TEST_F(SettingsRegistry, OrderHoldsTheDisplayOrderAndBothStartBits)
{
    const struct {
        const char* Stored;  // null: missing
        int32_t Order;
        bool FromRandom;
        bool FromPrevious;
    } Cases[] = {
        {nullptr, 2, false, false}, {"1", 1, false, false}, {"2", 2, false, false}, {"4", 4, false, false},
        {"17", 1, false, true},     {"3", 2, false, false}, {"12", 4, true, false}, {"26", 2, true, true},
        {"0", 2, false, false},     {"8", 2, true, false},  {"7", 2, false, false}, {"-1", 2, true, true},
        {"-12", 2, false, true},    {"abc", 2, false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Stored ? C.Stored : "(missing)");
        // Each round has saved an Order value, so it is removed first; otherwise the missing case
        // would read the result of an earlier one.
        RegDeleteValueA(Key.Get(), "Order");
        if (C.Stored)
            PutText("Order", C.Stored);
        CreateAndLoad();
        EXPECT_EQ(Show->DisplayOrder, C.Order);
        EXPECT_EQ(Show->StartFromRandom, C.FromRandom);
        EXPECT_EQ(Show->StartFromPrevious, C.FromPrevious);
        Show->Save();
        // The save writes the cleaned-up number, not the stored one: 7 comes back as 2, and -1 as
        // 2 + 8 + 16 = 26.
        EXPECT_EQ(GetText("Order"), std::to_string(C.Order + (C.FromRandom ? 8 : 0) + (C.FromPrevious ? 16 : 0)));
    }
}

// A value that is no number keeps what the object holds, not the defaults.
TEST_F(SettingsRegistry, UnreadableOrderAndTextFileNameKeepTheCurrentFields)
{
    PutText("Order", "x");
    // For this value -1 counts as unreadable although it is a number. Read as bits it would turn
    // all four switches on, and the ShowFolder check at the end would fail. Order treats -1
    // differently and does read its bits.
    PutText("TextFileName", "-1");
    Create();
    // The fields are set between Create and Load to values other than the defaults, so keeping
    // them can be told from resetting them.
    Show->DisplayOrder = 4;
    Show->StartFromPrevious = true;
    Global->ShowPath = true;
    Global->ShowFileName = true;
    Global->Load();
    Show->Load();
    EXPECT_EQ(Show->DisplayOrder, 4);
    EXPECT_TRUE(Show->StartFromPrevious);
    EXPECT_FALSE(Show->StartFromRandom);
    EXPECT_TRUE(Global->ShowPath);
    EXPECT_TRUE(Global->ShowFileName);
    EXPECT_FALSE(Global->ShowFolder);
}

// Bit 1 is the file name, 2 the path, 4 the extension and 8 the folder, so 5 turns on name and
// extension. In -2 every bit but the lowest is set, which leaves just the name off.
TEST_F(SettingsRegistry, TextFileNameHoldsTheFourCaptionSwitches)
{
    const struct {
        const char* Stored;
        bool Name, Path, Extension, Folder;
    } Cases[] = {
        {"5", true, false, true, false}, {"0", false, false, false, false}, {"15", true, true, true, true},
        {"2", false, true, false, false}, {"8", false, false, false, true}, {"-2", false, true, true, true},
        {"abc", true, true, true, true},  {"-1", true, true, true, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Stored);
        PutText("TextFileName", C.Stored);
        Create();
        // All switches start on, so a cleared bit has to turn its switch off. The abc and -1 rows
        // expect these starting values to stay.
        Global->ShowFileName = true;
        Global->ShowPath = true;
        Global->ShowExtension = true;
        Global->ShowFolder = true;
        Global->Load();
        EXPECT_EQ(Global->ShowFileName, C.Name);
        EXPECT_EQ(Global->ShowPath, C.Path);
        EXPECT_EQ(Global->ShowExtension, C.Extension);
        EXPECT_EQ(Global->ShowFolder, C.Folder);
    }
}

// A number is cut to its lowest 8 bits: 257 is 0x101 and gives 1, and -1 gives 255. Text that is
// no number, the empty text included, leaves the field alone.
TEST_F(SettingsRegistry, ResizeKeepsItsLowByte)
{
    const struct {
        const char* Stored;
        int32_t Read;  // read over 2
    } Cases[] = {{"0", 0}, {"1", 1}, {"257", 1}, {"-1", 255}, {"abc", 2}, {"", 2}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Stored);
        PutText("Resize", C.Stored);
        Create();
        // 2 is not the default of 1, so a kept value differs from a reset one.
        Global->Resize = 2;
        Global->Load();
        EXPECT_EQ(Global->Resize, C.Read);
        EXPECT_EQ(LoaderSettings.ResizeQuality, C.Read);
        Global->Save();
        // The reduced number replaces the stored text, so 257 turns into 1 after one load and
        // save.
        EXPECT_EQ(GetText("Resize"), std::to_string(C.Read));
    }
}

TEST_F(SettingsRegistry, RandomScreensKeepsAsManyLayoutsAsItHolds)
{
    // The byte count decides how many layouts are valid: 2 bytes give a last index of 1, and the
    // save below writes just those 2 bytes again.
    Put("RandomScreens", REG_BINARY, Bytes("\x01\x19", 2));
    CreateAndLoad();
    EXPECT_EQ(Show->RandomScreensLast, 1);
    EXPECT_EQ(Show->RandomScreens[0], 1);
    EXPECT_EQ(Show->RandomScreens[1], 25);
    Show->Save();
    EXPECT_EQ(GetBinary("RandomScreens"), Bytes("\x01\x19", 2));

    Put("RandomScreens", REG_BINARY, Bytes("\x10", 1));
    CreateAndLoad();
    EXPECT_EQ(Show->RandomScreensLast, 0);
    EXPECT_EQ(Show->RandomScreens[0], 16);

    // Nothing stored: the built-in layouts, whatever the object held.
    for (const std::string& Stored : {std::string("(missing)"), std::string()}) {
        SCOPED_TRACE(Stored);
        RegDeleteValueA(Key.Get(), "RandomScreens");
        // The other string is just a label for the trace. Both rounds delete the value; the round
        // with the empty string then stores one of zero length, which must act like a missing one.
        if (Stored.empty())
            Put("RandomScreens", REG_BINARY, "");
        Create();
        Show->RandomScreensLast = 0;
        Show->RandomScreens[0] = 9;
        Show->Load();
        EXPECT_EQ(Show->RandomScreensLast, 4);
        EXPECT_EQ(LayoutBytes(*Show), Bytes("\x01\x04\x09\x10\x19", 5));
    }
}

// A layout of no pictures loads as stored; the picture order refuses it.
TEST_F(SettingsRegistry, ALayoutOfZeroPicturesIsRefusedByThePictureOrder)
{
    Put("RandomScreens", REG_BINARY, Bytes("\x01\x00", 2));
    CreateAndLoad();
    ASSERT_EQ(Show->RandomScreensLast, 1);
    EXPECT_EQ(Show->RandomScreens[1], 0);
    TFrameLayout Layout;
    Layout.Screens = Show->Screens;
    std::memcpy(Layout.RandomScreens, Show->RandomScreens, sizeof(Layout.RandomScreens));
    Layout.RandomScreensLast = Show->RandomScreensLast;
    Layout.Random1often = Show->Random1often;
    EXPECT_EQ(ErrorOf([&] { TGlobalFrameManager M(nullptr, 1, 10, Show->DisplayOrder, Layout); }), "errframe3");
    // The same call passes once the zero is replaced, so the zero layout alone caused the error
    // before.
    Layout.RandomScreens[1] = 4;
    EXPECT_EQ(ErrorOf([&] { TGlobalFrameManager M(nullptr, 1, 10, Show->DisplayOrder, Layout); }), "(none)");
}

TEST_F(SettingsRegistry, EffectsAreKeptByteForByte)
{
    // Zero bytes at the start, in the middle and at the end catch any step that treats the data as
    // a C string.
    const std::string Bits = Bytes("\x00\x01\x00\xff\x7f\x00", 6);
    Put("Effects", REG_BINARY, Bits);
    CreateAndLoad();
    EXPECT_EQ(Show->Effects, Bits);
    // One more zero byte must make the stored value one byte longer, from 6 to 7.
    Show->Effects += Bytes("\x00", 1);
    Show->Save();
    EXPECT_EQ(GetBinary("Effects"), Bits + Bytes("\x00", 1));

    // An empty value keeps what the object holds.
    Put("Effects", REG_BINARY, "");
    Create();
    Show->Effects = "abc";
    Show->Load();
    EXPECT_EQ(Show->Effects, "abc");
}

// The program always writes 60 and 4 bytes; a shorter value replaces the start
// of the field and leaves the rest as it was.
TEST_F(SettingsRegistry, AShortFontOrColourReplacesTheStartOfTheField)
{
    // ec ff ff ff is -20 as a little-endian 32-bit number, and the height is the first field of
    // the record.
    Put("Font", REG_BINARY, Bytes("\xec\xff\xff\xff", 4));
    Put("FontColor", REG_BINARY, Bytes("\xff", 1));
    CreateAndLoad();
    std::string Expected = DefaultFontBytes();
    Expected.replace(0, 4, Bytes("\xec\xff\xff\xff", 4));
    EXPECT_EQ(FontBytes(Global->Font), Expected);
    EXPECT_EQ(Global->Font.Height, -20);
    // The single stored byte lands on red. Green stays at 255 and blue at 0 from the default
    // colour, which makes yellow.
    EXPECT_EQ(Global->FontColor, RGB(255, 255, 0));
}

// Binary values read strictly: another type than binary data, or more bytes
// than the field holds, fails the load with the registry error.
TEST_F(SettingsRegistry, ABinaryValueOfTheWrongTypeOrTooLongFailsTheLoad)
{
    // The rows of a wrong type hold data that would fit the field, so the type alone must make
    // them fail. The rows that are too long exceed the field by one byte: 61 for 60, 5 for 4 and 6
    // for 5. REG_NONE is accepted like binary data, and Effects has no fixed size, so 300 bytes
    // load.
    const struct {
        const char* Name;
        DWORD Type;
        std::string Data;
        bool Fails;
    } Cases[] = {
        {"Font", REG_BINARY, std::string(61, '\x01'), true},
        {"Font", REG_SZ, Bytes("Arial", 6), true},
        {"Font", REG_DWORD, Bytes("\x01\x00\x00\x00", 4), true},
        {"Font", REG_NONE, DefaultFontBytes(), false},
        {"FontColor", REG_BINARY, Bytes("\x01\x02\x03\x04\x05", 5), true},
        {"FontColor", REG_SZ, Bytes("red", 4), true},
        {"FontColor", REG_EXPAND_SZ, Bytes("red", 4), true},
        {"FontColor", REG_DWORD, Bytes("\xff\x00\x00\x00", 4), true},
        {"RandomScreens", REG_BINARY, Bytes("\x01\x04\x09\x10\x19\x01", 6), true},
        {"RandomScreens", REG_SZ, Bytes("1", 2), true},
        {"RandomScreens", REG_DWORD, Bytes("\x01\x00\x00\x00", 4), true},
        {"Effects", REG_SZ, Bytes("1", 2), true},
        {"Effects", REG_DWORD, Bytes("\x01\x00\x00\x00", 4), true},
        {"Effects", REG_BINARY, std::string(300, '\x01'), false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " type " + std::to_string(C.Type) + " size " +
                     std::to_string(C.Data.size()));
        // All four go, not just the one under test, because a bad value left by an earlier row
        // would fail this load as well.
        RegDeleteValueA(Key.Get(), "Font");
        RegDeleteValueA(Key.Get(), "FontColor");
        RegDeleteValueA(Key.Get(), "RandomScreens");
        RegDeleteValueA(Key.Get(), "Effects");
        Put(C.Name, C.Type, C.Data);
        Create();
        bool Raised = false;
        // The font values fail in the first load, the other two in the second, so both calls are
        // inside. Just the registry exception is caught; another kind would escape and fail the
        // test.
        try {
            Global->Load();
            Show->Load();
        } catch (const ERegistryException&) {
            Raised = true;
        }
        EXPECT_EQ(Raised, C.Fails);
    }
}
