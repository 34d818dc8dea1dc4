/*
 * Turns string writes into event log lines, unless the name is on the exclusion list. The other
 * writes defined here are dropped, and the reads yield no data.
 */
#include "model/LogSettingsSaver.h"

#include <algorithm>

#include "services/LogWriter.h"

namespace {
const char* const NameValueSeparator = ": ";
}

TLogSettingsSaver::TLogSettingsSaver(const std::vector<std::string>* ExclusionList) : ExclusionList(ExclusionList) {}

std::string TLogSettingsSaver::GetDataFolder() { return std::string(); }

void TLogSettingsSaver::ReadBinString(std::string& Value, const std::string&) { Value.clear(); }

// Leaves the caller's value untouched, unlike ReadBinString, which empties it.
void TLogSettingsSaver::ReadDouble(double&, const std::string&) {}

void TLogSettingsSaver::WriteString(const std::string& Name, const std::string& Value)
{
    if (!IsExcluded(Name))
        WriteLog(Name + NameValueSeparator + Value);
}

void TLogSettingsSaver::WriteBinString(const std::string&, const std::string&) {}

void TLogSettingsSaver::WriteDouble(const std::string&, double) {}

// Zero bytes read makes a caller such as TGlobalSettings::Load keep its current font and colour.
int32_t TLogSettingsSaver::ReadBinary(const std::string&, void*, int32_t) { return 0; }

void TLogSettingsSaver::WriteBinary(const std::string&, const void*, int32_t) {}

std::string TLogSettingsSaver::ReadRawString(const std::string&) { return std::string(); }

bool TLogSettingsSaver::IsExcluded(const std::string& Name) const
{
    // A null list excludes nothing.
    return ExclusionList && std::find(ExclusionList->begin(), ExclusionList->end(), Name) != ExclusionList->end();
}
