/*
 * Exercises the place provider against a local test server, then against a listener that accepts
 * connections and stays silent. The fixture's helpers turn the callback interface into a blocking
 * one: they start a request, turn the main run loop until the callback has stored its result, and
 * hand that back. The silent listener holds one request on the wire, which makes the order and
 * cancelling of the requests behind it visible.
 */
#include "kit/PhotonPlaceProvider.h"

#include "support/CompletionProbe.h"
#include "support/PhotonServer.h"
#include "support/SilentListener.h"

#include "kit/RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

class PhotonPlaceProviderTest : public ::testing::Test {
protected:
    // Turns the main run loop instead of blocking the thread, because completions arrive through
    // that loop. A time-out throws, so an empty optional is never dereferenced. The result is
    // moved out, so each answer is good for one wait.
    template<typename Value>
    Value wait(std::optional<Value>& answer)
    {
        if (!kit::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20s))
            throw std::runtime_error("the provider did not answer in 20 s");
        return std::move(*answer);
    }

    base::Result<std::vector<kit::LocalSearchCompletion>> suggest(const std::string& fragment)
    {
        std::optional<base::Result<std::vector<kit::LocalSearchCompletion>>> answer;
        provider.suggest(fragment, [&](auto result) { answer = std::move(result); });
        return wait(answer);
    }

    base::Result<std::vector<kit::PlacemarkPtr>> geocode(const std::string& address)
    {
        std::optional<base::Result<std::vector<kit::PlacemarkPtr>>> answer;
        provider.geocode(address, [&](auto result) { answer = std::move(result); });
        return wait(answer);
    }

    // Declared before the provider, whose initializer needs the server's address. Destruction runs
    // the other way, so the provider goes while the server still exists.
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
    // The space has to arrive percent-encoded, and the provider adds the limit itself.
    EXPECT_THAT(photon.requests(), ::testing::Contains("/api?q=Carrer%20Major&limit=15"));

    std::optional<base::Result<std::vector<kit::MapItem>>> resolved;
    // Resolving the second suggestion rather than the first shows that the place belongs to the
    // suggestion passed in.
    provider.resolve((*suggestions)[1], [&](auto result) { resolved = std::move(result); });
    auto items = wait(resolved);
    ASSERT_TRUE(items) << items.error().message;
    ASSERT_EQ(items->size(), 1u);
    const kit::Placemark& place = *items->front().placemark;
    EXPECT_EQ(place.title, "Carrer Major, L'Hospitalet de Llobregat");
    EXPECT_EQ(place.locality, "L'Hospitalet de Llobregat");
    EXPECT_EQ(place.country, "España");
    // GeoJSON puts longitude before latitude, so this pair would catch the two being swapped.
    EXPECT_DOUBLE_EQ(place.coordinate.latitude, 41.3596);
    EXPECT_DOUBLE_EQ(place.coordinate.longitude, 2.0998);
}

TEST_F(PhotonPlaceProviderTest, GeocodingGivesThePlacesOrNoResult)
{
    auto places = geocode("Sagrada Família, Barcelona");
    ASSERT_TRUE(places) << places.error().message;
    ASSERT_EQ(places->size(), 1u);
    EXPECT_EQ(places->front()->title, "Basílica de la Sagrada Família, Carrer de Mallorca 401, Barcelona");
    // For geocoding, no match is an error with its own code, unlike a blank suggestion fragment,
    // which succeeds with an empty list.
    auto none = geocode("Atlantis");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, base::ErrorCode::notFound);
}

TEST_F(PhotonPlaceProviderTest, AnEmptyFragmentAsksNothingAndFindsNothing)
{
    // Two spaces count as empty. The last check, that the server saw no request, tells this apart
    // from a service that was asked and found nothing.
    auto suggestions = suggest("  ");
    ASSERT_TRUE(suggestions);
    EXPECT_TRUE(suggestions->empty());
    EXPECT_TRUE(photon.requests().empty());
}

