// Real windows under Xvfb, driven as a person would with xdotool's synthetic input:
// two windows started by scripts/run.sh share one store, and closing the first (Ctrl+W)
// leaves the second able to log in, while closing the second stops the store; and on a
// small screen at a scale factor of 1.5 the window opens inside the screen with the
// phone's aspect; a person logs in, finds an event with no constraints, opens it and
// joins it, which the store then holds as a JoinEvent record; and in two windows side by
// side, each started by scripts/run.sh, one person shares an event of theirs with the
// other, whose window then lists it, opens it and, swiped, removes it.

#include "DesktopStore.h"
#include "ShellTestSupport.h"
#include "XvfbSupport.h"

#include "backend/Schema.h"
#include "support/HttpClient.h"
#include "support/StoreCaller.h"
#include "support/TestPaths.h"

#include "kit/Color.h"
#include "kit/Image.h"
#include "kit/RunLoop.h"

#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using shelltest::Child;
using shelltest::contentsOf;

using shelltest::applicationId;
using shelltest::clientKey;
using shelltest::configureTestClient;
using shelltest::saveEvent;
using shelltest::signedUpClient;
using shelltest::Visibility;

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

// One xwd dump of a window, read at points of the phone's screen it draws (375 x 667,
// scaled to fit the window and centred).
class WindowPixels {
public:
    // The dump's pixels; nullopt unless it is a ZPixmap at 32 bits a pixel, which is what
    // Xvfb at depth 24 gives.
    static std::optional<WindowPixels> read(std::string bytes)
    {
        WindowPixels pixels(std::move(bytes));
        if (pixels.m_bytes.size() < 100 || pixels.field(2) != 2 || pixels.field(11) != 32)
            return std::nullopt;
        return pixels;
    }

    // The colour (red, green, blue, 0-255) at `point`; nullopt outside the dump.
    std::optional<std::array<int, 3>> colourAt(kit::Point point) const
    {
        std::uint32_t headerSize = field(0), byteOrder = field(7), bytesPerLine = field(12);
        std::uint32_t width = field(4), height = field(5), colours = field(19);
        double scale = std::min(width / 375.0, height / 667.0);
        auto x = std::uint32_t((width - 375 * scale) / 2 + point.x * scale);
        auto y = std::uint32_t((height - 667 * scale) / 2 + point.y * scale);
        std::size_t at = headerSize + colours * 12 + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
        if (x >= width || y >= height || at + 4 > m_bytes.size())
            return std::nullopt;
        std::uint32_t pixel = 0;
        for (std::size_t byte = 0; byte < 4; ++byte) {
            std::size_t from = byteOrder == 0 ? 3 - byte : byte;   // 0: least significant byte first
            pixel = pixel << 8 | std::uint8_t(m_bytes[at + from]);
        }
        auto channel = [&](std::uint32_t mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return int((pixel >> shift) & mask);
        };
        return std::array<int, 3>{channel(field(14)), channel(field(15)), channel(field(16))};
    }

    // How many points of `area`, sampled one point apart, are nearly black.
    int darkPointsIn(kit::Rect area) const
    {
        int dark = 0;
        for (double y = area.y(); y < area.maxY(); y += 1)
            for (double x = area.x(); x < area.maxX(); x += 1)
                if (auto colour = colourAt({x, y}); colour && (*colour)[0] + (*colour)[1] + (*colour)[2] < 150)
                    ++dark;
        return dark;
    }

private:
    explicit WindowPixels(std::string bytes) : m_bytes(std::move(bytes)) {}

    // The header's fields are big-endian words.
    std::uint32_t field(std::size_t index) const
    {
        std::uint32_t value = 0;
        for (std::size_t byte = 0; byte < 4; ++byte)
            value = value << 8 | std::uint8_t(m_bytes[index * 4 + byte]);
        return value;
    }

    std::string m_bytes;
};

class Desktop {
public:
    explicit Desktop(const std::string& screen) : m_xvfb(m_folder.path(), screen) {}

    bool ready() const { return m_xvfb.display().has_value(); }
    const std::string& display() const { return *m_xvfb.display(); }
    const std::filesystem::path& folder() const { return m_folder.path(); }

    std::string xdotool(const std::string& arguments) const
    {
        return outputOf("DISPLAY=" + *m_xvfb.display() + " xdotool " + arguments + " 2>&1");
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
        xdotool("mousemove --window " + window + " " + windowPoint(window, point) + " click 1");
    }

