/*
 * Builds a PostgreSQL cluster in a temporary folder, runs its server as a direct child and reaches
 * it over the unix socket there. Construction goes from initdb through spawn() to a ping loop, and
 * later starts repeat the last two steps on the same data. m_server is the child's pid, or -1 once
 * stop() or a failed start has reaped it. The calls that signal the server or create databases
 * lock m_mutex; the helpers beneath them do not, as the mutex is not recursive.
 */
#include "support/PostgresServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/server/postgresql/PostgresStorage.h"

#include <libpq-fe.h>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// The newest PostgreSQL of Debian's layout, /usr/lib/postgresql/VERSION/bin.
std::filesystem::path binaries()
{
    std::filesystem::path newest;
    int newestVersion = 0;
    // With an error code, a missing folder gives an empty loop rather than an exception, and the
    // message below is reached.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        // Compared as numbers, so 9 loses to 16, which a comparison of text would reverse. A name
        // that does not begin with a number gives 0 and is never chosen.
        int version = std::atoi(entry.path().filename().c_str());
        if (version > newestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            newestVersion = version;
            newest = entry.path() / "bin";
        }
    }
    if (newest.empty())
        throw std::runtime_error("PostgresServer: no PostgreSQL under /usr/lib/postgresql (scripts/setup.sh installs it)");
    return newest;
}

struct Owner {
    uid_t uid;
    gid_t gid;
};

// The account the cluster runs as: ourselves, or `postgres` when we are root.
Owner clusterOwner()
{
    if (::geteuid() != 0)
        return {::geteuid(), ::getegid()};
    const passwd* account = ::getpwnam("postgres");
    if (!account)
        throw std::runtime_error("PostgresServer: running as root needs the postgres account (Debian's postgresql package)");
    return {account->pw_uid, account->pw_gid};
}

std::filesystem::path freshFolder()
{
    // Short, as the socket's path must fit in sockaddr_un.
    char pattern[] = "/tmp/zpg-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("PostgresServer: cannot create a temporary folder");
    // mkdtemp gives the folder mode 0700, so under root the postgres account could not enter it
    // without becoming its owner.
    auto owner = clusterOwner();
    if (::chown(pattern, owner.uid, owner.gid) != 0)
        throw std::runtime_error("PostgresServer: cannot hand the folder to the postgres account");
    return pattern;
}

// Closes the connection on every way out, exceptions included. PQfinish is due after a failed
// connection attempt too, since libpq still allocates the object.
struct Connection {
    explicit Connection(const std::string& url) : handle(PQconnectdb(url.c_str())) {}
    ~Connection() { PQfinish(handle); }
    pg_conn* handle;
};

}

bool testStorageIsPostgres()
{
    const char* storage = std::getenv("ZELVIO_TEST_STORAGE");
    return storage && std::string_view(storage) == "postgresql";
}

PostgresServer::PostgresServer()
    : m_folder(freshFolder())
{
    auto bin = binaries();
    // With "trust" no password is asked for, which the addresses made by url() rely on. --no-sync
    // concerns only the files initdb writes; the server itself runs with fsync on.
    runToEnd({(bin / "initdb").string(), "-D", (m_folder / "data").string(), "-U", "postgres", "-A", "trust", "-E",
        "UTF8", "--locale=C.UTF-8", "--locale-provider=icu", "--icu-locale=en", "--no-sync", "--no-instructions"});
    startServer();
}

void PostgresServer::startServer()
{
    m_server = spawn({(binaries() / "postgres").string(), "-D", (m_folder / "data").string(), "-k", m_folder.string(),
                         "-c", "listen_addresses=", "-c", "fsync=on", "-c", "max_connections=300", "-c",
                         "shared_buffers=32MB", "-c", "unix_socket_permissions=0777",
                         // Segments in the data folder rather than /dev/shm, which containers keep small.
                         "-c", "dynamic_shared_memory_type=mmap"},
        true);
    waitUntilAnswering();
}

namespace {

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // /proc also holds entries such as "meminfo", for which atoi gives 0.
        pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces, so read after its ")".
        auto close = line.rfind(')');
        // A process that ended since the listing leaves the line empty, so it is passed over here.
        if (close == std::string::npos)
            continue;
        // From "412 (postgres) S 400 ..." this keeps " S 400 ...", which reads as state S and
        // parent 400.
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent)
            children.push_back(pid);
    }
    return children;
}

// Whether `pid` still runs: a zombie (its parent gone, not reaped yet) does not.
bool isRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    auto close = line.rfind(')');
    // One space parts the ")" from the state letter, hence the 2: in "412 (postgres) Z 1" the ")"
    // is at index 13 and the Z at 15.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}

