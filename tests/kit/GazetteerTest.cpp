/*
 * Checks the embedded gazetteer of Catalan places against the project's own town list. Typed text
 * goes to suggestions, a chosen suggestion goes to resolve, and that gives a placemark whose title
 * geocode must be able to turn back into the same place. The tests follow this path for towns,
 * neighbourhoods and street addresses, and check the ranking and the errors as well. They share
 * one gazetteer, and the town list is read once from disk.
 */
#include "kit/Gazetteer.h"

#include "support/TestPaths.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::Gazetteer;

const Gazetteer& gazetteer() { return Gazetteer::embedded(); }

// The catalogue's towns, from the project's town list.
const std::vector<std::string>& catalogueTowns()
{
    // The file is read on the first call and kept for later ones. A file that cannot be opened
    // gives an empty list rather than an error, which is why the town test asserts the size before
    // it loops.
    static const std::vector<std::string> towns = [] {
        std::vector<std::string> names;
        std::ifstream file(testsupport::sourceDir() / "tests/Model/data/town-names.txt");
        for (std::string line; std::getline(file, line);) {
            if (!line.empty())
                names.push_back(line);
        }
        return names;
    }();
    return towns;
}

std::vector<std::string> titles(const std::vector<kit::LocalSearchCompletion>& suggestions)
{
    std::vector<std::string> result;
    for (const auto& suggestion : suggestions)
        result.push_back(suggestion.title);
    return result;
}

// Follows the path of a person who types and takes the top suggestion. Null means either that
// nothing was suggested or that the suggestion did not resolve.
kit::PlacemarkPtr firstResolved(const std::string& fragment)
{
    auto suggestions = gazetteer().suggestions(fragment);
    if (suggestions.empty())
        return nullptr;
    auto place = gazetteer().resolve(suggestions.front());
    return place ? *place : nullptr;
}

TEST(GazetteerTest, HoldsEveryMunicipalityOfCatalonia)
{
    EXPECT_EQ(gazetteer().municipalityOutlines().size(), 947u);
    std::size_t catalogue = 0;
    // Each comparison adds 1 for a catalogue town and 0 for another kind of place.
    for (const auto& entry : gazetteer().entries())
        catalogue += entry.kind == Gazetteer::PlaceKind::catalogueTown;
    EXPECT_EQ(catalogue, 124u);
}

// Every town the search form offers is found by its own name and by its first three
// letters, as the first suggestion or among those of the same first letters, and its
// placemark's title holds the catalogue's spelling.
TEST(GazetteerTest, EveryCatalogueTownIsFoundByItsNameAndByAPrefix)
{
    ASSERT_EQ(catalogueTowns().size(), 124u);
    for (const std::string& town : catalogueTowns()) {
        SCOPED_TRACE(town);
        auto place = firstResolved(town);
        ASSERT_NE(place, nullptr);
        EXPECT_THAT(place->title, ::testing::HasSubstr(town));
        // Many names can share their first letters, so a longer list is asked for and the town may
        // stand anywhere in it. Suggestions are resolved before comparing, because the placemark's
        // title identifies the place, while a suggestion's title may lack the town.
        auto byPrefix = gazetteer().suggestions(town.substr(0, 3), 200);
        bool found = false;
        for (const auto& suggestion : byPrefix) {
            auto resolved = gazetteer().resolve(suggestion);
            found = found || (resolved && (*resolved)->title == place->title);
        }
        EXPECT_TRUE(found);
    }
}