    // A drag with the mouse's button held from `from` to `to` of the phone's screen drawn
    // in `window`, in a few steps as a hand moves.
    void drag(const std::string& window, kit::Point from, kit::Point to) const
    {
        std::string moves = "mousemove --window " + window + " " + windowPoint(window, from) + " mousedown 1";
        constexpr int steps = 6;
        for (int step = 1; step <= steps; ++step) {
            kit::Point at{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps};
            moves += " sleep 0.03 mousemove --window " + window + " " + windowPoint(window, at);
        }
        xdotool(moves + " sleep 0.03 mouseup 1");
    }

    // Where `point` of the phone's screen lies in `window`, as xdotool's "x y".
    std::string windowPoint(const std::string& window, kit::Point point) const
    {
        auto geometry = geometryOf(window);
        double width = geometry["WIDTH"], height = geometry["HEIGHT"];
        double scale = std::min(width / 375, height / 667);
        int x = int((width - 375 * scale) / 2 + point.x * scale), y = int((height - 667 * scale) / 2 + point.y * scale);
        return std::to_string(x) + " " + std::to_string(y);
    }

    // What `window` shows now, from an xwd dump of it; nullopt when the dump fails.
    std::optional<WindowPixels> pixelsOf(const std::string& window) const
    {
        std::filesystem::path dump = m_folder.path() / ("window-" + window + ".xwd");
        outputOf("xwd -silent -display " + *m_xvfb.display() + " -id " + window + " -out " + dump.string() + " 2>&1");
        return WindowPixels::read(contentsOf(dump));
    }

    // The colour (red, green, blue, 0-255) drawn at `point` of the phone's screen in
    // `window`; nullopt when the dump fails.
    std::optional<std::array<int, 3>> colourAt(const std::string& window, kit::Point point) const
    {
        auto pixels = pixelsOf(window);
        return pixels ? pixels->colourAt(point) : std::nullopt;
    }

    enum class Text { shown, gone };

    // Whether `window` shows text (dark pixels on a light row) inside `area` within
    // `timeout`, or shows none there any more.
    bool waitForText(const std::string& window, kit::Rect area, std::chrono::seconds timeout, Text wanted = Text::shown) const
    {
        return testsupport::pollUntil([&] {
            auto pixels = pixelsOf(window);
            return pixels && (pixels->darkPointsIn(area) >= 10) == (wanted == Text::shown);
        }, timeout);
    }

    // A colour, give or take `tolerance` a channel (0-255).
    struct Shade {
        kit::Color colour;
        int tolerance = 0;

        bool matches(const std::array<int, 3>& seen) const
        {
            std::array<int, 3> wanted{int(colour.red * 255), int(colour.green * 255), int(colour.blue * 255)};
            for (std::size_t channel = 0; channel < 3; ++channel)
                if (std::abs(seen[channel] - wanted[channel]) > tolerance)
                    return false;
            return true;
        }
    };

    // Whether `window` shows any of `shades` at `point` within `timeout`: for a place that
    // may be drawn one way or another once the screen is there.
    bool waitForShade(const std::string& window, kit::Point point, const std::vector<Shade>& shades,
                      std::chrono::seconds timeout) const
    {
        return testsupport::pollUntil([&] {
            auto seen = colourAt(window, point);
            return seen && std::any_of(shades.begin(), shades.end(), [&](const Shade& shade) { return shade.matches(*seen); });
        }, timeout);
    }

    // Whether `window` shows `colour`, give or take `tolerance` a channel, at `point` within `timeout`.
    bool waitForColour(const std::string& window, kit::Point point, kit::Color colour, int tolerance,
                       std::chrono::seconds timeout) const
    {
        return waitForShade(window, point, {{colour, tolerance}}, timeout);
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
    testsupport::TemporaryFolder m_folder;
    shelltest::Xvfb m_xvfb;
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

TEST(ZelvioDesktopTest, ClosingTheFirstOfTwoWindowsWithTemporaryFoldersOfTheirOwnLeavesTheStoreToTheSecondAndClosingTheSecondStopsIt)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool())
        GTEST_SKIP() << "needs the zelvio program and xdotool";
    Desktop desktop("800x900x24");
    ASSERT_TRUE(desktop.ready());

