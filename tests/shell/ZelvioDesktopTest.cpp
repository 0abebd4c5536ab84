// Real windows under Xvfb, driven as a person would with xdotool's synthetic input:
// two windows started by scripts/run.sh share one store, and closing the first (Ctrl+W)
// leaves the second able to log in, while closing the second stops the store; and on a
// small screen at a scale factor of 1.5 the window opens inside the screen with the
// phone's aspect.

#include "ShellTestSupport.h"
#include "XvfbSupport.h"

#include "support/HttpClient.h"
#include "support/TestPaths.h"

#include "kit/RunLoop.h"

#include "store/client/RecordStore.h"
#include "store/client/UserAccount.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using shelltest::Child;
using shelltest::contentsOf;

constexpr const char* applicationId = "zelvioLocalApplicationIdentifier00000001";
constexpr const char* clientKey = "zelvioLocalClientKey00000000000000000001";

// What `command` prints, run by the shell.
std::string outputOf(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

int freePort()
{
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    int port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

class Desktop {
public:
    explicit Desktop(const std::string& screen) { start(screen); }

    bool ready() const { return m_display.has_value(); }
    const std::string& display() const { return *m_display; }
    const std::filesystem::path& folder() const { return m_folder.path(); }

    std::string xdotool(const std::string& arguments) const
    {
        return outputOf("DISPLAY=" + *m_display + " xdotool " + arguments + " 2>&1");
    }

    // The window that process `pid` shows, once it is mapped.
    std::string windowOf(pid_t pid) const
    {
        std::string window;
        testsupport::pollUntil([&] {
            window = xdotool("search --onlyvisible --pid " + std::to_string(pid));
            window = window.substr(0, window.find('\n'));
            return !window.empty() && window.find_first_not_of("0123456789") == std::string::npos;
        }, 20s);
        return window;
    }

    // Window geometry: x, y, width, height.
    std::map<std::string, int> geometryOf(const std::string& window) const
    {
        std::map<std::string, int> values;
        std::istringstream lines(xdotool("getwindowgeometry --shell " + window));
        for (std::string line; std::getline(lines, line);) {
            auto equals = line.find('=');
            if (equals != std::string::npos && line.substr(0, equals) != "SCREEN")
                values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        }
        return values;
    }

    // A click at `point` of the phone's screen drawn in `window`.
    void click(const std::string& window, kit::Point point) const
    {
        auto geometry = geometryOf(window);
        double width = geometry["WIDTH"], height = geometry["HEIGHT"];
        double scale = std::min(width / 375, height / 667);
        int x = int((width - 375 * scale) / 2 + point.x * scale), y = int((height - 667 * scale) / 2 + point.y * scale);
        xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    void keys(const std::string& window, const std::string& keys) const
    {
        xdotool("windowfocus --sync " + window);
        xdotool("key --clearmodifiers " + keys);
    }

    void type(const std::string& window, const std::string& text) const
    {
        xdotool("windowfocus --sync " + window);
        xdotool("type --delay 20 '" + text + "'");
    }

private:
    void start(const std::string& screen)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        m_xvfb = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                                                  "-nolisten", "tcp"},
                                         std::map<std::string, std::string>{}, m_folder.path() / "xvfb.log", pipe[1]);
        ::close(pipe[1]);
        m_display = shelltest::readDisplay(pipe[0]);
        ::close(pipe[0]);
    }

    testsupport::TemporaryFolder m_folder;
    std::optional<std::string> m_display;
    std::unique_ptr<Child> m_xvfb;
};

bool hasXdotool() { return std::filesystem::exists("/usr/bin/xdotool"); }

std::map<std::string, std::string> personEnvironment(const Desktop& desktop, const std::string& person)
{
    std::filesystem::path home = desktop.folder() / person;
    std::filesystem::create_directories(home);
    std::map<std::string, std::string> environment{{"DISPLAY", desktop.display()}, {"QT_QPA_PLATFORM", "xcb"},
        {"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}, {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_RUNTIME_DIR", desktop.folder().string()}, {"ZELVIO_SHELL_SCREENSHOT", (home / "first-frame.png").string()}};
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        environment["ASAN_OPTIONS"] = std::string(sanitizer) + ":strict_string_checks=0";
    return environment;
}

