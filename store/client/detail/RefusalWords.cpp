/*
 * Swaps a refusal sentence from the service for its translation when the sentence is in a fixed
 * list. The sentence itself is the lookup key, so an entry has to match the service's text to the
 * letter, and a change of wording there needs the same change here. Text outside the list is
 * returned unchanged.
 */
#include "store/client/detail/RefusalWords.h"

#include "kit/Localization.h"

#include <algorithm>
#include <array>

namespace store::detail {

namespace {

// The service's words, exactly as it sends them.
constexpr std::array marked{
    kit::localizable("storeRefusal", "Invalid username/password."),
    kit::localizable("storeRefusal", "Account already exists for this username."),
    kit::localizable("storeRefusal", "Account already exists for this e-mail address."),
    kit::localizable("storeRefusal", "A username is required."),
    kit::localizable("storeRefusal", "The username is too long."),
    kit::localizable("storeRefusal", "An e-mail address is required."),
    kit::localizable("storeRefusal", "The e-mail address is not valid."),
    kit::localizable("storeRefusal", "Please log in first."),
    kit::localizable("storeRefusal", "The service is busy; please try again in a moment."),
    kit::localizable("storeRefusal", "The service is busy; try again in a moment."),
    kit::localizable("storeRefusal", "The database did not answer in time; please try again in a moment."),
    kit::localizable("storeRefusal", "The password could not be stored; try again later."),
    kit::localizable("storeRefusal", "Only the account's own user may change it."),
    kit::localizable("storeRefusal", "You may not change or delete this record."),
    kit::localizable("storeRefusal", "The account does not exist."),
    kit::localizable("storeRefusal", "The record does not exist."),
    kit::localizable("storeRefusal", "The file does not exist."),
    kit::localizable("storeRefusal", "This event no longer exists."),
    kit::localizable("storeRefusal", "You have already joined this event."),
    kit::localizable("storeRefusal", "The request body is too large."),
};

}

std::string refusalInLanguage(const std::string& said)
{
    // The whole sentence is compared by its characters: "The file does not exist." is found, while
    // the same words without the full stop are not and come back as they are. Only listed words
    // reach the catalogue lookup.
    bool known = std::any_of(marked.begin(), marked.end(), [&](const char* words) { return said == words; });
    return known ? kit::localized("storeRefusal", said) : said;
}

}
