// Heartbeats for the Windows test programs until the watchdog provides them:
// the image pipeline's tests have no watchdog running, so these do nothing.
#include "services/Heartbeat.h"

#include <windows.h>

void WatchPing(int32_t) {}
void SleepBeat(uint32_t Ms, int32_t) { Sleep(Ms); }
void EnterWait(bool, int32_t) {}
void LeaveWait(bool, int32_t) {}
