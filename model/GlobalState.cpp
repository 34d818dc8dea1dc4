/*
 * Ties a run's state to its creating thread and frees the shared picture order at the end.
 */
#include "model/GlobalState.h"

TGlobalState::TGlobalState() : MainThreadId(PlatformThreadId()) { ResetFlags(); }

TGlobalState::~TGlobalState() { SharedFrameManager.reset(); }

void TGlobalState::ResetFlags()
{
    FullScreen = false;
    FromDialog = false;
    Paused = false;
    PausedByMonitorOff = false;
    DDrawAllowed = false;
}
