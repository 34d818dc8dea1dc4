/*
 * Forwards the typed reads and writes of a settings object to whichever saver is attached, all
 * through TheSaver, which raises an error when there is none. Construct leaves the object with its
 * defaults and no saver, so SetSaver has to come before a Load or Save that touches a value.
 */
#include "model/AbstractSettings.h"

#include "services/Errors.h"

namespace {
const char* const NoSaverError = "no saver";
}

TAbstractSettings::~TAbstractSettings() = default;

void TAbstractSettings::Construct()
{
    // Cleared on each run, so calling Construct again detaches a saver set earlier.
    Saver = nullptr;
    SetDefaults();
}

void TAbstractSettings::SetDefaults() {}

void TAbstractSettings::Load() {}

void TAbstractSettings::Save() {}

TAbstractSettingsSaver& TAbstractSettings::TheSaver() const
{
    // The dereference below relies on myExcept not returning.
    if (!Saver)
        myExcept(NoSaverError);
    return *Saver;
}

void TAbstractSettings::ReadInteger(int32_t& Value, const std::string& Name) { TheSaver().ReadInteger(Value, Name); }

void TAbstractSettings::ReadBool(bool& Value, const std::string& Name) { TheSaver().ReadBool(Value, Name); }

void TAbstractSettings::ReadBinString(std::string& Value, const std::string& Name)
{
    TheSaver().ReadBinString(Value, Name);
}

void TAbstractSettings::ReadDouble(double& Value, const std::string& Name) { TheSaver().ReadDouble(Value, Name); }

void TAbstractSettings::WriteInteger(const std::string& Name, int32_t Value) { TheSaver().WriteInteger(Name, Value); }

void TAbstractSettings::WriteBool(const std::string& Name, bool Value) { TheSaver().WriteBool(Name, Value); }

void TAbstractSettings::WriteBinString(const std::string& Name, const std::string& Value)
{
    TheSaver().WriteBinString(Name, Value);
}

void TAbstractSettings::WriteDouble(const std::string& Name, double Value) { TheSaver().WriteDouble(Name, Value); }

int32_t TAbstractSettings::ReadBinary(const std::string& Name, void* Buffer, int32_t Size)
{
    return TheSaver().ReadBinary(Name, Buffer, Size);
}

void TAbstractSettings::WriteBinary(const std::string& Name, const void* Buffer, int32_t Size)
{
    TheSaver().WriteBinary(Name, Buffer, Size);
}
