// The stored forms of the settings' binary values, written out byte by byte.
#pragma once

#include <string>

// The built-in caption font as the value "Font" holds it (60 bytes).
inline std::string DefaultFontBytes()
{
    std::string B;
    B += std::string("\xf3\xff\xff\xff", 4);      // height -13
    B += std::string(12, '\0');                   // width, escapement, orientation
    B += std::string("\x90\x01\x00\x00", 4);      // weight 400
    B += std::string("\x00\x00\x00\x01", 4);      // italic, underline, strike-out, charset 1
    B += std::string(4, '\0');                    // precisions, quality, pitch and family
    const std::string Face = "Courier New";
    B += Face + std::string(32 - Face.size(), '\0');
    return B;
}

inline std::string Bytes(const char* Data, size_t N) { return std::string(Data, N); }
