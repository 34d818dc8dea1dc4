/*
 * Gives tests direct Windows access to the program's registry key and to files, without going
 * through the code under test. Registry helpers take the root, open the key for one operation and
 * close it again. Locking works by swapping the key's access list, and deletion unlocks first so
 * that a locked key cannot survive into the next test. An ASSERT in these helpers leaves only the
 * helper, so the calling test carries on after the failure is recorded.
 */
#include "ProgramStateSupport.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>

#include "services/ProgramKey.h"

namespace {

void SetKeyDacl(HKEY Root, const char* Sddl)
{
    HKEY Key;
    // Asks for WRITE_DAC alone, since a locked key would refuse broader access. A missing key is
    // skipped quietly, which lets DeleteProgramKey unlock without checking first.
    if (RegOpenKeyExA(Root, ProgramKeyPath, 0, WRITE_DAC, &Key) != ERROR_SUCCESS)
        return;
    PSECURITY_DESCRIPTOR Sd = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(Sddl, SDDL_REVISION_1, &Sd, nullptr)) {
        EXPECT_EQ(RegSetKeySecurity(Key, DACL_SECURITY_INFORMATION, Sd), ERROR_SUCCESS);
        // The conversion allocates the descriptor, and the caller has to release it with
        // LocalFree.
        LocalFree(Sd);
    }
    RegCloseKey(Key);
}

}  // namespace

void LockProgramKey(HKEY Root)
{
    HKEY Key;
    ASSERT_EQ(RegCreateKeyExA(Root, ProgramKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr), ERROR_SUCCESS);
    RegCloseKey(Key);
    // P blocks inherited entries, which could otherwise still grant writing; the one entry left
    // gives everyone (WD) key read (KR).
    SetKeyDacl(Root, "D:P(A;;KR;;;WD)");
}

// Without P, inherited entries apply again, and everyone gets full key access (KA).
void UnlockProgramKey(HKEY Root) { SetKeyDacl(Root, "D:(A;;KA;;;WD)"); }

void DeleteProgramKey(HKEY Root)
{
    UnlockProgramKey(Root);
    const LONG R = RegDeleteTreeA(Root, ProgramKeyPath);
    // A key that was already missing is fine; the open below then proves that nothing is left.
    ASSERT_TRUE(R == ERROR_SUCCESS || R == ERROR_FILE_NOT_FOUND) << R;
    HKEY Key;
    ASSERT_NE(RegOpenKeyExA(Root, ProgramKeyPath, 0, KEY_READ, &Key), ERROR_SUCCESS);
}

void SetRawValue(HKEY Root, const std::string& Name, DWORD Type, const std::string& Bytes)
{
    HKEY Key;
    ASSERT_EQ(RegCreateKeyExA(Root, ProgramKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr), ERROR_SUCCESS);
    // Stores exactly the given bytes and adds no NUL, so tests can create unterminated text.
    EXPECT_EQ(RegSetValueExA(Key, Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Bytes.data()),
                             static_cast<DWORD>(Bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(Key);
}

bool GetRawValue(HKEY Root, const std::string& Name, DWORD& Type, std::string& Bytes)
{
    HKEY Key;
    if (RegOpenKeyExA(Root, ProgramKeyPath, 0, KEY_READ, &Key) != ERROR_SUCCESS)
        return false;
    char Buf[4096];
    DWORD Size = sizeof(Buf);
    // Size goes in as the buffer's capacity and comes back as the stored length, so embedded and
    // trailing NULs are kept.
    const LONG R = RegQueryValueExA(Key, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buf), &Size);
    RegCloseKey(Key);
    if (R != ERROR_SUCCESS)
        return false;
    Bytes.assign(Buf, Size);
    return true;
}

bool ValueExists(HKEY Root, const std::string& Name)
{
    DWORD Type;
    std::string Bytes;
    return GetRawValue(Root, Name, Type, Bytes);
}

std::string GetText(HKEY Root, const std::string& Name)
{
    DWORD Type = 0;
    std::string Bytes;
    if (!GetRawValue(Root, Name, Type, Bytes)) {
        ADD_FAILURE() << "no value " << Name;
        return std::string();
    }
    EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ)) << Name;
    // Demands the stored NUL, then returns the text up to the first one.
    EXPECT_TRUE(!Bytes.empty() && Bytes.back() == '\0') << Name;
    return std::string(Bytes.c_str());
}

void RemoveTree(const std::string& Path)
{
    const DWORD A = GetFileAttributesA(Path.c_str());
    if (A == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(A & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFile refuses read-only files, so the attributes are reset first.
        SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(DeleteFileA(Path.c_str())) << Path;
        return;
    }
    // RemoveDirectory needs an empty folder, so the contents go first. FolderEntries has closed
    // its search handle by the time the deleting starts.
    for (const std::string& Name : FolderEntries(Path))
        RemoveTree(Path + "\\" + Name);
    EXPECT_TRUE(RemoveDirectoryA(Path.c_str())) << Path;
}

void MakeFolder(const std::string& Path) { ASSERT_TRUE(CreateDirectoryA(Path.c_str(), nullptr)) << Path; }

void MakeFile(const std::string& Name, const std::string& Bytes)
{
    HANDLE H = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(H, INVALID_HANDLE_VALUE) << Name;
    DWORD Written = 0;
    WriteFile(H, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
    CloseHandle(H);
    // Checked after CloseHandle, because a failing ASSERT returns at once and would leave the file
    // open.
    ASSERT_EQ(Written, Bytes.size());
}

std::string FileBytes(const std::string& Name)
{
    HANDLE H = CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open " << Name;
        return std::string();
    }
    // At most the first 256 bytes are returned.
    char Buf[256];
    DWORD Read = 0;
    ReadFile(H, Buf, sizeof(Buf), &Read, nullptr);
    CloseHandle(H);
    return std::string(Buf, Read);
}

bool IsFile(const std::string& Name)
{
    const DWORD A = GetFileAttributesA(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& Name)
{
    const DWORD A = GetFileAttributesA(Name.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FolderEntries(const std::string& Folder)
{
    std::vector<std::string> Names;
    WIN32_FIND_DATAA Data;
    HANDLE Find = FindFirstFileA((Folder + "\\*").c_str(), &Data);
    if (Find == INVALID_HANDLE_VALUE)
        return Names;
    do {
        const std::string Name = Data.cFileName;
        if (Name != "." && Name != "..")
            Names.push_back(Name);
    } while (FindNextFileA(Find, &Data));
    FindClose(Find);
    // The search order depends on the file system; sorting makes results comparable.
    std::sort(Names.begin(), Names.end());
    return Names;
}
