#include "model/Settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/GlobalSettings.h"
#include "model/LogSettingsSaver.h"
#include "model/PicList.h"
#include "services/Errors.h"
#include "services/LogWriter.h"

namespace {
const char* const NullGlobalSettingsError = "null_gsettings";

// Values handled by hand.
const char* const EffectsName = "Effects";
const char* const OrderName = "Order";
const char* const RandomScreensName = "RandomScreens";

// "Order" keeps the display order in its low three bits.
constexpr int32_t OrderModulus = 8;

// Headings of the settings in the event log.
const char* const GlobalSettingsHeading = "Global Settings";
const char* const SettingsHeading = "Settings";

bool IsDisplayOrder(int32_t Order)
{
    return Order == TAbstractGlobalFrameManager::Sequential || Order == TAbstractGlobalFrameManager::Random ||
           Order == TAbstractGlobalFrameManager::Reverse;
}

// Saves Settings through Log under Heading; the settings' own saver is back in
// place afterwards, whatever happens.
void LogOne(TAbstractSettings& Settings, TAbstractSettingsSaver& Log, const char* Heading)
{
    struct TSaverBack {
        TAbstractSettings& S;
        TAbstractSettingsSaver* Real;
        ~TSaverBack() { S.SetSaver(Real); }
    } Back{Settings, Settings.GetSaver()};
    Settings.SetSaver(&Log);
    WriteLog(Heading);
    Settings.Save();
}
}  // namespace

TSettings::TSettings(TGlobalSettings* GlobalSettings) : GlobalSettings(GlobalSettings) {}

TSettings::~TSettings() = default;

void TSettings::Construct()
{
    TAbstractSettingsList::Construct();
    if (!GlobalSettings)
        myExcept(NullGlobalSettingsError);
    SetSaver(GlobalSettings->GetSaver());
    FixedEffect = NoFixedEffect;
    FixedSub = NoFixedEffect;
    EffectsChanged = false;
    PicList.reset();
    PicListFileName.clear();
}

void TSettings::RegisterItems()
{
    TAbstractSettingsList::RegisterItems();
    AddInteger("Delay", &Delay, 5000);
    AddInteger("Convert", &Convert, 5000);
    AddBool("DDraw", &DDraw, 1);
    AddBool("D3D", &D3D, 1);
    AddInteger("Screens", &Screens, 0);
    AddBool("Random1often", &Random1often, 1);
    AddBool("Enlarge", &Enlarge, 0);
    AddBool("filterres", &filterres, 0);
    AddInteger("filterx", &filterx, 100);
    AddInteger("filtery", &filtery, 100);
}

void TSettings::SetDefaultRandomScreens()
{
    // The layouts a random choice is made from when "RandomScreens" holds none.
    const TFrameLayout Defaults;
    std::memcpy(RandomScreens, Defaults.RandomScreens, RandomScreensSize);
    RandomScreensLast = Defaults.RandomScreensLast;
}

void TSettings::SetDefaults()
{
    TAbstractSettingsList::SetDefaults();
    Effects.clear();
    SetDefaultRandomScreens();
    DisplayOrder = TAbstractGlobalFrameManager::Random;
    StartFromRandom = false;
    StartFromPrevious = false;
    ShrinkLarge = true;
    RandomPosition = false;
}

int32_t TSettings::OrderBits() const
{
    return DisplayOrder + (StartFromRandom ? OrderStartFromRandom : 0) +
           (StartFromPrevious ? OrderStartFromPrevious : 0);
}

void TSettings::Load()
{
    TAbstractSettingsList::Load();
    ReadBinString(Effects, EffectsName);

    int32_t Order = OrderBits();
    ReadInteger(Order, OrderName);
    StartFromRandom = (Order & OrderStartFromRandom) != 0;
    StartFromPrevious = (Order & OrderStartFromPrevious) != 0;
    // A negative number leaves a remainder of 0 or below: no order.
    const int32_t Mode = Order % OrderModulus;
    DisplayOrder = IsDisplayOrder(Mode) ? Mode : TAbstractGlobalFrameManager::Random;

    // The layouts are judged by the picture order, not here.
    uint8_t Layouts[RandomScreensSize];
    std::memcpy(Layouts, RandomScreens, RandomScreensSize);
    const int32_t Read = ReadBinary(RandomScreensName, Layouts, RandomScreensSize);
    if (Read > 0) {
        std::memcpy(RandomScreens, Layouts, RandomScreensSize);
        RandomScreensLast = Read - 1;
    } else {
        SetDefaultRandomScreens();
    }
}

void TSettings::Save()
{
    TAbstractSettingsList::Save();
    WriteBinString(EffectsName, Effects);
    WriteInteger(OrderName, OrderBits());
    // Never more bytes than the field holds, whatever RandomScreensLast says.
    const int32_t Count = std::min(std::max(RandomScreensLast + 1, 0), RandomScreensSize);
    WriteBinary(RandomScreensName, RandomScreens, Count);
}

void LogSettings(TGlobalSettings* GlobalSettings, TSettings* Settings)
{
    const std::vector<std::string> Excluded;
    TLogSettingsSaver Log(&Excluded);
    if (GlobalSettings)
        LogOne(*GlobalSettings, Log, GlobalSettingsHeading);
    if (Settings)
        LogOne(*Settings, Log, SettingsHeading);
}
