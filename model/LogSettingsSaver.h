// A saver that writes a settings object into the event log: every integer and
// boolean becomes the line Name + ": " + value. It reads nothing and keeps no
// binary data.
#pragma once

#include <string>
#include <vector>

#include "model/AbstractRegistrySettingsSaver.h"

class TLogSettingsSaver : public TAbstractRegistrySettingsSaver {
public:
    // ExclusionList names the values that are not logged; it may be null and is
    // not owned.
    explicit TLogSettingsSaver(const std::vector<std::string>* ExclusionList);

    std::string GetDataFolder() override;
    void ReadBinString(std::string& Value, const std::string& Name) override;
    void ReadDouble(double& Value, const std::string& Name) override;
    void WriteString(const std::string& Name, const std::string& Value) override;
    void WriteBinString(const std::string& Name, const std::string& Value) override;
    void WriteDouble(const std::string& Name, double Value) override;
    int32_t ReadBinary(const std::string& Name, void* Buffer, int32_t Size) override;
    void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) override;
    std::string ReadRawString(const std::string& Name) override;

    // True when Name equals an entry of the list exactly (case-sensitive).
    bool IsExcluded(const std::string& Name) const;

private:
    const std::vector<std::string>* ExclusionList;
};
