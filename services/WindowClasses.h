// The class names of the program's own top-level windows: the show windows
// and the settings dialog. The run statistics look for them among the
// windows of a crashed run.
#pragma once

inline constexpr const char* ShowWindowClassName = "Tandel_Vantolux";
inline constexpr const char* DialogWindowClassName = "Orvik_Vantolux";
