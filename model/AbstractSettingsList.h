// Settings that declare their integer and boolean values once, in a table of
// items (value name, field, default), and are loaded, saved and reset through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/AbstractSettings.h"

struct TSettingsItem {
    static constexpr int32_t IntegerKind = 0;
    static constexpr int32_t BoolKind = 1;

    int32_t Kind;
    // The value name in the store.
    std::string Name;
    // An int32_t for an integer item, a bool for a boolean item.
    void* Field;
    // For a boolean, any non-zero default means true.
    int32_t Default;
};

class TAbstractSettingsList : public TAbstractSettings {
public:
    // Empties the table, registers the items, then the inherited step (which
    // sets every registered item to its default).
    void Construct() override;

    void SetDefaults() override;
    void Load() override;
    void Save() override;

    const std::vector<TSettingsItem>& Items() const { return ItemTable; }
    int32_t ItemCount() const { return static_cast<int32_t>(ItemTable.size()); }

protected:
    TAbstractSettingsList() = default;

    // Each concrete class registers its items here.
    virtual void RegisterItems();

    void AddInteger(const std::string& Name, int32_t* Field, int32_t Default);
    void AddBool(const std::string& Name, bool* Field, int32_t Default);
    void AddItem(int32_t Kind, const std::string& Name, void* Field, int32_t Default);

private:
    std::vector<TSettingsItem> ItemTable;
};
