// The native build has no watchdog: heartbeats only sleep.
#include "services/Heartbeat.h"

#include "services/Platform.h"

void WatchPing(int32_t) {}
void SleepBeat(uint32_t Ms, int32_t) { PlatformSleep(Ms); }
void EnterWait(bool, int32_t) {}
void LeaveWait(bool, int32_t) {}
