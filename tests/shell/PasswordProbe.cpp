// A child process of the password tests: asks VerifyScreenSaverPassword with
// the real system calls, in a process of its own so that the Windows version
// Wine reports can be set for this program alone. The first argument is the
// window handle to pass (decimal). Writes under HKEY_CURRENT_USER
// "Software\VantoluxTest": "ProbeResult" (1 true, 0 false), "ProbeCursorBefore"
// and "ProbeCursorAfter" (the cursor's display count before and after the
// call) and "ProbeNT" (GetNTMajorVersion).
#include <windows.h>

#include <cstdlib>

#include "services/SystemVersion.h"
#include "shell/ScreenSaverPassword.h"

namespace {
int CursorCount()
{
    const int Count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return Count;
}

void WriteDword(HKEY Key, const char* Name, DWORD Value)
{
    RegSetValueExA(Key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof(Value));
}
}  // namespace

int main(int argc, char** argv)
{
    const HWND Wnd = argc > 1 ? reinterpret_cast<HWND>(std::strtoul(argv[1], nullptr, 10)) : nullptr;
    const int Before = CursorCount();
    const bool Result = VerifyScreenSaverPassword(Wnd, false);
    const int After = CursorCount();
    HKEY Key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VantoluxTest", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    WriteDword(Key, "ProbeResult", Result ? 1 : 0);
    WriteDword(Key, "ProbeCursorBefore", static_cast<DWORD>(Before));
    WriteDword(Key, "ProbeCursorAfter", static_cast<DWORD>(After));
    WriteDword(Key, "ProbeNT", GetNTMajorVersion());
    RegCloseKey(Key);
    return 0;
}
