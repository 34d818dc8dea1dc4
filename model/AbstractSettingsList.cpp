/*
 * Drives the defaults, loading and saving of integer and boolean settings from one table that
 * pairs a value name with a pointer to a field. A concrete class fills the table in RegisterItems;
 * SetDefaults, Load and Save then walk it in registration order and cast each pointer by its kind.
 * The table does not own the fields, so they must live as long as it is used.
 */
#include "model/AbstractSettingsList.h"

#include "services/Errors.h"

namespace {
const char* const WrongKindError = "wrt";
}

void TAbstractSettingsList::Construct()
{
    ItemTable.clear();
    RegisterItems();
    // Has to follow RegisterItems: the base step calls the virtual SetDefaults, which would
    // otherwise walk an empty table and leave the fields unset.
    TAbstractSettings::Construct();
}

void TAbstractSettingsList::RegisterItems() {}

void TAbstractSettingsList::AddInteger(const std::string& Name, int32_t* Field, int32_t Default)
{
    AddItem(TSettingsItem::IntegerKind, Name, Field, Default);
}

void TAbstractSettingsList::AddBool(const std::string& Name, bool* Field, int32_t Default)
{
    AddItem(TSettingsItem::BoolKind, Name, Field, Default);
}

void TAbstractSettingsList::AddItem(int32_t Kind, const std::string& Name, void* Field, int32_t Default)
{
    // Kind must match the real type behind Field, since the untyped pointer is later cast back by
    // Kind alone.
    ItemTable.push_back(TSettingsItem{Kind, Name, Field, Default});
}

void TAbstractSettingsList::SetDefaults()
{
    TAbstractSettings::SetDefaults();
    for (const TSettingsItem& I : ItemTable) {
        if (I.Kind == TSettingsItem::IntegerKind)
            *static_cast<int32_t*>(I.Field) = I.Default;
        else if (I.Kind == TSettingsItem::BoolKind)
            *static_cast<bool*>(I.Field) = I.Default != 0;
        else
            myExcept(WrongKindError);
    }
}

void TAbstractSettingsList::Load()
{
    TAbstractSettings::Load();
    for (const TSettingsItem& I : ItemTable) {
        if (I.Kind == TSettingsItem::IntegerKind)
            ReadInteger(*static_cast<int32_t*>(I.Field), I.Name);
        else if (I.Kind == TSettingsItem::BoolKind)
            ReadBool(*static_cast<bool*>(I.Field), I.Name);
        else
            myExcept(WrongKindError);
    }
}

void TAbstractSettingsList::Save()
{
    TAbstractSettings::Save();
    for (const TSettingsItem& I : ItemTable) {
        if (I.Kind == TSettingsItem::IntegerKind)
            WriteInteger(I.Name, *static_cast<const int32_t*>(I.Field));
        else if (I.Kind == TSettingsItem::BoolKind)
            WriteBool(I.Name, *static_cast<const bool*>(I.Field));
        else
            myExcept(WrongKindError);
    }
}
