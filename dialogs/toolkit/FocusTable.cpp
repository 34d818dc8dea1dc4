/*
 * Maps control ids to window handles through numbered slots, and saves that state around a nested
 * dialog. Registration stores the handle in the next slot and points the id at it. It never fills
 * slot 0, so an id that was never registered leads to a null handle.
 */
#include "dialogs/toolkit/FocusTable.h"

#include "services/Errors.h"

#include <string>

int32_t FocusCounter = 0;
HWND FocusHwnds[FocusSlots] = {};
uint16_t IdToSlot[FocusIds] = {};
HWND LastFocus = nullptr;
int32_t FocusDepth = 0;
int32_t SavedFocusCounters[FocusStackLevels] = {};
HWND SavedLastFocus[FocusStackLevels] = {};

void ResetFocusTable() { FocusCounter = 0; }

void RegisterFocusControl(int32_t Id, HWND Hwnd)
{
    ++FocusCounter;
    if (FocusCounter >= FocusSlots || Id < 0 || Id >= FocusSlots)
        throw Exception("focus=" + std::to_string(FocusCounter) + ", id=" + std::to_string(Id));
    FocusHwnds[FocusCounter] = Hwnd;
    IdToSlot[Id] = static_cast<uint16_t>(FocusCounter);
}

HWND FocusControl(int32_t Id)
{
    if (Id < 0 || Id >= FocusIds)
        return nullptr;
    return FocusHwnds[IdToSlot[Id]];
}

void SetFocusById(int32_t Id)
{
    LastFocus = FocusControl(Id);
    SetFocus(LastFocus);
}

void RestoreFocus()
{
    if (LastFocus)
        SetFocus(LastFocus);
    else
        FocusNext();
}

void FocusNext() {}

void FocusPrevious() {}

void PushFocus()
{
    if (FocusDepth >= FocusStackLevels)
        throw Exception("focus stack full");
    // The counter keeps its value, so the nested dialog's controls take later slots: after 12
    // registrations the next one gets slot 13.
    SavedFocusCounters[FocusDepth] = FocusCounter;
    SavedLastFocus[FocusDepth] = LastFocus;
    ++FocusDepth;
    LastFocus = nullptr;
}

void PopFocus()
{
    if (FocusDepth <= 0)
        return;
    --FocusDepth;
    FocusCounter = SavedFocusCounters[FocusDepth];
    LastFocus = SavedLastFocus[FocusDepth];
    SetFocus(LastFocus);
    SavedLastFocus[FocusDepth] = nullptr;
}
