// Removing folder trees that tests and benchmarks made.
#pragma once

#include <string>

// Deletes Dir with everything below it; what cannot be deleted stays.
void RemoveFileTree(const std::string& Dir);
