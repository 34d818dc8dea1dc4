// The screensaver command line: which mode to run and the window handle given
// with it.
//
// Windows starts a screensaver as "name.scr /s", "name.scr /p 1234",
// "name.scr /c:1234", "name.scr /a 1234" or with no arguments at all. The
// program gets the arguments as the C runtime splits its command line
// (__argc/__argv: arguments are separated by white space, double quotes group
// one argument and are removed); only the first two arguments after the
// program name count, further ones are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TProgramMode {
    Settings,        // "c" or no mode: the settings dialog
    Preview,         // "p": the show inside a window of the display settings
    Show,            // "s": the full-screen show
    ChangePassword,  // "a": change the screensaver password
    None             // anything else: nothing runs, the process ends with 0
};

struct TCommandLine {
    std::string Param1;      // the mode letters, lower-cased
    std::string Param2;      // the window-handle text, lower-cased
    int32_t ParentWnd = 0;   // Param2 as a number; 0 when empty or not a number
    TProgramMode Mode = TProgramMode::Settings;
    bool Recognised = true;  // false for TProgramMode::None
};

// Param2 read as a signed 32-bit decimal number (optional sign); 0 when the
// text is empty, holds anything else or is out of range.
int32_t HandleFromText(const std::string& Text);

// The mode that belongs to the parsed mode letters.
TProgramMode ModeFromParam(const std::string& Param1);

// The arguments after the program name, from the C runtime's argument vector
// (the Windows program passes __argc and __argv).
std::vector<std::string> CommandLineArgs(int Argc, const char* const* Argv);

// Parses the arguments after the program name (as the C runtime splits them).
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);
