#pragma once

// Gazetteer: the places of Catalonia that ship with Zelvio (kit/data/): its 947
// municipalities with their outlines, the catalogue's 124 towns among them, and the
// neighbourhoods and villages inside them. It answers the embedded place provider's
// questions and gives the map its outlines.
//
//   const kit::Gazetteer& gazetteer = kit::Gazetteer::embedded();
//   auto suggestions = gazetteer.suggestions("gracia");        // "Gràcia" / "Barcelona, Barcelona, Spain", ...
//   auto places = gazetteer.geocode("Gràcia, Barcelona");      // the one place
//
// Suggestions: every typed word must begin a word of the place's name (a place's own
// town counts too: "gracia barc"), ignoring case and accents ("girona", "GRACIA",
// "l'escala"). Best first: the catalogue's towns, then the other municipalities, then the
// other places; within each, those whose name starts with the first typed word first, then
// alphabetically. A fragment "street, town" also offers the street in every town that
// matches the words after the comma, since the data has no streets.
//
// Titles: a municipality's is its name, in the catalogue's spelling for a catalogue town
// ("Hospitalet de Llobregat" is found inside "L'Hospitalet de Llobregat"); a place's is
// "name, municipality" ("Gràcia, Barcelona"); an address's "street, municipality"
// ("Carrer Major 12, Girona"), placed at the town's seat.
//
// Geocoding an address text, in this order: the place whose title it is; the places of
// that name; the places whose title holds every one of its words ("Poblenou, Barcelona"
// gives the four Poblenou neighbourhoods); "street, town" at the town. Otherwise an Error
// (notFound, reason "no_result"). Every title the gazetteer makes geocodes back to its place.
//
// Immutable once built, so any thread may read it.

#include "kit/Coordinate.h"
#include "kit/LocalSearchCompletion.h"
#include "kit/Placemark.h"
#include "base/Result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

class Gazetteer {
public:
    enum class PlaceKind { catalogueTown, municipality, place };

    struct Entry {
        PlaceKind kind;
        std::string name;
        std::string title;
        std::string subtitle;
        std::string locality;
        std::string province;
        LocationCoordinate2D coordinate;
        // Folded words a person may type to find it.
        std::vector<std::string> words;
    };

    // An outline drawn on the map: a municipality (with the index of its entry) or a
    // neighbouring province (no entry).
    struct Outline {
        std::string name;
        std::vector<std::vector<LocationCoordinate2D>> rings;
        LocationCoordinate2D labelCoordinate;
        std::optional<std::uint32_t> entry;
        bool isCatalogueTown = false;
    };

    // What a suggestion of this gazetteer stands for (LocalSearchCompletion::reference):
    // an entry by index (small enough to live inside the std::any, so a suggestion costs
    // no allocation of its own) or an address text, "street, municipality".
    struct EntryReference {
        std::uint32_t entry;
    };
    struct AddressReference {
        std::string address;
    };

    static constexpr std::size_t defaultSuggestionLimit = 15;

    // The gazetteer built into the program, read on first use.
    static const Gazetteer& embedded();

    // Builds one from the four files' texts (kit/data/*.tsv); an Error names a bad line.
    static base::Result<Gazetteer> parse(std::string_view towns, std::string_view municipalities, std::string_view places,
                                   std::string_view surroundings);

    std::vector<LocalSearchCompletion> suggestions(std::string_view fragment,
                                                   std::size_t limit = defaultSuggestionLimit) const;
    // The place a suggestion of this gazetteer stands for; an Error for another's.
    base::Result<PlacemarkPtr> resolve(const LocalSearchCompletion& completion) const;
    base::Result<std::vector<PlacemarkPtr>> geocode(std::string_view address) const;

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<Outline>& municipalityOutlines() const { return m_municipalityOutlines; }
    const std::vector<Outline>& surroundings() const { return m_surroundings; }
    PlacemarkPtr placemark(std::uint32_t entry) const;

    // Ranks entry `id` for a query whose first word is `firstWord`: smaller is better.
    std::uint64_t rankFor(std::uint32_t id, std::string_view firstWord) const;
    static bool wordsMatch(const std::vector<std::string>& typed, const std::vector<std::string>& words);

private:
    Gazetteer() = default;
    void buildIndex();
    std::vector<std::uint32_t> matchingEntries(const std::vector<std::string>& words, std::size_t limit) const;
    void addAddressSuggestions(std::string_view fragment, std::vector<LocalSearchCompletion>& suggestions,
                               std::size_t limit) const;
    LocalSearchCompletion completionFor(std::uint32_t id) const;
    std::vector<std::uint32_t> municipalityByKey(const std::string& key) const;

    // The entries that have a word starting with one prefix.
    struct PrefixEntries {
        // Best first, as a one-word query ranks them.
        std::vector<std::uint32_t> ranked;
        // For prefixes that many entries share: the same entries as bits by index, and
        // those whose name's first word starts with the prefix, so that several such
        // words intersect in a few word-wide ANDs.
        std::vector<std::uint64_t> all;
        std::vector<std::uint64_t> first;
    };
    std::vector<std::uint32_t> intersectedEntries(const std::vector<const PrefixEntries*>& lists, std::size_t limit) const;

    std::vector<Entry> m_entries;
    std::vector<Outline> m_municipalityOutlines;
    std::vector<Outline> m_surroundings;
    // Each entry's suggestion texts, made in index order so that those of neighbouring
    // entries (a query's suggestions mostly are) lie together in memory.
    std::vector<std::pair<std::string, std::string>> m_suggestionTexts;
    // Where each kind's entries end (entries are in kind order).
    std::uint32_t m_kindEnd[3] = {0, 0, 0};
    // Every prefix of every word -> the entries with such a word; looked up by hash, with
    // the typed word as it is (no copy).
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    std::unordered_map<std::string, PrefixEntries, WordHash, std::equal_to<>> m_prefixes;
    // Titles and names as their words joined by one space -> entries.
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_titles;
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_names;
};

}
