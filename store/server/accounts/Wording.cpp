/*
 * Chooses a language from an Accept-Language header and translates English texts into it. The
 * English text itself is the lookup key, so English needs no catalogue and a text without a
 * translation is still said in English. The other catalogues are loaded together on first use and
 * then shared, read-only, by all Wording objects.
 */
#include "store/server/accounts/Wording.h"

#include "store/server/accounts/WordingCatalogues.h"

#include "base/AsciiCase.h"
#include "base/TextPattern.h"

#include <boost/locale/gnu_gettext.hpp>
#include <boost/locale/message.hpp>

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <map>
#include <memory>
#include <vector>

namespace store::server {

namespace {

constexpr const char* domain = "zelvio-store";
// Both the loading of catalogues and the choice of language go by this list; a language added here
// also needs a compiled catalogue, or requests for it get the default Wording.
constexpr std::string_view spoken[] = {"en", "ca", "es"};

using Messages = boost::locale::message_format<char>;

// One language's catalogue: a locale holding Boost.Locale's messages facet over it.
struct Catalogue {
    // Owns the facet that `messages` points to, so the two have to stay together.
    std::locale locale;
    const Messages* messages = nullptr;
    int domainId = 0;
};

// Returns null when there is no compiled catalogue for the language, which catalogueOf() passes on
// like an unknown language.
std::unique_ptr<Catalogue> load(const std::string& language)
{
    std::string_view compiled = wordingCatalogue(std::string(domain) + "_" + language + ".mo");
    if (compiled.empty())
        return nullptr;
    boost::locale::gnu_gettext::messages_info info;
    info.language = language;
    info.encoding = "UTF-8";
    info.domains.push_back(boost::locale::gnu_gettext::messages_info::domain(domain));
    info.paths.push_back("");
    // The catalogue comes from the service itself, whatever file name Boost.Locale asks for.
    info.callback = [compiled, language](const std::string& file, const std::string&) {
        // Boost.Locale may ask for several file names; only one with the language as a whole
        // directory name gets the catalogue. For "ca", a path containing /ca/ matches and one
        // containing /ca_ES/ does not.
        bool ours = file.find("/" + language + "/") != std::string::npos;
        return ours ? std::vector<char>(compiled.begin(), compiled.end()) : std::vector<char>();
    };
    auto catalogue = std::make_unique<Catalogue>();
    catalogue->locale = std::locale(std::locale::classic(), boost::locale::gnu_gettext::create_messages_facet<char>(info));
    catalogue->messages = &std::use_facet<Messages>(catalogue->locale);
    catalogue->domainId = catalogue->messages->domain(domain);
    return catalogue;
}

const Catalogue* catalogueOf(const std::string& language)
{
    // A local static is initialised once even when several threads arrive together, and the map
    // never changes afterwards, so lookups need no lock and the returned pointers stay valid.
    static const std::map<std::string, std::unique_ptr<Catalogue>> catalogues = [] {
        std::map<std::string, std::unique_ptr<Catalogue>> loaded;
        for (std::string_view code : spoken)
            if (code != "en")
                loaded[std::string(code)] = load(std::string(code));
        return loaded;
    }();
    auto found = catalogues.find(language);
    return found == catalogues.end() ? nullptr : found->second.get();
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One entry of Accept-Language: its primary language and its weight ("q", 1 by default).
struct Asked {
    std::string language;
    double weight = 1;
};

// Keeps only the part before the first hyphen, in lower case: "ca-ES;q=0.8" gives "ca" with weight
// 0.8. An entry without a weight, or with some other parameter, keeps 1.
Asked parseEntry(std::string_view entry)
{
    Asked asked;
    std::size_t semicolon = entry.find(';');
    std::string_view tag = trimmed(entry.substr(0, semicolon));
    asked.language = base::asciiLowercase(tag.substr(0, tag.find('-')));
    if (semicolon == std::string_view::npos)
        return asked;
    std::string_view parameter = trimmed(entry.substr(semicolon + 1));
    if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
        std::string value(parameter.substr(2));
        char* end = nullptr;
        double weight = std::strtod(value.c_str(), &end);
        // A weight that does not parse to its end or lies outside 0 to 1 becomes 0, and
        // forAcceptLanguage() drops such entries. NaN fails both comparisons and ends as 0 too.
        asked.weight = end && *end == '\0' && weight >= 0 && weight <= 1 ? weight : 0;
    }
    return asked;
}

}

Wording Wording::forAcceptLanguage(std::string_view header)
{
    std::vector<Asked> asked;
    // The last entry has no comma, so the end of the header stands in for one, and stepping past
    // it ends the loop. An empty header yields one empty entry, which is skipped.
    for (std::size_t start = 0; start <= header.size();) {
        std::size_t comma = std::min(header.find(',', start), header.size());
        Asked entry = parseEntry(header.substr(start, comma - start));
        if (!entry.language.empty() && entry.weight > 0)
            asked.push_back(std::move(entry));
        start = comma + 1;
    }
    // Most wanted first; among equals, the order the person gave.
    std::stable_sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.weight > b.weight; });
    // Languages that are not spoken are passed over, so "fr, es;q=0.5, ca;q=0.9" ends with
    // Catalan. The first spoken one decides: if its catalogue did not load, the default Wording is
    // returned and later entries are not tried.
    for (const Asked& entry : asked) {
        if (std::find(std::begin(spoken), std::end(spoken), entry.language) != std::end(spoken))
            return entry.language == "en" || catalogueOf(entry.language) ? Wording(entry.language) : Wording();
    }
    return Wording();
}

Wording Wording::forRequest(const Request& request) { return forAcceptLanguage(request.header("Accept-Language")); }

std::string Wording::said(std::string_view english, std::initializer_list<std::string_view> values) const
{
    std::string pattern(english);
    if (const Catalogue* catalogue = m_language == "en" ? nullptr : catalogueOf(m_language)) {
        // A null result means the catalogue lacks this text, and the English pattern stays.
        if (const char* translated = catalogue->messages->get(catalogue->domainId, nullptr, pattern.c_str()))
            pattern = translated;
    }
    // Values go in after the translation, because the catalogue is keyed by the unfilled pattern.
    return base::fillIn(pattern, values);
}

}
