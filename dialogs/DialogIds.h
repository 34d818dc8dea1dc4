// The control ids of the settings dialog (the child windows' menu ids and
// their focus-table entries). Id 0: a control whose commands nobody handles.
#pragma once

#include <cstdint>

namespace DialogId {
// Several controls share this value, among them the "Use arrow keys" and "Exit on mouse move"
// check boxes, so a lookup by id cannot tell them apart; their handles in DialogControls do.
constexpr int32_t None = 0;
constexpr int32_t AddFolder = 4;
constexpr int32_t Remove = 5;
constexpr int32_t IncludeSubdirs = 6;
constexpr int32_t AutoRefresh = 7;
constexpr int32_t AutoRotate = 8;
constexpr int32_t PicturePanel = 9;
constexpr int32_t Help = 13;
constexpr int32_t DelaySeconds = 14;
constexpr int32_t DelayEdit = 15;
constexpr int32_t Ok = 16;
constexpr int32_t Cancel = 17;
constexpr int32_t DurationSeconds = 19;
constexpr int32_t DurationEdit = 20;
constexpr int32_t Enlarge = 21;
constexpr int32_t ResizeGroup = 23;
constexpr int32_t TimeDelayGroup = 24;
constexpr int32_t DurationGroup = 25;
constexpr int32_t Preview = 26;
// DeferWhilePreviewRuns compares this with a notification's idFrom to recognise a tab change, so
// the tab control has to carry the same id.
constexpr int32_t MainTab = 27;
constexpr int32_t DelayTrackbar = 28;
constexpr int32_t DurationTrackbar = 29;
constexpr int32_t Sequential = 32;
constexpr int32_t Random = 33;
constexpr int32_t StartFromRandom = 34;
constexpr int32_t Reverse = 35;
// This control and AllMonitors are created only when there is more than one monitor; otherwise
// BuildEffectsPage makes no window with either id.
constexpr int32_t MonitorCombo = 37;
constexpr int32_t AllMonitors = 38;
constexpr int32_t EffectPanel = 39;
constexpr int32_t UseD3D = 40;
constexpr int32_t StartFromPrevious = 42;
constexpr int32_t StopKey = 44;
constexpr int32_t EffectsTree = 50;
constexpr int32_t SelectAll = 51;
constexpr int32_t SelectNone = 52;
constexpr int32_t ImagesPerScreen = 53;
constexpr int32_t PhotoTree = 54;
constexpr int32_t Font = 55;
constexpr int32_t ShowFileName = 56;
constexpr int32_t Top = 57;
constexpr int32_t Bottom = 58;
constexpr int32_t Center = 59;
constexpr int32_t IncludePath = 61;
constexpr int32_t IncludeExtension = 62;
constexpr int32_t AddPhoto = 63;
constexpr int32_t TextGroup = 64;
constexpr int32_t RefreshFolder = 65;
constexpr int32_t Crop = 66;
// Belongs to the resize-quality combo box inside ResizeGroup, not to a button.
constexpr int32_t Resize = 70;
constexpr int32_t Transparent = 73;
constexpr int32_t IncludeFolder = 74;
constexpr int32_t Filter = 81;
}  // namespace DialogId
