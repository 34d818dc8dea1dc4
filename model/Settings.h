// The settings of the show itself: timing, drawing engines, display order and
// start, pictures per screen, effects, enlarging and the minimum-size filter.
// They own the picture list and borrow the saver of their global settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "model/AbstractSettingsList.h"
#include "model/GlobalFrameManager.h"
#include "services/FileUtils.h"

class TGlobalSettings;
class TPicList;

class TSettings : public TAbstractSettingsList {
public:
    // Bits of "Order" above the display order.
    static constexpr int32_t OrderStartFromRandom = 8;
    static constexpr int32_t OrderStartFromPrevious = 16;
    static constexpr int32_t RandomScreensSize = TFrameLayout::RandomScreensSize;
    // FixedEffect, FixedSub: no effect (variant) forced.
    static constexpr int32_t NoFixedEffect = -1;

    ~TSettings() override;

    // Takes the saver of GlobalSettings; a null GlobalSettings is the internal
    // error "null_gsettings".
    void Construct() override;

    void SetDefaults() override;
    // Raises the registry error of the saver for an "Effects" or "RandomScreens"
    // value of a text or 32-bit number type, or a "RandomScreens" value longer
    // than 5 bytes.
    void Load() override;
    void Save() override;

    // The display order and the two start bits as "Order" stores them.
    int32_t OrderBits() const;

    TPicList* GetPicList() const { return PicList.get(); }

#ifdef _WIN32
    // A new picture list read from the data folder of the saver (or the default
    // list); "already exists" when there is one.
    void CreatePicList(const TStrings& Extensions);
    // Writes the list to PicListFileName, creating its folder when the file is
    // missing; the name may move to the fallback data folder.
    void SavePicList();
    // SavePicList only when the list was changed and the file still has the
    // write time it had when the list was read.
    void SavePicListIfUnchanged();
#endif

    TGlobalSettings* GlobalSettings;       // not owned
    std::unique_ptr<TPicList> PicList;     // null until CreatePicList
    std::string PicListFileName;
    int32_t Delay = 0;                     // milliseconds a picture stays
    int32_t Convert = 0;                   // milliseconds a transition takes
    bool DDraw = false;                    // the DirectDraw engine is allowed
    bool D3D = false;                      // the Direct3D engine is allowed
    // Written by the settings dialog while its effect preview runs; never stored.
    std::atomic<int32_t> FixedEffect{NoFixedEffect};
    std::atomic<int32_t> FixedSub{NoFixedEffect};
    std::atomic<bool> EffectsChanged{false};
    // The effects bit string as the effect collection keeps it; empty: every
    // effect enabled.
    std::string Effects;
    // TAbstractGlobalFrameManager's Sequential, Random or Reverse.
    int32_t DisplayOrder = TAbstractGlobalFrameManager::Random;
    bool StartFromRandom = false;
    bool StartFromPrevious = false;
    int32_t Screens = 0;                   // pictures per screen; 0 = from RandomScreens
    uint8_t RandomScreens[RandomScreensSize] = {};
    int32_t RandomScreensLast = 0;         // index of the last valid RandomScreens byte
    bool Random1often = false;
    bool ShrinkLarge = true;               // always true; never stored
    bool Enlarge = false;
    bool RandomPosition = false;           // always false; never stored
    bool filterres = false;                // the minimum-size filter is on
    int32_t filterx = 0;
    int32_t filtery = 0;

protected:
    explicit TSettings(TGlobalSettings* GlobalSettings);
    template <class T, class... Args>
    friend std::unique_ptr<T> CreateSettings(Args&&... A);

    void RegisterItems() override;

private:
    void SetDefaultRandomScreens();
};

// Writes both settings objects into the event log, each under its heading, as
// their Save writes them; either may be null.
void LogSettings(TGlobalSettings* GlobalSettings, TSettings* Settings);
