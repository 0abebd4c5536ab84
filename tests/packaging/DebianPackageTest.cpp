// The Debian packages as an operator meets them: scripts/package.sh makes zelvio and
// zelvio-store from this build and lintian finds nothing to warn about; both install with
// what they depend on into a fresh Debian 12 root; systemd-analyze accepts the unit; and
// the store, started as the unit starts it (its ExecStart, its settings file, its user),
// refuses to run without the keys an operator sets and answers /health once they are set,
// keeping its data in the unit's state directory.

#include "support/HttpClient.h"
#include "support/LoggedProcess.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t");
    auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Runs `command` to its end with its output in `log`; its exit status (-1: killed).
int run(std::vector<std::string> command, const std::filesystem::path& log)
{
    pid_t pid = testsupport::startLoggedProcess(std::move(command), log);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The [Service] settings of a unit file, by name (the last one of a name wins, as for
// the settings used here).
std::map<std::string, std::string> serviceSettings(const std::filesystem::path& unit)
{
    std::map<std::string, std::string> settings;
    std::istringstream lines(readWhole(unit));
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        auto equals = line.find('=');
        if (section == "[Service]" && equals != std::string::npos)
            settings[trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
    }
    return settings;
}

// KEY=VALUE assignments of an environment file as systemd reads it: comments and blank
// lines skipped, one pair of quotes around a value dropped.
std::vector<std::string> environmentFrom(const std::filesystem::path& file)
{
    std::vector<std::string> assignments;
    std::istringstream lines(readWhole(file));
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        auto equals = line.find('=');
        if (line.empty() || line[0] == '#' || line[0] == ';' || equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        assignments.push_back(line.substr(0, equals) + "=" + value);
    }
    return assignments;
}

// The numeric id of `name` in a passwd or group file of the root.
std::string idIn(const std::filesystem::path& file, const std::string& name)
{
    std::istringstream lines(readWhole(file));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field, id;
        std::getline(fields, field, ':');
        if (field != name)
            continue;
        std::getline(fields, id, ':');
        std::getline(fields, id, ':');
        return id;
    }
    return {};
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> found;
    for (std::string word; stream >> word;)
        found.push_back(word);
    return found;
}

// An operator's edit of the settings file: `name` set to `value`, in place of a line that
// sets it or leaves it commented out.
void setSetting(const std::filesystem::path& file, const std::string& name, const std::string& value)
{
    std::istringstream lines(readWhole(file));
    std::string edited;
    bool set = false;
    for (std::string line; std::getline(lines, line);) {
        if (!set && (line.rfind(name + "=", 0) == 0 || line.rfind("#" + name + "=", 0) == 0)) {
            line = name + "=" + value;
            set = true;
        }
        edited += line + "\n";
    }
    if (!set)
        edited += name + "=" + value + "\n";
    std::ofstream(file, std::ios::trunc) << edited;
}

class DebianPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a fresh Debian root needs root (debootstrap, chroot)";
        // The service's user must reach into the root, as on a real machine's /.
        ::chmod(work.path().c_str(), 0755);
    }

    // The store as systemd would start it from the unit: a clean environment with the
    // settings file's variables, the unit's user and group, its state directory made
    // for that user, and its ExecStart. The process, in a group of its own.
    pid_t startAsTheUnitWould(const std::filesystem::path& log)
    {
        auto unit = serviceSettings(root / "lib/systemd/system/zelvio-store.service");
        std::string uid = idIn(root / "etc/passwd", unit["User"]);
        std::string gid = idIn(root / "etc/group", unit["Group"]);
        EXPECT_FALSE(uid.empty()) << "the package made no user " << unit["User"];
        EXPECT_FALSE(gid.empty()) << "the package made no group " << unit["Group"];
        auto state = root / "var/lib" / unit["StateDirectory"];
        std::filesystem::create_directories(state);
        EXPECT_EQ(::chown(state.c_str(), std::stoi(uid), std::stoi(gid)), 0);
        ::chmod(state.c_str(), 0750);

        std::vector<std::string> command = {"/usr/bin/env", "-i", "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=/var/lib/" + unit["StateDirectory"], "USER=" + unit["User"], "LOGNAME=" + unit["User"]};
        auto settings = environmentFrom(root / unit["EnvironmentFile"].substr(1));
        command.insert(command.end(), settings.begin(), settings.end());
        command.insert(command.end(), {"/usr/sbin/chroot", "--userspec=" + uid + ":" + gid, "--groups=" + gid, root});
        auto exec = words(unit["ExecStart"]);
        EXPECT_FALSE(exec.empty() || exec.front().front() != '/') << "ExecStart: " << unit["ExecStart"];
        command.insert(command.end(), exec.begin(), exec.end());
        return testsupport::startLoggedProcess(command, log);
    }

    testsupport::TemporaryFolder work;
    std::filesystem::path packages = work.path() / "packages";
    std::filesystem::path root = work.path() / "root";
};

