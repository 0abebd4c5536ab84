#include "kit/Gazetteer.h"

#include "kit/Localization.h"
#include "kit/detail/GazetteerFiles.h"
#include "kit/detail/TextFolding.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace kit {

namespace {

constexpr std::size_t geocodeLimit = 10;
// A prefix shared by more entries than this keeps them as bits too.
constexpr std::size_t bitsFrom = 16;
constexpr const char* country = localizable("Gazetteer", "Spain");

// The country is named in the person's language when a suggestion or placemark is made.
std::string countryName() { return localized("Gazetteer", country); }
std::string inCountry(const std::string& text) { return text + ", " + countryName(); }

// The parts are views into text, so they live only as long as it does. There is always one part
// more than there are separators: "a;;b" gives "a", "" and "b", and empty text gives one empty
// part. Empty columns therefore keep their place, which the column counts in parse rely on.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The data lines of a TSV file (its header and empty lines left out).
std::vector<std::vector<std::string_view>> rows(std::string_view text)
{
    std::vector<std::vector<std::string_view>> result;
    auto lines = split(text, '\n');
    // Starts at 1 to pass over the header.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty())
            result.push_back(split(lines[i], '\t'));
    }
    return result;
}

// The whole text must be a number: empty text and trailing characters such as "41.3x" give
// nullopt.
std::optional<double> number(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "dx,dy dx,dy ..." in 1e-5 degrees, the first point absolute (scripts/build-gazetteer.mjs).
std::optional<std::vector<std::vector<LocationCoordinate2D>>> outline(std::string_view text)
{
    // Rings are separated by ';' and points by spaces. Empty text is valid and means no rings,
    // while nullopt means a point could not be read, so callers can tell the two apart.
    std::vector<std::vector<LocationCoordinate2D>> rings;
    if (text.empty())
        return rings;
    for (std::string_view ringText : split(text, ';')) {
        std::vector<LocationCoordinate2D> ring;
        // The running sums restart at zero for each ring, which is what makes a ring's first point
        // absolute. They stay whole numbers so that no rounding error builds up along a long
        // outline.
        long x = 0;
        long y = 0;
        for (std::string_view point : split(ringText, ' ')) {
            auto comma = point.find(',');
            long dx = 0;
            long dy = 0;
            if (comma == std::string_view::npos
                || std::from_chars(point.data(), point.data() + comma, dx).ec != std::errc()
                || std::from_chars(point.data() + comma + 1, point.data() + point.size(), dy).ec != std::errc())
                return std::nullopt;
            x += dx;
            y += dy;
            // The text has longitude first, the coordinate latitude first. "210000,4140000 5,-3"
            // gives (41.4, 2.1), then 210005 and 4139997, so (41.39997, 2.10005).
            ring.push_back({y / 1e5, x / 1e5});
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

// The form under which m_titles and m_names are filled and searched. Both sides must use it, or
// differences in case, accents or spacing would make a lookup miss.
std::string key(std::string_view text)
{
    std::string joined;
    for (const std::string& word : detail::searchWords(detail::foldForSearch(text))) {
        if (!joined.empty())
            joined.push_back(' ');
        joined += word;
    }
    return joined;
}

// Strips spaces only, at both ends; text of nothing but spaces becomes empty, which callers test
// for.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A word shorter than the prefix fails, since substr stops at the word's end and the lengths then
// differ.
bool startsWith(std::string_view word, std::string_view prefix) { return word.substr(0, prefix.size()) == prefix; }

base::Error badLine(std::string_view file, std::size_t line)
{
    return base::Error{base::ErrorCode::internal, "bad_gazetteer_data", "The gazetteer's " + std::string(file) + " has a bad line " + std::to_string(line + 2)};
}

// One row of municipalities.tsv, kept until its entry and its outline are made from it.
struct Municipality {
    std::string code;
    std::string name;
    std::string otherName;
    std::string province;
    LocationCoordinate2D seat;
    std::vector<std::vector<LocationCoordinate2D>> rings;
    // Set when the name is among those of towns.tsv; it decides the entry's kind and so its rank.
    bool catalogue = false;
};

// One row of places.tsv; code is that of the municipality the place belongs to, not its own.
struct Place {
    std::string name;
    std::string code;
    LocationCoordinate2D coordinate;
};

// Keeps the order of the texts, so the first word of the result is the first word of the name.
// rankFor and the first bits depend on that.
std::vector<std::string> wordsOf(std::initializer_list<std::string_view> texts)
{
    std::vector<std::string> words;
    for (std::string_view text : texts) {
        for (std::string& word : detail::searchWords(detail::foldForSearch(text)))
            words.push_back(std::move(word));
    }
    return words;
}

}

const Gazetteer& Gazetteer::embedded()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // the others wait for it.
    static const Gazetteer gazetteer = [] {
        auto parsed = parse(detail::gazetteerFile("towns.tsv"), detail::gazetteerFile("municipalities.tsv"),
                            detail::gazetteerFile("places.tsv"), detail::gazetteerFile("surroundings.tsv"));
        // The files are part of the program and tested; a bad one is a broken build.
        if (!parsed)
            std::abort();
        return std::move(*parsed);
    }();
    return gazetteer;
}

base::Result<Gazetteer> Gazetteer::parse(std::string_view towns, std::string_view municipalities, std::string_view places,
                                   std::string_view surroundings)
{
    std::set<std::string, std::less<>> catalogueNames;
    for (const auto& row : rows(towns)) {
        if (row.size() < 2)
            return base::Error{base::ErrorCode::internal, "bad_gazetteer_data", "The gazetteer's towns.tsv has a short line"};
        catalogueNames.emplace(row[0]);
        catalogueNames.emplace(row[1]);
    }

    std::vector<Municipality> parsedMunicipalities;
    std::map<std::string, std::size_t, std::less<>> municipalityByCode;
    auto municipalityRows = rows(municipalities);
    for (std::size_t i = 0; i < municipalityRows.size(); ++i) {
        const auto& row = municipalityRows[i];
        if (row.size() != 7)
            return badLine("municipalities.tsv", i);
        auto latitude = number(row[4]);
        auto longitude = number(row[5]);
        auto rings = outline(row[6]);
        if (!latitude || !longitude || !rings)
            return badLine("municipalities.tsv", i);
        Municipality municipality{std::string(row[0]), std::string(row[1]), std::string(row[2]), std::string(row[3]),
                                  {*latitude, *longitude}, std::move(*rings)};
        municipality.catalogue = catalogueNames.contains(municipality.name);
        municipalityByCode[municipality.code] = parsedMunicipalities.size();
        parsedMunicipalities.push_back(std::move(municipality));
    }

    std::vector<Place> parsedPlaces;
    auto placeRows = rows(places);
    for (std::size_t i = 0; i < placeRows.size(); ++i) {
        const auto& row = placeRows[i];
        auto latitude = row.size() == 4 ? number(row[2]) : std::nullopt;
        auto longitude = row.size() == 4 ? number(row[3]) : std::nullopt;
        if (!latitude || !longitude || !municipalityByCode.contains(row[1]))
            return badLine("places.tsv", i);
        parsedPlaces.push_back({std::string(row[0]), std::string(row[1]), {*latitude, *longitude}});
    }

    Gazetteer gazetteer;
    // Entries in rank order: catalogue towns, other municipalities, other places; each
    // alphabetically by folded title. An entry's index is its rank.
    std::vector<std::pair<std::string, Entry>> ranked;
    std::map<std::string, std::string, std::less<>> entryKeyOfCode;
    for (const Municipality& m : parsedMunicipalities) {
        Entry entry{m.catalogue ? PlaceKind::catalogueTown : PlaceKind::municipality,
                    m.name, m.name, m.province, m.name, m.province, m.seat,
                    wordsOf({m.name, m.otherName})};
        std::string sortKey = std::to_string(int(entry.kind)) + detail::foldForSearch(entry.title) + "\t" + m.code;
        entryKeyOfCode[m.code] = sortKey;
        ranked.emplace_back(std::move(sortKey), std::move(entry));
    }
    for (const Place& p : parsedPlaces) {
        const Municipality& m = parsedMunicipalities[municipalityByCode[p.code]];
        Entry entry{PlaceKind::place, p.name, p.name + ", " + m.name, m.name + ", " + m.province,
                    m.name, m.province, p.coordinate, wordsOf({p.name, m.name})};
        ranked.emplace_back(std::to_string(int(entry.kind)) + detail::foldForSearch(entry.title), std::move(entry));
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::map<std::string, std::uint32_t, std::less<>> idOfKey;
    gazetteer.m_entries.reserve(ranked.size());
    for (auto& [sortKey, entry] : ranked) {
        idOfKey[sortKey] = static_cast<std::uint32_t>(gazetteer.m_entries.size());
        gazetteer.m_entries.push_back(std::move(entry));
    }

    for (Municipality& m : parsedMunicipalities) {
        gazetteer.m_municipalityOutlines.push_back(
            {m.name, std::move(m.rings), m.seat, idOfKey[entryKeyOfCode[m.code]], m.catalogue});
    }
    auto surroundingRows = rows(surroundings);
    for (std::size_t i = 0; i < surroundingRows.size(); ++i) {
        const auto& row = surroundingRows[i];
        auto rings = row.size() == 2 ? outline(row[1]) : std::nullopt;
        if (!rings)
            return badLine("surroundings.tsv", i);
        gazetteer.m_surroundings.push_back({std::string(row[0]), std::move(*rings), {}, std::nullopt, false});
    }
    gazetteer.buildIndex();
    return gazetteer;
}

// Expects to run once on a fresh gazetteer, since it appends to the lists and counts up m_kindEnd.
void Gazetteer::buildIndex()
{
    m_suggestionTexts.reserve(m_entries.size());
    // A place shows its bare name because its subtitle already begins with the municipality;
    // repeating the full title would name the town twice.
    for (const Entry& entry : m_entries)
        m_suggestionTexts.emplace_back(entry.kind == PlaceKind::place ? entry.name : entry.title, entry.subtitle);
    for (std::uint32_t id = 0; id < m_entries.size(); ++id) {
        const Entry& entry = m_entries[id];
        for (const std::string& word : entry.words) {
            for (std::size_t length = 1; length <= word.size(); ++length) {
                auto& list = m_prefixes[word.substr(0, length)].ranked;
                // Ids arrive in ascending order, so an entry whose words share a prefix, as "sant"
                // and "salvador" share "s", can only repeat the last id. Checking the back is
                // enough to keep lists free of duplicates.
                if (list.empty() || list.back() != id)
                    list.push_back(id);
            }
        }
        m_titles[key(entry.title)].push_back(id);
        m_names[key(entry.name)].push_back(id);
    }
    for (const Entry& entry : m_entries) {
        // Each entry is counted for its own kind and all later ones, so the counts become end
        // positions: 2 catalogue towns, 3 other municipalities and 4 places give 2, 5 and 9.
        for (int kind = int(entry.kind); kind < 3; ++kind)
            ++m_kindEnd[kind];
    }
    // Rounds up to whole 64-bit words: 64 entries need one, 65 need two. Every bit set has this
    // same length, so they can be combined word by word.
    std::size_t bitWords = (m_entries.size() + 63) / 64;
    for (auto& [prefix, entries] : m_prefixes) {
        // matchingEntries uses the same threshold to decide whether bits exist; the two tests must
        // stay alike.
        if (entries.ranked.size() > bitsFrom) {
            entries.all.assign(bitWords, 0);
            entries.first.assign(bitWords, 0);
            for (std::uint32_t id : entries.ranked) {
                entries.all[id / 64] |= std::uint64_t(1) << (id % 64);
                // An entry in this list has at least the word that put it there, so front() is
                // valid.
                if (startsWith(m_entries[id].words.front(), prefix))
                    entries.first[id / 64] |= std::uint64_t(1) << (id % 64);
            }
        }
        // Each prefix's list is kept in the order a one-word query ranks it.
        std::stable_sort(entries.ranked.begin(), entries.ranked.end(), [this, &prefix](std::uint32_t a, std::uint32_t b) {
            return rankFor(a, prefix) < rankFor(b, prefix);
        });
    }
}

// Packs the order into one number: kind from bit 40, the name test in bit 32, the id below. An
// entry of kind 1 with id 70 whose name starts otherwise gets 1 in bit 40, 1 in bit 32 and 70 at
// the bottom. The kind outweighs the name test, which outweighs the id, and the id makes each rank
// unique.
std::uint64_t Gazetteer::rankFor(std::uint32_t id, std::string_view firstWord) const
{
    const Entry& entry = m_entries[id];
    bool nameStartsWithIt = !entry.words.empty() && startsWith(entry.words.front(), firstWord);
    return (std::uint64_t(entry.kind) << 40) | (std::uint64_t(nameStartsWithIt ? 0 : 1) << 32) | id;
}

// The order of typed words does not matter, and two of them may match the same word: "sa" and
// "sant" are both satisfied by "sant". No typed words at all match everything.
bool Gazetteer::wordsMatch(const std::vector<std::string>& typed, const std::vector<std::string>& words)
{
    return std::all_of(typed.begin(), typed.end(), [&](const std::string& prefix) {
        return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return startsWith(word, prefix); });
    });
}

// Needs at least one word, as shortest stays null otherwise; both callers return early on an empty
// list. Returns ids best first, at most limit of them on the paths handled here.
std::vector<std::uint32_t> Gazetteer::matchingEntries(const std::vector<std::string>& words, std::size_t limit) const
{
    const std::vector<std::uint32_t>* shortest = nullptr;
    std::vector<const PrefixEntries*> lists;
    lists.reserve(words.size());
    for (const std::string& word : words) {
        auto found = m_prefixes.find(word);
        // Every typed word has to match, so one prefix that no entry has settles the answer.
        if (found == m_prefixes.end())
            return {};
        lists.push_back(&found->second);
        if (!shortest || found->second.ranked.size() < shortest->size())
            shortest = &found->second.ranked;
    }
    // The list was sorted for exactly this query in buildIndex, so its beginning is the answer.
    if (words.size() == 1)
        return {shortest->begin(), shortest->begin() + std::min(limit, shortest->size())};
    // Every word is a common one ("sant m", "la b"): intersect their bits.
    if (shortest->size() > bitsFrom)
        return intersectedEntries(lists, limit);

    // Few entries share the rarest word: check each against every word.
    std::vector<std::uint64_t> ranks;
    for (std::uint32_t id : *shortest) {
        if (wordsMatch(words, m_entries[id].words))
            ranks.push_back(rankFor(id, words.front()));
    }
    auto kept = std::min(limit, ranks.size());
    // Only the kept ranks need to be in order. The low 32 bits of each are then the id that
    // rankFor put there.
    std::partial_sort(ranks.begin(), ranks.begin() + kept, ranks.end());
    std::vector<std::uint32_t> matches;
    for (std::size_t i = 0; i < kept; ++i)
        matches.push_back(static_cast<std::uint32_t>(ranks[i] & 0xFFFFFFFFu));
    return matches;
}

// Produces the order of rankFor without computing ranks. Every list must have its bits, and the
// first list must belong to the first typed word, since its first bits decide which names come
// earlier.
std::vector<std::uint32_t> Gazetteer::intersectedEntries(const std::vector<const PrefixEntries*>& lists,
                                                         std::size_t limit) const
{
    std::vector<std::uint64_t> matching = lists.front()->all;
    for (std::size_t i = 1; i < lists.size(); ++i) {
        for (std::size_t w = 0; w < matching.size(); ++w)
            matching[w] &= lists[i]->all[w];
    }
    const auto& first = lists.front()->first;
    std::vector<std::uint32_t> result;
    // Rank order: by kind, then those whose name starts with the first word, then by index.
    std::uint32_t kindStart = 0;
    for (std::uint32_t kindEnd : m_kindEnd) {
        for (bool startsTheName : {true, false}) {
            // A kind may begin or end inside a 64-bit word. With a boundary at 70, the word for
            // ids 64 to 127 is visited for both kinds, and the range test below drops the ids of
            // the other one.
            for (std::uint32_t w = kindStart / 64; w * 64 < kindEnd; ++w) {
                std::uint64_t bits = matching[w] & (startsTheName ? first[w] : ~first[w]);
                while (bits) {
                    std::uint32_t id = w * 64 + std::uint32_t(__builtin_ctzll(bits));
                    // Clears the lowest set bit, the one just read. It has to happen before the
                    // continue, or the loop would meet the same bit forever.
                    bits &= bits - 1;
                    if (id < kindStart || id >= kindEnd)
                        continue;
                    result.push_back(id);
                    if (result.size() == limit)
                        return result;
                }
            }
        }
        kindStart = kindEnd;
    }
    return result;
}

LocalSearchCompletion Gazetteer::completionFor(std::uint32_t id) const
{
    const auto& [title, subtitle] = m_suggestionTexts[id];
    return {title, inCountry(subtitle), EntryReference{id}};
}

std::vector<LocalSearchCompletion> Gazetteer::suggestions(std::string_view fragment, std::size_t limit) const
{
    auto words = detail::searchWords(detail::foldForSearch(fragment));
    if (words.empty())
        return {};
    // words covers the whole fragment, on both sides of a comma, so "gracia, barc" finds the place
    // itself before any street is offered.
    auto ids = matchingEntries(words, limit);
    std::vector<LocalSearchCompletion> result;
    result.reserve(ids.size());
    for (std::uint32_t id : ids)
        result.push_back(completionFor(id));
    if (fragment.find(',') != std::string_view::npos)
        addAddressSuggestions(fragment, result, limit);
    return result;
}

void Gazetteer::addAddressSuggestions(std::string_view fragment, std::vector<LocalSearchCompletion>& suggestions,
                                      std::size_t limit) const
{
    auto comma = fragment.rfind(',');
    std::string_view street = trimmed(fragment.substr(0, comma));
    auto townWords = detail::searchWords(detail::foldForSearch(fragment.substr(comma + 1)));
    if (street.empty() || townWords.empty())
        return;
    for (std::uint32_t id : matchingEntries(townWords, limit)) {
        if (suggestions.size() >= limit)
            return;
        const Entry& town = m_entries[id];
        if (town.kind == PlaceKind::place)
            continue;
        suggestions.push_back({std::string(street), inCountry(town.title + ", " + town.subtitle),
                               AddressReference{std::string(street) + ", " + town.title}});
    }
}

PlacemarkPtr Gazetteer::placemark(std::uint32_t id) const
{
    const Entry& entry = m_entries.at(id);
    return std::make_shared<Placemark>(
        Placemark{entry.title, entry.coordinate, entry.name, entry.locality, entry.province, countryName()});
}

base::Result<PlacemarkPtr> Gazetteer::resolve(const LocalSearchCompletion& completion) const
{
    if (const auto* entry = std::any_cast<EntryReference>(&completion.reference); entry && entry->entry < m_entries.size())
        return placemark(entry->entry);
    const auto* address = std::any_cast<AddressReference>(&completion.reference);
    if (!address)
        return base::Error{base::ErrorCode::invalidArgument, "foreign_suggestion", "This suggestion does not come from the place search"};
    // An address is whatever its text geocodes to, so that its title always geocodes back.
    auto places = geocode(address->address);
    if (!places)
        return places.error();
    return places->front();
}

// Returns municipalities only, best ranked first, and an empty list when none fits.
std::vector<std::uint32_t> Gazetteer::municipalityByKey(const std::string& townKey) const
{
    std::vector<std::uint32_t> towns;
    auto found = m_titles.find(townKey);
    if (found != m_titles.end()) {
        for (std::uint32_t id : found->second) {
            if (m_entries[id].kind != PlaceKind::place)
                towns.push_back(id);
        }
    }
    if (towns.empty()) {
        // A renamed town by its other name ("La Ràpita").
        for (std::uint32_t id = 0; id < m_entries.size() && m_entries[id].kind != PlaceKind::place; ++id) {
            std::string joined;
            for (const std::string& word : m_entries[id].words)
                joined += (joined.empty() ? "" : " ") + word;
            // An entry's words are its name's followed by its other name's, so the other name is
            // the tail of the joined text. The space required before the tail makes the match
            // start at a word: "rapita" fits "la rapita", "pita" does not.
            if (joined.ends_with(townKey) && joined.size() > townKey.size() && joined[joined.size() - townKey.size() - 1] == ' ')
                towns.push_back(id);
        }
    }
    return towns;
}

base::Result<std::vector<PlacemarkPtr>> Gazetteer::geocode(std::string_view address) const
{
    auto placemarksOf = [this](const std::vector<std::uint32_t>& ids) {
        std::vector<PlacemarkPtr> places;
        for (std::uint32_t id : ids) {
            if (places.size() < geocodeLimit)
                places.push_back(placemark(id));
        }
        return places;
    };
    std::string addressKey = key(address);
    if (auto found = m_titles.find(addressKey); found != m_titles.end())
        return placemarksOf(found->second);
    if (auto found = m_names.find(addressKey); found != m_names.end())
        return placemarksOf(found->second);

    auto words = detail::searchWords(addressKey);
    std::vector<std::uint32_t> holding;
    for (std::uint32_t id = 0; id < m_entries.size() && !words.empty(); ++id) {
        const auto& entryWords = m_entries[id].words;
        if (std::all_of(words.begin(), words.end(), [&](const std::string& word) {
                return std::find(entryWords.begin(), entryWords.end(), word) != entryWords.end();
            }))
            holding.push_back(id);
    }
    if (!holding.empty())
        return placemarksOf(holding);

    auto comma = address.rfind(',');
    if (comma != std::string_view::npos) {
        std::string_view street = trimmed(address.substr(0, comma));
        auto towns = municipalityByKey(key(address.substr(comma + 1)));
        if (!street.empty() && !towns.empty()) {
            const Entry& town = m_entries[towns.front()];
            return std::vector<PlacemarkPtr>{std::make_shared<Placemark>(Placemark{
                std::string(street) + ", " + town.title, town.coordinate, std::string(street), town.locality,
                town.province, countryName()})};
        }
    }
    return base::Error{base::ErrorCode::notFound, "no_result", "No place found for \"" + std::string(address) + "\""};
}

}
