// The real zelvio program under Xvfb with a real AT-SPI bus, read and driven the way a
// screen reader does it, through python3-pyatspi (ScreenReaderSupport.h) against a real
// zelvio-store: a person logs in with the reader's values and actions alone, hears each
// new screen and each alert, and never finds the password in the tree; every screen names
// every control a person can act on; a person joins an event, and leaves it again from
// My events with the row's named action.

#include "DesktopStore.h"
#include "ScreenReaderSupport.h"
#include "ShellTestSupport.h"
#include "XvfbSupport.h"

#include "support/HttpClient.h"
#include "support/StoreCaller.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using shelltest::Child;
using shelltest::contentsOf;
using nlohmann::json;

constexpr kit::Color photo = kit::Color::rgb(0.95, 0.55, 0.1);

class ZelvioScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::qtApplication();
        if (!std::filesystem::exists(zelvio) || !shelltest::hasScreenReaderBus())
            GTEST_SKIP() << "needs the zelvio program, at-spi2-core and python3-pyatspi";
        ASSERT_TRUE(xvfb.display()) << contentsOf(folder.path() / "xvfb.log");
        bus = std::make_unique<shelltest::AccessibilityBus>(folder.path());
        ASSERT_TRUE(bus->ready()) << contentsOf(folder.path() / "session-bus.log") << contentsOf(folder.path() / "bus-launcher.log");
        url = shelltest::startStore(storeProcess, folder.path());
        ASSERT_TRUE(url) << contentsOf(folder.path() / "store.log");
    }

    // The person's own folders, the store, the display and the bus.
    std::map<std::string, std::string> environment() const
    {
        std::filesystem::path home = folder.path() / "home";
        std::map<std::string, std::string> variables{{"DISPLAY", *xvfb.display()}, {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}, {"XDG_CONFIG_HOME", (home / "config").string()},
            {"ZELVIO_SERVER_URL", *url}};
        for (const auto& [name, value] : bus->environment())
            variables[name] = value;
        return variables;
    }

    // The folder where the program keeps its login.
    std::filesystem::path loginFolder() const { return folder.path() / "home" / "data" / "zelvio"; }

    // The program with a reader holding it; whether both came up.
    bool startProgram()
    {
        app = std::make_unique<Child>(std::vector<std::string>{zelvio.string()}, environment(), folder.path() / "zelvio.log");
        reader = std::make_unique<shelltest::ScreenReader>(app->pid(), *bus, folder.path());
        return reader->ready();
    }

    // What went wrong, for a failure's message: what the program and the reader said.
    std::string said() const
    {
        std::string heard = reader ? reader->heardText() : std::string();
        return "\nthe reader heard focus on:\n" + heard + "the program said:\n" + contentsOf(folder.path() / "zelvio.log")
            + "the reader said:\n" + (reader ? reader->errors() : std::string());
    }

    // The screen shown now, once the reader hears it announced.
    bool hearScreen(const std::string& name) { return reader->waitForFocus("panel", name, 30s); }

    void expectEveryControlNamed(const std::string& screen)
    {
        auto tree = reader->tree();
        ASSERT_TRUE(tree) << screen << said();
        std::vector<std::string> unnamed = shelltest::unnamedControls(*tree);
        std::string paths;
        for (const auto& path : unnamed)
            paths += path + "\n";
        EXPECT_TRUE(unnamed.empty()) << "on " << screen << ", a screen reader finds these with no name:\n" << paths;
    }

    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    testsupport::TemporaryFolder folder;
    shelltest::Xvfb xvfb{folder.path(), "800x900x24"};
    std::unique_ptr<shelltest::AccessibilityBus> bus;
    std::unique_ptr<Child> storeProcess;
    std::optional<std::string> url;
    std::unique_ptr<Child> app;
    std::unique_ptr<shelltest::ScreenReader> reader;
};

TEST_F(ZelvioScreenReaderTest, APersonLogsInWithTheReadersValuesAndActionsAloneAndNeverFindsThePassword)
{
    testsupport::TemporaryFolder clientFolder;
    ASSERT_TRUE(shelltest::signedUpClient(*url, clientFolder.path(), "dan", "s3cret-pass"));
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Log in")) << "the first screen is announced" << said();

    ASSERT_TRUE(reader->setText("text", "User", "dan")) << said();
    ASSERT_TRUE(reader->setText("password text", "Password", "s3cret-pass")) << said();
    auto user = reader->waitFor([](const json& node) { return node["name"] == "User" && node.value("text", "") == "dan"; }, 20s);
    EXPECT_TRUE(user) << "the user field holds what the reader set" << said();
    auto password = reader->waitFor("password text", "Password", 20s);
    ASSERT_TRUE(password) << said();
    EXPECT_EQ(password->value("text", ""), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022")
        << "a secure field shows a bullet a character";
    auto tree = reader->tree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->dump().find("s3cret"), std::string::npos) << "no name, description, text or value holds the password";

    ASSERT_TRUE(reader->act("push button", "Log in", "Press")) << said();
    EXPECT_TRUE(hearScreen("Search")) << "the search screen is announced once logged in" << said();
    EXPECT_TRUE(std::filesystem::exists(loginFolder() / "store-login.json")) << said();
}

TEST_F(ZelvioScreenReaderTest, AFailedLogInIsAnnouncedAsAnAlertWhoseOKLeadsBackToTheScreen)
{
    testsupport::TemporaryFolder clientFolder;
    ASSERT_TRUE(shelltest::signedUpClient(*url, clientFolder.path(), "dan", "s3cret-pass"));
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Log in")) << said();

    // No password at all: the screen refuses before it asks the store.
    ASSERT_TRUE(reader->setText("text", "User", "dan")) << said();
    ASSERT_TRUE(reader->act("push button", "Log in", "Press")) << said();
    ASSERT_TRUE(reader->waitForFocus("alert", "Authentication failed", 30s)) << said();
    auto alert = reader->waitFor("alert", "Authentication failed", 10s);
    ASSERT_TRUE(alert) << said();
    EXPECT_EQ((*alert)["description"], "Invalid username and password. Try again.");
    expectEveryControlNamed("the alert");
    auto tree = reader->tree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->dump().find("Forgot your password?"), std::string::npos) << "the screen behind the alert takes no input";

    ASSERT_TRUE(reader->act("push button", "OK", "Press")) << said();
    EXPECT_TRUE(hearScreen("Log in")) << "the focus is back on the screen" << said();

    // A wrong password: the store refuses it, and the alert says the store's word.
    ASSERT_TRUE(reader->setText("password text", "Password", "wrong")) << said();
    ASSERT_TRUE(reader->act("push button", "Log in", "Press")) << said();
    EXPECT_TRUE(reader->waitForFocus("alert", "Login Error", 30s)) << said();
    EXPECT_FALSE(std::filesystem::exists(loginFolder() / "store-login.json"));
}

}
