// The message of the program's exception that a piece of code raises.
#pragma once

#include <functional>
#include <string>

#include "services/Errors.h"

// The message of the Exception that F raises; "(none)" when it raises nothing.
inline std::string ErrorOf(const std::function<void()>& F)
{
    try {
        F();
    } catch (const Exception& E) {
        return E.Message();
    }
    return "(none)";
}