    std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    std::map<std::string, std::string> run{{"ZELVIO_SERVER_URL", url}, {"ZELVIO_RUN_NO_BUILD", "1"},
        {"ZELVIO_BUILD_DIR", testsupport::binaryDir().string()},
        {"ZELVIO_STORE_DATA", (desktop.folder() / "store").string()}};
    std::string script = (testsupport::sourceDir() / "scripts" / "run.sh").string();
    // Each person with a temporary folder of their own: the runs still find each other.
    auto environmentOf = [&](const std::string& person) {
        auto environment = personEnvironment(desktop, person);
        environment.insert(run.begin(), run.end());
        std::filesystem::path temporary = desktop.folder() / (person + "-tmp");
        std::filesystem::create_directories(temporary);
        environment["TMPDIR"] = temporary.string();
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
    // An empty store on a run with no terminal: the demo data is offered without a question.
    EXPECT_NE(contentsOf(desktop.folder() / "ana.log").find("bash scripts/run.sh --demo-data fills it"), std::string::npos)
        << contentsOf(desktop.folder() / "ana.log");

    // An account to log in with, made through the store the first run started.
    {
        testsupport::TemporaryFolder folder;
        store::RecordStore client;
        configureTestClient(client, url, folder.path());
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

TEST(ZelvioDesktopTest, RunWithDemoDataFillsTheNewStoreBeforeTheWindowOpens)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool())
        GTEST_SKIP() << "needs the zelvio program and xdotool";
    Desktop desktop("800x900x24");
    ASSERT_TRUE(desktop.ready());

    std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    auto environment = personEnvironment(desktop, "ana");
    environment.insert({{"ZELVIO_SERVER_URL", url}, {"ZELVIO_RUN_NO_BUILD", "1"},
        {"ZELVIO_BUILD_DIR", testsupport::binaryDir().string()}, {"TMPDIR", desktop.folder().string()},
        {"ZELVIO_STORE_DATA", (desktop.folder() / "store").string()}});
    Child run({"/bin/bash", (testsupport::sourceDir() / "scripts" / "run.sh").string(), "--demo-data"}, environment,
        desktop.folder() / "ana.log");
    ASSERT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(desktop.folder() / "ana" / "first-frame.png"); }, 60s))
        << contentsOf(desktop.folder() / "ana.log");
    EXPECT_NE(contentsOf(desktop.folder() / "ana.log").find("now holds 300 upcoming public events"), std::string::npos)
        << contentsOf(desktop.folder() / "ana.log");

    // One of the demo's people logs in and finds the events.
    testsupport::TemporaryFolder folder;
    store::RecordStore client;
    configureTestClient(client, url, folder.path());
    std::optional<base::Result<store::UserAccountPtr>> loggedIn;
    client.logIn("marta.puig", "zelvio-demo", [&](base::Result<store::UserAccountPtr> answer) { loggedIn = std::move(answer); });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return loggedIn.has_value(); }, 20s));
    ASSERT_TRUE(*loggedIn) << loggedIn->error().message;
    std::optional<base::Result<std::vector<store::RecordPtr>>> found;
    client.findRecords(store::RecordQuery(schema::eventClass).equals(schema::key::isPrivate, false).limit(1000),
        [&](base::Result<std::vector<store::RecordPtr>> answer) { found = std::move(answer); });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return found.has_value(); }, 20s));
    ASSERT_TRUE(*found) << found->error().message;
    EXPECT_EQ((*found)->size(), 300u);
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

// A zelvio-store of the test's own beside the desktop's windows; its base URL once it
// listens.
std::optional<std::string> startStore(std::unique_ptr<Child>& store, const Desktop& desktop)
{
    return shelltest::startStore(store, desktop.folder());
}