void PostgresServer::crashAndRestart()
{
    std::lock_guard lock(m_mutex);
    // Listed before the kill: once the server is dead, its children get another parent and cannot
    // be found by its pid.
    auto children = childrenOf(m_server);
    ::kill(m_server, SIGKILL);
    for (pid_t child : children)
        ::kill(child, SIGKILL);
    ::waitpid(m_server, nullptr, 0);
    // The children are reaped by init; the next server may start once they are gone.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    for (pid_t child : children)
        while (isRunning(child) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
    startServer();
}

void PostgresServer::pause()
{
    std::lock_guard lock(m_mutex);
    ::kill(m_server, SIGSTOP);
    // The server is already stopped here, so it cannot fork a further child that the listing would
    // miss.
    for (pid_t child : childrenOf(m_server))
        ::kill(child, SIGSTOP);
}

void PostgresServer::resume()
{
    std::lock_guard lock(m_mutex);
    // The server is woken last, so no new child appears while the old ones are being woken.
    for (pid_t child : childrenOf(m_server))
        ::kill(child, SIGCONT);
    ::kill(m_server, SIGCONT);
}

void PostgresServer::restart()
{
    std::lock_guard lock(m_mutex);
    ::kill(m_server, SIGINT);
    ::waitpid(m_server, nullptr, 0);
    // The wait above returns only when the old server has ended, so two servers never share the
    // data folder.
    startServer();
}

void PostgresServer::stop()
{
    std::lock_guard lock(m_mutex);
    ::kill(m_server, SIGINT);
    ::waitpid(m_server, nullptr, 0);
    // Tells the destructor that nothing is left to stop; the reaped pid may by now belong to
    // another process.
    m_server = -1;
}

void PostgresServer::start()
{
    std::lock_guard lock(m_mutex);
    startServer();
}

PostgresServer::~PostgresServer()
{
    if (m_server > 0) {
        ::kill(m_server, SIGINT);
        ::waitpid(m_server, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

PostgresServer& PostgresServer::shared()
{
    // Built by the first call, by one thread even when several arrive together, and destroyed at
    // normal process exit, which stops the server and removes its folder.
    static PostgresServer server;
    return server;
}

std::filesystem::path PostgresServer::program(const std::string& name)
{
    return binaries() / name;
}

std::string PostgresServer::url(const std::string& name) const
{
    return "postgresql:///" + name + "?host=" + m_folder.string() + "&user=postgres";
}

std::string PostgresServer::log() const
{
    std::ifstream file(m_folder / "log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

namespace {

constexpr const char* templateName = "zelvio_migrated";

}

void PostgresServer::execute(const std::string& sql)
{
    Connection admin(url("postgres"));
    PGresult* result = PQexec(admin.handle, sql.c_str());
    // The status of a statement that returns no rows; a SELECT gives another one and so throws
    // even when it succeeds. A failed connection ends up here as well, as an error status.
    bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied before PQclear, which frees the text it points to.
    std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (!done)
        throw std::runtime_error("PostgresServer: " + sql + " failed: " + message);
}

void PostgresServer::makeTemplate()
{
    execute(std::string("CREATE DATABASE ") + templateName);
    // Closed before the copies: a template must have no connections.
    auto storage = store::server::PostgresStorage::open(url(templateName));
    if (!storage)
        throw std::runtime_error("PostgresServer: " + storage.error().message);
    if (auto migrated = (*storage)->migrate(); !migrated)
        throw std::runtime_error("PostgresServer: " + migrated.error().message);
}

std::string PostgresServer::createDatabase(Contents contents)
{
    std::lock_guard lock(m_mutex);
    // The template is made at the first request for a migrated database, so tests that want only
    // empty ones do not pay for it.
    if (contents == Contents::migrated && !m_templateMade) {
        makeTemplate();
        m_templateMade = true;
    }
    // Process 412 gets zelvio_412_1, then zelvio_412_2. Lower-case letters, digits and underscores
    // need no quoting in the SQL below.
    std::string name = "zelvio_" + std::to_string(::getpid()) + "_" + std::to_string(++m_databases);
    execute("CREATE DATABASE " + name + (contents == Contents::migrated ? std::string(" TEMPLATE ") + templateName : ""));
    return url(name);
}

pid_t PostgresServer::spawn(const std::vector<std::string>& arguments, bool stopWithParent)
{
    // Looked up before the fork, since getpwnam may take locks or allocate, which the child of a
    // threaded process must not do.
    auto owner = clusterOwner();
    std::vector<char*> argv;
    // execv takes pointers to non-const characters; the copies own the text and must outlive argv.
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string logPath = (m_folder / "log").string();
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("PostgresServer: cannot fork");
    if (pid == 0) {
        // Close-on-exec drops this descriptor at execv, while the duplicates made by dup2 do not
        // carry the flag and stay open.
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            if (::geteuid() == 0 && ::fchown(log, owner.uid, owner.gid) != 0)
                ::_exit(126);
        }
        if (::geteuid() == 0) {
            // The order matters: after setuid the process has lost the right to change its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(owner.gid) != 0 || ::setuid(owner.uid) != 0)
                ::_exit(126);
        }
        // After the change of user, which clears it.
        if (stopWithParent)
            ::prctl(PR_SET_PDEATHSIG, SIGINT);
        // The account switched to may have no access to the folder the tests were started from.
        if (::chdir("/") != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void PostgresServer::runToEnd(const std::vector<std::string>& arguments)
{
    pid_t pid = spawn(arguments, false);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so death by a signal is tested first
    // and counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("PostgresServer: " + arguments.front() + " failed: " + log());
}

void PostgresServer::waitUntilAnswering()
{
    std::string address = "host=" + m_folder.string() + " user=postgres dbname=postgres";
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        // A server that is still starting or recovering refuses connections and gives another
        // result, so the loop goes on.
        if (PQping(address.c_str()) == PQPING_OK)
            return;
        int status = 0;
        // A server that ended is noticed within a round instead of after 60 s. This wait reaps it,
        // hence the -1.
        if (::waitpid(m_server, &status, WNOHANG) == m_server) {
            m_server = -1;
            throw std::runtime_error("PostgresServer: the server ended at start: " + log());
        }
        std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error("PostgresServer: the server does not answer: " + log());
}

}
