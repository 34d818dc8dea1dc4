// The program body: picks the mode the command line asks for and runs it.
#pragma once

#include <windows.h>

#include <string>

// The parsed command line, for the parts that need it.
extern std::string Param1;
extern std::string Param2;
extern HWND ParentWnd;

// Runs the mode of the command line and writes the clean-exit mark.
void ProgramMain();
