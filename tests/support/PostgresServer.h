#pragma once

// PostgresServer: a throwaway PostgreSQL cluster for tests: initdb into a fresh
// temporary folder, the server started on a unix socket in that folder (no TCP port, no
// system service), stopped and the folder removed when the object dies. fsync stays on,
// so a test that kills the service still finds every committed write.
//
//   auto& postgres = testsupport::PostgresServer::shared();   // one per test process
//   std::string url = postgres.createDatabase();             // a fresh, empty database
//   ... zelvio-store serve --storage <url> ...
//
// initdb and postgres refuse to run as root; under root (as in CI) both run as the
// `postgres` system account that Debian's package creates, which owns the folder. The
// server gets SIGINT (a fast shutdown) if the test process dies without cleaning up; the
// kernel sends it when the thread that started the server ends, so start it (first use,
// restart()) from the test's main thread.
//
// Construction throws std::runtime_error, with the server's log, when the cluster cannot
// be made or does not answer within 60 s.
//
// StoreServer starts its service on a fresh database of the shared cluster when the
// environment says ZELVIO_TEST_STORAGE=postgresql (testsupport::testStorageIsPostgres()).

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace testsupport {

// Whether the tests of this process run the store on PostgreSQL (ZELVIO_TEST_STORAGE).
bool testStorageIsPostgres();

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Stops the server (a fast shutdown: connections are closed) and starts it again on the
    // same data, as a restart or a failover does.
    void restart();
    // The two halves of restart(), for an outage that lasts: stop() (a fast shutdown), then
    // start() on the same data.
    void stop();
    void start();

    // kill -9 of the server and all its processes, as a power cut or an out-of-memory kill
    // would end them, then a start on the same data (which recovers from the WAL).
    void crashAndRestart();
    // SIGSTOP of the server and all its processes, as a machine that hangs leaves them:
    // connections are taken in by the kernel, and nothing answers. resume() wakes them.
    void pause();
    void resume();
    // Runs SQL that returns no rows (ALTER DATABASE ...) as the superuser.
    void execute(const std::string& sql);

    // The cluster of this test process, started on first use.
    static PostgresServer& shared();
    // A program of the server's version, "pg_dump" or "pg_restore".
    static std::filesystem::path program(const std::string& name);

    enum class Contents {
        empty,
        // The service's schema already applied (by the service's own migrate()), copied
        // from a template made once per cluster: a fresh store that starts faster.
        migrated,
    };

    // Creates a database and returns its connection URL.
    std::string createDatabase(Contents contents = Contents::empty);
    // The URL of database `name` on this cluster (as the superuser "postgres").
    std::string url(const std::string& name) const;
    const std::filesystem::path& folder() const { return m_folder; }
    std::string log() const;

private:
    void runToEnd(const std::vector<std::string>& arguments);
    pid_t spawn(const std::vector<std::string>& arguments, bool stopWithParent);
    void waitUntilAnswering();
    void startServer();
    void makeTemplate();

    std::filesystem::path m_folder;
    pid_t m_server = -1;
    std::mutex m_mutex;
    int m_databases = 0;
    bool m_templateMade = false;
};

}