TEST(ZelvioDesktopTest, ClosingTheFirstOfTwoWindowsLeavesTheStoreToTheSecondAndClosingTheSecondStopsIt)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool())
        GTEST_SKIP() << "needs the zelvio program and xdotool";
    Desktop desktop("800x900x24");
    ASSERT_TRUE(desktop.ready());

    std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    std::map<std::string, std::string> run{{"ZELVIO_SERVER_URL", url}, {"ZELVIO_RUN_NO_BUILD", "1"},
        {"ZELVIO_BUILD_DIR", testsupport::binaryDir().string()}, {"TMPDIR", desktop.folder().string()},
        {"ZELVIO_STORE_DATA", (desktop.folder() / "store").string()}};
    std::string script = (testsupport::sourceDir() / "scripts" / "run.sh").string();
    auto environmentOf = [&](const std::string& person) {
        auto environment = personEnvironment(desktop, person);
        environment.insert(run.begin(), run.end());
        return environment;
    };

    Child first({"/bin/bash", script}, environmentOf("ana"), desktop.folder() / "ana.log");
    ASSERT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(desktop.folder() / "ana" / "first-frame.png"); }, 60s))
        << contentsOf(desktop.folder() / "ana.log");
    std::filesystem::path pidFile;
    for (const auto& entry : std::filesystem::directory_iterator(desktop.folder()))
        if (entry.path().extension() == ".pid")
            pidFile = entry.path();
    ASSERT_FALSE(pidFile.empty()) << "the run that started the store noted it";
    pid_t storePid = std::stoi(contentsOf(pidFile));

    // An account to log in with, made through the store the first run started.
    {
        testsupport::TemporaryFolder folder;
        store::RecordStore client;
        store::StoreConfiguration configuration;
        configuration.applicationIdentifier = applicationId;
        configuration.clientKey = clientKey;
        configuration.serverUrl = url;
        configuration.dataFolder = folder.path();
        configuration.timeout = 20s;
        client.configureStore(configuration);
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername("bea");
        account->setPassword("secret");
        account->setEmail("bea@example.org");
        std::optional<base::Result<void>> done;
        client.signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
    }

    Child second({"/bin/bash", script}, environmentOf("bea"), desktop.folder() / "bea.log");
    ASSERT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(desktop.folder() / "bea" / "first-frame.png"); }, 60s))
        << contentsOf(desktop.folder() / "bea.log");
    EXPECT_NE(contentsOf(desktop.folder() / "bea.log").find("using the store already running"), std::string::npos);

    pid_t firstWindow = std::stoi(outputOf("pgrep -P " + std::to_string(first.pid()) + " -x zelvio"));
    pid_t secondWindow = std::stoi(outputOf("pgrep -P " + std::to_string(second.pid()) + " -x zelvio"));
    std::string firstId = desktop.windowOf(firstWindow), secondId = desktop.windowOf(secondWindow);
    ASSERT_FALSE(firstId.empty());
    ASSERT_FALSE(secondId.empty());

    desktop.keys(firstId, "ctrl+w");
    auto firstEnded = first.waitForExit(30s);
    ASSERT_TRUE(firstEnded) << "Ctrl+W closes the first window and its run ends";
    EXPECT_EQ(WEXITSTATUS(*firstEnded), 0) << contentsOf(desktop.folder() / "ana.log");
    EXPECT_EQ(::kill(storePid, 0), 0) << "the store stays up for the second window";

    // The second window logs in with the mouse and the keyboard.
    desktop.click(secondId, {187, 240});
    desktop.type(secondId, "bea");
    desktop.click(secondId, {187, 290});
    desktop.type(secondId, "secret");
    desktop.click(secondId, {187, 352});
    std::filesystem::path kept = desktop.folder() / "bea" / "data" / "zelvio" / "store-login.json";
    EXPECT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(kept); }, 30s))
        << "the second window logged in; its run said:\n" << contentsOf(desktop.folder() / "bea.log");

    desktop.keys(secondId, "ctrl+q");
    auto secondEnded = second.waitForExit(30s);
    ASSERT_TRUE(secondEnded) << "Ctrl+Q closes the second window and its run ends";
    EXPECT_TRUE(testsupport::pollUntil([&] { return ::kill(storePid, 0) != 0; }, 20s))
        << "closing the last window stopped the store:\n" << contentsOf(desktop.folder() / "bea.log");
    EXPECT_FALSE(std::filesystem::exists(pidFile));
}

TEST(ZelvioDesktopTest, OnASmallScreenAtAScaleOfOneAndAHalfTheWindowOpensInsideItWithThePhonesAspect)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool())
        GTEST_SKIP() << "needs the zelvio program and xdotool";
    Desktop desktop("1024x768x24");
    ASSERT_TRUE(desktop.ready());
    auto environment = personEnvironment(desktop, "ana");
    environment["QT_SCALE_FACTOR"] = "1.5";
    // No store: the login screen shows all the same.
    environment["ZELVIO_SERVER_URL"] = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    Child app({zelvio.string()}, environment, desktop.folder() / "zelvio.log");
    ASSERT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(desktop.folder() / "ana" / "first-frame.png"); }, 30s))
        << contentsOf(desktop.folder() / "zelvio.log");
    auto geometry = desktop.geometryOf(desktop.windowOf(app.pid()));
    EXPECT_GE(geometry["Y"], 0);
    EXPECT_LE(geometry["Y"] + geometry["HEIGHT"], 768) << "the whole window, \"Forgot your password?\" included, is on the screen";
    EXPECT_LE(geometry["X"] + geometry["WIDTH"], 1024);
    EXPECT_NEAR(double(geometry["WIDTH"]) / geometry["HEIGHT"], 375.0 / 667.0, 0.01);
    EXPECT_GT(geometry["HEIGHT"], 600) << "as large as the screen allows";
}

}
