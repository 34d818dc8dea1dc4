#include "services/Errors.h"

#include "services/LogWriter.h"

void myExcept(const std::string& Text)
{
    WriteLog("myExcept: " + Text);
    throw Exception(Text);
}