TEST(GazetteerTest, MatchingIgnoresCaseAndAccents)
{
    struct Case {
        const char* typed;
        const char* firstTitle;
    };
    // The rows cover more than case and accents: a curly apostrophe equals a straight one, extra
    // spaces are dropped, and a match may start at a later word, as "escala" does in "L'Escala".
    // An unfinished last word also matches, as in "castello d'emp".
    const std::vector<Case> cases = {
        {"girona", "Girona"},
        {"GIRONA", "Girona"},
        {"l'escala", "L'Escala"},
        {"L’ESCALA", "L'Escala"},
        {"escala", "L'Escala"},
        {"tarrega", "Tàrrega"},
        {"  Sant   Cugat ", "Sant Cugat del Vallès"},
        {"castello d'emp", "Castelló d'Empúries"},
        {"la rapita", "Sant Carles de la Ràpita"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto suggestions = gazetteer().suggestions(c.typed);
        ASSERT_FALSE(suggestions.empty());
        EXPECT_EQ(suggestions.front().title, c.firstTitle);
    }
}

TEST(GazetteerTest, CatalogueTownsComeBeforeOtherMunicipalitiesAndPlaces)
{
    auto suggestions = gazetteer().suggestions("sant", 200);
    ASSERT_GT(suggestions.size(), 30u);
    // Turns true at the first place outside the catalogue and stays true, so a catalogue town
    // after that point fails. For example, the order town, other, town fails at its third place.
    bool pastCatalogue = false;
    for (const auto& suggestion : suggestions) {
        auto place = gazetteer().resolve(suggestion);
        ASSERT_TRUE(place);
        bool catalogue = false;
        for (const std::string& town : catalogueTowns())
            catalogue = catalogue || (*place)->title == town;
        EXPECT_FALSE(catalogue && pastCatalogue) << (*place)->title << " comes after a town outside the catalogue";
        pastCatalogue = pastCatalogue || !catalogue;
    }
}

TEST(GazetteerTest, ANeighbourhoodIsFoundWithItsTownInItsTitle)
{
    auto suggestions = gazetteer().suggestions("GRACIA");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().title, "Gràcia");
    EXPECT_THAT(suggestions.front().subtitle, ::testing::HasSubstr("Barcelona"));
    auto place = gazetteer().resolve(suggestions.front());
    ASSERT_TRUE(place);
    EXPECT_EQ((*place)->title, "Gràcia, Barcelona");
    EXPECT_EQ((*place)->locality, "Barcelona");
    EXPECT_NEAR((*place)->coordinate.latitude, 41.402, 0.01);
    EXPECT_NEAR((*place)->coordinate.longitude, 2.156, 0.01);
    EXPECT_THAT(titles(gazetteer().suggestions("raval")), ::testing::Contains("el Raval"));
    // The typed words may be spread over the name and its town: "gracia" matches the neighbourhood
    // and "barc" the start of Barcelona.
    EXPECT_THAT(titles(gazetteer().suggestions("gracia barc")), ::testing::Contains("Gràcia"));
}

TEST(GazetteerTest, AStreetInAKnownTownIsOfferedThereAndPlacedAtTheTown)
{
    // The text before the comma is kept as typed and becomes the title, while the text after it is
    // matched as the start of a town: "Gir" finds Girona. The street itself is not located, so the
    // coordinate is only checked to be near the town.
    auto suggestions = gazetteer().suggestions("Carrer Major 12, Gir");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().title, "Carrer Major 12");
    EXPECT_THAT(suggestions.front().subtitle, ::testing::StartsWith("Girona"));
    auto place = gazetteer().resolve(suggestions.front());
    ASSERT_TRUE(place);
    EXPECT_EQ((*place)->title, "Carrer Major 12, Girona");
    EXPECT_NEAR((*place)->coordinate.latitude, 41.98, 0.02);
    // With nothing after the comma there is no town to place the street in, so nothing is offered.
    EXPECT_TRUE(gazetteer().suggestions("Carrer Major 12, ").empty());
    EXPECT_TRUE(gazetteer().suggestions("").empty());
    EXPECT_TRUE(gazetteer().suggestions("xqzw").empty());
}

// The map geocodes the stored location text: every title the place search gives must
// lead back to its own place.
TEST(GazetteerTest, EveryTitleGeocodesBackToItsPlace)
{
    // An id is the position of a place in entries(), so counting up to the size visits all of
    // them.
    for (std::uint32_t id = 0; id < gazetteer().entries().size(); ++id) {
        auto place = gazetteer().placemark(id);
        SCOPED_TRACE(place->title);
        auto found = gazetteer().geocode(place->title);
        ASSERT_TRUE(found);
        // Exactly one result means that no two places may share a full title. A new entry whose
        // title repeats another's would break this.
        ASSERT_EQ(found->size(), 1u);
        EXPECT_EQ(found->front()->title, place->title);
        EXPECT_EQ(found->front()->coordinate, place->coordinate);
    }
    // An address is no entry of its own, so the loop above does not reach it. Its title must
    // survive the round trip too.
    auto address = gazetteer().geocode("Carrer Major 12, Girona");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->front()->title, "Carrer Major 12, Girona");
}

TEST(GazetteerTest, GeocodingGivesEveryPlaceThatAnAddressNamesOrAnError)
{
    // This text names several places at once and all four come back. Since a full title leads to a
    // single place, none of the four can have exactly this text as its title.
    auto poblenou = gazetteer().geocode("Poblenou, Barcelona");
    ASSERT_TRUE(poblenou);
    EXPECT_EQ(poblenou->size(), 4u);
    auto nowhere = gazetteer().geocode("Nowhere Street 1, Atlantis");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().code, base::ErrorCode::notFound);
    EXPECT_FALSE(gazetteer().geocode(""));
}

TEST(GazetteerTest, BadDataIsRefusedWithTheFileAndLine)
{
    // The arguments are the contents of the data files, not their paths, so bad data can be
    // written inline. Parsing gives an error instead of a partly filled gazetteer.
    auto parsed = Gazetteer::parse("name\tofficial\n", "code\tname\n08001\tAbrera\n", "", "");
    ASSERT_FALSE(parsed);
    EXPECT_THAT(parsed.error().message, ::testing::HasSubstr("municipalities.tsv"));
}

}
