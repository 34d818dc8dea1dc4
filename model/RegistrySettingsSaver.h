// A saver over one open registry key: integers and booleans as text values,
// binary blocks as binary values of exactly their bytes.
#pragma once

#include <windows.h>

#include <string>

#include "model/AbstractRegistrySettingsSaver.h"
#include "model/RegistryException.h"
#include "services/WinHandles.h"

class TRegistrySettingsSaver : public TAbstractRegistrySettingsSaver {
public:
    // Binary reads raise ERegistryException for a value of a text or 32-bit
    // number type, or one larger than the caller's room; writes raise it when
    // the registry refuses them.
    void ReadBinString(std::string& Value, const std::string& Name) override;
    void ReadDouble(double& Value, const std::string& Name) override;
    void WriteString(const std::string& Name, const std::string& Value) override;
    void WriteBinString(const std::string& Name, const std::string& Value) override;
    void WriteDouble(const std::string& Name, double Value) override;
    int32_t ReadBinary(const std::string& Name, void* Buffer, int32_t Size) override;
    void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) override;
    // A text value (REG_SZ or REG_EXPAND_SZ) up to its first zero byte; a value
    // of another type raises ERegistryException.
    std::string ReadRawString(const std::string& Name) override;

protected:
    TRegistrySettingsSaver() = default;

    // Opens Key under RootKey, creating it when absent; the internal error
    // "failed to create reg." when it can be neither opened nor created.
    void OpenKey(HKEY RootKey, const std::string& Key);

private:
    // Type and size of the value Name; false when it does not exist.
    bool QueryValue(const std::string& Name, DWORD& Type, DWORD& Size);
    void SetValue(const std::string& Name, DWORD Type, const void* Data, DWORD Size);

    UniqueRegKey Registry;
};
