/*
 * Checks a place provider against a local test server: suggestions, resolving one of them,
 * geocoding, and the errors for a missing or unsuitable service. The provider answers through
 * callbacks, so the fixture wraps each request to park the answer in an optional and turn the main
 * loop until it is filled. Tests can then read results in plain order and look at the requests the
 * server received.
 */
#include "kit/PhotonPlaceProvider.h"

#include "support/PhotonServer.h"

#include "kit/RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

class PhotonPlaceProviderTest : public ::testing::Test {
protected:
    // The loop has to turn here because the answer is delivered through it. The value is moved
    // out, so an answer can be waited for once.
    template<typename Value>
    Value wait(std::optional<Value>& answer)
    {
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20s));
        return std::move(*answer);
    }

    base::Result<std::vector<kit::LocalSearchCompletion>> suggest(const std::string& fragment)
    {
        std::optional<base::Result<std::vector<kit::LocalSearchCompletion>>> answer;
        // The callback writes to a local by reference, which is why the wait happens before this
        // function returns.
        provider.suggest(fragment, [&](auto result) { answer = std::move(result); });
        return wait(answer);
    }

    base::Result<std::vector<kit::PlacemarkPtr>> geocode(const std::string& address)
    {
        std::optional<base::Result<std::vector<kit::PlacemarkPtr>>> answer;
        provider.geocode(address, [&](auto result) { answer = std::move(result); });
        return wait(answer);
    }

    // Declared before the provider, whose initialiser needs the server's address.
    testsupport::PhotonServer photon;
    kit::PhotonPlaceProvider provider{photon.url()};
};

TEST_F(PhotonPlaceProviderTest, SuggestionsComeFromTheServiceAndResolveToTheirPlace)
{
    auto suggestions = suggest("Carrer Major");
    ASSERT_TRUE(suggestions) << suggestions.error().message;
    ASSERT_EQ(suggestions->size(), 2u);
    EXPECT_EQ((*suggestions)[0].title, "Carrer Major 12");
    EXPECT_EQ((*suggestions)[0].subtitle, "Girona, Gironès, España");
    EXPECT_EQ((*suggestions)[1].title, "Carrer Major");
    // The space in the fragment must reach the service percent-encoded, as %20.
    EXPECT_THAT(photon.requests(), ::testing::Contains("/api?q=Carrer%20Major&limit=15"));

    std::optional<base::Result<std::vector<kit::MapItem>>> resolved;
    // The second suggestion is resolved, so a provider that simply took the first place would fail
    // the checks below.
    provider.resolve((*suggestions)[1], [&](auto result) { resolved = std::move(result); });
    auto items = wait(resolved);
    ASSERT_TRUE(items) << items.error().message;
    ASSERT_EQ(items->size(), 1u);
    const kit::Placemark& place = *items->front().placemark;
    EXPECT_EQ(place.title, "Carrer Major, L'Hospitalet de Llobregat");
    EXPECT_EQ(place.locality, "L'Hospitalet de Llobregat");
    EXPECT_EQ(place.country, "España");
    EXPECT_DOUBLE_EQ(place.coordinate.latitude, 41.3596);
    EXPECT_DOUBLE_EQ(place.coordinate.longitude, 2.0998);
}

TEST_F(PhotonPlaceProviderTest, GeocodingGivesThePlacesOrNoResult)
{
    auto places = geocode("Sagrada Família, Barcelona");
    ASSERT_TRUE(places) << places.error().message;
    ASSERT_EQ(places->size(), 1u);
    EXPECT_EQ(places->front()->title, "Basílica de la Sagrada Família, Carrer de Mallorca 401, Barcelona");
    // An address without a match is a notFound error, whereas a blank fragment given to suggest()
    // succeeds with an empty list.
    auto none = geocode("Atlantis");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, base::ErrorCode::notFound);
}

TEST_F(PhotonPlaceProviderTest, AnEmptyFragmentAsksNothingAndFindsNothing)
{
    // Blanks alone count as empty, and the request list shows that the server is not asked at all.
    auto suggestions = suggest("  ");
    ASSERT_TRUE(suggestions);
    EXPECT_TRUE(suggestions->empty());
    EXPECT_TRUE(photon.requests().empty());
}

TEST_F(PhotonPlaceProviderTest, AServiceThatIsGoneOrAnswersBadlyIsAReadableError)
{
    // With nothing listening, the failure must be told apart from a reply that says no, which
    // comes next.
    photon.stop();
    auto gone = geocode("Girona");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, base::ErrorCode::unavailable);
    EXPECT_EQ(gone.error().reason, "unreachable");
    EXPECT_THAT(gone.error().message, ::testing::HasSubstr("cannot be reached"));

    photon.start();
    // The server runs again, but this path is not one it serves, so an answer arrives and is
    // reported as a refusal.
    kit::PhotonPlaceProvider wrongPath{photon.url() + "nothing/"};
    std::optional<base::Result<std::vector<kit::PlacemarkPtr>>> answer;
    wrongPath.geocode("Girona", [&](auto result) { answer = std::move(result); });
    auto refused = wait(answer);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "serviceRefused");
    EXPECT_FALSE(kit::PhotonPlaceProvider::placemarksFromGeoJson("<html>"));
    // The first text is not JSON at all; this one is valid JSON whose feature has no coordinates.
    // Both must give an error instead of a place.
    EXPECT_FALSE(kit::PhotonPlaceProvider::placemarksFromGeoJson(R"({"features":[{"geometry":{}}]})"));
}

}