TEST(ZelvioDesktopTest, APersonLogsInFindsAnEventWithNoConstraintsOpensItAndJoinsIt)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool() || !std::filesystem::exists("/usr/bin/xwd"))
        GTEST_SKIP() << "needs the zelvio program, xdotool and xwd";
    Desktop desktop("800x900x24");
    ASSERT_TRUE(desktop.ready());
    std::unique_ptr<Child> storeProcess;
    auto url = startStore(storeProcess, desktop);
    ASSERT_TRUE(url) << contentsOf(desktop.folder() / "store.log");

    // Someone else's public event, with a photo of a colour nothing else on the screens has.
    constexpr kit::Color photo = kit::Color::rgb(0.95, 0.55, 0.1);
    testsupport::TemporaryFolder organizerFolder, personFolder;
    auto organizer = signedUpClient(*url, organizerFolder.path(), "eve", "organizer secret");
    ASSERT_TRUE(organizer);
    auto event = saveEvent(*organizer, "Jazz in the square", photo);
    ASSERT_TRUE(event);
    auto person = signedUpClient(*url, personFolder.path(), "dan", "secret");
    ASSERT_TRUE(person);
    std::string personId = person->currentUser()->objectId();

    auto environment = personEnvironment(desktop, "dan");
    environment["ZELVIO_SERVER_URL"] = *url;
    Child app({zelvio.string()}, environment, desktop.folder() / "zelvio.log");
    ASSERT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(desktop.folder() / "dan" / "first-frame.png"); }, 30s))
        << contentsOf(desktop.folder() / "zelvio.log");
    std::string window = desktop.windowOf(app.pid());
    ASSERT_FALSE(window.empty());

    // The login screen's user and password fields and its "Log in" button.
    desktop.click(window, {187, 240});
    desktop.type(window, "dan");
    desktop.click(window, {187, 290});
    desktop.type(window, "secret");
    desktop.click(window, {187, 352});
    // The search screen has a navigation bar; the login screen hides it.
    constexpr kit::Color barColour = kit::Color::rgb(247.0 / 255, 247.0 / 255, 247.0 / 255);
    ASSERT_TRUE(desktop.waitForColour(window, {300, 40}, barColour, 4, 30s))
        << "the search screen shows after logging in; the program said:\n" << contentsOf(desktop.folder() / "zelvio.log");

    // "Find" with no category, town or date: the result list's first row shows its picture
    // where the search screen has its white category field. A row shows the photo its event
    // holds when the list lays the row out: usually the grey frame (the photo arrives after),
    // the photo itself when its download beat the list's first layout.
    desktop.click(window, {187, 298});
    constexpr kit::Color pictureFrame = kit::Color::rgb(0.92, 0.92, 0.92);
    ASSERT_TRUE(desktop.waitForShade(window, {40, 104}, {{pictureFrame, 3}, {photo, 30}}, 30s))
        << "the result list shows the event; the program said:\n" << contentsOf(desktop.folder() / "zelvio.log");

    // Its row opens the detail screen, whose picture spans the whole width; the join button
    // turns green once the screen knows the person has not joined yet.
    desktop.click(window, {220, 104});
    ASSERT_TRUE(desktop.waitForColour(window, {340, 150}, photo, 30, 30s)) << "the detail screen shows the event";
    constexpr kit::Color notJoined = kit::Color::rgb(0, 128.0 / 255, 64.0 / 255);
    ASSERT_TRUE(desktop.waitForColour(window, {30, 618}, notJoined, 8, 30s)) << "the join button says \"Join\"";
    desktop.click(window, {187, 618});

    testsupport::HttpClient http(url->substr(0, url->size() - 1));
    http.setHeader("X-Zelvio-Application-Id", applicationId);
    http.setHeader("X-Zelvio-Client-Key", clientKey);
    nlohmann::json query = {{"where", {testsupport::equals(schema::key::userId, personId),
                                       testsupport::equals(schema::key::eventId, event->objectId())}}};
    testsupport::HttpResponse joins;
    EXPECT_TRUE(testsupport::pollUntil([&] {
        joins = http.post(std::string("/classes/") + schema::joinEventClass + "/query", query.dump());
        return testsupport::objectIds(joins).size() == 1;
    }, 30s)) << "the store holds the person's JoinEvent for the event: " << joins.status << " " << joins.body;
    constexpr kit::Color joined = kit::Color::rgb(165.0 / 255, 4.0 / 255, 7.0 / 255);
    EXPECT_TRUE(desktop.waitForColour(window, {30, 618}, joined, 8, 30s)) << "the join button turns to \"Not Join\"";
}


// Logs in through the login screen of `window` with the mouse and the keyboard; whether
// the search screen (which has a navigation bar, which the login screen hides) shows.
bool logInThroughWindow(const Desktop& desktop, const std::string& window, const std::string& username,
                        const std::string& password)
{
    desktop.click(window, {187, 240});
    desktop.type(window, username);
    desktop.click(window, {187, 290});
    desktop.type(window, password);
    desktop.click(window, {187, 352});
    return desktop.waitForColour(window, {300, 40}, kit::Color::rgb(247.0 / 255, 247.0 / 255, 247.0 / 255), 4, 30s);
}

