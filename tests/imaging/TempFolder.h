// A private folder under the system's temporary folder for files the Windows
// tests write; removed with everything in it at the end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TTempFolder {
public:
    TTempFolder()
    {
        char Base[MAX_PATH];
        GetTempPathA(MAX_PATH, Base);
        Path = std::string(Base) + "vantolux-imaging-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(Counter++);
        CreateDirectoryA(Path.c_str(), nullptr);
    }
    ~TTempFolder()
    {
        WIN32_FIND_DATAA D;
        HANDLE F = FindFirstFileA((Path + "\\*").c_str(), &D);
        if (F != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((Path + "\\" + D.cFileName).c_str());
            while (FindNextFileA(F, &D));
            FindClose(F);
        }
        RemoveDirectoryA(Path.c_str());
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // Writes Bytes to Name in the folder; returns the full name.
    std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) const
    {
        const std::string Full = Path + "\\" + Name;
        HANDLE F = CreateFileA(Full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD Done = 0;
        if (F != INVALID_HANDLE_VALUE) {
            WriteFile(F, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Done, nullptr);
            CloseHandle(F);
        }
        return Full;
    }
    std::string operator/(const std::string& Name) const { return Path + "\\" + Name; }

    std::string Path;

private:
    static inline int Counter = 0;
};
