/*
 * Converts the text values of a store into integers and booleans and back. The numeric reads share
 * ReadNumber, which fetches text through the subclass's ReadRawString, and they assign only after
 * a successful parse, so a default set beforehand survives.
 */
#include "model/AbstractRegistrySettingsSaver.h"

#include <exception>

#include "services/ValueFunctions.h"

namespace {
const char* const TrueText = "1";
const char* const FalseText = "0";
}  // namespace

bool TAbstractRegistrySettingsSaver::ReadNumber(const std::string& Name, int32_t& Value)
{
    try {
        return TryStrToInt(ReadRawString(Name), Value);
    } catch (const std::exception&) {
        // An unreadable number is no number: the caller keeps its value.
        return false;
    }
}

void TAbstractRegistrySettingsSaver::ReadInteger(int32_t& Value, const std::string& Name)
{
    int32_t N;
    if (ReadNumber(Name, N))
        Value = N;
}

void TAbstractRegistrySettingsSaver::ReadBool(bool& Value, const std::string& Name)
{
    int32_t N;
    // Any non-zero number counts as true: a stored "2" reads as true, although WriteBool itself
    // writes only "1" or "0".
    if (ReadNumber(Name, N))
        Value = N != 0;
}

void TAbstractRegistrySettingsSaver::ReadString(std::string& Value, const std::string& Name)
{
    std::string Text = ReadRawString(Name);
    if (!Text.empty())
        Value = std::move(Text);
}

void TAbstractRegistrySettingsSaver::WriteInteger(const std::string& Name, int32_t Value)
{
    WriteString(Name, Int2Str(Value));
}

void TAbstractRegistrySettingsSaver::WriteBool(const std::string& Name, bool Value)
{
    WriteString(Name, Value ? TrueText : FalseText);
}
