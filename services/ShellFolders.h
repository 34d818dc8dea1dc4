// The special folders of the Windows shell; each is empty when unavailable.
#pragma once

#include <string>

std::string ShellFolder(const std::string& Name);
std::string AppDataFolder();
std::string MyPicturesFolder();
std::string ProgramFilesDir();
std::string SpecialFolderPath(int Csidl);
// The temporary folder, ending with a backslash.
std::string TempDir();

// A string value read from an open-for-reading key; empty on any failure.
std::string ReadRegistryText(void* Root, const std::string& Key, const std::string& Value);
