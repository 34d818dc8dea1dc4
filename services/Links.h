// Opening the maker's pages and other links in the user's programs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Opens Address with the shell's default action (a mail program for an e-mail address).
void OpenLink(HWND Owner, const std::string& Address);

bool OpenErrorPage(int32_t Code, uint32_t Address, const std::string& Comment);
inline bool OpenErrorPage2(int32_t Code, uint32_t Address) { return OpenErrorPage(Code, Address, std::string()); }
inline bool OpenErrorPage1(int32_t Code) { return OpenErrorPage(Code, 0, std::string()); }
