// Calls the program's normal ends make into parts that are filled in later.
#pragma once

// Writes the clean-exit mark of the run statistics; skipped while null.
extern void (*MarkCleanExitHook)();
