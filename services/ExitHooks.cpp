/*
 * Defines the clean-exit hook, which is null until something sets it.
 */
#include "services/ExitHooks.h"

void (*MarkCleanExitHook)() = nullptr;
