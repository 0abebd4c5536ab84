/*
 * Keeps one function-local list of stored names and searches it to turn a stored name into display
 * text and display text back into a stored name. A string that matches nothing is handed back
 * unchanged in both directions. Each Category object takes its own copy of the list, so
 * setCategories on one object does not change what the two static lookups search.
 */
#include "Model/Category.h"

#include "kit/Localization.h"

namespace {

// The stored names, marked so that the catalogues translate what a person reads of them.
const std::vector<std::string>& storedNames()
{
    static const std::vector<std::string> names{
        kit::localizable("Category", "Arts"), kit::localizable("Category", "Autos"),
        kit::localizable("Category", "Business"), kit::localizable("Category", "Community"),
        kit::localizable("Category", "Drink"), kit::localizable("Category", "Education"),
        kit::localizable("Category", "Food"), kit::localizable("Category", "Healty"),
        kit::localizable("Category", "Hobbies"), kit::localizable("Category", "Holiday"),
        kit::localizable("Category", "Home"), kit::localizable("Category", "Music"),
        kit::localizable("Category", "Other"), kit::localizable("Category", "Shopping"),
        kit::localizable("Category", "Social"), kit::localizable("Category", "Spirituality"),
        kit::localizable("Category", "Sports"), kit::localizable("Category", "Technology"),
        kit::localizable("Category", "Travel"),
    };
    return names;
}

}

Category::Category() : m_categories(storedNames()) {}

std::string Category::shownName(const std::string& name)
{
    for (const std::string& stored : storedNames())
        if (stored == name)
            return kit::localized("Category", name);
    return name;
}

std::string Category::storedName(const std::string& shown)
{
    // Translates each stored name and compares the results, so if two names read alike in a
    // language, the one earlier in the list wins.
    for (const std::string& stored : storedNames())
        if (kit::localized("Category", stored) == shown)
            return stored;
    return shown;
}