// Opens the side menu with the front screen's "Menu" button and chooses the row at `rowY`.
bool chooseMenuRow(const Desktop& desktop, const std::string& window, double rowY)
{
    desktop.click(window, {28, 42});
    // The menu's colour shows where the front screen was, once it has slid aside.
    if (!desktop.waitForColour(window, {100, 400}, kit::Color::rgb(66.0 / 255, 193.0 / 255, 247.0 / 255), 4, 20s))
        return false;
    desktop.click(window, {100, rowY});
    return true;
}

TEST(ZelvioDesktopTest, AnOwnerSharesAnEventFromTheirWindowAndTheOtherPersonSeesOpensAndRemovesItInTheirs)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool() || !std::filesystem::exists("/usr/bin/xwd"))
        GTEST_SKIP() << "needs the zelvio program, xdotool and xwd";
    // Wide enough for two windows side by side: a window dumped by xwd must not be covered.
    Desktop desktop("1600x900x24");
    ASSERT_TRUE(desktop.ready());

    // Each person opens a window with the README's run command and a data folder of their
    // own; the first run starts the store, the second uses it.
    std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    std::string script = (testsupport::sourceDir() / "scripts" / "run.sh").string();
    auto environmentOf = [&](const std::string& person) {
        auto environment = personEnvironment(desktop, person);
        environment.insert({{"ZELVIO_SERVER_URL", url}, {"ZELVIO_RUN_NO_BUILD", "1"},
            {"ZELVIO_BUILD_DIR", testsupport::binaryDir().string()}, {"TMPDIR", desktop.folder().string()},
            {"ZELVIO_STORE_DATA", (desktop.folder() / "store").string()}});
        return environment;
    };
    auto shown = [&](const std::string& person) {
        return testsupport::pollUntil([&] { return std::filesystem::exists(desktop.folder() / person / "first-frame.png"); }, 60s);
    };
    Child anaRun({"/bin/bash", script}, environmentOf("ana"), desktop.folder() / "ana.log");
    ASSERT_TRUE(shown("ana")) << contentsOf(desktop.folder() / "ana.log");
    pid_t storePid = -1;
    for (const auto& entry : std::filesystem::directory_iterator(desktop.folder()))
        if (entry.path().extension() == ".pid")
            storePid = std::stoi(contentsOf(entry.path()));
    ASSERT_GT(storePid, 0) << "the first run started the store and noted it";

    // Ana's private event, with a photo of a colour nothing else on the screens has, and
    // Bea, with a name, a surname and a photo, as the sign-up form makes her.
    constexpr kit::Color photo = kit::Color::rgb(0.55, 0.15, 0.75);
    testsupport::TemporaryFolder anaFolder, beaFolder;
    auto ana = signedUpClient(url, anaFolder.path(), "ana", "ana secret", [](store::UserAccount& account) {
        account.setField(schema::key::name, store::FieldValue(std::string("Ana")));
        account.setField(schema::key::surname, store::FieldValue(std::string("Puig")));
    });
    ASSERT_TRUE(ana) << contentsOf(desktop.folder() / "store" / "store.log");
    auto event = saveEvent(*ana, "Sopar de colla", photo, Visibility::invited);
    ASSERT_TRUE(event);
    auto bea = signedUpClient(url, beaFolder.path(), "bea", "bea secret", [](store::UserAccount& account) {
        account.setField(schema::key::name, store::FieldValue(std::string("Bea")));
        account.setField(schema::key::surname, store::FieldValue(std::string("Soler")));
        auto jpeg = kit::Image::solid(120, 120, kit::Color::rgb(0.1, 0.6, 0.3))->jpegData(0.8);
        account.setField(schema::key::image, store::makeStoredFile(schema::imageFileName, *jpeg));
    });
    ASSERT_TRUE(bea) << contentsOf(desktop.folder() / "store" / "store.log");
    std::string anaId = ana->currentUser()->objectId(), beaId = bea->currentUser()->objectId();

    Child beaRun({"/bin/bash", script}, environmentOf("bea"), desktop.folder() / "bea.log");
    ASSERT_TRUE(shown("bea")) << contentsOf(desktop.folder() / "bea.log");
    EXPECT_NE(contentsOf(desktop.folder() / "bea.log").find("using the store already running"), std::string::npos);
    auto windowOfRun = [&](const Child& run) {
        return desktop.windowOf(std::stoi(outputOf("pgrep -P " + std::to_string(run.pid()) + " -x zelvio")));
    };
    std::string anaWindow = windowOfRun(anaRun), beaWindow = windowOfRun(beaRun);
    ASSERT_FALSE(anaWindow.empty());
    ASSERT_FALSE(beaWindow.empty());
    desktop.xdotool("windowmove --sync " + anaWindow + " 0 0");
    desktop.xdotool("windowmove --sync " + beaWindow + " 800 0");
    ASSERT_LE(desktop.geometryOf(anaWindow)["WIDTH"], 800) << "the windows lie side by side";

    ASSERT_TRUE(logInThroughWindow(desktop, anaWindow, "ana", "ana secret")) << contentsOf(desktop.folder() / "ana.log");
    ASSERT_TRUE(logInThroughWindow(desktop, beaWindow, "bea", "bea secret")) << contentsOf(desktop.folder() / "bea.log");

    // Ana: "My events", her event, the first row under the "CREATED" header (below the
    // empty "JOINED" one), opens in detail with its picture across the top.
    ASSERT_TRUE(chooseMenuRow(desktop, anaWindow, 95));
    ASSERT_TRUE(desktop.waitForText(anaWindow, kit::Rect(80, 130, 200, 22), 30s)) << "my events lists the event";
    desktop.click(anaWindow, {220, 160});
    ASSERT_TRUE(desktop.waitForColour(anaWindow, {340, 150}, photo, 30, 30s)) << "the detail screen shows the event";
    ASSERT_TRUE(desktop.waitForColour(anaWindow, {30, 618}, kit::Color::rgb(0, 128.0 / 255, 64.0 / 255), 8, 30s))
        << "the join button says \"Join\"";

    // "Share" at the right of the bar opens the users list: Bea is its one row, under the
    // event's title. A tap on her shares the event; the confirmation dims the screen.
    desktop.click(anaWindow, {345, 42});
    ASSERT_TRUE(desktop.waitForText(anaWindow, kit::Rect(72, 120, 200, 22), 30s)) << "the users list shows Bea";
    desktop.click(anaWindow, {200, 143});
    ASSERT_TRUE(desktop.waitForColour(anaWindow, {20, 640}, kit::Color::rgb(0.6, 0.6, 0.6), 6, 30s))
        << "the \"Event Shared\" alert dims the screen; the program said:\n" << contentsOf(desktop.folder() / "ana.log");
    EXPECT_TRUE(desktop.waitForColour(anaWindow, {60, 340}, kit::Color::rgb(248.0 / 255, 248.0 / 255, 248.0 / 255), 3, 20s))
        << "and shows its panel in the middle";

    testsupport::HttpClient http(url.substr(0, url.size() - 1));
    http.setHeader("X-Zelvio-Application-Id", applicationId);
    http.setHeader("X-Zelvio-Client-Key", clientKey);
    nlohmann::json query = {{"where", {testsupport::equals(schema::key::eventId, event->objectId())}}};
    auto anonymous = http.post(std::string("/classes/") + schema::shareEventClass + "/query", query.dump());
    EXPECT_EQ(testsupport::objectIds(anonymous).size(), 0u) << "nobody else reads a share: " << anonymous.body;
    auto session = http.post("/login", nlohmann::json{{"username", "ana"}, {"password", "ana secret"}}.dump());
    http.setHeader("X-Zelvio-Session", session.json().value("sessionToken", ""));
    auto shares = http.post(std::string("/classes/") + schema::shareEventClass + "/query", query.dump());
    ASSERT_EQ(testsupport::objectIds(shares).size(), 1u) << "the store holds one share: " << shares.status << " " << shares.body;
    auto share = shares.json()["results"][0];
    EXPECT_EQ(share["fields"][schema::key::userId], beaId);
    EXPECT_EQ(share["fields"][schema::key::currentUserId], anaId);
    EXPECT_FALSE(share["ACL"].contains("*")) << share.dump();

    // Bea: "Shared with me" lists the event; pulling the list down shows the photo that
    // arrived after the row was drawn, and the row opens the event in detail.
    ASSERT_TRUE(chooseMenuRow(desktop, beaWindow, 145));
    const kit::Rect sharedTitle(80, 74, 200, 22);
    ASSERT_TRUE(desktop.waitForText(beaWindow, sharedTitle, 30s))
        << "the shared list shows a row; the program said:\n" << contentsOf(desktop.folder() / "bea.log");
    desktop.drag(beaWindow, {187, 200}, {187, 330});
    EXPECT_TRUE(desktop.waitForColour(beaWindow, {40, 104}, photo, 30, 30s)) << "the row shows Ana's event's photo";
    desktop.click(beaWindow, {220, 104});
    EXPECT_TRUE(desktop.waitForColour(beaWindow, {340, 150}, photo, 30, 30s)) << "the row is Ana's event";
    EXPECT_TRUE(desktop.waitForColour(beaWindow, {30, 618}, kit::Color::rgb(0, 128.0 / 255, 64.0 / 255), 8, 30s))
        << "Bea may join it";

    // Back on the list, a leftward drag over the row shows its red "Delete", which removes
    // the share: the row goes, and so does the record.
    desktop.click(beaWindow, {40, 42});
    ASSERT_TRUE(desktop.waitForText(beaWindow, sharedTitle, 30s)) << "back on the shared list";
    desktop.drag(beaWindow, {300, 104}, {120, 104});
    ASSERT_TRUE(desktop.waitForColour(beaWindow, {360, 90}, kit::Color::rgb(190.0 / 255, 40.0 / 255, 19.0 / 255), 4, 30s))
        << "the row's action shows in its red";
    desktop.click(beaWindow, {355, 104});
    EXPECT_TRUE(desktop.waitForText(beaWindow, sharedTitle, 30s, Desktop::Text::gone)) << "the row leaves the list";
    testsupport::HttpResponse left;
    EXPECT_TRUE(testsupport::pollUntil([&] {
        left = http.post(std::string("/classes/") + schema::shareEventClass + "/query", query.dump());
        return left.status == 200 && testsupport::objectIds(left).empty();
    }, 30s)) << "the share is deleted: " << left.body;

    // Both close their windows; the last run to end stops the store.
    for (auto [window, run] : {std::pair{anaWindow, &anaRun}, std::pair{beaWindow, &beaRun}}) {
        desktop.keys(window, "ctrl+q");
        EXPECT_TRUE(run->waitForExit(30s)) << "Ctrl+Q closes the window and its run ends";
    }
    EXPECT_TRUE(testsupport::pollUntil([&] { return ::kill(storePid, 0) != 0; }, 20s))
        << "the store stopped with the last window:\n" << contentsOf(desktop.folder() / "bea.log");
}

}

