// A registry value that cannot be read as the caller asks, or a registry write
// that the system refuses.
#pragma once

#include <string>

#include "services/Errors.h"

class ERegistryException : public Exception {
public:
    explicit ERegistryException(std::string Message) : Exception(std::move(Message)) {}
};
