// The password check and the password change with recorded system calls.
#include "shell/PasswordChange.h"
#include "shell/ScreenSaverPassword.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One log for the fakes of both test groups. It is at namespace scope because FakeVerify is
// reached through a plain function pointer and can't capture anything. Each table row has to clear
// it first, or the calls of the row before would be compared as well.
std::vector<std::string> Calls;
// A BOOL, not a bool, so that a row can answer 2 and show that any nonzero value accepts the
// password.
BOOL VerifyAnswer = FALSE;

BOOL WINAPI FakeVerify(HWND Wnd)
{
    Calls.push_back("verify " + std::to_string(reinterpret_cast<uintptr_t>(Wnd)));
    return VerifyAnswer;
}

// Made-up handles that differ from each other, so a handle passed to the wrong service fails its
// comparison. ShowWnd is 0x1234, which the log shows in decimal as "verify 4660".
HKEY const FakeKey = reinterpret_cast<HKEY>(0x5150);
HMODULE const FakeModule = reinterpret_cast<HMODULE>(0x7170);
HWND const ShowWnd = reinterpret_cast<HWND>(0x1234);

// Services that record each call; each step of the check answers as the row says.
struct TSystem {
    // The defaults let the check run through to the password prompt: version 0, a key that opens,
    // the value 1, a library and its export. A row changes one of them to end the check at that
    // step.
    uint32_t NTMajor = 0;
    bool KeyOpens = true;
    LONG QueryResult = ERROR_SUCCESS;
    DWORD Value = 1;
    bool Loads = true;
    bool Exports = true;

    // The lambdas keep a pointer to this object, so it must outlive the returned services. A call
    // on a temporary TSystem would leave them dangling.
    TPasswordServices Services() const
    {
        TPasswordServices S;
        S.NTMajorVersion = [this] {
            Calls.push_back("version");
            return NTMajor;
        };
        S.OpenKey = [this](HKEY Root, const char* SubKey, REGSAM Access, HKEY* Key) {
            EXPECT_EQ(Root, HKEY_CURRENT_USER);
            EXPECT_EQ(Access, static_cast<REGSAM>(KEY_READ));
            Calls.push_back(std::string("open ") + SubKey);
            *Key = KeyOpens ? FakeKey : nullptr;
            return KeyOpens ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        };
        S.QueryValue = [this](HKEY Key, const char* Name, DWORD*, BYTE* Data, DWORD* Size) {
            EXPECT_EQ(Key, FakeKey);
            // The caller has to announce a buffer of four bytes, because the copy below writes
            // that many. When the query fails, Data stays untouched.
            EXPECT_EQ(*Size, 4u);
            Calls.push_back(std::string("query ") + Name);
            if (QueryResult == ERROR_SUCCESS)
                memcpy(Data, &Value, 4);
            return QueryResult;
        };
        S.CloseKey = [](HKEY Key) {
            EXPECT_EQ(Key, FakeKey);
            Calls.push_back("close");
        };
        S.Loader.Load = [this](const char* Name) {
            Calls.push_back(std::string("load ") + Name);
            return Loads ? FakeModule : nullptr;
        };
        S.Loader.Find = [this](HMODULE Module, const char* Name) {
            EXPECT_EQ(Module, FakeModule);
            Calls.push_back(std::string("find ") + Name);
            // The cast goes by way of void (*)() because GCC's warning about casts between unlike
            // function types exempts that type.
            return Exports ? reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(FakeVerify)) : nullptr;
        };
        S.Loader.Free = [](HMODULE Module) {
            EXPECT_EQ(Module, FakeModule);
            Calls.push_back("free");
        };
        S.ShowCursor = [](BOOL Show) {
            Calls.push_back(Show ? "cursor shown" : "cursor hidden");
            return 0;
        };
        return S;
    }
};

