// The order of picture names as the user sees it: the user locale's
// case-insensitive order (CompareStringA with NORM_IGNORECASE on Windows).
#pragma once

#include <string>
#include <string_view>

#include "model/NameList.h"

// Below zero, zero or above zero as A sorts before, with or after B.
int CompareNames(std::string_view A, std::string_view B);
// Appends to Keys a key of Name whose byte order (memcmp, then the shorter
// first) is the order of CompareNames.
void AppendNameSortKey(std::string_view Name, std::string& Keys);
// The name in lower case (system code page).
std::string LowerName(std::string_view Name);
// Sets Lower to Name in lower case, reusing its memory.
void LowerNameInto(std::string_view Name, std::string& Lower);

// Sorts Names by CompareNames, keeping names that compare equal in their order.
// Builds one sort key per name: a comparison sort over the locale's compare
// costs seconds for 100,000 names.
void SortNames(TNameList& Names);
