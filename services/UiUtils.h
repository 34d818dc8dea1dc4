// Message boxes, message pumping and window texts (on the windows' own thread).
#pragma once

#include <windows.h>

#include <string>

// A message box without owner, caption "Vantolux", an OK button.
int ShowMessage(const std::string& Text);
int ShowMessageBox(const std::string& Text, UINT Flags);

// Removes, translates and dispatches at most one waiting message; never waits.
bool ProcessOneMessage();
// Does so until the queue is empty.
void ProcessMessages();

// The window's text, at most 999 characters.
std::string GetWindowTextStr(HWND Wnd);

// A new 200-byte buffer holding Text as UTF-16 (at most 100 code units with the
// terminator, longer texts cut); the caller frees it with delete[].
wchar_t* AnsiToWide(const std::string& Text);