TEST_F(DebianPackageTest, ThePackagesInstallOnAFreshDebianAndTheStoreRunsAsItsUnitStartsIt)
{
    // Made by the documented command, from this build; lintian's warnings fail it.
    auto packaging = work.path() / "package.log";
    ASSERT_EQ(run({"/usr/bin/env", "ZELVIO_RUN_NO_BUILD=1", "ZELVIO_BUILD_DIR=" + testsupport::binaryDir().string(),
                  "/bin/bash", (testsupport::sourceDir() / "scripts/package.sh").string(), packages.string()},
                  packaging), 0)
        << readWhole(packaging);
    std::vector<std::string> debs;
    for (const auto& entry : std::filesystem::directory_iterator(packages))
        debs.push_back(entry.path().filename().string());
    std::sort(debs.begin(), debs.end());
    ASSERT_THAT(debs, ::testing::ElementsAre(::testing::StartsWith("zelvio-store_"), ::testing::StartsWith("zelvio_")));

    auto installing = work.path() / "install.log";
    ASSERT_EQ(run({"/bin/bash", (testsupport::sourceDir() / "tests/packaging/install-in-fresh-debian.sh").string(),
                  root.string(), (packages / debs[0]).string(), (packages / debs[1]).string()},
                  installing), 0)
        << readWhole(installing);
    // Every library both programs load came with the packages' dependencies.
    for (const char* program : {"/usr/bin/zelvio", "/usr/bin/zelvio-store"}) {
        auto linking = work.path() / "ldd.log";
        std::filesystem::remove(linking);
        EXPECT_EQ(run({"/usr/sbin/chroot", root.string(), "/usr/bin/ldd", program}, linking), 0) << readWhole(linking);
        EXPECT_THAT(readWhole(linking), ::testing::Not(HasSubstr("not found"))) << program;
    }

    auto verifying = work.path() / "verify.log";
    EXPECT_EQ(run({"/usr/bin/systemd-analyze", "verify", "--man=no", "--root=" + root.string(), "zelvio-store.service"},
                  verifying), 0)
        << readWhole(verifying);
    EXPECT_EQ(readWhole(verifying), "");
    EXPECT_TRUE(std::filesystem::is_symlink(root / "etc/systemd/system/multi-user.target.wants/zelvio-store.service"))
        << "the unit is not enabled";

    // As installed, the settings name no keys: the store refuses to start without them.
    auto settings = root / "etc/default/zelvio-store";
    struct stat status {};
    ASSERT_EQ(::stat(settings.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the settings, which hold the client key, are readable by others";
    auto refused = work.path() / "refused.log";
    pid_t keyless = startAsTheUnitWould(refused);
    int exit = 0;
    ASSERT_TRUE(testsupport::pollUntil([&] { return ::waitpid(keyless, &exit, WNOHANG) == keyless; }, 20s))
        << "the store started without its keys";
    EXPECT_NE(WEXITSTATUS(exit), 0);
    EXPECT_THAT(readWhole(refused), HasSubstr("application-id"));

    // The operator sets them, and a port.
    unsigned short port = testsupport::freeLoopbackPort();
    setSetting(settings, "ZELVIO_STORE_LISTEN", "127.0.0.1:" + std::to_string(port));
    setSetting(settings, "ZELVIO_STORE_APPLICATION_ID", "packageTestApplicationIdentifier00000001");
    setSetting(settings, "ZELVIO_STORE_CLIENT_KEY", "packageTestClientKey00000000000000000001");
    auto served = work.path() / "store.log";
    pid_t store = startAsTheUnitWould(served);
    testsupport::HttpClient http("http://127.0.0.1:" + std::to_string(port));
    bool healthy = testsupport::pollUntil([&] { return http.get("/health").status == 200; }, 20s);
    ::kill(store, SIGTERM);
    int ended = 0;
    bool stopped = testsupport::pollUntil([&] { return ::waitpid(store, &ended, WNOHANG) == store; }, 20s);
    if (!stopped) {
        ::kill(store, SIGKILL);
        ::waitpid(store, nullptr, 0);
    }
    EXPECT_TRUE(healthy) << readWhole(served);
    EXPECT_TRUE(stopped) << "the store did not stop on SIGTERM, as systemctl stop sends";
    struct stat database {};
    ASSERT_EQ(::stat((root / "var/lib/zelvio-store/store.sqlite").c_str(), &database), 0)
        << "no database in the state directory";
    EXPECT_EQ(std::to_string(database.st_uid), idIn(root / "etc/passwd", "zelvio-store"));
}

}
