// The program's general exception and its internal-error routine.
#pragma once

#include <exception>
#include <string>

// The general exception every internal check raises.
class Exception : public std::exception {
public:
    explicit Exception(std::string Message) : Msg(std::move(Message)) {}
    const char* what() const noexcept override { return Msg.c_str(); }
    const std::string& Message() const noexcept { return Msg; }

private:
    std::string Msg;
};

// Logs "myExcept: " + Text, then raises Exception(Text). Never returns.
[[noreturn]] void myExcept(const std::string& Text);
// Only the log line of myExcept, for the places that must not raise
// (destructors).
void LogInternalError(const std::string& Text);
