// The windows of the settings dialog that its handlers read or change, kept by
// the page builders, with the tab control's pages.
#pragma once

#include <windows.h>

#include <cstdint>

class TmyTabControl;

struct TDialogControls {
    HWND Tab = nullptr;
    // Dialog buttons with tooltips.
    HWND OkButton = nullptr;
    HWND CancelButton = nullptr;
    HWND PreviewButton = nullptr;

    // "General"
    HWND TimeDelayGroup = nullptr;
    HWND DelayEdit = nullptr;
    HWND DelayTrackbar = nullptr;
    HWND ResizeGroup = nullptr;
    HWND Enlarge = nullptr;
    HWND ResizeCombo = nullptr;
    HWND Crop = nullptr;
    HWND ImagesPerScreenCombo = nullptr;
    HWND DisplayOrderGroup = nullptr;
    HWND Sequential = nullptr;
    HWND Reverse = nullptr;
    HWND Random = nullptr;
    HWND StartFromPrevious = nullptr;
    HWND StartFromRandom = nullptr;
    HWND EventsGroup = nullptr;
    HWND ArrowKeys = nullptr;
    HWND StopKey = nullptr;
    HWND Wallpaper = nullptr;
    HWND MouseMove = nullptr;
    HWND PositionGroup = nullptr;
    HWND TextGroup = nullptr;
    HWND ShowFileName = nullptr;
    HWND IncludePath = nullptr;
    HWND IncludeFolder = nullptr;
    HWND IncludeExtension = nullptr;
    HWND Transparent = nullptr;
    HWND FontButton = nullptr;
    HWND Top = nullptr;
    HWND Center = nullptr;
    HWND Bottom = nullptr;

    // "Photos"
    HWND PhotosGroup = nullptr;
    HWND PhotoTree = nullptr;
    HWND AddFolder = nullptr;
    HWND Remove = nullptr;
    HWND AddPhoto = nullptr;
    HWND AutoRotate = nullptr;
    HWND PicturePanel = nullptr;
    HWND PropertiesGroup = nullptr;
    HWND WidthLabel = nullptr;
    HWND HeightLabel = nullptr;
    HWND FormatLabel = nullptr;
    HWND SizeLabel = nullptr;
    HWND RefreshFolder = nullptr;
    HWND IncludeSubdirs = nullptr;
    HWND AutoRefresh = nullptr;

    // "Effects"
    HWND EffectsTree = nullptr;
    HWND EffectPanel = nullptr;
    HWND UseD3D = nullptr;
    HWND MonitorCombo = nullptr;     // only with more than one monitor
    HWND AllMonitors = nullptr;      // only with more than one monitor
    HWND DurationGroup = nullptr;
    HWND DurationEdit = nullptr;
    HWND DurationTrackbar = nullptr;
};

extern TDialogControls DialogControls;

// The pages of the tab control, created once and never freed.
extern TmyTabControl* MainTab;
// The page indexes AddPage gave (-1 before the page exists).
extern int32_t GeneralPageIndex;
extern int32_t PhotosPageIndex;
extern int32_t EffectsPageIndex;
extern int32_t AboutPageIndex;
// How far the pages lie below the tab control's top, in 96-dpi units.
extern int32_t PageTop;
// The page current when the page callback last ran; -1 at start and after
// every background fill of the photo tree.
extern int32_t LastPageSeen;
