// Fixture helpers for tests that touch the program's registry key and folders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Deletes the program's key under Root, with everything below it (first
// granting access again if a test locked it).
void DeleteProgramKey(HKEY Root);
// Makes the program's key under Root readable but not writable for everyone,
// creating it when missing; UnlockProgramKey undoes it.
void LockProgramKey(HKEY Root);
void UnlockProgramKey(HKEY Root);

void SetRawValue(HKEY Root, const std::string& Name, DWORD Type, const std::string& Bytes);
inline void SetText(HKEY Root, const std::string& Name, const std::string& Text)
{
    SetRawValue(Root, Name, REG_SZ, std::string(Text.c_str(), Text.size() + 1));
}
// False when the value (or the key) does not exist.
bool GetRawValue(HKEY Root, const std::string& Name, DWORD& Type, std::string& Bytes);
bool ValueExists(HKEY Root, const std::string& Name);
// The value's text without its NUL; fails the test when it is no REG_SZ.
std::string GetText(HKEY Root, const std::string& Name);

// Files and folders.
void RemoveTree(const std::string& Path);
void MakeFolder(const std::string& Path);
void MakeFile(const std::string& Name, const std::string& Bytes);
std::string FileBytes(const std::string& Name);
bool IsFile(const std::string& Name);
bool IsFolder(const std::string& Name);
// The names in Folder, sorted ("." and ".." left out).
std::vector<std::string> FolderEntries(const std::string& Folder);
