/*
 * Fills a SQLite file with events while no service runs, then starts a service on it, because
 * people and their photo can only come in over HTTP. The service is stopped again when more events
 * must be written straight into the file or the whole store is moved to PostgreSQL, and a service
 * is running once the constructor returns. Loading, sign-up and upload build on each other in that
 * order, and a failure in one of them throws std::runtime_error. Later calls work on the running
 * service or measure what it has stored.
 */
#include "store/SoakStore.h"

#include "store/EventData.h"
#include "store/PostgresFigures.h"
#include "store/ProcessCpu.h"
#include "store/StoreMove.h"

#include "support/HttpClient.h"
#include "support/PostgresServer.h"

#include <chrono>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace storebench {

using namespace store;

namespace {

// The steady clock keeps these durations right when the wall clock is adjusted during a long run.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One server is shared by the stores of this process and created on the first call, so a run on
// SQLite alone never creates it. Stores stay apart because each takes its own database from it.
testsupport::PostgresServer& postgres()
{
    static testsupport::PostgresServer server;
    return server;
}

}

FieldMap newEventFields(const std::string& userId, const FileReference& photo)
{
    return {{"userId", userId}, {"title", std::string("Soak night")},
        {"description", std::string("Music and talk until late, bring a friend")}, {"category", std::string("Family")},
        {"location", std::string("Casal, Tremp")}, {"latitude", 42.167}, {"longitude", 0.895},
        {"isPrivate", false}, {"date", Date(std::chrono::milliseconds(searchFromDate))}, {"image", photo}};
}

// Keeps a reference to `settings`, which must outlive the store. A non-empty `eventsPerClient`
// needs at least `settings.clients` entries, since entry i belongs to person i.
SoakStore::SoakStore(const SoakSettings& settings, const std::string& engine, const std::vector<long>& eventsPerClient)
    : m_settings(settings)
{
    auto start = std::chrono::steady_clock::now();
    auto ids = loadEvents(databaseFile(), m_folder.path() / "plain.sqlite", settings.events);
    if (!ids)
        throw std::runtime_error("cannot load: " + ids.error().message);
    std::printf("  %d events loaded through the service's write path in %.1f s\n", settings.events, secondsSince(start));
    m_service = std::make_unique<testsupport::StoreServer>(serviceOptions("sqlite:" + databaseFile().string()));
    signUp(settings.clients, *ids);
    bool postgresql = engine == "postgresql";
    if (eventsPerClient.empty() && !postgresql)
        return;
    // What follows works on the database file directly, so the service must not have it open.
    m_service->stop();
    if (!eventsPerClient.empty()) {
        std::vector<OwnedEvents> owned;
        for (std::size_t i = 0; i < m_clients.size(); ++i)
            owned.push_back({m_clients[i].userId, newEventFields(m_clients[i].userId, m_photo), eventsPerClient[i]});
        start = std::chrono::steady_clock::now();
        if (auto added = addOwnedEvents(databaseFile(), owned); !added)
            throw std::runtime_error("cannot add the people's events: " + added.error().message);
        auto count = std::accumulate(eventsPerClient.begin(), eventsPerClient.end(), 0L);
        std::printf("  %ld events of its people added in %.1f s\n", count, secondsSince(start));
    }
    if (!postgresql) {
        m_service->start();
        pin();
        return;
    }
    // From here on isPostgres() is true, which also switches databaseBytes() to PostgreSQL.
    m_postgresUrl = postgres().createDatabase();
    // The photo is in the SQLite service's data folder.
    migrateStore(databaseFile(), m_postgresUrl, m_service->dataFolder() / "data", settings.service);
    // Replaced only after the move, which still needed the old service's data folder.
    m_service = std::make_unique<testsupport::StoreServer>(serviceOptions(m_postgresUrl));
    pin();
}

void SoakStore::pin()
{
    if (m_settings.cores > 0)
        pinToCores(m_service->pid(), 0, m_settings.cores);
}

double SoakStore::restart()
{
    auto start = std::chrono::steady_clock::now();
    m_service->start();
    auto ready = secondsSince(start);
    // The pin went with the killed process. Start-up itself runs unpinned, and the pinning is not
    // part of the time returned.
    pin();
    return ready;
}

std::vector<std::string> SoakStore::newCheckpointLines()
{
    // Searching and advancing m_outputRead use this one copy, so lines logged meanwhile are left
    // for the next call.
    auto output = m_service->output();
    std::vector<std::string> lines;
    for (auto at = output.find("database: ", m_outputRead); at != std::string::npos; at = output.find("database: ", at + 1))
        lines.push_back(output.substr(at, output.find('\n', at) - at));
    m_outputRead = output.size();
    return lines;
}

testsupport::StoreServer::Options SoakStore::serviceOptions(const std::string& storage) const
{
    testsupport::StoreServer::Options options;
    // All sign-ups come from this one process, so the per-address figure has to cover
    // `settings.clients`.
    options.arguments = {"--storage", storage, "--signups-per-address", "1000"};
    if (m_settings.walLimitMebibytes)
        options.arguments.insert(options.arguments.end(), {"--wal-limit", std::to_string(*m_settings.walLimitMebibytes)});
    options.binary = m_settings.service;
    // A log grown to gigabytes is read whole before the service listens.
    options.startLimit = std::chrono::seconds(1800);
    return options;
}

// Needs at least one person and one event id: the ids are picked modulo their number, and the
// upload uses the first person's session.
void SoakStore::signUp(int count, const std::vector<std::string>& eventIds)
{
    testsupport::HttpClient http(m_service->baseUrl());
    m_service->authorize(http);
    const auto& towns = townNames();
    for (int i = 0; i < count; ++i) {
        // Person 3 is "soak3" with category 3, town 21 and event 3, each index wrapping at its
        // list's end. The stride of 7 can reach every town unless their number is a multiple of 7.
        SoakClient client{"soak" + std::to_string(i), "", "", categoryNames()[static_cast<std::size_t>(i) % categoryNames().size()],
            towns[(7 * static_cast<std::size_t>(i)) % towns.size()], eventIds[static_cast<std::size_t>(i) % eventIds.size()]};
        auto answer = http.post("/users", nlohmann::json{{"username", client.username}, {"password", soakPassword},
                                              {"email", client.username + "@example.org"}}.dump());
        if (answer.status != 201)
            throw std::runtime_error("cannot sign up: " + answer.body);
        client.userId = answer.json()["user"]["objectId"];
        client.session = answer.json()["sessionToken"];
        m_clients.push_back(std::move(client));
    }
    http.setHeader("X-Zelvio-Session", m_clients.front().session);
    // The bytes are 6000 letters, not a real picture; only the declared type says JPEG.
    auto uploaded = http.post("/files/image.jpg", std::string(6000, 'j'), "image/jpeg");
    if (uploaded.status != 201)
        throw std::runtime_error("cannot upload the photo: " + uploaded.body);
    m_photo = {"image.jpg", uploaded.json()["id"]};
}

long long SoakStore::databaseBytes()
{
    if (isPostgres())
        return PostgresFigures(m_postgresUrl).databaseBytes();
    // Counts the main file alone, without the write-ahead log beside it, and gives 0 when the size
    // cannot be read.
    std::error_code error;
    auto bytes = std::filesystem::file_size(databaseFile(), error);
    return error ? 0 : static_cast<long long>(bytes);
}

}
