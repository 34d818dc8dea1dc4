/*
 * Checks that AnsiToWide cuts 300 characters to 99 and returns an array the caller must release
 * with delete[].
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "services/UiUtils.h"

namespace {

TEST(AnsiToWide, ConvertsAndBoundsTheBuffer)
{
    wchar_t* W = AnsiToWide("Button");
    EXPECT_EQ(std::wstring(W), L"Button");
    delete[] W;
    wchar_t* Long = AnsiToWide(std::string(300, 'q'));
    EXPECT_EQ(std::wstring(Long), std::wstring(99, L'q'));
    delete[] Long;
}

}  // namespace
