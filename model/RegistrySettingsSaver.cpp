/*
 * Reads and writes typed values through one open registry key. OpenKey has to succeed first, as
 * the other methods use the handle it stores. A read asks QueryValue for type and size, checks
 * them, then queries again for the data; a missing value is no error. Writes end in SetValue,
 * which turns a refusal into ERegistryException.
 */
#include "model/RegistrySettingsSaver.h"

#include <vector>

#include "services/Errors.h"
#include "services/ValueFunctions.h"

namespace {
const char* const CreateKeyError = "failed to create reg.";
// Room for a 64-bit float stored as a binary value.
const DWORD DoubleSize = sizeof(double);

bool IsTextType(DWORD Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ; }

[[noreturn]] void WrongType(const std::string& Name)
{
    throw ERegistryException("Invalid data type for '" + Name + "'");
}

[[noreturn]] void ReadFailed(const std::string& Name)
{
    throw ERegistryException("Failed to get data for '" + Name + "'");
}
}  // namespace

void TRegistrySettingsSaver::OpenKey(HKEY RootKey, const std::string& Key)
{
    // Read and write access are requested together because one handle serves both, so a key that
    // may only be read fails here.
    if (RegCreateKeyExA(RootKey, Key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        Registry.Receive(), nullptr) != ERROR_SUCCESS) {
        Registry.Reset();
        myExcept(CreateKeyError);
    }
}

bool TRegistrySettingsSaver::QueryValue(const std::string& Name, DWORD& Type, DWORD& Size)
{
    Type = REG_NONE;
    Size = 0;
    // Without a data buffer the call reports only type and size. A missing value gives false,
    // which lets callers keep their defaults; other failures raise.
    const LONG R = RegQueryValueExA(Registry.Get(), Name.c_str(), nullptr, &Type, nullptr, &Size);
    if (R == ERROR_FILE_NOT_FOUND)
        return false;
    if (R != ERROR_SUCCESS)
        ReadFailed(Name);
    return true;
}

void TRegistrySettingsSaver::SetValue(const std::string& Name, DWORD Type, const void* Data, DWORD Size)
{
    // The registry wants a buffer even for an empty value.
    static const BYTE Empty = 0;
    const BYTE* Bytes = Size > 0 ? static_cast<const BYTE*>(Data) : &Empty;
    if (RegSetValueExA(Registry.Get(), Name.c_str(), 0, Type, Bytes, Size) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + Name + "'");
}

std::string TRegistrySettingsSaver::ReadRawString(const std::string& Name)
{
    DWORD Type;
    DWORD Size;
    if (!QueryValue(Name, Type, Size) || Size == 0)
        return std::string();
    if (!IsTextType(Type))
        WrongType(Name);
    // One more zero byte than the value holds: a text stored without its
    // terminator still ends.
    std::vector<char> Buf(static_cast<size_t>(Size) + 1, '\0');
    // Len leaves out the spare byte, so that byte stays zero. A value that has grown since
    // QueryValue fails here instead of being cut.
    DWORD Len = Size;
    if (RegQueryValueExA(Registry.Get(), Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Len) !=
        ERROR_SUCCESS)
        ReadFailed(Name);
    // The value may have been replaced between the two queries, so the type is checked again.
    if (!IsTextType(Type))
        WrongType(Name);
    return std::string(Buf.data());
}

int32_t TRegistrySettingsSaver::ReadBinary(const std::string& Name, void* Buffer, int32_t Size)
{
    DWORD Type;
    DWORD DataSize;
    if (!QueryValue(Name, Type, DataSize))
        return 0;
    // A negative Size counts as no room. With Size 5, a 6-byte value raises, while a 3-byte value
    // returns 3 and leaves the last 2 bytes of Buffer alone.
    const DWORD Room = Size > 0 ? static_cast<DWORD>(Size) : 0;
    if (IsTextType(Type) || Type == REG_DWORD)
        WrongType(Name);
    if (DataSize > Room)
        throw ERegistryException("Value '" + Name + "' is longer than " + Int2Str(static_cast<int32_t>(Room)) +
                                 " bytes");
    if (DataSize == 0)
        return 0;
    DWORD Len = DataSize;
    if (RegQueryValueExA(Registry.Get(), Name.c_str(), nullptr, &Type, static_cast<BYTE*>(Buffer), &Len) !=
        ERROR_SUCCESS)
        ReadFailed(Name);
    return static_cast<int32_t>(Len);
}

void TRegistrySettingsSaver::ReadBinString(std::string& Value, const std::string& Name)
{
    DWORD Type;
    DWORD Size;
    if (!QueryValue(Name, Type, Size) || Size == 0)
        return;
    std::string Bytes(Size, '\0');
    // Value is replaced only after this read succeeds, so an exception leaves it as it was.
    const int32_t N = ReadBinary(Name, &Bytes[0], static_cast<int32_t>(Size));
    Bytes.resize(static_cast<size_t>(N));
    Value = std::move(Bytes);
}

void TRegistrySettingsSaver::ReadDouble(double& Value, const std::string& Name)
{
    DWORD Type;
    DWORD Size;
    // A size other than 8 bytes leaves Value alone before its type is looked at; an 8-byte text
    // still raises in ReadBinary.
    if (!QueryValue(Name, Type, Size) || Size != DoubleSize)
        return;
    double D;
    if (ReadBinary(Name, &D, DoubleSize) == static_cast<int32_t>(DoubleSize))
        Value = D;
}

void TRegistrySettingsSaver::WriteString(const std::string& Name, const std::string& Value)
{
    // The terminator is counted too: "abc" is passed as 4 bytes.
    SetValue(Name, REG_SZ, Value.c_str(), static_cast<DWORD>(Value.size() + 1));
}

void TRegistrySettingsSaver::WriteBinString(const std::string& Name, const std::string& Value)
{
    SetValue(Name, REG_BINARY, Value.data(), static_cast<DWORD>(Value.size()));
}

void TRegistrySettingsSaver::WriteDouble(const std::string& Name, double Value)
{
    SetValue(Name, REG_BINARY, &Value, DoubleSize);
}

void TRegistrySettingsSaver::WriteBinary(const std::string& Name, const void* Buffer, int32_t Size)
{
    // A negative Size stores an empty value; cast directly, -1 would become 4294967295 bytes.
    SetValue(Name, REG_BINARY, Buffer, Size > 0 ? static_cast<DWORD>(Size) : 0);
}
