/*
 * Checks an address by scanning its bytes, first the whole text and then the part after the "@",
 * and folds letter case by ASCII arithmetic, independent of the locale.
 */
#include "store/server/accounts/EmailAddress.h"

#include <algorithm>

namespace store::server {

namespace {

// The parameter is unsigned so that bytes from 0x80 up pass; as negative chars they would fall
// under the 0x20 test and be refused.
bool isForbidden(unsigned char c)
{
    return c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' || c == '(' || c == ')'
        || c == '[' || c == ']' || c == '\\';
}

bool isWellFormedDomain(std::string_view domain)
{
    if (domain.empty() || domain.find('.') == std::string_view::npos)
        return false;
    if (domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return false;
    return true;
}

}

bool EmailAddress::isWellFormed(std::string_view text)
{
    if (text.empty() || text.size() > 254)
        return false;
    if (std::count(text.begin(), text.end(), '@') != 1)
        return false;
    if (std::any_of(text.begin(), text.end(), [](char c) { return isForbidden(static_cast<unsigned char>(c)); }))
        return false;
    // The count above proved there is exactly one "@", so find() cannot return npos here.
    auto at = text.find('@');
    if (at == 0)
        return false;
    return isWellFormedDomain(text.substr(at + 1));
}

std::string EmailAddress::normalized(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

}
