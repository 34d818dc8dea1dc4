// Addresses of the maker's web pages.
#pragma once

#include <cstdint>
#include <string>

// The maker's site, ending with "/".
extern const char* const MakerSiteAddress;

// The error page address for Code, with "&eradr=" + 8 upper-case hex digits when
// Address is not 0, and "&comment=" + Comment when Comment is not empty.
std::string ErrorPageAddress(int32_t Code, uint32_t Address, const std::string& Comment);

// What the shell opens for Address: "mailto:" in front of an e-mail address.
std::string LinkTarget(const std::string& Address);
