// The values of the program's registry key as a test puts and reads them
// itself, past the savers. A fixture opens Key.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "services/WinHandles.h"

class TProgramKeyValues {
protected:
    void Put(const std::string& Name, DWORD Type, const std::string& Data)
    {
        static const BYTE Empty = 0;
        const BYTE* P = Data.empty() ? &Empty : reinterpret_cast<const BYTE*>(Data.data());
        ASSERT_EQ(RegSetValueExA(Key.Get(), Name.c_str(), 0, Type, P, static_cast<DWORD>(Data.size())),
                  ERROR_SUCCESS);
    }
    void PutText(const std::string& Name, const std::string& Text)
    {
        Put(Name, REG_SZ, std::string(Text.c_str(), Text.size() + 1));
    }
    void PutDword(const std::string& Name, DWORD V)
    {
        Put(Name, REG_DWORD, std::string(reinterpret_cast<const char*>(&V), sizeof(V)));
    }

    // The stored bytes of Name; false when it does not exist.
    bool Get(const std::string& Name, DWORD& Type, std::string& Data)
    {
        DWORD Size = 0;
        if (RegQueryValueExA(Key.Get(), Name.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS)
            return false;
        Data.assign(Size, '\0');
        EXPECT_EQ(RegQueryValueExA(Key.Get(), Name.c_str(), nullptr, &Type,
                                   Size ? reinterpret_cast<BYTE*>(&Data[0]) : nullptr, &Size),
                  ERROR_SUCCESS);
        Data.resize(Size);
        return true;
    }
    // A text value as the program stores it: REG_SZ with its terminating zero,
    // which is stripped.
    std::string GetText(const std::string& Name)
    {
        DWORD Type = 0;
        std::string Data;
        if (!Get(Name, Type, Data))
            return "(missing)";
        EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ)) << Name;
        if (Data.empty() || Data.back() != '\0') {
            ADD_FAILURE() << Name << " is not zero-terminated";
            return Data;
        }
        Data.pop_back();
        return Data;
    }
    std::string GetBinary(const std::string& Name)
    {
        DWORD Type = 0;
        std::string Data;
        if (!Get(Name, Type, Data))
            return "(missing)";
        EXPECT_EQ(Type, static_cast<DWORD>(REG_BINARY)) << Name;
        return Data;
    }

    UniqueRegKey Key;
};
