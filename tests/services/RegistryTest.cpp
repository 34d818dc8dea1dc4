/*
 * Tests the registry helpers and the event bits built on the same key under HKEY_CURRENT_USER. One
 * side of each check goes through the program's functions and the other through the raw helpers,
 * so an error shared by reader and writer would still show. Text and numbers are covered first,
 * then foreign types, a locked key and finally the events, which are stored as one decimal number
 * under "event".
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "ProgramStateSupport.h"
#include "services/Errors.h"
#include "services/EventBits.h"
#include "services/Registry.h"

namespace {

// EventsLog is dropped along with the key, because it keeps its bits in memory and would carry
// them into the next test.
class ProgramKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramKey(HKEY_CURRENT_USER);
        EventsLog.reset();
    }
    void TearDown() override
    {
        EventsLog.reset();
        DeleteProgramKey(HKEY_CURRENT_USER);
    }
};

TEST_F(ProgramKey, TextAndNumbersRoundTripAsRegSz)
{
    WriteAppRegString("t", "hello world");
    EXPECT_EQ(ReadAppRegString("t"), "hello world");
    DWORD Type = 0;
    std::string Bytes;
    ASSERT_TRUE(GetRawValue(HKEY_CURRENT_USER, "t", Type, Bytes));
    EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ));
    // Eleven characters plus the NUL, which must be part of the stored value.
    EXPECT_EQ(Bytes, std::string("hello world", 12));

    for (int32_t V : {0, 17, -1, INT_MAX, INT_MIN}) {
        WriteAppRegInt("n", V);
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, "n"), std::to_string(V));
        EXPECT_EQ(ReadAppRegInt("n", 99), V);
    }
    WriteAppRegString("t", "");
    EXPECT_EQ(ReadAppRegString("t"), "");
    // Writing an empty text stores an empty value; it does not delete it.
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, "t"));
}

TEST_F(ProgramKey, UnusableNumbersReadAsTheDefault)
{
    EXPECT_EQ(ReadAppRegInt("missing", 42), 42);
    // The whole text must be a number that fits int32_t, so blanks, trailing letters and
    // 2147483648 (one above INT_MAX) give the default. Leading zeros are accepted: "007" is 7.
    const struct {
        const char* Text;
        int32_t Expected;
    } Cases[] = {
        {"", 42}, {"abc", 42}, {"12x", 42}, {" 5", 42}, {"5 ", 42}, {"-", 42}, {"2147483648", 42}, {"-2147483649", 42},
        {"-1", -1}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"007", 7},
    };
    for (const auto& C : Cases) {
        SetText(HKEY_CURRENT_USER, "n", C.Text);
        EXPECT_EQ(ReadAppRegInt("n", 42), C.Expected) << '"' << C.Text << '"';
    }
}

// Other programs store text with or without its NUL, or with padding NULs after it.
TEST_F(ProgramKey, TextEndsAtItsNul)
{
    // The lengths are spelled out because a std::string built from a plain literal would stop at
    // the first NUL. The last entry has a letter behind its NUL, which must be ignored.
    const std::string Stored[] = {std::string("17", 2), std::string("17\0", 3), std::string("17\0\0\0", 5),
                                  std::string("17\0x", 4)};
    for (const std::string& Bytes : Stored) {
        SetRawValue(HKEY_CURRENT_USER, "n", REG_SZ, Bytes);
        EXPECT_EQ(ReadAppRegString("n"), "17") << Bytes.size();
        EXPECT_EQ(ReadAppRegInt("n", 0), 17) << Bytes.size();
    }
    SetRawValue(HKEY_CURRENT_USER, "n", REG_EXPAND_SZ, std::string("5\0", 2));
    EXPECT_EQ(ReadAppRegInt("n", 0), 5);
}

TEST_F(ProgramKey, OtherTypesGiveTheirRawBytes)
{
    // Binary data is not cut at a NUL: all four bytes come back.
    SetRawValue(HKEY_CURRENT_USER, "b", REG_BINARY, std::string("a\0b\0", 4));
    EXPECT_EQ(ReadAppRegString("b"), std::string("a\0b\0", 4));
    SetRawValue(HKEY_CURRENT_USER, "d", REG_DWORD, std::string("\x05\0\0\0", 4));
    EXPECT_EQ(ReadAppRegString("d"), std::string("\x05\0\0\0", 4));
    // The raw byte 5 is not the digit "5", so a REG_DWORD is no usable number here and the default
    // is returned.
    EXPECT_EQ(ReadAppRegInt("d", -3), -3);
    const std::string Long(5000, 'z');
    SetRawValue(HKEY_CURRENT_USER, "long", REG_BINARY, Long);
    EXPECT_EQ(ReadAppRegString("long"), Long);
}

TEST_F(ProgramKey, FirstReadOnAFreshProfileCreatesTheKey)
{
    // The read returns nothing but leaves the key behind, which the open below confirms.
    EXPECT_EQ(ReadAppRegString("anything"), "");
    HKEY Key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, AppRegKey, 0, KEY_READ, &Key), ERROR_SUCCESS);
    RegCloseKey(Key);
}

TEST_F(ProgramKey, DeleteIsSilent)
{
    DeleteAppRegValue("missing");
    WriteAppRegString("v", "1");
    DeleteAppRegValue("v");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "v"));
    // Deleting must stay quiet even when the whole key is gone, not just the value.
    DeleteProgramKey(HKEY_CURRENT_USER);
    DeleteAppRegValue("v");
}

TEST_F(ProgramKey, RefusedWriteRaisesNamingTheValue)
{
    SetText(HKEY_CURRENT_USER, "kept", "7");
    LockProgramKey(HKEY_CURRENT_USER);
    try {
        WriteAppRegInt("count", 3);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_NE(std::string(E.what()).find("'count'"), std::string::npos) << E.what();
    }
    // Reads and deletes stay quiet when the key cannot be opened for them.
    EXPECT_EQ(ReadAppRegString("kept"), "");
    EXPECT_EQ(ReadAppRegInt("kept", -5), -5);
    DeleteAppRegValue("kept");
    UnlockProgramKey(HKEY_CURRENT_USER);
    // The refused calls must have left the stored value as it was.
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "kept"), "7");
}

using EventBits = ProgramKey;

TEST_F(EventBits, EachNewEventIsWrittenOnce)
{
    // The fixture has reset EventsLog, so this also shows that SetEventFlag works without one.
    // Event 1 is stored as 1 << 1, hence "2".
    SetEventFlag(1);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "event"), "2");
    // A second write would bring the value back.
    DeleteAppRegValue("event");
    SetEventFlag(1);
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "event"));
    SetEventFlag(30);
    // Event 1 is still there although its stored value was deleted: the bits in memory are
    // written, not a value read back.
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "event"), std::to_string(2 + (1 << 30)));
}

TEST_F(EventBits, StartFromTheStoredBits)
{
    // 5 is binary 101, so events 0 and 2 are set. Adding event 3 gives 5 + 8 = 13.
    SetText(HKEY_CURRENT_USER, "event", "5");
    TmyEventsLog Log;
    EXPECT_TRUE(Log.IsEventSet(0));
    EXPECT_FALSE(Log.IsEventSet(1));
    EXPECT_TRUE(Log.IsEventSet(2));
    EXPECT_FALSE(Log.IsEventSet(30));
    Log.SetEvent(2);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "event"), "5");
    Log.SetEvent(3);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "event"), "13");

    SetText(HKEY_CURRENT_USER, "event", "junk");
    // Text that is no number starts the log with no events.
    EXPECT_EQ(TmyEventsLog().Bits, 0u);
}

TEST_F(EventBits, EventAbove30IsAnInternalError)
{
    TmyEventsLog Log;
    // Event 30 is the highest accepted; 1 << 30 still fits a positive int32_t, while bit 31 would
    // not.
    for (uint8_t N : {31, 32, 255}) {
        // The inner handler checks the message and throws again, since EXPECT_THROW has to see the
        // exception itself.
        EXPECT_THROW(
            try { Log.SetEvent(N); } catch (const Exception& E) {
                EXPECT_STREQ(E.what(), "event>30");
                throw;
            },
            Exception);
        EXPECT_THROW(Log.IsEventSet(N), Exception);
    }
    EXPECT_THROW(SetEventFlag(31), Exception);
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "event"));
}

}  // namespace
