#pragma once

// SoakStore: the store soak_bench soaks (and the one loaded to the final size it is
// compared with), filled as the product fills it: events through the service's write path
// (EventData.h), its people by sign-up and a photo by upload through a zelvio-store (the
// built one or SoakSettings::service) on SQLite, then, for PostgreSQL, moved there by that
// zelvio-store's `migrate`; and served, its service pinned to SoakSettings::cores.
//
//   storebench::SoakStore store(settings, "postgresql");                  // served
//   storebench::SoakStore finalSize(settings, "sqlite", eventsPerPerson); // with their events too
//   store.service().kill(); auto seconds = store.restart();

#include "store/common/FieldValue.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace storebench {

constexpr const char* soakPassword = "a soak password";

// What soak_bench is asked for (its options).
struct SoakSettings {
    int minutes = 60;
    int windowMinutes = 5;
    std::vector<std::string> engines{"sqlite", "postgresql"};
    int events = 100000;
    int clients = 100;
    std::string service;
    std::optional<int> walLimitMebibytes;
    int cores = 0; // 0: the service runs on every core
};

// One person of the store, as one wrk connection plays them.
struct SoakClient {
    std::string username;
    std::string userId;
    std::string session;
    std::string category;
    std::string town;
    std::string eventId;

    std::map<std::string, std::string> values() const
    {
        return {{"username", username}, {"userId", userId}, {"session", session}, {"category", category},
            {"town", town}, {"eventId", eventId}};
    }
};

// The new-event form's fields, as the app saves them.
store::FieldMap newEventFields(const std::string& userId, const store::FileReference& photo);

// A store filled as the product fills it, served by `settings.service` (or the built one)
// on one engine, with its people signed up.
class SoakStore {
public:
    SoakStore(const SoakSettings& settings, const std::string& engine, const std::vector<long>& eventsPerClient = {});

    testsupport::StoreServer& service() { return *m_service; }
    // After a kill: the service started again (and pinned), how long until it answered.
    double restart();
    // The checkpointer's lines the service logged since the last call.
    std::vector<std::string> newCheckpointLines();
    long long diskAvailable() const { return static_cast<long long>(std::filesystem::space(m_folder.path()).available); }
    const std::vector<SoakClient>& clients() const { return m_clients; }
    const store::FileReference& photo() const { return m_photo; }
    bool isPostgres() const { return !m_postgresUrl.empty(); }
    const std::string& postgresUrl() const { return m_postgresUrl; }
    std::filesystem::path databaseFile() const { return m_folder.path() / "store.sqlite"; }
    std::filesystem::path logFile() const { return m_folder.path() / "store.sqlite-wal"; }
    long long databaseBytes();

private:
    testsupport::StoreServer::Options serviceOptions(const std::string& storage) const;
    void signUp(int count, const std::vector<std::string>& eventIds);
    void pin();

    const SoakSettings& m_settings;
    testsupport::TemporaryFolder m_folder;
    std::string m_postgresUrl;
    std::unique_ptr<testsupport::StoreServer> m_service;
    std::vector<SoakClient> m_clients;
    store::FileReference m_photo;
    std::size_t m_outputRead = 0;
};

}
