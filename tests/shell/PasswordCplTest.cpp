// The password check with the real system calls and the test double of the
// password library, in a child process for which Wine reports Windows 98.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

const char* const TestKey = "Software\\VantoluxTest";
const char* const DesktopKey = "Control Panel\\Desktop";
const char* const ProbeName = "password_probe.exe";
const char* const ProbeAppDefaults = "Software\\Wine\\AppDefaults\\password_probe.exe";
// Travels to the probe on its command line and should come back as PasswordWnd. It only has to be
// recognisable, since the double records the handle without using it.
const DWORD ProbeWnd = 4660;

std::string ProgramFolder()
{
    char Name[MAX_PATH];
    const DWORD Length = GetModuleFileNameA(nullptr, Name, MAX_PATH);
    std::string Path(Name, Length);
    // Cuts at the last backslash, so "C:\t\a.exe" gives "C:\t" without a trailing one.
    return Path.substr(0, Path.rfind('\\'));
}

std::string SystemFolder()
{
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, MAX_PATH);
    return std::string(Folder, Length);
}

bool IsFile(const std::string& Name)
{
    const DWORD A = GetFileAttributesA(Name.c_str());
    // A folder of that name does not count as a file.
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

void SetDword(const char* Key, const char* Name, DWORD Value)
{
    HKEY K;
    // A failed ASSERT leaves only this function; the calling case goes on with the failure
    // recorded.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &K, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(K, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof(Value)),
              ERROR_SUCCESS);
    RegCloseKey(K);
}

// -1 when the value is missing.
int64_t GetDword(const char* Key, const char* Name)
{
    DWORD Value = 0;
    DWORD Size = sizeof(Value);
    if (RegGetValueA(HKEY_CURRENT_USER, Key, Name, RRF_RT_REG_DWORD, nullptr, &Value, &Size) != ERROR_SUCCESS)
        return -1;
    // Widened without a sign, so a stored 0xFFFFFFFF comes back as 4294967295 and cannot be taken
    // for the -1 of a missing value.
    return Value;
}

// Installs the double in the system folder and changes the user's password setting, so it saves
// that setting first and restores it after the case. RunProbe does the actual check in a child
// process, and the results come back through the registry.
class PasswordLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        Double = ProgramFolder() + "\\PASSWORD.CPL";
        Installed = SystemFolder() + "\\PASSWORD.CPL";
        ASSERT_TRUE(IsFile(Double)) << Double;
        ASSERT_TRUE(IsFile(ProgramFolder() + "\\" + ProbeName));
        // The prefix is this run's own: its system folder has no password library.
        ASSERT_FALSE(IsFile(Installed)) << "left from an earlier case";
        // Holds the buffer's capacity going in and the value's real length coming out. The type is
        // kept as well, so the value can be written back unchanged.
        DWORD Size = sizeof(SavedUse);
        HadUse = RegGetValueA(HKEY_CURRENT_USER, DesktopKey, "ScreenSaveUsePassword", RRF_RT_ANY, &SavedType,
                              SavedUse, &Size) == ERROR_SUCCESS;
        SavedSize = Size;
        CleanUp();
    }
    void TearDown() override
    {
        CleanUp();
        HKEY K;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_SET_VALUE, &K) == ERROR_SUCCESS) {
            // A value that did not exist before is deleted, not written back as an empty one.
            if (HadUse)
                RegSetValueExA(K, "ScreenSaveUsePassword", 0, SavedType, SavedUse, SavedSize);
            else
                RegDeleteValueA(K, "ScreenSaveUsePassword");
            RegCloseKey(K);
        }
    }
    void CleanUp()
    {
        // Results are ignored, because a file or key that is already missing is the state wanted.
        DeleteFileA(Installed.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, TestKey);
        RegDeleteTreeA(HKEY_CURRENT_USER, ProbeAppDefaults);
    }

    // Runs the probe; Windows 98 when asked. False when it did not run to its end.
    bool RunProbe(bool Win98)
    {
        // Wine looks this key up by program name, so only the probe sees Windows 98 and the test
        // process keeps its version.
        if (Win98) {
            HKEY K;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, ProbeAppDefaults, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &K,
                                nullptr) != ERROR_SUCCESS)
                return false;
            // The length of a REG_SZ value includes the closing zero: five letters and one more
            // byte.
            RegSetValueExA(K, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
            RegCloseKey(K);
        } else {
            RegDeleteTreeA(HKEY_CURRENT_USER, ProbeAppDefaults);
        }
        const std::string Program = ProgramFolder() + "\\" + ProbeName;
        std::string CommandLine = std::string(ProbeName) + " " + std::to_string(ProbeWnd);
        STARTUPINFOA Startup{};
        Startup.cb = sizeof(Startup);
        PROCESS_INFORMATION Process{};
        if (!CreateProcessA(Program.c_str(), &CommandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                            &Process))
            return false;
        const bool Ended = WaitForSingleObject(Process.hProcess, 60000) == WAIT_OBJECT_0;
        // Starts as a failure, so an exit code that cannot be read does not pass for success.
        DWORD Code = 1;
        GetExitCodeProcess(Process.hProcess, &Code);
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
        return Ended && Code == 0;
    }

    std::string Double;
    std::string Installed;
    bool HadUse = false;
    DWORD SavedType = 0;
    BYTE SavedUse[64] = {};
    DWORD SavedSize = 0;
};

