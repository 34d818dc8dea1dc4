/*
 * Checks how a settings object moves its values between memory, defaults and a saver, and how the
 * saver base class turns stored text into numbers and booleans. An in-memory saver replaces only
 * the raw access, so the parsing under test is that of the base class. The settings tests create
 * an object, attach the saver, then call Save or Load, since both fail without one. The saver
 * tests call its typed readers directly, and those leave the caller's variable unchanged when the
 * stored text is missing or unusable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/AbstractRegistrySettingsSaver.h"
#include "services/Errors.h"
#include "services/LogWriter.h"
#include "tests/model/TestSettings.h"
#include "tests/support/ErrorOf.h"

namespace {

// Text values in memory; reading "Broken" fails as a store error does. Binary
// data is not kept.
class TTextStore : public TAbstractRegistrySettingsSaver {
public:
    std::map<std::string, std::string> Values;
    // Names in call order, so a test can compare the whole sequence and not just the final values.
    std::vector<std::string> Reads;
    std::vector<std::string> Writes;

    std::string ReadRawString(const std::string& Name) override
    {
        // Recorded before the lookup, so failing and missing reads are listed too.
        Reads.push_back(Name);
        if (Name == "Broken")
            throw Exception("unreadable");
        // A missing name gives the same empty string as a stored empty text; find, unlike
        // operator[], adds no entry.
        auto It = Values.find(Name);
        return It == Values.end() ? std::string() : It->second;
    }
    void WriteString(const std::string& Name, const std::string& Value) override
    {
        Writes.push_back(Name);
        Values[Name] = Value;
    }
    std::string GetDataFolder() override { return std::string(); }
    void ReadBinString(std::string&, const std::string&) override {}
    void ReadDouble(double&, const std::string&) override {}
    void WriteBinString(const std::string&, const std::string&) override {}
    void WriteDouble(const std::string&, double) override {}
    int32_t ReadBinary(const std::string&, void*, int32_t) override { return 0; }
    void WriteBinary(const std::string&, const void*, int32_t) override {}
};

}  // namespace

TEST(AbstractSettingsList, AFreshObjectHoldsEveryDefaultWithoutASaver)
{
    auto S = CreateSettings<TTestSettings>();
    EXPECT_EQ(S->GetSaver(), nullptr);
    EXPECT_EQ(S->ItemCount(), 5);
    ExpectDefaults(*S);
}

TEST(AbstractSettingsList, SetDefaultsResetsEveryItemAndHandledField)
{
    auto S = CreateSettings<TTestSettings>();
    ChangeEverything(*S);
    S->SetDefaults();
    ExpectDefaults(*S);
}

TEST(AbstractSettingsList, ConstructingAgainKeepsOneTableEntryPerItem)
{
    TTestSettings S;
    S.Construct();
    // The second call must not append its items again: that would make the count 10 instead of 5.
    S.Construct();
    EXPECT_EQ(S.ItemCount(), 5);
    ExpectDefaults(S);
}

TEST(AbstractSettingsList, LoadAndSaveWalkTheItemsInRegistrationOrder)
{
    auto S = CreateSettings<TTestSettings>();
    TTextStore Store;
    // The store is a local object passed by address, so the settings must not delete it.
    S->SetSaver(&Store);
    S->Save();
    // Six names for five items: "Caption" is handled outside the item table and comes after it, in
    // Save as in Load.
    const std::vector<std::string> Order = {"Delay", "Flag", "Offset", "Other", "Odd", "Caption"};
    EXPECT_EQ(Store.Writes, Order);
    EXPECT_EQ(Store.Values["Delay"], "5000");
    EXPECT_EQ(Store.Values["Offset"], "-3");
    EXPECT_EQ(Store.Values["Flag"], "1");
    EXPECT_EQ(Store.Values["Other"], "0");
    EXPECT_EQ(Store.Values["Odd"], "1");
    S->Load();
    // Equality also shows that Save read nothing, as its reads would come first in this list.
    EXPECT_EQ(Store.Reads, Order);
}

TEST(AbstractSettingsList, LoadOverAnEmptyStoreKeepsEveryValue)
{
    auto S = CreateSettings<TTestSettings>();
    ChangeEverything(*S);
    TTextStore Store;
    S->SetSaver(&Store);
    S->Load();
    ExpectChangedItemsAndCaption(*S);
}

// Integers and booleans read leniently from text: whatever is no decimal
// number keeps the current value.
TEST(AbstractRegistrySettingsSaver, TextRules)
{
    struct Case {
        const char* Stored;  // null: the value is missing
        int32_t Integer;     // read over 42
        bool Bool;           // read over false
    };
    const Case Cases[] = {
        {nullptr, 42, false}, {"", 42, false},     {"abc", 42, false},        {"12x", 42, false},
        {" 5", 42, false},    {"-1", -1, true},    {"7", 7, true},            {"0", 0, false},
        {"5000", 5000, true}, {"-2147483648", INT32_MIN, true}, {"2147483648", 42, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Stored ? C.Stored : "(missing)");
        // A new store for each row, so that "V" is really missing in the null row.
        TTextStore Store;
        if (C.Stored)
            Store.Values["V"] = C.Stored;
        int32_t I = 42;
        Store.ReadInteger(I, "V");
        EXPECT_EQ(I, C.Integer);
        // Starting from false, a kept value and a cleared one look alike, hence the separate
        // checks from true after the loop.
        bool B = false;
        Store.ReadBool(B, "V");
        EXPECT_EQ(B, C.Bool);
    }
    // A true boolean is kept by what is no number, and cleared by "0".
    TTextStore Store;
    bool B = true;
    Store.Values["V"] = "abc";
    Store.ReadBool(B, "V");
    EXPECT_TRUE(B);
    Store.Values["V"] = "0";
    Store.ReadBool(B, "V");
    EXPECT_FALSE(B);
}

TEST(AbstractRegistrySettingsSaver, StoreErrorsReachOnlyStringReads)
{
    TTextStore Store;
    int32_t I = 42;
    bool B = true;
    // The integer and boolean readers swallow the exception from ReadRawString and keep 42 and
    // true; ReadString lets it through, with its target untouched.
    Store.ReadInteger(I, "Broken");
    Store.ReadBool(B, "Broken");
    EXPECT_EQ(I, 42);
    EXPECT_TRUE(B);
    std::string S = "kept";
    EXPECT_THROW(Store.ReadString(S, "Broken"), Exception);
    EXPECT_EQ(S, "kept");
    Store.ReadString(S, "Missing");
    EXPECT_EQ(S, "kept");
    Store.Values["Name"] = "text";
    Store.ReadString(S, "Name");
    EXPECT_EQ(S, "text");
}

TEST(AbstractSettingsList, AnItemOfAnotherKindIsAnInternalError)
{
    CreateLogWriter();
    auto S = CreateSettings<TTestSettings>();
    TTextStore Store;
    // Needed to get as far as the odd item: without a saver, Load and Save would stop earlier with
    // "no saver".
    S->SetSaver(&Store);
    int32_t Field = 0;
    S->AddRawItem(2, "Strange", &Field, 0);
    EXPECT_EQ(ErrorOf([&] { S->SetDefaults(); }), "wrt");
    EXPECT_EQ(ErrorOf([&] { S->Load(); }), "wrt");
    EXPECT_EQ(ErrorOf([&] { S->Save(); }), "wrt");
    // The error must be logged as well as thrown, which is why the log writer is created first.
    const std::string& Last = LogWriter.load()->Log()->Lines().back();
    EXPECT_NE(Last.find("myExcept: wrt"), std::string::npos) << Last;
}

TEST(AbstractSettingsList, LoadingOrSavingWithoutASaverIsAnInternalError)
{
    auto S = CreateSettings<TTestSettings>();
    EXPECT_EQ(ErrorOf([&] { S->Load(); }), "no saver");
    EXPECT_EQ(ErrorOf([&] { S->Save(); }), "no saver");
    ExpectDefaults(*S);
}
