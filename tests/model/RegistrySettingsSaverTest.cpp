/*
 * Runs the registry saver against the program's real key under HKEY_CURRENT_USER and checks it
 * from both sides. Values written by the saver are read back raw through the fixture's own handle,
 * and raw values put through that handle are read by the saver. Numbers, booleans and captions are
 * stored as text, while byte blocks and doubles are stored as binary. Integers and booleans that
 * cannot be read keep the current value, whereas strings and binary values of an unfit type raise.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "model/RegistryAndFileSettingsSaver.h"
#include "services/Errors.h"
#include "services/ProgramKey.h"
#include "tests/model/ProgramKeyValues.h"
#include "tests/model/TestSettings.h"

namespace {

const char* const DataFolder = "C:\\data\\Vantolux";

// Works on the program's key itself, starting from no key at all.
class RegistrySaver : public ::testing::Test, protected TProgramKeyValues {
protected:
    void SetUp() override
    {
        const LONG R = RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
        // A key that does not exist is as good as a deleted one; any other result would let old
        // values leak into the tests.
        ASSERT_TRUE(R == ERROR_SUCCESS || R == ERROR_FILE_NOT_FOUND) << R;
        // The constructor creates the key. It has to run before the open below, because
        // RegOpenKeyExA opens only keys that exist.
        Saver.reset(new TRegistryAndFileSettingsSaver(HKEY_CURRENT_USER, ProgramKeyPath, DataFolder));
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ProgramKeyPath, 0, KEY_ALL_ACCESS, Key.Receive()), ERROR_SUCCESS);
    }

    std::unique_ptr<TRegistryAndFileSettingsSaver> Saver;
};

// The explicit length keeps zero bytes, where a string made from the bare literal would end at the
// first one. For text values N includes the terminating zero, so "-1" is given as 3.
std::string Bin(const char* Bytes, size_t N) { return std::string(Bytes, N); }

}  // namespace

TEST_F(RegistrySaver, LoadOverTheNewEmptyKeyKeepsEveryDefault)
{
    auto S = CreateSettings<TTestSettings>();
    S->SetSaver(Saver.get());
    S->Load();
    ExpectDefaults(*S);
    EXPECT_EQ(Saver->GetDataFolder(), DataFolder);
}

TEST_F(RegistrySaver, SavesTextNumbersAndExactBinaryBlocksAndLoadsThemBack)
{
    auto S = CreateSettings<TTestSettings>();
    ChangeEverything(*S);
    S->SetSaver(Saver.get());
    S->Save();

    EXPECT_EQ(GetText("Delay"), "-7");
    EXPECT_EQ(GetText("Flag"), "0");
    // The largest 32-bit signed number, which must survive the way through text.
    EXPECT_EQ(GetText("Offset"), "2147483647");
    EXPECT_EQ(GetText("Other"), "1");
    EXPECT_EQ(GetText("Odd"), "0");
    EXPECT_EQ(GetText("Caption"), "Hello");
    EXPECT_EQ(GetBinary("Bytes"), Bin("\x00\x01\xff", 3));
    EXPECT_EQ(GetBinary("Color"), Bin("\xff\x00\x00\x00", 4));
    // A double is stored as its eight raw bytes. -2.25 has an exact binary form, so it can be
    // compared with == after loading.
    const double Ratio = -2.25;
    EXPECT_EQ(GetBinary("Ratio"), Bin(reinterpret_cast<const char*>(&Ratio), 8));

    // A second saver over the same key, as the next run has.
    TRegistryAndFileSettingsSaver Next(HKEY_CURRENT_USER, ProgramKeyPath, DataFolder);
    auto L = CreateSettings<TTestSettings>();
    L->SetSaver(&Next);
    L->Load();
    ExpectChangedItemsAndCaption(*L);
    EXPECT_EQ(L->Bytes, S->Bytes);
    EXPECT_EQ(std::memcmp(L->Color, S->Color, TTestSettings::ColorSize), 0);
    EXPECT_EQ(L->Ratio, -2.25);

    // Saving the defaults over them rewrites every value, the empty byte string
    // as an empty binary value.
    S->SetDefaults();
    S->Save();
    EXPECT_EQ(GetText("Delay"), "5000");
    EXPECT_EQ(GetText("Odd"), "1");
    // The value exists with no bytes. Had it not been written, GetBinary would return "(missing)".
    EXPECT_EQ(GetBinary("Bytes"), "");
}

// Integers and booleans read leniently: what is not a decimal text keeps the
// current value, whatever its type.
TEST_F(RegistrySaver, IntegerAndBooleanTypeRules)
{
    struct Case {
        const char* What;
        DWORD Type;
        std::string Bytes;
        int32_t Integer;  // read over 42
        bool Bool;        // read over false
    };
    const DWORD Five = 5;
    // Both reads start from a known value, 42 and false, and a row that expects these means that
    // nothing was read. Text 0 also gives false, so there the integer tells a read from a skip.
    // Any number but 0 reads as true, -1 included.
    const Case Cases[] = {
        {"text -1", REG_SZ, Bin("-1", 3), -1, true},
        {"text 7", REG_SZ, Bin("7", 2), 7, true},
        {"text 0", REG_SZ, Bin("0", 2), 0, false},
        {"text abc", REG_SZ, Bin("abc", 4), 42, false},
        {"empty text", REG_SZ, Bin("", 1), 42, false},
        {"no bytes at all", REG_SZ, "", 42, false},
        {"text without its NUL", REG_SZ, "77", 77, true},
        {"text ends at its first zero byte", REG_SZ, Bin("8\0junk", 7), 8, true},
        {"expandable text", REG_EXPAND_SZ, Bin("9", 2), 9, true},
        {"32-bit number", REG_DWORD, std::string(reinterpret_cast<const char*>(&Five), 4), 42, false},
        {"binary", REG_BINARY, "5", 42, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Setting a value replaces its type along with its data, so the cases can share one name.
        Put("V", C.Type, C.Bytes);
        int32_t I = 42;
        Saver->ReadInteger(I, "V");
        EXPECT_EQ(I, C.Integer);
        bool B = false;
        Saver->ReadBool(B, "V");
        EXPECT_EQ(B, C.Bool);
    }
    int32_t I = 42;
    Saver->ReadInteger(I, "Missing");
    EXPECT_EQ(I, 42);
}

TEST_F(RegistrySaver, StringTypeRules)
{
    std::string S = "kept";
    Saver->ReadString(S, "Missing");
    EXPECT_EQ(S, "kept");
    // An empty text counts like a missing value and does not clear the string.
    PutText("V", "");
    Saver->ReadString(S, "V");
    EXPECT_EQ(S, "kept");
    Put("V", REG_SZ, Bin("ab\0cd", 6));
    Saver->ReadString(S, "V");
    EXPECT_EQ(S, "ab");
    // The variable comes back as written; the saver does not expand it.
    Put("V", REG_EXPAND_SZ, Bin("%TEMP%", 7));
    Saver->ReadString(S, "V");
    EXPECT_EQ(S, "%TEMP%");
    PutDword("V", 5);
    EXPECT_THROW(Saver->ReadString(S, "V"), ERegistryException);
    Put("V", REG_BINARY, "xy");
    EXPECT_THROW(Saver->ReadString(S, "V"), ERegistryException);
    // The two failed reads left the string as it was.
    EXPECT_EQ(S, "%TEMP%");
}

// Binary blocks read strictly: a text or 32-bit number type, or more bytes
// than the field holds, is a registry error.
TEST_F(RegistrySaver, BinaryTypeRules)
{
    struct Case {
        const char* What;
        DWORD Type;
        std::string Bytes;
        int32_t Read;  // -1: raises
    };
    // Each read offers room for 4 bytes. A shorter block is accepted and its length returned, and
    // a type that is neither text nor a 32-bit number passes as well.
    const Case Cases[] = {
        {"exact binary", REG_BINARY, Bin("\x01\x02\x03\x04", 4), 4},
        {"shorter binary", REG_BINARY, Bin("\x01\x00", 2), 2},
        {"empty binary", REG_BINARY, "", 0},
        {"longer binary", REG_BINARY, Bin("\x01\x02\x03\x04\x05", 5), -1},
        {"another type", REG_NONE, Bin("\x01\x02\x03", 3), 3},
        {"text", REG_SZ, Bin("ab", 3), -1},
        {"empty text", REG_SZ, Bin("", 1), -1},
        {"expandable text", REG_EXPAND_SZ, Bin("ab", 3), -1},
        {"32-bit number", REG_DWORD, Bin("\x01\x00\x00\x00", 4), -1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Put("V", C.Type, C.Bytes);
        // One byte more than the room passed to ReadBinary, filled with a value that no case
        // stores, so a write past the end can be seen.
        uint8_t Buf[5] = {9, 9, 9, 9, 9};
        if (C.Read < 0) {
            EXPECT_THROW(Saver->ReadBinary("V", Buf, 4), ERegistryException);
        } else {
            EXPECT_EQ(Saver->ReadBinary("V", Buf, 4), C.Read);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(Buf), C.Read), C.Bytes);
        }
        // Looks at the first byte that must be untouched: Buf[2] after a two-byte block, Buf[4]
        // after a full one, Buf[0] when the read raised.
        EXPECT_EQ(Buf[C.Read < 0 ? 0 : C.Read], 9) << "wrote beyond the value";
        EXPECT_EQ(Buf[4], 9) << "wrote beyond the room";
    }
    uint8_t Buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(Saver->ReadBinary("Missing", Buf, 4), 0);
    EXPECT_EQ(Buf[0], 9);
}

TEST_F(RegistrySaver, ByteStringTypeRules)
{
    std::string S = "kept";
    Saver->ReadBinString(S, "Missing");
    EXPECT_EQ(S, "kept");
    // An empty block keeps the current string, just as a missing value does.
    Put("V", REG_BINARY, "");
    Saver->ReadBinString(S, "V");
    EXPECT_EQ(S, "kept");
    // Zero bytes at the start, in the middle and at the end must all survive, since the length
    // comes from the registry and not from a terminator.
    const std::string Bytes = Bin("\x00\x10\x00\xfe\x00", 5);
    Put("V", REG_BINARY, Bytes);
    Saver->ReadBinString(S, "V");
    EXPECT_EQ(S, Bytes);
    PutText("V", "abc");
    EXPECT_THROW(Saver->ReadBinString(S, "V"), ERegistryException);
    PutDword("V", 1);
    EXPECT_THROW(Saver->ReadBinString(S, "V"), ERegistryException);
    EXPECT_EQ(S, Bytes);
}

TEST_F(RegistrySaver, FloatTypeRules)
{
    double D = 1.5;
    Saver->ReadDouble(D, "Missing");
    EXPECT_EQ(D, 1.5);
    // Four bytes do not fill a double, so the value is passed over without an error.
    Put("V", REG_BINARY, Bin("\x00\x00\x80\x3f", 4));
    Saver->ReadDouble(D, "V");
    EXPECT_EQ(D, 1.5);
    const double Stored = 0.125;
    Put("V", REG_BINARY, Bin(reinterpret_cast<const char*>(&Stored), 8));
    Saver->ReadDouble(D, "V");
    EXPECT_EQ(D, 0.125);
    // Seven digits and the terminating zero make eight bytes, the size of a double. Only the type
    // can cause the refusal here.
    Put("V", REG_SZ, Bin("1234567", 8));
    EXPECT_THROW(Saver->ReadDouble(D, "V"), ERegistryException);
    EXPECT_EQ(D, 0.125);
}

TEST_F(RegistrySaver, ABinaryBlockOfTheWrongTypeOrSizeFailsTheLoad)
{
    auto S = CreateSettings<TTestSettings>();
    S->SetSaver(Saver.get());
    PutText("Color", "green");
    EXPECT_THROW(S->Load(), ERegistryException);
    Put("Color", REG_BINARY, Bin("\x01\x02\x03\x04\x05", 5));
    EXPECT_THROW(S->Load(), ERegistryException);
    PutDword("Bytes", 3);
    // Color is made valid again, so this time the failure can come only from Bytes.
    Put("Color", REG_BINARY, Bin("\x01\x02\x03\x04", 4));
    EXPECT_THROW(S->Load(), ERegistryException);
}

TEST(RegistrySaverKey, AKeyThatCannotBeCreatedIsAnInternalError)
{
    try {
        // A null root key makes the creation fail, and the constructor has to report that itself.
        TRegistryAndFileSettingsSaver Saver(nullptr, ProgramKeyPath, DataFolder);
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "failed to create reg.");
    }
}

TEST_F(RegistrySaver, AWriteTheRegistryRefusesRaises)
{
    // Value names are limited to 16383 characters.
    const std::string TooLong(20000, 'n');
    EXPECT_THROW(Saver->WriteInteger(TooLong, 1), ERegistryException);
    EXPECT_THROW(Saver->WriteBinString(TooLong, "x"), ERegistryException);
    EXPECT_THROW(Saver->WriteBinary(TooLong, "x", 1), ERegistryException);
    EXPECT_THROW(Saver->WriteDouble(TooLong, 1.0), ERegistryException);
}