TEST_F(PhotonPlaceProviderTest, AServiceThatIsGoneOrAnswersBadlyIsAReadableError)
{
    // With the server down the connection itself fails, which is reported differently from a
    // server that answers with a refusal.
    photon.stop();
    auto gone = geocode("Girona");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, base::ErrorCode::unavailable);
    EXPECT_EQ(gone.error().reason, "unreachable");
    EXPECT_THAT(gone.error().message, ::testing::HasSubstr("cannot be reached"));

    // The server has to be back up here, or the wrong path would also come out as "unreachable"
    // instead of "service_refused".
    photon.start();
    kit::PhotonPlaceProvider wrongPath{photon.url() + "nothing/"};
    std::optional<base::Result<std::vector<kit::PlacemarkPtr>>> answer;
    wrongPath.geocode("Girona", [&](auto result) { answer = std::move(result); });
    auto refused = wait(answer);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason, "service_refused");
    // The parser is called directly, without a server. Text that is not JSON and valid JSON whose
    // feature has an empty geometry both give a failed result.
    EXPECT_FALSE(kit::PhotonPlaceProvider::placemarksFromGeoJson("<html>"));
    EXPECT_FALSE(kit::PhotonPlaceProvider::placemarksFromGeoJson(R"({"features":[{"geometry":{}}]})"));
}

// A service that takes the connection and never answers: the requests still waiting, and
// the one on the wire, are answered "cancelled" once the provider goes, each once, on the
// main thread, without waiting for the transfer's timeout.
TEST(PhotonSilentServiceTest, WhatAServiceNeverAnsweredIsCancelledWhenTheProviderGoes)
{
    testsupport::SilentListener silent;
    auto provider = std::make_unique<kit::PhotonPlaceProvider>("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
    CompletionProbe<base::Result<std::vector<kit::PlacemarkPtr>>> onTheWire;
    CompletionProbe<base::Result<std::vector<kit::PlacemarkPtr>>> waiting;
    provider->geocode("Girona", onTheWire.completion());
    provider->geocode("Figueres", waiting.completion());
    // Makes sure the first request is really on the wire before the provider goes; otherwise the
    // test might cover only requests that were never sent.
    ASSERT_TRUE(silent.hasConnection(20s));
    provider.reset();
    // Runs what is already queued and does not wait for more, so both answers must have been given
    // or posted by the time reset() returns.
    kit::RunLoop::main().runPending();
    for (auto* probe : {&onTheWire, &waiting}) {
        ASSERT_TRUE(probe->calledOnceOnMainThread());
        ASSERT_FALSE(probe->result());
        EXPECT_EQ(probe->result().error().reason, "cancelled");
    }
}

// While the service is slow, a suggestion request still waiting behind the one on the wire
// is answered "cancelled" at once when the next fragment comes, and never sent.
TEST(PhotonSilentServiceTest, ASuggestionRequestStillWaitingIsCancelledByTheNextFragment)
{
    testsupport::SilentListener silent;
    kit::PhotonPlaceProvider provider("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
    std::vector<CompletionProbe<base::Result<std::vector<kit::LocalSearchCompletion>>>> probes(4);
    provider.suggest("G", probes[0].completion());
    ASSERT_TRUE(silent.hasConnection(20s));
    provider.suggest("Gi", probes[1].completion());
    provider.suggest("Gir", probes[2].completion());
    provider.suggest("Giro", probes[3].completion());
    // "Gir" pushes out "Gi", and "Giro" pushes out "Gir": at most one suggestion waits behind the
    // one on the wire.
    for (std::size_t i : {1u, 2u}) {
        ASSERT_TRUE(probes[i].wait());
        ASSERT_FALSE(probes[i].result());
        EXPECT_EQ(probes[i].result().error().reason, "cancelled");
    }
    // The sum is zero only if neither was called: "G" is still on the wire and "Giro" still waits.
    EXPECT_EQ(probes[0].calls() + probes[3].calls(), 0);
    // The service hangs up on "G"; "Giro" goes next, and nothing else.
    silent.hangUp();
    ASSERT_TRUE(probes[0].wait());
    EXPECT_EQ(probes[0].result().error().reason, "unreachable");
    // The first connection is gone by now, so this one can only belong to the next request in
    // line.
    ASSERT_TRUE(silent.hasConnection(20s));
    silent.hangUp();
    ASSERT_TRUE(probes[3].wait());
    EXPECT_EQ(probes[3].result().error().reason, "unreachable");
    // Checked again at the very end, so that a cancelled request answered a second time later on
    // would be caught.
    for (const auto& probe : probes)
        EXPECT_TRUE(probe.calledOnceOnMainThread());
}

}
