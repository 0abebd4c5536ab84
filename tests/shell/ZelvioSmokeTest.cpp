// One real run of the `zelvio` program under Xvfb against a real zelvio-store: the window
// appears and shows something, and a close request (SIGTERM) ends the program cleanly.

#include "ShellTestSupport.h"

#include "support/Polling.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A child process, ended (SIGTERM, then SIGKILL) and reaped when the object dies.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
          const std::filesystem::path& output, std::optional<int> keepOpen = std::nullopt)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            std::string variable = *entry;
            if (!environment.contains(variable.substr(0, variable.find('='))))
                variables.push_back(variable);
        }
        for (const auto& [name, value] : environment)
            variables.push_back(name + "=" + value);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (keepOpen)
            posix_spawn_file_actions_adddup2(&actions, *keepOpen, 3);
        std::vector<char*> argv, envp;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (!waitForExit(10s)) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    void terminate() const { ::kill(m_pid, SIGTERM); }
    // The wait status once the process has ended within `timeout`.
    std::optional<int> waitForExit(std::chrono::seconds timeout)
    {
        if (m_status)
            return m_status;
        testsupport::pollUntil([&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            return m_status.has_value();
        }, timeout);
        if (m_status)
            m_pid = -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The display number Xvfb writes to the descriptor given by -displayfd once it listens.
std::optional<std::string> readDisplay(int descriptor)
{
    std::string number;
    bool done = false;
    testsupport::pollUntil([&] {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0)
            return false;
        char buffer[16];
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            return done = true;
        number.append(buffer, std::size_t(got));
        done = number.find('\n') != std::string::npos;
        return done;
    }, 20s);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty())
        return std::nullopt;
    return ":" + number;
}

TEST(ZelvioSmokeTest, TheWindowAppearsAgainstARealStoreAndACloseRequestEndsItCleanly)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio))
        GTEST_SKIP() << zelvio << " is not built (it needs the app's program entry)";
    testsupport::TemporaryFolder folder;
    testsupport::StoreServer store;

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    Child xvfb({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "800x900x24", "-nolisten", "tcp"}, {},
               folder.path() / "xvfb.log", pipe[1]);
    ::close(pipe[1]);
    ASSERT_TRUE(xvfb.started());
    auto display = readDisplay(pipe[0]);
    ::close(pipe[0]);
    ASSERT_TRUE(display) << contentsOf(folder.path() / "xvfb.log");

    std::filesystem::path shot = folder.path() / "first-frame.png";
    std::filesystem::path home = folder.path() / "home";
    std::filesystem::create_directories(home);
    std::map<std::string, std::string> environment{{"DISPLAY", *display}, {"QT_QPA_PLATFORM", "xcb"}, {"HOME", home.string()},
               {"XDG_DATA_HOME", (home / "data").string()}, {"XDG_CONFIG_HOME", (home / "config").string()},
               {"XDG_RUNTIME_DIR", folder.path().string()}, {"ZELVIO_SERVER_URL", store.baseUrl()},
               {"ZELVIO_SHELL_SCREENSHOT", shot.string()}};
    // libxkbcommon hands strndup a keymap name that is not NUL-terminated within the
    // bound, which strict string checks report; that is the X keyboard library's, not ours.
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        environment["ASAN_OPTIONS"] = std::string(sanitizer) + ":strict_string_checks=0";
    Child app({zelvio.string()}, environment, folder.path() / "zelvio.log");
    ASSERT_TRUE(app.started());
    bool shown = testsupport::pollUntil([&] { return std::filesystem::exists(shot); }, 30s);
    ASSERT_TRUE(shown) << "no first frame; zelvio said:\n" << contentsOf(folder.path() / "zelvio.log");

    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 375);
    EXPECT_GE(image.height(), 667);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the window shows more than a blank fill";

    app.terminate();
    auto status = app.waitForExit(20s);
    ASSERT_TRUE(status) << "zelvio did not end after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << contentsOf(folder.path() / "zelvio.log");
}

}
