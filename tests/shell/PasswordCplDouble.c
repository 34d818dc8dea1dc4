/* A stand-in for the system's PASSWORD.CPL in tests: its VerifyScreenSavePwd
   shows no prompt. Under HKEY_CURRENT_USER "Software\VantoluxTest":
     "PasswordAnswer"  (REG_DWORD, set by the test) the answer; missing: 0, refused
     "PasswordCalls"   (REG_DWORD, written here) how often it was asked
     "PasswordWnd"     (REG_DWORD, written here) the window handle of the last call
     "PasswordCursor"  (REG_DWORD, written here) the cursor's display count during
                       the last call (0 or more: the cursor was shown) */
#include <windows.h>

static const char TestKey[] = "Software\\VantoluxTest";

static DWORD ReadDword(HKEY Key, const char* Name)
{
    DWORD Value = 0, Size = sizeof(Value), Type = 0;
    if (RegQueryValueExA(Key, Name, NULL, &Type, (BYTE*)&Value, &Size) != ERROR_SUCCESS || Type != REG_DWORD)
        return 0;
    return Value;
}

static void WriteDword(HKEY Key, const char* Name, DWORD Value)
{
    RegSetValueExA(Key, Name, 0, REG_DWORD, (const BYTE*)&Value, sizeof(Value));
}

BOOL WINAPI VerifyScreenSavePwd(HWND Wnd)
{
    HKEY Key;
    DWORD Answer;
    int Cursor = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, TestKey, 0, NULL, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, NULL, &Key, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    Answer = ReadDword(Key, "PasswordAnswer");
    WriteDword(Key, "PasswordCalls", ReadDword(Key, "PasswordCalls") + 1);
    WriteDword(Key, "PasswordWnd", (DWORD)(UINT_PTR)Wnd);
    WriteDword(Key, "PasswordCursor", (DWORD)Cursor);
    RegCloseKey(Key);
    return Answer != 0;
}