// Turns an expected text into the form of the call log. For "a|bc" the first bar is at 1, which
// gives "a" and moves Start to 2; no bar follows, so End becomes 4, "bc" is added and Start 5 ends
// the loop. An empty text gives an empty list, which is how a row says that nothing may be called.
std::vector<std::string> Split(const std::string& Text)
{
    std::vector<std::string> Parts;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find('|', Start);
        if (End == std::string::npos)
            End = Text.size();
        Parts.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    return Parts;
}

// The steps in order: only the last one can refuse; the key is closed and the
// library freed on every path; the cursor is shown for the prompt and hidden
// again only when the password was refused.
TEST(ScreenSaverPassword, StepsInOrder)
{
    const std::string Cpl = SystemLibraryPath("PASSWORD.CPL");
    ASSERT_FALSE(Cpl.empty());
    // Each text extends the one before it, as each step is reached only after the earlier ones
    // succeeded. A new step in the check has to be added at its place here, and the rows that end
    // later pick it up.
    const std::string Reg = "version|open Control Panel\\Desktop|query ScreenSaveUsePassword|close";
    const std::string Load = Reg + "|load " + Cpl;
    const std::string Prompt = Load + "|find VerifyScreenSavePwd|cursor shown|verify 4660";
    struct TCase {
        const char* Name;
        bool Skip;
        TSystem System;
        BOOL Answer;
        bool Expected;
        std::string Calls;
    };
    TSystem Nt;
    Nt.NTMajor = 6;
    TSystem NoKey;
    NoKey.KeyOpens = false;
    TSystem NoValue;
    NoValue.QueryResult = ERROR_FILE_NOT_FOUND;
    TSystem LongValue;
    LongValue.QueryResult = ERROR_MORE_DATA;
    TSystem Zero;
    Zero.Value = 0;
    TSystem NoLibrary;
    NoLibrary.Loads = false;
    TSystem NoExport;
    NoExport.Exports = false;
    // Rows that end before the prompt expect true even though Answer is FALSE, which shows that
    // the answer was not consulted. The "skip" row expects an empty log, so not even the version
    // may be asked.
    const TCase Cases[] = {
        {"skip", true, TSystem(), FALSE, true, ""},
        {"nt", false, Nt, FALSE, true, "version"},
        {"no key", false, NoKey, FALSE, true, "version|open Control Panel\\Desktop"},
        {"no value", false, NoValue, FALSE, true, Reg},
        {"unreadable value", false, LongValue, FALSE, true, Reg},
        {"value 0", false, Zero, FALSE, true, Reg},
        {"no library", false, NoLibrary, FALSE, true, Load},
        {"no export", false, NoExport, FALSE, true, Load + "|find VerifyScreenSavePwd|free"},
        {"accepted", false, TSystem(), TRUE, true, Prompt + "|free"},
        {"accepted, any nonzero", false, TSystem(), 2, true, Prompt + "|free"},
        {"refused", false, TSystem(), FALSE, false, Prompt + "|cursor hidden|free"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Calls.clear();
        VerifyAnswer = C.Answer;
        // The services point into C.System, which lives in Cases and so outlasts the call.
        const TPasswordServices Services = C.System.Services();
        EXPECT_EQ(VerifyScreenSaverPassword(ShowWnd, C.Skip, Services), C.Expected);
        EXPECT_EQ(Calls, Split(C.Calls));
    }
}

// The library is loaded by its full name in the system folder.
TEST(ScreenSaverPassword, SystemLibraryPath)
{
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, MAX_PATH);
    // GetSystemDirectoryA returns 0 on failure, and Folder would then hold nothing to compare
    // with.
    ASSERT_GT(Length, 0u);
    EXPECT_EQ(SystemLibraryPath("PASSWORD.CPL"), std::string(Folder) + "\\PASSWORD.CPL");
}

// Key is copied into a string, so the comparison after the call does not depend on the caller's
// pointer still being valid.
struct TChangeCall {
    std::string Key;
    HWND Wnd;
    DWORD R1, R2;
};
std::vector<TChangeCall> ChangeCalls;

