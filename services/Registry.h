// Single values directly under the program's key in HKEY_CURRENT_USER. Every
// call opens the key (creating it when missing), does one operation and closes
// it again; nothing is cached, so any thread may call.
#pragma once

#include <cstdint>
#include <string>

#include "services/ProgramKey.h"

// The program's key below its root, as the settings savers are given it.
inline constexpr const char* AppRegKey = ProgramKeyPath;

// The value Name as text without its terminating NUL; the raw bytes of a value
// of another type; empty when it is missing or the key cannot be opened.
std::string ReadAppRegString(const std::string& Name);
// Writes Value as REG_SZ; raises an Exception naming the value when refused.
void WriteAppRegString(const std::string& Name, const std::string& Value);
// Deletes the value; reports nothing, whatever happens.
void DeleteAppRegValue(const std::string& Name);

// The value as a 32-bit decimal number; Default when it is missing, empty or no number.
int32_t ReadAppRegInt(const std::string& Name, int32_t Default);
// Writes V as decimal text.
void WriteAppRegInt(const std::string& Name, int32_t V);
