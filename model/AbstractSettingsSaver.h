// The storage back-end of a settings object: named values read and written
// without the settings knowing where they are kept.
#pragma once

#include <cstdint>
#include <string>

class TAbstractSettingsSaver {
public:
    virtual ~TAbstractSettingsSaver();

    // Every read leaves Value untouched when the store holds nothing usable, so
    // that a settings object loads over its defaults.

    // The folder that holds the picture list file.
    virtual std::string GetDataFolder() = 0;
    virtual void ReadInteger(int32_t& Value, const std::string& Name) = 0;
    virtual void ReadBool(bool& Value, const std::string& Name) = 0;
    virtual void ReadString(std::string& Value, const std::string& Name) = 0;
    // A binary value read into a string of bytes.
    virtual void ReadBinString(std::string& Value, const std::string& Name) = 0;
    virtual void ReadDouble(double& Value, const std::string& Name) = 0;
    virtual void WriteInteger(const std::string& Name, int32_t Value) = 0;
    virtual void WriteBool(const std::string& Name, bool Value) = 0;
    virtual void WriteString(const std::string& Name, const std::string& Value) = 0;
    // The bytes of Value as a binary value.
    virtual void WriteBinString(const std::string& Name, const std::string& Value) = 0;
    virtual void WriteDouble(const std::string& Name, double Value) = 0;
    // Returns the number of bytes read into Buffer (room for Size bytes).
    virtual int32_t ReadBinary(const std::string& Name, void* Buffer, int32_t Size) = 0;
    virtual void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) = 0;
};
