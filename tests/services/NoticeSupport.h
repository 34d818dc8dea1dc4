// Keeps message boxes and error pages away from tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Replaces the message box and the error page with recorders while it lives:
// each call is noted as "box:" + text or "page:" + code.
class RecordedNotices {
public:
    RecordedNotices();
    ~RecordedNotices();
    RecordedNotices(const RecordedNotices&) = delete;
    RecordedNotices& operator=(const RecordedNotices&) = delete;
    static std::vector<std::string> Calls;

private:
    int (*SavedMessage)(const std::string&);
    bool (*SavedPage)(int32_t);
};
