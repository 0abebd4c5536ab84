// nginx in front of the instances, with the configuration the deployment ships: the app's
// client reaches the store through it over verified TLS and HTTP/2, requests spread over
// every instance, nginx's own refusals read like the store's, and the per-address limits
// still count each client rather than the balancer.

#include "store/cluster/ClusterFixture.h"

#include <algorithm>
#include <set>

using namespace std::chrono_literals;

namespace {

// Drives the store through nginx along two routes. Store clients save, search and load files
// through the balancer, with ClusterFixture's await turning their completions into return values,
// while plain HTTP clients are used where the status or the source address matters. Which instance
// answered is read from nginx's access log, since the answers themselves are the same from each.
// Every fixture test gets a cluster and database of its own; the certificate test stands apart and
// puts a balancer in front of a single instance.
class BalancerTest : public ClusterFixture {
protected:
    // Builds the record without saving it, so a caller can still add fields such as an image. The
    // town ends the location: "Girona" gives "Sala Apolo, Girona", which a containsText search for
    // the town finds.
    store::RecordPtr newEvent(const std::string& title, const std::string& town)
    {
        auto event = client->newRecord(schema::eventClass);
        event->setField(schema::key::title, title);
        event->setField(schema::key::category, std::string("Music"));
        event->setField(schema::key::location, "Sala Apolo, " + town);
        event->setField(schema::key::date, store::Date(std::chrono::milliseconds(1'830'000'000'000LL)));
        event->setField(schema::key::isPrivate, false);
        return event;
    }

    // The instances that answered the requests whose line contains `path` so far.
    std::set<std::string> instancesThatServed(const std::string& path)
    {
        std::set<std::string> instances;
        for (const auto& line : cluster.balancer().accessLog()) {
            // The marker is 10 characters long, so the value starts at at + 10 and runs to the
            // next space. With at = 50 and "hostA:4000" after it, that space is at 70 and the
            // length is 70 - 50 - 10 = 10. If the field ends the line, find returns npos and
            // substr stops at the line's end.
            auto at = line.find(" upstream=");
            if (line.find(path) != std::string::npos && at != std::string::npos)
                instances.insert(line.substr(at + 10, line.find(' ', at + 10) - at - 10));
        }
        return instances;
    }
};

TEST_F(BalancerTest, TheAppsSearchFindsWhatItSavedThroughTheBalancerOverHttp2)
{
    signUpAs(*client, "ana");
    for (const auto& [title, town] : {std::pair{"Concert", "Girona"}, {"Recital", "Lleida"}, {"Jam", "Girona"}})
        ASSERT_TRUE(save(*client, newEvent(title, town)));
    // Nine identical queries give each of the three instances several turns, which the count at
    // the end needs. Each answer must also be the same, whichever instance gave it, because they
    // share one database.
    for (int i = 0; i < 9; ++i) {
        auto found = find(*client, store::RecordQuery(schema::eventClass)
                                       .equals(schema::key::category, std::string("Music"))
                                       .containsText(schema::key::location, "Girona")
                                       .ascendingBy(schema::key::title));
        ASSERT_TRUE(found) << found.error().message;
        // Recital is in Lleida and drops out; the ascending title order then puts Concert before
        // Jam.
        ASSERT_EQ(found->size(), 2u);
        EXPECT_EQ((*found)[0]->text(schema::key::title), "Concert");
        EXPECT_EQ((*found)[1]->text(schema::key::title), "Jam");
    }
    auto lines = cluster.balancer().accessLog();
    // Without this, an empty log would pass the loop below with nothing checked.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines)
        EXPECT_NE(line.find(" HTTP/2.0 "), std::string::npos) << line;
    EXPECT_EQ(instancesThatServed("/classes/Event/query").size(), cluster.size())
        << "the queries did not spread over every instance";
}

// Bodies past nginx's memory buffers go through its temporary files both ways.
TEST_F(BalancerTest, APhotoOfSeveralMegabytesGoesUpAndComesBackWhole)
{
    signUpAs(*client, "ana");
    // The 17 extra bytes make 3,145,745, so the size is no multiple of a power-of-two buffer and
    // the last piece is a partial one.
    store::StoredFile::Bytes photo(3 * 1024 * 1024 + 17);
    // Neighbouring bytes differ (0, 247, 238, ...), so a piece that arrives a few bytes out of
    // place fails the comparison.
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<std::uint8_t>((i * 7919) >> 5);
    auto event = newEvent("With a poster", "Girona");
    event->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, photo));
    auto saved = save(*client, event);
    ASSERT_TRUE(saved) << saved.error().message;

    // A second client with an empty folder has to get the photo from the store, not from anything
    // the first one kept. It is not signed in and relies on the public read right that clientFor
    // sets by default.
    testsupport::TemporaryFolder otherDevice;
    auto reader = clientFor(otherDevice.path());
    auto found = find(*reader, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, event->objectId()));
    ASSERT_TRUE(found && found->size() == 1u);
    auto bytes = await<base::Result<store::StoredFile::Bytes>>(
        [&](auto done) { reader->loadFileData((*found)[0]->file(schema::key::image), done); });
    ASSERT_TRUE(bytes) << bytes.error().message;
    // Compared as a bool so that a failure prints the two sizes rather than megabytes of bytes.
    EXPECT_TRUE(*bytes == photo) << bytes->size() << " bytes came back of " << photo.size();
}

