/*
 * Checks the two settings objects without touching the registry: their defaults, what they log,
 * who owns the saver, and which layout bytes a save hands over. TProbeSaver stands in for the real
 * saver; its reads change nothing and its writes are recorded, so a test can see what reached it.
 * The show settings are built from the global ones and start with the same saver pointer, so tests
 * that need a shared saver set it on the global object first. The log tests capture the output of
 * LogSettings and compare it line by line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/GlobalSettings.h"
#include "model/Settings.h"
#include "services/Errors.h"
#include "tests/model/LogCapture.h"
#include "tests/model/SettingsBytes.h"
#include "tests/support/ErrorOf.h"

namespace {

// A saver that only records that it lived and what was written through it.
class TProbeSaver : public TAbstractSettingsSaver {
public:
    // Freed may be null when nobody asks about the lifetime. Otherwise the flag has to outlive the
    // saver, because the destructor writes to it.
    explicit TProbeSaver(bool* Freed = nullptr) : Freed(Freed) {}
    ~TProbeSaver() override
    {
        if (Freed)
            *Freed = true;
    }
    std::string GetDataFolder() override { return "C:\\probe"; }
    // The reads leave their argument as it was and ReadBinary reports 0 bytes, so an object loaded
    // through this saver would be told of no stored data.
    void ReadInteger(int32_t&, const std::string&) override {}
    void ReadBool(bool&, const std::string&) override {}
    void ReadString(std::string&, const std::string&) override {}
    void ReadBinString(std::string&, const std::string&) override {}
    void ReadDouble(double&, const std::string&) override {}
    void WriteInteger(const std::string& Name, int32_t) override { Writes.push_back(Name); }
    void WriteBool(const std::string& Name, bool) override { Writes.push_back(Name); }
    void WriteString(const std::string& Name, const std::string&) override { Writes.push_back(Name); }
    // Both binary writes keep the bytes under the value's name, so a later save of the same name
    // replaces the earlier contents, while Writes gains another entry.
    void WriteBinString(const std::string& Name, const std::string& Value) override
    {
        Writes.push_back(Name);
        Binary[Name] = Value;
    }
    void WriteDouble(const std::string& Name, double) override { Writes.push_back(Name); }
    int32_t ReadBinary(const std::string&, void*, int32_t) override { return 0; }
    void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) override
    {
        Writes.push_back(Name);
        Binary[Name] = std::string(static_cast<const char*>(Buffer), static_cast<size_t>(Size));
    }

    std::vector<std::string> Writes;
    std::map<std::string, std::string> Binary;

private:
    bool* Freed;
};

// The first 13 lines belong to the global settings and the last 12 to the show settings, each part
// with its heading. Values saved as binary data, such as the font and the layouts, do not appear.
const std::vector<std::string> DefaultLogLines = {
    "Global Settings", "mon: 0",         "allmon: 1",    "StopKey: 1",      "ArrowKeys: 1",   "Wallpaper: 0",
    "MouseMove: 1",    "TextPos: 3",     "Textbg: 0",    "crop: 0",         "ignoreexif: 0",  "TextFileName: 0",
    "Resize: 1",       "Settings",       "Delay: 5000",  "Convert: 5000",   "DDraw: 1",       "D3D: 1",
    "Screens: 0",      "Random1often: 1", "Enlarge: 0",  "filterres: 0",    "filterx: 100",   "filtery: 100",
    "Order: 2",
};

}  // namespace

TEST(SettingsLog, TheDefaultsGiveExactlyTheseLinesAndTheSaversComeBack)
{
    auto G = CreateSettings<TGlobalSettings>();
    TProbeSaver Real;
    // Passing a plain pointer lends the saver, so Real can live on the stack. The show settings
    // built next pick up the same pointer.
    G->SetSaver(&Real);
    auto S = CreateSettings<TSettings>(G.get());
    EXPECT_EQ(S->GetSaver(), &Real);
    TLogCapture Log;
    LogSettings(G.get(), S.get());
    EXPECT_EQ(Log.Lines(), DefaultLogLines);
    EXPECT_EQ(G->GetSaver(), &Real);
    EXPECT_EQ(S->GetSaver(), &Real);
    // The dump must go through some other saver; a single write recorded here would mean that
    // logging had changed the stored settings.
    EXPECT_TRUE(Real.Writes.empty()) << "the dump went to the real saver";
}

TEST(SettingsLog, ShowsTheCurrentValuesAndSkipsAMissingObject)
{
    // Neither object is given a saver here, so the dump has to work without one.
    auto G = CreateSettings<TGlobalSettings>();
    auto S = CreateSettings<TSettings>(G.get());
    G->ShowFileName = true;
    G->ShowFolder = true;
    G->Resize = 2;
    S->Delay = -1;
    S->DisplayOrder = 4;
    S->StartFromPrevious = true;
    S->Effects = "\x01\x02";
    {
        TLogCapture Log;
        LogSettings(nullptr, S.get());
        // Still 12 lines: the effects set above are binary data and add none.
        ASSERT_EQ(Log.Lines().size(), 12u);
        EXPECT_EQ(Log.Lines().front(), "Settings");
        EXPECT_EQ(Log.Lines()[1], "Delay: -1");
        // Display order 4 plus 16 for the previous start.
        EXPECT_EQ(Log.Lines().back(), "Order: 20");
    }
    {
        TLogCapture Log;
        LogSettings(G.get(), nullptr);
        ASSERT_EQ(Log.Lines().size(), 13u);
        // File name 1 plus folder 8.
        EXPECT_EQ(Log.Lines()[11], "TextFileName: 9");
        EXPECT_EQ(Log.Lines()[12], "Resize: 2");
    }
    TLogCapture Log;
    LogSettings(nullptr, nullptr);
    EXPECT_TRUE(Log.Lines().empty());
}

TEST(SettingsObjects, TheGlobalSettingsFreeTheSaverTheyWereGivenAndOnlyThat)
{
    bool OwnedFreed = false;
    bool BorrowedFreed = false;
    // Declared outside the block, so it is still alive when the global settings are freed and its
    // flag can be checked afterwards.
    TProbeSaver Borrowed(&BorrowedFreed);
    {
        auto G = CreateSettings<TGlobalSettings>();
        G->SetSaver(std::unique_ptr<TAbstractSettingsSaver>(new TProbeSaver(&OwnedFreed)));
        auto S = CreateSettings<TSettings>(G.get());
        EXPECT_EQ(S->GetSaver(), G->GetSaver());
        EXPECT_EQ(S->GetSaver()->GetDataFolder(), "C:\\probe");
        S.reset();
        EXPECT_FALSE(OwnedFreed) << "the settings freed the borrowed saver";
        // Replaces the owned saver by a lent one. Whether the owned one goes now or with the
        // object is left open; the checks only ask that it is gone after the block and that the
        // lent one is not.
        G->SetSaver(&Borrowed);
    }
    EXPECT_TRUE(OwnedFreed);
    EXPECT_FALSE(BorrowedFreed);
}

TEST(SettingsObjects, ShowSettingsNeedTheirGlobalSettings)
{
    // The cast gives the argument its pointer type; a bare nullptr passed through the template
    // would not carry one.
    EXPECT_EQ(ErrorOf([] { CreateSettings<TSettings>(static_cast<TGlobalSettings*>(nullptr)); }), "null_gsettings");
}

TEST(SettingsObjects, AFreshShowSettingsObjectHasNoListAndNoForcedEffect)
{
    auto G = CreateSettings<TGlobalSettings>();
    auto S = CreateSettings<TSettings>(G.get());
    EXPECT_EQ(S->GlobalSettings, G.get());
    EXPECT_EQ(S->GetPicList(), nullptr);
    EXPECT_EQ(S->PicListFileName, "");
    EXPECT_EQ(S->FixedEffect, -1);
    EXPECT_EQ(S->FixedSub, -1);
    EXPECT_FALSE(S->EffectsChanged);
    EXPECT_TRUE(S->ShrinkLarge);
    EXPECT_FALSE(S->RandomPosition);
    EXPECT_TRUE(G->SharedSettings);
}

TEST(SettingsObjects, TheBuiltInCaptionFontIsTheStoredRecordByteForByte)
{
    const TFontRecord F = DefaultCaptionFont();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&F), sizeof(F)), DefaultFontBytes());
    auto G = CreateSettings<TGlobalSettings>();
    EXPECT_EQ(std::memcmp(&G->Font, &F, sizeof(F)), 0);
    // A COLORREF has red in the lowest byte, so 0x0000FF00 is full green.
    EXPECT_EQ(G->FontColor, 0x0000FF00u);
}

// RandomScreensLast names the last valid layout; a value outside the field
// never makes the save read or write past it.
TEST(SettingsObjects, SavingTheLayoutsWritesOnlyTheValidBytes)
{
    auto G = CreateSettings<TGlobalSettings>();
    auto S = CreateSettings<TSettings>(G.get());
    TProbeSaver Saver;
    S->SetSaver(&Saver);
    const struct {
        int32_t Last;
        size_t Written;
    } Cases[] = {{0, 1}, {2, 3}, {4, 5}, {7, 5}, {-3, 0}};
    // The count is Last + 1, held between 0 and the 5 bytes of the field: 7 still gives 5 and -3
    // gives none. All rows share one saver, so the last one passes only if an empty value is
    // really written over the 5 bytes of the row before.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Last);
        S->RandomScreensLast = C.Last;
        S->Save();
        EXPECT_EQ(Saver.Binary["RandomScreens"], std::string("\x01\x04\x09\x10\x19", C.Written));
    }
}
