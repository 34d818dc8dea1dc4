// A saver that keeps integers and booleans as text values: decimal text, and
// "1" or "0" for a boolean.
#pragma once

#include "model/AbstractSettingsSaver.h"

class TAbstractRegistrySettingsSaver : public TAbstractSettingsSaver {
public:
    // A missing, empty or non-numeric text, or any error while reading, keeps Value.
    void ReadInteger(int32_t& Value, const std::string& Name) override;
    void ReadBool(bool& Value, const std::string& Name) override;
    // An empty text keeps Value; errors of the store reach the caller.
    void ReadString(std::string& Value, const std::string& Name) override;
    void WriteInteger(const std::string& Name, int32_t Value) override;
    void WriteBool(const std::string& Name, bool Value) override;

    // The text value Name; the empty string when it is missing or empty.
    virtual std::string ReadRawString(const std::string& Name) = 0;

private:
    // True when Name holds a decimal number, which is then in Value.
    bool ReadNumber(const std::string& Name, int32_t& Value);
};
