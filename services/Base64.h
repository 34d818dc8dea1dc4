// Standard Base64 (A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void Base64Append(const uint8_t* Data, size_t Size, std::string& Dest);
// Decodes standard Base64; false on a character outside the alphabet or a bad length.
bool Base64Decode(const std::string& Text, std::string& Bytes);
