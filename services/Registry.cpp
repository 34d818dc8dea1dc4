/*
 * Reads, writes and deletes single values, each call holding its own key handle that UniqueRegKey
 * closes on return. Integers travel as decimal text through the string functions, so both forms
 * share one storage format. Reading and deleting give way quietly on failure, while writing
 * throws.
 */
#include "services/Registry.h"

#include <windows.h>

#include <vector>

#include "services/Errors.h"
#include "services/ValueFunctions.h"
#include "services/WinHandles.h"

namespace {

const DWORD FirstReadSize = 256;
const int MaxReadAttempts = 4;  // the value may grow between size query and read

bool OpenProgramKey(UniqueRegKey& Key)
{
    return RegCreateKeyExA(HKEY_CURRENT_USER, ProgramKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, Key.Receive(), nullptr) == ERROR_SUCCESS;
}

bool IsTextType(DWORD Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ; }

}  // namespace

std::string ReadAppRegString(const std::string& Name)
{
    UniqueRegKey Key;
    if (!OpenProgramKey(Key))
        return std::string();
    std::vector<char> Buf(FirstReadSize);
    for (int Attempt = 0; Attempt < MaxReadAttempts; ++Attempt) {
        DWORD Type = 0;
        DWORD Size = static_cast<DWORD>(Buf.size());
        const LONG R = RegQueryValueExA(Key.Get(), Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Size);
        if (R == ERROR_MORE_DATA) {
            // Size now holds the bytes needed: a 300-byte value fails against 256, then is read
            // into 301. A value that keeps growing gets four attempts, then reads as empty.
            Buf.resize(Size + 1);
            continue;
        }
        if (R != ERROR_SUCCESS)
            return std::string();
        std::string S(Buf.data(), Size);
        // A text value's size counts its terminating NUL: the text ends there.
        if (IsTextType(Type)) {
            // Cuts at the first NUL, so text stored without one keeps its full length.
            const size_t End = S.find('\0');
            if (End != std::string::npos)
                S.resize(End);
        }
        return S;
    }
    return std::string();
}

void WriteAppRegString(const std::string& Name, const std::string& Value)
{
    UniqueRegKey Key;
    // A key that cannot be opened raises the same exception as a refused write.
    if (!OpenProgramKey(Key) ||
        RegSetValueExA(Key.Get(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                       static_cast<DWORD>(Value.size() + 1)) != ERROR_SUCCESS)
        throw Exception("Failed to set data for '" + Name + "'");
}

void DeleteAppRegValue(const std::string& Name)
{
    UniqueRegKey Key;
    if (OpenProgramKey(Key))
        RegDeleteValueA(Key.Get(), Name.c_str());
}

int32_t ReadAppRegInt(const std::string& Name, int32_t Default) { return StrToIntDef(ReadAppRegString(Name), Default); }

void WriteAppRegInt(const std::string& Name, int32_t V) { WriteAppRegString(Name, Int2Str(V)); }
