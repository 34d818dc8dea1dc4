// The run statistics over the real registry key and real windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "services/RunStatisticsWin.h"
#include "services/ValueFunctions.h"
#include "services/crash/StackWalk.h"
#include "tests/services/ProgramStateSupport.h"

namespace {

// The tests need these windows only to exist under a certain class name, so every message gets the
// default handling.
LRESULT CALLBACK PlainWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) { return DefWindowProcA(Wnd, Msg, W, L); }

// A hidden window of the given class, registered for the test.
class TClassWindow {
public:
    // The name pointer is kept without a copy and used again in the destructor, so the string must
    // outlive the object; the tests pass literals.
    explicit TClassWindow(const char* ClassName) : Name(ClassName)
    {
        WNDCLASSA C{};
        C.lpfnWndProc = PlainWindowProc;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = ClassName;
        RegisterClassA(&C);
        Wnd = CreateWindowA(ClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, C.hInstance, nullptr);
    }
    ~TClassWindow()
    {
        // The window has to go first, because UnregisterClassA fails while a window of the class
        // still exists.
        if (Wnd)
            DestroyWindow(Wnd);
        UnregisterClassA(Name, GetModuleHandleA(nullptr));
    }
    TClassWindow(const TClassWindow&) = delete;
    TClassWindow& operator=(const TClassWindow&) = delete;
    // Window handles carry at most 32 significant bits, even in a 64-bit process, so the narrowing
    // loses nothing. After Destroy() the result is 0.
    int32_t Handle() const { return static_cast<int32_t>(reinterpret_cast<intptr_t>(Wnd)); }
    void Destroy()
    {
        DestroyWindow(Wnd);
        Wnd = nullptr;
    }

private:
    const char* Name;
    HWND Wnd = nullptr;
};

class RunStatisticsWin : public ::testing::Test {
protected:
    // The key is deleted before each test as well as after it, so values left by an aborted run
    // cannot turn a first run into a second one.
    void SetUp() override { DeleteProgramKey(HKEY_CURRENT_USER); }
    void TearDown() override { DeleteProgramKey(HKEY_CURRENT_USER); }
    TRegistryRunStatsEnv Env;
};

TEST_F(RunStatisticsWin, AFirstRunWritesTextValuesUnderTheProgramKey)
{
    TRunStatistics Stats(Env);
    Stats.CheckPreviousRun();
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "ver"), VersionString());
    // "win" tells the stages of a run apart: -1 before a main window is known, then its handle,
    // and 0 after a clean exit.
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "win"), "-1");
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "count"), "1");
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "prever"), "0");
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "ser"), "001");
    EXPECT_FALSE(Stats.AnotherInstance());

    TClassWindow Show("Tandel_Vantolux");
    Stats.RememberMainWindow(Show.Handle(), false);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "win"), Int2Str(Show.Handle()));
    Stats.MarkCleanExit();
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "win"), "0");
}

// The stored version together with the handle of a living window marks another instance. The run
// is still counted, 7 becoming 8, but "win" keeps the other instance's handle, even through
// MarkCleanExit().
TEST_F(RunStatisticsWin, AShowOrDialogWindowOfAnotherInstanceIsLeftAlone)
{
    for (const char* Class : {"Tandel_Vantolux", "Orvik_Vantolux"}) {
        SCOPED_TRACE(Class);
        // The window must stay alive through CheckPreviousRun(); it goes, with its class, at the
        // end of each pass.
        TClassWindow Other(Class);
        const std::string Win = Int2Str(Other.Handle());
        SetText(HKEY_CURRENT_USER, "ver", VersionString());
        SetText(HKEY_CURRENT_USER, "win", Win);
        SetText(HKEY_CURRENT_USER, "count", "7");
        TRunStatistics Stats(Env);
        Stats.CheckPreviousRun();
        EXPECT_TRUE(Stats.AnotherInstance());
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, "win"), Win);
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, "count"), "8");
        Stats.MarkCleanExit();
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, "win"), Win);
    }
}

TEST_F(RunStatisticsWin, WindowClassNameIsTheWholeNameOrEmpty)
{
    TClassWindow Near("Tandel_Vantolux_");
    EXPECT_EQ(Env.WindowClassName(Near.Handle()), "Tandel_Vantolux_");
    // The number is taken before Destroy(), which clears the handle.
    const int32_t Gone = Near.Handle();
    Near.Destroy();
    EXPECT_EQ(Env.WindowClassName(Gone), "");
    EXPECT_EQ(Env.WindowClassName(0), "");
}

TEST_F(RunStatisticsWin, TheProcessStatisticsWriteTheRegistry)
{
    SetText(HKEY_CURRENT_USER, "count", "10");
    SetText(HKEY_CURRENT_USER, "er", "1");
    // This goes through the shared RunStatistics() object and not the fixture's Env, yet must
    // reach the same registry key.
    RunStatistics().ComputeErrorClass(false, false);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "ser"), "022");
    EXPECT_EQ(RunStatistics().Classes().ErClass, 4);
}

TEST(SafeInitModuleInfo, FillsTheModuleTable)
{
    SafeInitModuleInfo();
    // A last index of 0 means exactly one entry; the assertion stops the test before entry 0 is
    // read from an empty table.
    ASSERT_EQ(ModuleTableLastIndex(), 0);
    EXPECT_STREQ(ModuleTableEntry(0).Name, "mainexe");
}

}  // namespace
