/*
 * Checks a settings saver that writes settings to the event log instead of storing them. Saving
 * gives one "name: value" line per item unless its name is on the exclusion list, and loading
 * through it brings no values back. The save tests note the length of the log, save the defaults
 * and compare only the lines added since.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/LogSettingsSaver.h"
#include "services/LogWriter.h"
#include "tests/model/TestSettings.h"

namespace {

// The texts of the event-log lines written since Mark lines, without their
// time and thread stamp.
std::vector<std::string> LogTextsSince(size_t Mark)
{
    const std::vector<std::string>& Lines = LogWriter.load()->Log()->Lines();
    std::vector<std::string> Texts;
    for (size_t I = Mark; I < Lines.size(); ++I) {
        // The text begins three characters on, behind "]: ". A line without that mark is kept
        // whole.
        const size_t P = Lines[I].find("]: ");
        Texts.push_back(P == std::string::npos ? Lines[I] : Lines[I].substr(P + 3));
    }
    return Texts;
}

// The log lines of one save of the defaults through a log saver over List.
std::vector<std::string> SaveDefaults(const std::vector<std::string>* List)
{
    CreateLogWriter();
    auto S = CreateSettings<TTestSettings>();
    TLogSettingsSaver Saver(List);
    S->SetSaver(&Saver);
    // Taken right before Save, so that lines logged during the setup are not counted.
    const size_t Mark = LogWriter.load()->Log()->Lines().size();
    S->Save();
    return LogTextsSince(Mark);
}

}  // namespace

TEST(LogSettingsSaver, LogsEveryItemAndTextInOrderAndNoBinaryData)
{
    // Flags appear as 1 or 0, and Color and Bytes have no line. A null list and an empty one both
    // exclude nothing.
    const std::vector<std::string> Expected = {"Delay: 5000", "Flag: 1",  "Offset: -3",
                                               "Other: 0",    "Odd: 1",   "Caption: none"};
    EXPECT_EQ(SaveDefaults(nullptr), Expected);
    const std::vector<std::string> Empty;
    EXPECT_EQ(SaveDefaults(&Empty), Expected);
}

TEST(LogSettingsSaver, ExcludedNamesAreLeftOutCaseSensitively)
{
    // "delay" does not match the item Delay, whose line therefore stays.
    const std::vector<std::string> List = {"Offset", "delay", "Caption"};
    const std::vector<std::string> Expected = {"Delay: 5000", "Flag: 1", "Other: 0", "Odd: 1"};
    EXPECT_EQ(SaveDefaults(&List), Expected);

    TLogSettingsSaver Saver(&List);
    EXPECT_TRUE(Saver.IsExcluded("Offset"));
    EXPECT_FALSE(Saver.IsExcluded("Delay"));
    EXPECT_FALSE(Saver.IsExcluded("Offset "));
    EXPECT_FALSE(TLogSettingsSaver(nullptr).IsExcluded("Offset"));
}

TEST(LogSettingsSaver, ReadsNothingButEmptiesByteStrings)
{
    auto S = CreateSettings<TTestSettings>();
    // The values must differ from the defaults first, otherwise a load that reset them would go
    // unnoticed.
    ChangeEverything(*S);
    TLogSettingsSaver Saver(nullptr);
    S->SetSaver(&Saver);
    S->Load();
    ExpectChangedItemsAndCaption(*S);
    EXPECT_EQ(S->Color[0], 255);
    EXPECT_EQ(S->Ratio, -2.25);
    EXPECT_EQ(S->Bytes, "");

    uint8_t Buf[2] = {9, 9};
    // Returns 0 for nothing read and leaves the buffer as it was.
    EXPECT_EQ(Saver.ReadBinary("Color", Buf, 2), 0);
    EXPECT_EQ(Buf[0], 9);
    EXPECT_EQ(Saver.GetDataFolder(), "");
}