TEST_F(PasswordLibrary, AskedOnlyOnWindows9xWithAPasswordSet)
{
    struct TCase {
        const char* Name;
        bool Win98;
        bool Install;
        int64_t UsePassword;  // -1: no value
        DWORD Answer;
        int64_t Result;
        int64_t Calls;  // -1: never asked
    };
    // A result of 1 with -1 calls means the check passed without asking. The refusing answer in
    // those rows would turn the result to 0 if the library were asked after all.
    const TCase Cases[] = {
        {"accepted", true, true, 1, 1, 1, 1},
        {"refused", true, true, 1, 0, 0, 1},
        {"no password", true, true, 0, 0, 1, -1},
        {"no value", true, true, -1, 0, 1, -1},
        // The double also lies beside the probe, where a bare name would find it.
        {"only beside the program", true, false, 1, 0, 1, -1},
        {"NT", false, true, 1, 0, 1, -1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Removes the call count of the previous row too, so every row counts from nothing.
        CleanUp();
        if (C.Install) {
            ASSERT_TRUE(CopyFileA(Double.c_str(), Installed.c_str(), FALSE)) << GetLastError();
        }
        if (C.UsePassword >= 0) {
            SetDword(DesktopKey, "ScreenSaveUsePassword", static_cast<DWORD>(C.UsePassword));
        } else {
            HKEY K;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_SET_VALUE, &K), ERROR_SUCCESS);
            RegDeleteValueA(K, "ScreenSaveUsePassword");
            RegCloseKey(K);
        }
        // Has to follow CleanUp, which deletes the whole test key.
        SetDword(TestKey, "PasswordAnswer", C.Answer);
        ASSERT_TRUE(RunProbe(C.Win98));
        // Confirms that the probe really saw the intended system; otherwise the other results
        // would say nothing about the row.
        EXPECT_EQ(GetDword(TestKey, "ProbeNT") == 0, C.Win98);
        EXPECT_EQ(GetDword(TestKey, "ProbeResult"), C.Result);
        EXPECT_EQ(GetDword(TestKey, "PasswordCalls"), C.Calls);
        // The cursor count can be negative but is stored unsigned: -1 is read as 4294967295, and
        // the cast makes it -1 again.
        const int64_t Before = static_cast<int32_t>(GetDword(TestKey, "ProbeCursorBefore"));
        const int64_t After = static_cast<int32_t>(GetDword(TestKey, "ProbeCursorAfter"));
        if (C.Calls > 0) {
            EXPECT_EQ(GetDword(TestKey, "PasswordWnd"), ProbeWnd);
            // Shown for the prompt; hidden again only when the show goes on.
            EXPECT_EQ(static_cast<int32_t>(GetDword(TestKey, "PasswordCursor")), Before + 1);
            // With a count of -1 before, the prompt sees 0. An accepted password leaves it at 0, a
            // refused one takes it back to -1.
            EXPECT_EQ(After, C.Result ? Before + 1 : Before);
        } else {
            EXPECT_EQ(After, Before);
        }
    }
}

}  // namespace