TEST_F(BalancerTest, WithEveryInstanceDownTheAppGetsASentenceItCanShow)
{
    // nginx itself stays up, so the client still gets a connection and the refusal comes from the
    // balancer, not from an instance.
    for (std::size_t i = 0; i < cluster.size(); ++i)
        cluster.instance(i).stop();
    auto found = find(*client, store::RecordQuery(schema::eventClass));
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().code, base::ErrorCode::unavailable) << found.error().message;
    EXPECT_EQ(found.error().reason, "unavailable");
    EXPECT_EQ(found.error().message, "The store cannot be reached just now; please try again in a moment.");
}

// An operator in /etc/zelvio names the certificates by their bare file names; nginx would
// look for them under its own prefix, and not start.
TEST(BalancerConfigurationTest, CertificatesNamedRelativeToTheOperatorsFolderAreFoundByNginx)
{
    // Declared first so that it is destroyed last: the balancer is given a pointer to it.
    testsupport::TestCertificates certificates;
    testsupport::StoreServer::Options tls;
    tls.tlsCertificate = certificates.serverCertificate();
    tls.tlsKey = certificates.serverKey();
    tls.caFile = certificates.authority();
    testsupport::StoreServer instance(tls);
    testsupport::Balancer balancer({.instancePorts = {instance.port()}, .certificates = &certificates,
        .certificatePaths = testsupport::Balancer::CertificatePaths::relative});

    testsupport::HttpClient http(balancer.baseUrl());
    http.setCaFile(certificates.authority().string());
    auto health = http.get("/health");
    EXPECT_EQ(health.status, 200) << health.transportError << balancer.errorLog();
}

// Sign-ups are limited per client address; behind the balancer the instances see nginx's
// address, and must count the one nginx names instead, and believe it only from nginx.
class ClientAddressTest : public ClusterFixture {
protected:
    // With a limit of 2, the third sign-up from an address is the first to be refused.
    ClientAddressTest()
        : ClusterFixture({"--signups-per-address", "2"})
    {
    }

    enum class Via { balancer, instance };

    long signUpFrom(const std::string& source, Via via, const std::string& claimed)
    {
        // The remainder picks instance 1 in a cluster of three and falls back to 0 if there is
        // only one.
        auto http = via == Via::balancer ? balancerClient() : instanceClient(1 % cluster.size());
        http->setSourceAddress(source);
        if (!claimed.empty())
            http->setHeader("X-Real-IP", claimed);
        // A new name for each call, so a refusal cannot come from a username already taken.
        std::string name = "user" + std::to_string(++m_users);
        auto answer = http->post("/users",
            nlohmann::json{{"username", name}, {"password", "a long password"}, {"email", name + "@example.org"}}.dump());
        EXPECT_NE(answer.status, 0) << answer.transportError;
        return answer.status;
    }

    int m_users = 0;
};

TEST_F(ClientAddressTest, EachClientIsCountedByItsOwnAddressWhicheverWayItComes)
{
    struct Attempt {
        const char* who;
        const char* source;
        Via via;
        const char* claimed; // an X-Real-IP the client sends itself
        long status;
    };
    // The order matters, as each row builds on the counts left by those before it. The direct
    // attempt gets 429 only if the instance knows of sign-ups made through the balancer. The last
    // two rows claim an address already at its limit: a believed claim would give 429, so 201
    // shows that the real source was counted.
    const Attempt attempts[] = {
        {"a first client, first sign-up", "127.0.0.2", Via::balancer, "", 201},
        {"the same client, second sign-up", "127.0.0.2", Via::balancer, "", 201},
        {"the same client, over its limit", "127.0.0.2", Via::balancer, "", 429},
        {"the same client straight at an instance", "127.0.0.2", Via::instance, "", 429},
        {"another client through the same balancer", "127.0.0.3", Via::balancer, "", 201},
        {"a client claiming to be the first, straight at an instance", "127.0.0.4", Via::instance, "127.0.0.2", 201},
        {"a client claiming another address through the balancer", "127.0.0.5", Via::balancer, "127.0.0.2", 201},
    };
    for (const auto& attempt : attempts)
        EXPECT_EQ(signUpFrom(attempt.source, attempt.via, attempt.claimed), attempt.status) << attempt.who;
}

}
