// Where the program keeps what it remembers between runs.
#pragma once

// Under HKEY_CURRENT_USER (and, for "Path" and "RunSettings", HKEY_LOCAL_MACHINE).
inline constexpr const char* ProgramKeyPath = "Software\\Quillmere\\Vantolux";
// The install folder, under the program's key.
inline constexpr const char* InstallPathValue = "Path";