DWORD WINAPI FakeChange(LPCSTR Key, HWND Wnd, DWORD R1, DWORD R2)
{
    ChangeCalls.push_back({Key, Wnd, R1, R2});
    return 0;
}

// The flags are captured by value because the loader is used after this function has returned. The
// order of load, find and free goes to Calls, while the arguments of the change itself go to
// ChangeCalls.
TLibraryLoader ChangeLoader(bool Loads, bool Exports)
{
    TLibraryLoader L;
    L.Load = [Loads](const char* Name) {
        Calls.push_back(std::string("load ") + Name);
        return Loads ? FakeModule : nullptr;
    };
    L.Find = [Exports](HMODULE, const char* Name) {
        Calls.push_back(std::string("find ") + Name);
        return Exports ? reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(FakeChange)) : nullptr;
    };
    L.Free = [](HMODULE) { Calls.push_back("free"); };
    return L;
}

// The provider's dialog is owned by the parent window only while it exists;
// a missing library or export calls nothing and frees what was loaded.
TEST(PasswordChange, OwnerAndMissingProvider)
{
    const std::string Mpr = SystemLibraryPath("MPR.DLL");
    HWND Live = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Live);
    HWND Gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Gone);
    // The variable keeps its value but no longer names a window. Live still exists when Gone is
    // created, so the two handles differ and the rows can't be confused.
    DestroyWindow(Gone);
    struct TCase {
        const char* Name;
        HWND Parent;
        bool Loads, Exports;
        bool Called;
        HWND Owner;
        std::string Calls;
    };
    // The "no export" row expects this same text: the lookup is logged whether or not it succeeds,
    // and the library is freed in both cases. Only ChangeCalls tells the two apart.
    const std::string Found = "load " + Mpr + "|find PwdChangePasswordA|free";
    const TCase Cases[] = {
        {"live parent", Live, true, true, true, Live, Found},
        {"destroyed parent", Gone, true, true, true, nullptr, Found},
        {"no parent", nullptr, true, true, true, nullptr, Found},
        {"handle text that names nothing", reinterpret_cast<HWND>(1234), true, true, true, nullptr, Found},
        {"no export", Live, true, false, false, nullptr, Found},
        {"no library", Live, false, true, false, nullptr, "load " + Mpr},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Calls.clear();
        ChangeCalls.clear();
        ChangePassword(C.Parent, ChangeLoader(C.Loads, C.Exports));
        EXPECT_EQ(Calls, Split(C.Calls));
        // This has to be an ASSERT, since the checks below read ChangeCalls[0], which does not
        // exist when the call was not made.
        ASSERT_EQ(ChangeCalls.size(), C.Called ? 1u : 0u);
        if (C.Called) {
            EXPECT_EQ(ChangeCalls[0].Key, "SCRSAVE");
            EXPECT_EQ(ChangeCalls[0].Wnd, C.Owner);
            EXPECT_EQ(ChangeCalls[0].R1, 0u);
            EXPECT_EQ(ChangeCalls[0].R2, 0u);
        }
    }
    DestroyWindow(Live);
}

// The real provider library of the system has the export under this name.
TEST(PasswordChange, SystemProviderIsFound)
{
    TLibraryLoader Real = SystemLibraryLoader();
    bool Found = false;
    // A copy that keeps the real Load and Free, so the system's library is truly loaded and
    // released; only Find is replaced.
    TLibraryLoader Watching = Real;
    Watching.Find = [&](HMODULE Module, const char* Name) {
        const FARPROC P = Real.Find(Module, Name);
        Found = P != nullptr;
        // Nothing is called: the test only learns whether it would be.
        return static_cast<FARPROC>(nullptr);
    };
    // The null returned by Find sends ChangePassword down its path for a missing export, so no
    // dialog opens during the test.
    ChangePassword(nullptr, Watching);
    EXPECT_TRUE(Found);
}

}  // namespace
