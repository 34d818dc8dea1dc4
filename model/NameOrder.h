// The order of picture names as the user sees it: the user locale's
// case-insensitive order (CompareStringA with NORM_IGNORECASE on Windows).
#pragma once

#include <string>
#include <vector>

// Below zero, zero or above zero as A sorts before, with or after B.
int CompareNames(const std::string& A, const std::string& B);
// A key whose byte order (memcmp) is the order of CompareNames.
std::string NameSortKey(const std::string& Name);
// The name in lower case (system code page).
std::string LowerName(const std::string& Name);

// Sorts Names by CompareNames, keeping names that compare equal in their order.
// Builds one sort key per name: a comparison sort over the locale's compare
// costs seconds for 100,000 names.
void SortNames(std::vector<std::string>& Names);
