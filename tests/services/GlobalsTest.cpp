/*
 * Runs the start-up and shut-down code against the real registry, with the program key wiped
 * around every fixture test. The tests write "Path", "RunSettings" or "event" under the user or
 * machine root, call the function and look at the globals and the values left behind. Message
 * boxes go to a recorder, so a notice can be compared as text. Plug-in, font and exit steps are
 * replaced through hooks, which also reveal the order in which they run. The last test ends its
 * process and therefore runs as a death test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "NoticeSupport.h"
#include "ProgramStateSupport.h"
#include "services/EventBits.h"
#include "services/Globals.h"
#include "services/MakerSite.h"

namespace {

// Cleans before the test as well as after it, so values left by an aborted run cannot leak in. The
// key, the globals and EventsLog go together, since a cached global would otherwise outlive the
// registry value it came from.
class MachineAndUserKeys : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        DeleteProgramKey(HKEY_CURRENT_USER);
        DeleteProgramKey(HKEY_LOCAL_MACHINE);
        ResetGlobalsForTests();
        EventsLog.reset();
    }
    // Checks for the key itself rather than a value, to show that a mere read leaves no empty key
    // behind.
    static void KeysExist(bool User, bool Machine)
    {
        HKEY Key;
        const bool U = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillmere\\Vantolux", 0, KEY_READ, &Key) == 0;
        if (U)
            RegCloseKey(Key);
        const bool M = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quillmere\\Vantolux", 0, KEY_READ, &Key) == 0;
        if (M)
            RegCloseKey(Key);
        EXPECT_EQ(U, User);
        EXPECT_EQ(M, Machine);
    }
    // Being a member, it is built before SetUp and destroyed after TearDown, so notices raised
    // during cleaning are recorded too.
    RecordedNotices Notices;
};

const char* const CorruptedRegistry = "box:Corrupted registry.\r\nPlease, Reinstall Vantolux";

TEST_F(MachineAndUserKeys, InstallPathFromTheUserElseTheMachine)
{
    // An empty user value counts as missing: "" with "C:\\Machine" gives "C:\\Machine". When
    // neither root has text the path ends up empty.
    const struct {
        const char* User;  // null: no value
        const char* Machine;
        const char* Expected;
    } Cases[] = {
        {"C:\\User", "C:\\Machine", "C:\\User"},
        {nullptr, "C:\\Machine", "C:\\Machine"},
        {"", "C:\\Machine", "C:\\Machine"},
        {"C:\\User", nullptr, "C:\\User"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Expected);
        Clean();
        if (C.User)
            SetText(HKEY_CURRENT_USER, "Path", C.User);
        if (C.Machine)
            SetText(HKEY_LOCAL_MACHINE, "Path", C.Machine);
        // Calls is static and shared by all rows, so it is emptied before each one.
        RecordedNotices::Calls.clear();
        ReadInstallPath(false);
        EXPECT_EQ(InstallPath, C.Expected);
        EXPECT_TRUE(RecordedNotices::Calls.empty());
        ReadInstallPath(true);
        EXPECT_EQ(InstallPath, C.Expected);
        // The argument true asks for the notice, and it appears just when the resulting path is
        // empty.
        EXPECT_EQ(RecordedNotices::Calls,
                  *C.Expected ? std::vector<std::string>{} : std::vector<std::string>{CorruptedRegistry});
    }
    // Reading creates no key; text stored without its NUL reads the same.
    Clean();
    ReadInstallPath(false);
    KeysExist(false, false);
    SetRawValue(HKEY_LOCAL_MACHINE, "Path", REG_SZ, "C:\\M");
    ReadInstallPath(false);
    EXPECT_EQ(InstallPath, "C:\\M");
}

TEST_F(MachineAndUserKeys, RunSettingsRequestIsTakenOnce)
{
    // The request must be exactly "1"; "11", " 1" and "1 " are refused and stay stored. The user's
    // value is tried first and one call takes one request: with "1" in both roots the user's goes
    // and the machine's remains, while "0" and "1" falls through to the machine's and leaves the
    // "0".
    const struct {
        const char* User;  // null: no value
        const char* Machine;
        bool Result;
        bool UserLeft;
        bool MachineLeft;
    } Cases[] = {
        {"1", nullptr, true, false, false},   {nullptr, "1", true, false, false}, {"0", "1", true, true, false},
        {"1", "1", true, false, true},        {"11", nullptr, false, true, false}, {" 1", nullptr, false, true, false},
        {"1 ", nullptr, false, true, false},  {"", "0", false, true, true},       {nullptr, nullptr, false, false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(::testing::Message() << (C.User ? C.User : "-") << "/" << (C.Machine ? C.Machine : "-"));
        Clean();
        if (C.User)
            SetText(HKEY_CURRENT_USER, "RunSettings", C.User);
        if (C.Machine)
            SetText(HKEY_LOCAL_MACHINE, "RunSettings", C.Machine);
        EXPECT_EQ(CheckRunSettingsFlag(), C.Result);
        EXPECT_EQ(ValueExists(HKEY_CURRENT_USER, "RunSettings"), C.UserLeft);
        EXPECT_EQ(ValueExists(HKEY_LOCAL_MACHINE, "RunSettings"), C.MachineLeft);
        // With no request left in either root, a second call must say no. The row with "1" in both
        // is skipped, because its machine value is still waiting.
        if (C.Result && !C.MachineLeft) {
            EXPECT_FALSE(CheckRunSettingsFlag());
        }
    }
    Clean();
    CheckRunSettingsFlag();
    KeysExist(false, false);
    SetRawValue(HKEY_CURRENT_USER, "RunSettings", REG_SZ, "1");
    EXPECT_TRUE(CheckRunSettingsFlag());
}

// A machine-wide request the user cannot delete would open the settings dialog
// at every start: it is not honoured.
TEST_F(MachineAndUserKeys, UndeletableMachineRequestIsNotHonoured)
{
    SetText(HKEY_LOCAL_MACHINE, "RunSettings", "1");
    // The locked key can still be read, so the refusal below comes from the failed delete and not
    // from a missing value.
    LockProgramKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(CheckRunSettingsFlag());
    EXPECT_FALSE(CheckRunSettingsFlag());
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, "RunSettings"));
    UnlockProgramKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(CheckRunSettingsFlag());
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, "RunSettings"));
}

int PluginRegistrations = 0;
std::string PathAtRegistration;
bool EventsAtRegistration = false;

TEST_F(MachineAndUserKeys, InitGlobalsRunsOncePerProcess)
{
    SetText(HKEY_CURRENT_USER, "Path", "C:\\First");
    // 4 is 1 << 2, so event 2 must be set once the store has been loaded.
    SetText(HKEY_CURRENT_USER, "event", "4");
    PluginRegistrations = 0;
    // The hook copies the globals at the moment it is called, because checking them after
    // InitGlobals returns would not reveal the order.
    RegisterImagePluginsHook = [] {
        PathAtRegistration = InstallPath;
        EventsAtRegistration = EventsLog != nullptr;
        ++PluginRegistrations;
    };
    DefaultOverlayFont = LOGFONTA{};
    InitGlobals();
    EXPECT_EQ(PluginRegistrations, 1);
    // The install path and the event store are there before the plug-ins.
    EXPECT_EQ(PathAtRegistration, "C:\\First");
    EXPECT_TRUE(EventsAtRegistration);
    EXPECT_EQ(InstallPath, "C:\\First");
    ASSERT_NE(EventsLog, nullptr);
    EXPECT_TRUE(EventsLog->IsEventSet(2));
    EXPECT_STREQ(DefaultOverlayFont.lfFaceName, "Courier New");
    // The expected height is worked out from the actual screen, so the test passes on any display.
    EXPECT_EQ(DefaultOverlayFont.lfHeight, OverlayFontHeight(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(DefaultOverlayFont.lfWidth, 0);
    EXPECT_EQ(DefaultOverlayFont.lfWeight, 400);
    EXPECT_EQ(DefaultOverlayFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(DefaultOverlayFont.lfItalic | DefaultOverlayFont.lfUnderline | DefaultOverlayFont.lfStrikeOut |
                  DefaultOverlayFont.lfOutPrecision | DefaultOverlayFont.lfClipPrecision |
                  DefaultOverlayFont.lfQuality | DefaultOverlayFont.lfPitchAndFamily,
              0);

    // A changed registry path must not be picked up by a second call.
    SetText(HKEY_CURRENT_USER, "Path", "C:\\Second");
    InitGlobals();
    EXPECT_EQ(PluginRegistrations, 1);
    EXPECT_EQ(InstallPath, "C:\\First");
    EXPECT_TRUE(RecordedNotices::Calls.empty());

    // Without an install folder the user is told once, and the set-up goes on.
    ResetGlobalsForTests();
    // The machine key was never written in this test, so deleting the user's key leaves no path at
    // all.
    DeleteProgramKey(HKEY_CURRENT_USER);
    InitGlobals();
    InitGlobals();
    EXPECT_EQ(InstallPath, "");
    EXPECT_EQ(PluginRegistrations, 2);
    EXPECT_EQ(RecordedNotices::Calls, std::vector<std::string>{CorruptedRegistry});
    // Clears the hook so that later tests do not run this lambda.
    RegisterImagePluginsHook = nullptr;
}

TEST(OverlayFont, HeightFollowsTheScreenWidth)
{
    // The widths sit on both sides of each step: 640 to 1000 gives -16, 1300 to 2000 gives -20,
    // and the rest -18. A negative lfHeight asks Windows for a character height instead of a cell
    // height.
    const struct {
        int32_t Width;
        int32_t Height;
    } Cases[] = {{0, -18},     {639, -18},   {640, -16},   {800, -16},   {1000, -16},  {1001, -18}, {1280, -18},
                 {1299, -18},  {1300, -20},  {1600, -20},  {2000, -20},  {2001, -18},  {2560, -18}};
    for (const auto& C : Cases)
        EXPECT_EQ(OverlayFontHeight(C.Width), C.Height) << C.Width;
}

TEST(OnlineHelp, PagesLieBelowTheHelpRoot)
{
    // An empty page name yields the root itself, which has to end in one slash because page names
    // are simply appended.
    const std::string Root = HelpAddress("");
    EXPECT_EQ(Root, std::string(MakerSiteAddress) + "help/");
    EXPECT_EQ(Root.compare(Root.size() - 6, 6, "/help/"), 0);
    EXPECT_EQ(Root.find("//help"), std::string::npos);
    EXPECT_EQ(HelpAddress("Effects.html"), Root + "Effects.html");
}

// Writes to stderr, the stream a death test matches, and flushes at once so the text is out before
// the process ends.
void Note(const char* Text)
{
    std::fputs(Text, stderr);
    std::fflush(stderr);
}

TEST(FinalizeGlobalsDeathTest, FreesInOrderMarksTheCleanExitAndEndsTheProcess)
{
    // The threadsafe style starts the test program afresh for the child, so the statement does not
    // depend on threads copied from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so its hooks and event log do not touch the other
    // tests. The exit hook prints "clean;" only if EventsLog is already gone; otherwise the text
    // would not match.
    EXPECT_EXIT(
        {
            EventsLog.reset(new TmyEventsLog);
            DeleteCaptionFontsHook = [] { Note("fonts;"); };
            UnloadImagePluginsHook = [] { Note("plugins;"); };
            MarkCleanExitHook = [] { Note(EventsLog ? "clean with events;" : "clean;"); };
            FinalizeGlobals();
        },
        ::testing::ExitedWithCode(0), "fonts;plugins;clean;");
}

}  // namespace
