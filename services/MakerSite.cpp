#include "services/MakerSite.h"

#include <cstdio>

const char* const MakerSiteAddress = "https://vantolux.example/";

namespace {
const char* const ErrorPage = "error.php?error=";
}

std::string ErrorPageAddress(int32_t Code, uint32_t Address, const std::string& Comment)
{
    std::string S = std::string(MakerSiteAddress) + ErrorPage + std::to_string(Code);
    if (Address != 0) {
        char Hex[9];
        std::snprintf(Hex, sizeof(Hex), "%08X", static_cast<unsigned>(Address));
        S += "&eradr=";
        S += Hex;
    }
    if (!Comment.empty())
        S += "&comment=" + Comment;
    return S;
}

std::string LinkTarget(const std::string& Address)
{
    if (Address.find('@') != std::string::npos)
        return "mailto:" + Address;
    return Address;
}
