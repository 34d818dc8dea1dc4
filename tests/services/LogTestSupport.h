// Reading an exported event log back, as the maker's site does.
#pragma once

#include <string>
#include <vector>

// Decodes the Base64 export and inflates it; each line ends with a CR, which is
// checked and stripped. Fails the calling test on any error.
std::vector<std::string> InflateExport(const std::string& Base64);

// The text after the line's "seconds[thread]: " stamp.
std::string LineText(const std::string& Line);
// The thread name inside the stamp; empty when the line has none.
std::string LineThread(const std::string& Line);
