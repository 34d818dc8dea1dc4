#include "NoticeSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "services/Globals.h"

std::vector<std::string> RecordedNotices::Calls;

RecordedNotices::RecordedNotices() : SavedMessage(ShowMessageHook), SavedPage(OpenErrorPageHook)
{
    Calls.clear();
    ShowMessageHook = [](const std::string& Text) {
        Calls.push_back("box:" + Text);
        return IDOK;
    };
    OpenErrorPageHook = [](int32_t Code) {
        Calls.push_back("page:" + std::to_string(Code));
        return true;
    };
}

RecordedNotices::~RecordedNotices()
{
    ShowMessageHook = SavedMessage;
    OpenErrorPageHook = SavedPage;
}

namespace {

// No test may open a message box (it would wait for a click) or a browser:
// outside RecordedNotices both fail the running test instead.
class NoUserNotices : public ::testing::Environment {
public:
    void SetUp() override
    {
        ShowMessageHook = [](const std::string& Text) {
            ADD_FAILURE() << "unexpected message box: " << Text;
            return IDOK;
        };
        OpenErrorPageHook = [](int32_t Code) {
            ADD_FAILURE() << "unexpected error page " << Code;
            return true;
        };
    }
};

::testing::Environment* const NoNotices = ::testing::AddGlobalTestEnvironment(new NoUserNotices);

}  // namespace
