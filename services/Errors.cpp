/*
 * Logs internal errors; myExcept logs before it throws, so the line remains even if a caller
 * swallows the exception.
 */
#include "services/Errors.h"

#include "services/LogWriter.h"

void LogInternalError(const std::string& Text) { WriteLog("myExcept: " + Text); }

void myExcept(const std::string& Text)
{
    LogInternalError(Text);
    throw Exception(Text);
}
