// The failure of one decode inside the standard plug-in: the JPEG library's
// errors and warnings and the readers' errors. The decoder's guard turns it into
// sizes 0; the text only describes what went wrong.
#pragma once

#include <stdexcept>
#include <string>

class TDecodeError : public std::runtime_error {
public:
    explicit TDecodeError(const std::string& Message) : std::runtime_error(Message) {}
};