namespace {

// Closing the window from each screen, the map with its location manager among them: the
// program ends with status 0 (under the sanitizers, with nothing reported), its screens
// gone before the services they use.
struct ClosingScreen {
    const char* name;
    // From the search screen, where a kept login lands, to the screen; whether it showed.
    std::function<bool(const Desktop&, const std::string& window)> reach;
};

constexpr kit::Color lightGrey = kit::Color::rgb(2.0 / 3, 2.0 / 3, 2.0 / 3);
constexpr kit::Color closingPhoto = kit::Color::rgb(0.95, 0.55, 0.1);

bool showResults(const Desktop& desktop, const std::string& window)
{
    desktop.click(window, {187, 298});
    return desktop.waitForShade(window, {40, 104}, {{kit::Color::rgb(0.92, 0.92, 0.92), 3}, {closingPhoto, 30}}, 30s);
}

std::vector<ClosingScreen> closingScreens()
{
    return {
        {"Search", [](const Desktop&, const std::string&) { return true; }},
        {"Results", showResults},
        {"Map", [](const Desktop& desktop, const std::string& window) {
             if (!showResults(desktop, window))
                 return false;
             desktop.click(window, {340, 42});
             // The position question shows its panel over the map; Enter allows, the panel
             // goes, and the map's location manager follows the device.
             Desktop::Shade panel{kit::Color::rgb(248.0 / 255, 248.0 / 255, 248.0 / 255), 3};
             if (!desktop.waitForShade(window, {187, 333}, {panel}, 30s))
                 return false;
             desktop.keys(window, "Return");
             return testsupport::pollUntil([&] {
                 auto seen = desktop.colourAt(window, {187, 333});
                 return seen && !panel.matches(*seen);
             }, 20s);
         }},
        {"Detail", [](const Desktop& desktop, const std::string& window) {
             if (!showResults(desktop, window))
                 return false;
             desktop.click(window, {220, 104});
             return desktop.waitForColour(window, {340, 150}, closingPhoto, 30, 30s);
         }},
        {"NewEvent", [](const Desktop& desktop, const std::string& window) {
             desktop.click(window, {187, 352});
             return desktop.waitForColour(window, {80, 119}, lightGrey, 4, 30s);
         }},
        {"PlaceSearch", [](const Desktop& desktop, const std::string& window) {
             desktop.click(window, {187, 352});
             if (!desktop.waitForColour(window, {80, 119}, lightGrey, 4, 30s))
                 return false;
             desktop.click(window, {187, 418});
             return desktop.waitForColour(window, {80, 150}, kit::Color::white(), 4, 30s);
         }},
        {"MyEvents", [](const Desktop& desktop, const std::string& window) {
             return chooseMenuRow(desktop, window, 95) &&
                    desktop.waitForColour(window, {300, 78}, kit::Color::rgb(247.0 / 255, 247.0 / 255, 247.0 / 255), 3, 30s);
         }},
        {"SharedWithMe", [](const Desktop& desktop, const std::string& window) {
             return chooseMenuRow(desktop, window, 145) && desktop.waitForText(window, kit::Rect(40, 205, 300, 30), 30s);
         }},
        {"Profile", [](const Desktop& desktop, const std::string& window) {
             return chooseMenuRow(desktop, window, 195) && desktop.waitForColour(window, {90, 144}, lightGrey, 4, 30s);
         }},
    };
}

void PrintTo(const ClosingScreen& screen, std::ostream* out) { *out << screen.name; }

class ClosingTest : public ::testing::TestWithParam<ClosingScreen> {};

TEST_P(ClosingTest, ClosingTheWindowFromTheScreenEndsTheProgramCleanly)
{
    shelltest::qtApplication();
    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    if (!std::filesystem::exists(zelvio) || !hasXdotool() || !std::filesystem::exists("/usr/bin/xwd"))
        GTEST_SKIP() << "needs the zelvio program, xdotool and xwd";
    Desktop desktop("800x900x24");
    ASSERT_TRUE(desktop.ready());
    std::unique_ptr<Child> storeProcess;
    auto url = startStore(storeProcess, desktop);
    ASSERT_TRUE(url) << contentsOf(desktop.folder() / "store.log");
    auto environment = personEnvironment(desktop, "dan");
    environment["ZELVIO_SERVER_URL"] = *url;
    // Logged in on this computer before, with an event of their own to open.
    {
        auto person = signedUpClient(*url, std::filesystem::path(environment["XDG_DATA_HOME"]) / "zelvio", "dan", "secret");
        ASSERT_TRUE(person);
        ASSERT_TRUE(saveEvent(*person, "Jazz in the square", closingPhoto));
    }

    Child app({zelvio.string()}, environment, desktop.folder() / "zelvio.log");
    std::string window = desktop.windowOf(app.pid());
    ASSERT_FALSE(window.empty()) << contentsOf(desktop.folder() / "zelvio.log");
    ASSERT_TRUE(desktop.waitForColour(window, {300, 40}, kit::Color::rgb(247.0 / 255, 247.0 / 255, 247.0 / 255), 4, 30s))
        << "the kept login leads to the search screen:\n" << contentsOf(desktop.folder() / "zelvio.log");
    ASSERT_TRUE(GetParam().reach(desktop, window)) << "the screen showed:\n" << contentsOf(desktop.folder() / "zelvio.log");

    desktop.keys(window, "ctrl+q");
    auto ended = app.waitForExit(60s);
    ASSERT_TRUE(ended) << "Ctrl+Q ends the program";
    std::string output = contentsOf(desktop.folder() / "zelvio.log");
    EXPECT_TRUE(WIFEXITED(*ended)) << "ended by signal " << (WIFSIGNALED(*ended) ? WTERMSIG(*ended) : 0) << ":\n" << output;
    EXPECT_EQ(WIFEXITED(*ended) ? WEXITSTATUS(*ended) : -1, 0) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(FromEachScreen, ClosingTest, ::testing::ValuesIn(closingScreens()),
                         [](const auto& param) { return std::string(param.param.name); });

}
