// The named string values the picture order reads and writes ("Prev"): the
// part of a settings saver it needs.
#pragma once

#include <string>

class TStringSettingsStore {
public:
    virtual ~TStringSettingsStore() = default;
    // Leaves Value untouched when the store holds nothing usable.
    virtual void ReadString(std::string& Value, const std::string& Name) = 0;
    virtual void WriteString(const std::string& Name, const std::string& Value) = 0;
};
