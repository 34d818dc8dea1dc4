/*
 * Builds the maker's web addresses as plain strings, without opening them.
 */
#include "services/MakerSite.h"

#include "services/ValueFunctions.h"

const char* const MakerSiteAddress = "https://vantolux.example/";

namespace {
const char* const ErrorPage = "error.php?error=";
}

std::string ErrorPageAddress(int32_t Code, uint32_t Address, const std::string& Comment)
{
    std::string S = std::string(MakerSiteAddress) + ErrorPage + std::to_string(Code);
    // Address 26 adds "&eradr=0000001A"; 0 stands for no address and adds nothing.
    if (Address != 0)
        S += "&eradr=" + Hex8(Address);
    if (!Comment.empty())
        S += "&comment=" + Comment;
    return S;
}

std::string LinkTarget(const std::string& Address)
{
    // An "@" anywhere in Address makes it count as e-mail.
    if (Address.find('@') != std::string::npos)
        return "mailto:" + Address;
    return Address;
}
