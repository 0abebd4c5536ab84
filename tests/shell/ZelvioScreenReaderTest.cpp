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

#include "backend/Schema.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using shelltest::Child;
using shelltest::contentsOf;
using nlohmann::json;

// One colour for both the photo saved with an event through the store client and the JPEG written
// for the file dialog. No test here compares pixels, so the shade itself carries no meaning.
constexpr kit::Color photo = kit::Color::rgb(0.95, 0.55, 0.1);

// GoogleTest builds a new fixture for each test, so the folder, display, bus and store are not
// shared between tests. SetUp brings up everything except the program. A test calls startProgram
// itself, after it has put in place what the program should find: an account in the store, a saved
// login, an event or a photo file.
class ZelvioScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::qtApplication();
        // Missing tools skip the test, while tools that are there but do not come up fail it
        // below. A skip or a fatal failure in SetUp keeps the test body from running, which is why
        // the bodies may dereference `url` and use `bus` without checking.
        if (!std::filesystem::exists(zelvio) || !shelltest::hasScreenReaderBus())
            GTEST_SKIP() << "needs the zelvio program, at-spi2-core and python3-pyatspi";
        ASSERT_TRUE(xvfb.display()) << contentsOf(folder.path() / "xvfb.log");
        // The bus is given the display's name, so this has to follow the check that there is one.
        bus = std::make_unique<shelltest::AccessibilityBus>(folder.path(), *xvfb.display());
        ASSERT_TRUE(bus->ready()) << contentsOf(folder.path() / "session-bus.log") << contentsOf(folder.path() / "bus-launcher.log");
        // The store's process is handed over through `storeProcess`, which the fixture owns, so
        // the store lasts as long as the test and not just as long as SetUp.
        url = shelltest::startStore(storeProcess, folder.path());
        ASSERT_TRUE(url) << contentsOf(folder.path() / "store.log");
    }

    // The person's own folders, the store, the display and the bus.
    std::map<std::string, std::string> environment() const
    {
        // The home lies inside the temporary folder, so a run starts with no login but the one a
        // test puts there. loginFolder() spells out the same home/data path as XDG_DATA_HOME
        // below; change the two together.
        std::filesystem::path home = folder.path() / "home";
        // Both the display and the store's URL are dereferenced here, so environment() may be
        // called only after SetUp has succeeded.
        std::map<std::string, std::string> variables{{"DISPLAY", *xvfb.display()}, {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}, {"XDG_CONFIG_HOME", (home / "config").string()},
            {"ZELVIO_SERVER_URL", *url}};
        // Copied after the fixed entries, so where a name occurs in both, the bus's value wins.
        for (const auto& [name, value] : bus->environment())
            variables[name] = value;
        // Qt's own string handling trips the strict checks, as in ZelvioDesktopTest.
        if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
            variables["ASAN_OPTIONS"] = std::string(sanitizer) + ":strict_string_checks=0";
        return variables;
    }

    // The folder where the program keeps its login.
    std::filesystem::path loginFolder() const { return folder.path() / "home" / "data" / "zelvio"; }

    // The program with a reader holding it; whether both came up.
    bool startProgram()
    {
        // The program comes first because the reader is attached to its process id. The log named
        // here is the one said() prints.
        app = std::make_unique<Child>(std::vector<std::string>{zelvio.string()}, environment(), folder.path() / "zelvio.log");
        reader = std::make_unique<shelltest::ScreenReader>(app->pid(), *bus, folder.path());
        return reader->ready();
    }

    // What went wrong, for a failure's message: what the program and the reader said.
    std::string said() const
    {
        // A test may fail before there is a reader, and the reader may have no tree to give; each
        // case leaves its part of the message empty. GoogleTest evaluates what is streamed into an
        // assertion only when it fails, so a passing check never pays for this walk through the
        // tree.
        std::string heard = reader ? reader->heardText() : std::string();
        std::string outline;
        if (auto tree = reader ? reader->tree() : std::nullopt)
            shelltest::forEachNode(*tree, [&](const json& node, const std::string& path) {
                // Two spaces for each slash in the node's path, so a path with three slashes is
                // indented by six and the outline shows the nesting.
                outline += std::string(std::size_t(std::count(path.begin(), path.end(), '/')) * 2, ' ')
                    + node["role"].get<std::string>() + " '" + node["name"].get<std::string>() + "' "
                    + node["actions"].dump() + "\n";
            });
        return "\nthe reader heard focus on:\n" + heard + "the reader finds now:\n" + outline + "the program said:\n"
            + contentsOf(folder.path() / "zelvio.log") + "the reader said:\n" + (reader ? reader->errors() : std::string());
    }

    // The screen shown now, once the reader hears it announced.
    bool hearScreen(const std::string& name) { return reader->waitForFocus("panel", name, 30s); }

    // A photo for the form `screen` through its "Choose photo": the sheet's "Library", then
    // the desktop's own file dialog; whether the form came back.
    bool choosePhoto(const std::string& screen, const std::filesystem::path& picture)
    {
        // Each step needs the window or menu the one before it opened, and && stops at the first
        // that fails, so the outline from said() shows where the chain got stuck. The file name is
        // given as a full path, so the folder the dialog opens in does not matter.
        return reader->act("push button", "Choose photo", "Press")
            && reader->waitForFocus("popup menu", "Select image", 30s) && reader->act("menu item", "Library", "Press")
            && reader->waitFor("text", "File name:", 30s) && reader->setText("text", "File name:", picture.string())
            && reader->act("push button", "Open", "Press") && hearScreen(screen);
    }

    // Looks at one snapshot without waiting, so call it once the screen has been heard or a late
    // control has been waited for. The ASSERT inside returns from this method alone: the calling
    // test goes on, though it is marked as failed.
    void expectEveryControlNamed(const std::string& screen)
    {
        auto tree = reader->tree();
        ASSERT_TRUE(tree) << screen << said();
        std::vector<std::string> unnamed = shelltest::unnamedControls(*tree);
        // All the unnamed controls are gathered into one message, so a single run shows the whole
        // list and not just the first.
        std::string paths;
        for (const auto& path : unnamed)
            paths += path + "\n";
        EXPECT_TRUE(unnamed.empty()) << "on " << screen << ", a screen reader finds these with no name:\n" << paths;
    }

    std::filesystem::path zelvio = testsupport::binaryDir() / "shell" / "zelvio";
    // Declared before `xvfb`, whose initializer needs its path. Members are destroyed in reverse
    // order, so the folder goes last, after the processes that keep their logs in it.
    testsupport::TemporaryFolder folder;
    // Constructed with the fixture, before SetUp runs; SetUp just checks that it has a display.
    shelltest::Xvfb xvfb{folder.path(), "800x900x24"};
    std::unique_ptr<shelltest::AccessibilityBus> bus;
    std::unique_ptr<Child> storeProcess;
    std::optional<std::string> url;
    // Declared before `reader`, so at the end of a test the reader is released first, while the
    // program it holds still exists.
    std::unique_ptr<Child> app;
    std::unique_ptr<shelltest::ScreenReader> reader;
};

TEST_F(ZelvioScreenReaderTest, APersonLogsInWithTheReadersValuesAndActionsAloneAndNeverFindsThePassword)
{
    // The account is made from a folder of its own, not from loginFolder(), so the store knows dan
    // but the program finds no login and opens on the log-in screen.
    testsupport::TemporaryFolder clientFolder;
    ASSERT_TRUE(shelltest::signedUpClient(*url, clientFolder.path(), "dan", "s3cret-pass"));
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Log in")) << "the first screen is announced" << said();

    ASSERT_TRUE(reader->setText("text", "User", "dan")) << said();
    ASSERT_TRUE(reader->setText("password text", "Password", "s3cret-pass")) << said();
    // The value is read back from the tree, since setText returning true does not say what the
    // field then holds. Nodes without a text count as empty here.
    auto user = reader->waitFor([](const json& node) { return node["name"] == "User" && node.value("text", "") == "dan"; }, 20s);
    EXPECT_TRUE(user) << "the user field holds what the reader set" << said();
    auto password = reader->waitFor("password text", "Password", 20s);
    ASSERT_TRUE(password) << said();
    // Eleven bullets for the eleven characters of "s3cret-pass"; a change to the password's length
    // has to change this too.
    EXPECT_EQ(password->value("text", ""), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022")
        << "a secure field shows a bullet a character";
    // A new snapshot, taken after the field is known to be filled, so the search below cannot pass
    // just because the password had not arrived yet.
    auto tree = reader->tree();
    ASSERT_TRUE(tree);
    // The whole tree is searched as one piece of JSON text, whichever node or property it might
    // turn up in. Looking for the first six characters also catches a password that is shown in
    // part.
    EXPECT_EQ(tree->dump().find("s3cret"), std::string::npos) << "no name, description, text or value holds the password";

    ASSERT_TRUE(reader->act("push button", "Log in", "Press")) << said();
    EXPECT_TRUE(hearScreen("Search")) << "the search screen is announced once logged in" << said();
    // Checked once, without polling, so the login has to be on disk by the time the search screen
    // is announced.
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
    // Two separate checks: first that the focus event for the alert was heard, then that the alert
    // can be found in the tree, where its description is read.
    ASSERT_TRUE(reader->waitForFocus("alert", "Authentication failed", 30s)) << said();
    auto alert = reader->waitFor("alert", "Authentication failed", 10s);
    ASSERT_TRUE(alert) << said();
    EXPECT_EQ((*alert)["description"], "Invalid username and password. Try again.");
    expectEveryControlNamed("the alert");
    auto tree = reader->tree();
    ASSERT_TRUE(tree);
    // This text belongs to the log-in screen, so finding it would mean the reader can still wander
    // behind the alert.
    EXPECT_EQ(tree->dump().find("Forgot your password?"), std::string::npos) << "the screen behind the alert takes no input";

    ASSERT_TRUE(reader->act("push button", "OK", "Press")) << said();
    EXPECT_TRUE(hearScreen("Log in")) << "the focus is back on the screen" << said();

    // A wrong password: the store refuses it, and the alert says the store's word.
    ASSERT_TRUE(reader->setText("password text", "Password", "wrong")) << said();
    ASSERT_TRUE(reader->act("push button", "Log in", "Press")) << said();
    EXPECT_TRUE(reader->waitForFocus("alert", "Login Error", 30s)) << said();
    // The same file that a successful log-in leaves behind, so a refused one must not have written
    // it.
    EXPECT_FALSE(std::filesystem::exists(loginFolder() / "store-login.json"));
}

// The node named `name` among the descendants of `tree` with `role`; none when absent.
std::optional<json> nodeIn(const json& tree, const std::string& role, const std::string& name)
{
    std::optional<json> found;
    shelltest::forEachNode(tree, [&](const json& node, const std::string&) {
        // The walk goes on to the end, but the first match is kept and later ones are ignored. It
        // is a copy, so it stays valid after the tree is gone.
        if (!found && node["role"] == role && node["name"] == name)
            found = node;
    });
    return found;
}

// For a node's JSON arrays, such as its states and actions; the item must match in full, and an
// empty list gives false.
bool has(const json& list, const std::string& item) { return std::find(list.begin(), list.end(), item) != list.end(); }

// One long walk through the program: each press starts from the screen the step before it led to,
// so a step added or moved must leave the program where the next one expects it.
TEST_F(ZelvioScreenReaderTest, EveryScreenNamesEveryControlAPersonCanActOn)
{
    // Logged in on this computer before, with an event of their own; the map may use the
    // position.
    {
        // Signing up in loginFolder() leaves the login where the program looks for it, so it opens
        // on the search screen. The inner scope releases this client before the program starts.
        auto person = shelltest::signedUpClient(*url, loginFolder(), "dan", "s3cret-pass");
        ASSERT_TRUE(person);
        ASSERT_TRUE(shelltest::saveEvent(*person, "Jazz in the square", photo));
    }
    // Written before the program starts. The temporary stream closes at the end of the statement,
    // so the file is complete by then. A stream creates no folders, so this has to follow the
    // sign-up into the same folder.
    std::ofstream(loginFolder() / "location-permission") << "allowed\n";
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Search")) << said();
    expectEveryControlNamed("the search screen");

    ASSERT_TRUE(reader->act("push button", "Find", "Press")) << said();
    ASSERT_TRUE(hearScreen("Results")) << said();
    // Matched by its beginning, because the row's name goes on after the title. The press below
    // then uses the full name read from this node, as act looks controls up by name.
    auto row = reader->waitFor([](const json& node) {
        return node["role"] == "list item" && node["name"].get<std::string>().starts_with("Jazz in the square");
    }, 30s);
    ASSERT_TRUE(row) << "the result row says the event's title first" << said();
    // The store is new for this test and holds the one event saved above, hence "1 row".
    auto list = reader->waitFor([](const json& node) { return node["role"] == "list" && node["description"] == "1 row"; }, 10s);
    EXPECT_TRUE(list) << "the list tells how many rows it has" << said();
    expectEveryControlNamed("the result list");

    ASSERT_TRUE(reader->act("list item", (*row)["name"], "Press")) << said();
    ASSERT_TRUE(hearScreen("Event")) << said();
    EXPECT_TRUE(reader->waitFor("push button", "Join", 30s)) << "the join button is named once the screen knows" << said();
    // Taken only after the join button has its name, so the snapshot shows the event as loaded and
    // not the screen while it is still asking the store.
    auto detail = reader->tree();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(nodeIn(*detail, "image", "Event photo")) << "the picture is described";
    // A detail row is one item whose name joins the label and the value with a comma: "Title:" and
    // the title become "Title:, Jazz in the square".
    EXPECT_TRUE(nodeIn(*detail, "list item", "Title:, Jazz in the square")) << detail->dump(1);
    expectEveryControlNamed("the event's detail");

    ASSERT_TRUE(reader->act("push button", "Results", "Press")) << "the back button is named after where it leads" << said();
    ASSERT_TRUE(hearScreen("Results")) << said();
    ASSERT_TRUE(reader->act("push button", "Map", "Press")) << said();
    ASSERT_TRUE(hearScreen("Map")) << said();
    // Here the name must equal the title, unlike in the result list: the category is the pin's
    // description, not part of its name.
    auto pin = reader->waitFor([](const json& node) {
        return node["role"] == "list item" && node["name"] == "Jazz in the square" && node["description"] == "Music";
    }, 30s);
    ASSERT_TRUE(pin) << "the map's pin says the event's title and category" << said();
    ASSERT_TRUE(reader->act("list item", "Jazz in the square", "Press")) << said();
    // Opening the callout takes a moment and shows as the "selected" state, so it is waited for
    // before the map's controls are checked.
    EXPECT_TRUE(reader->waitFor([](const json& node) {
        return node["name"] == "Jazz in the square" && has(node["states"], "selected");
    }, 20s)) << "pressing the pin opens its callout" << said();
    expectEveryControlNamed("the map");

    // Back by two screens, from the map to the results and on to the search, because the new-event
    // form is opened from there.
    ASSERT_TRUE(reader->act("push button", "Results", "Press")) << said();
    ASSERT_TRUE(hearScreen("Results")) << said();
    ASSERT_TRUE(reader->act("push button", "Search", "Press")) << said();
    ASSERT_TRUE(hearScreen("Search")) << said();
    ASSERT_TRUE(reader->act("push button", "New event", "Press")) << said();
    ASSERT_TRUE(hearScreen("New event")) << said();
    auto form = reader->tree();
    ASSERT_TRUE(form);
    EXPECT_TRUE(nodeIn(*form, "check box", "Private")) << "the switch is a check box named for what it turns on";
    EXPECT_TRUE(nodeIn(*form, "label", "Public")) << "the text beside the switch is read as text";
    EXPECT_TRUE(nodeIn(*form, "text", "Description"));
    expectEveryControlNamed("the new-event form");

    ASSERT_TRUE(reader->act("push button", "Search", "Press")) << said();
    ASSERT_TRUE(hearScreen("Search")) << said();
    // The side menu is opened again from each screen it leads to, so from the second round on this
    // also shows that those screens offer the "Menu" button.
    for (std::string screen : {"My events", "Shared with me", "Profile"}) {
        ASSERT_TRUE(reader->act("push button", "Menu", "Press")) << said();
        ASSERT_TRUE(reader->waitForFocus("popup menu", "Menu", 30s)) << "opening the side menu is announced" << said();
        ASSERT_TRUE(reader->act("menu item", screen, "Press")) << said();
        ASSERT_TRUE(hearScreen(screen)) << said();
        expectEveryControlNamed(screen);
    }
    // The words in place of no rows are read within the list.
    EXPECT_TRUE(reader->act("push button", "Menu", "Press") && reader->act("menu item", "Shared with me", "Press")) << said();
    EXPECT_TRUE(reader->waitFor("label", "No one has shared an event with you yet.", 30s)) << said();
    ASSERT_TRUE(reader->act("push button", "Menu", "Press") && reader->act("menu item", "Profile", "Press")) << said();
    ASSERT_TRUE(hearScreen("Profile")) << said();

    ASSERT_TRUE(reader->act("push button", "Log off", "Press")) << said();
    ASSERT_TRUE(hearScreen("Log in")) << said();
    expectEveryControlNamed("the log-in screen");
    ASSERT_TRUE(reader->act("push button", "New user", "Press")) << said();
    ASSERT_TRUE(hearScreen("New user")) << said();
    expectEveryControlNamed("the sign-up form");
    // Giving the field the focus is what opens its date picker, so no button is pressed here; the
    // wheels are then waited for.
    ASSERT_TRUE(reader->grabFocus("text", "Birthday")) << said();
    auto year = reader->waitFor("spin button", "Year", 20s);
    ASSERT_TRUE(year) << "the birthday's date picker offers its wheels" << said();
    EXPECT_TRUE(has((*year)["actions"], "Increase")) << year->dump();
    expectEveryControlNamed("the sign-up form's date picker");
}

// A JPEG of one colour in `folder`, for the file dialog.
std::filesystem::path photoFile(const std::filesystem::path& folder)
{
    std::filesystem::path path = folder / "photo.jpg";
    // A small picture is enough: 64 by 48 pixels, encoded at a quality of 0.8.
    auto jpeg = kit::Image::solid(64, 48, photo)->jpegData(0.8);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so the file is whole before its path reaches the dialog. Binary mode keeps the bytes as they
    // are.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
    return path;
}

// How many records of `className` with `key` equal to `value` the store holds, asked over
// HTTP as anyone may.
std::size_t recordsWhere(const std::string& url, const char* className, const char* key, const std::string& value)
{
    // The URL's last character is dropped because the path below brings its own leading slash.
    testsupport::HttpClient http(url.substr(0, url.size() - 1));
    http.setHeader("X-Zelvio-Application-Id", shelltest::applicationId);
    http.setHeader("X-Zelvio-Client-Key", shelltest::clientKey);
    json query = {{"where", {testsupport::equals(key, value)}}};
    // The count is the number of object ids in the answer, so no matching record gives 0.
    return testsupport::objectIds(http.post(std::string("/classes/") + className + "/query", query.dump())).size();
}

TEST_F(ZelvioScreenReaderTest, APersonJoinsAnEventAndLeavesItFromMyEventsWithTheRowsNamedAction)
{
    // The organizer signs up in a folder apart, so that dan's login is the one the program finds.
    testsupport::TemporaryFolder organizerFolder;
    auto organizer = shelltest::signedUpClient(*url, organizerFolder.path(), "eve", "organizer secret");
    ASSERT_TRUE(organizer);
    ASSERT_TRUE(shelltest::saveEvent(*organizer, "Sardanes a la plaça", photo));
    // Kept outside the block, because the id is needed for the store queries long after the client
    // that knew it is gone.
    std::string personId;
    {
        auto person = shelltest::signedUpClient(*url, loginFolder(), "dan", "s3cret-pass");
        ASSERT_TRUE(person);
        personId = person->currentUser()->objectId();
    }
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Search")) << said();

    ASSERT_TRUE(reader->act("push button", "Find", "Press")) << said();
    auto row = reader->waitFor([](const json& node) {
        return node["role"] == "list item" && node["name"].get<std::string>().starts_with("Sardanes a la plaça");
    }, 30s);
    ASSERT_TRUE(row) << said();
    ASSERT_TRUE(reader->act("list item", (*row)["name"], "Press")) << said();
    ASSERT_TRUE(reader->waitFor("push button", "Join", 30s)) << said();
    ASSERT_TRUE(reader->act("push button", "Join", "Press")) << said();
    EXPECT_TRUE(reader->waitFor("push button", "Not Join", 30s)) << "the button's new name reaches the reader" << said();
    // The button's new name shows what the program believes; this asks the store itself. It polls
    // because the record may arrive later than the name. The count for this person goes from 0 to
    // 1 here and back to 0 after leaving.
    EXPECT_TRUE(testsupport::pollUntil(
        [&] { return recordsWhere(*url, schema::joinEventClass, schema::key::userId, personId) == 1; }, 30s));

    ASSERT_TRUE(reader->act("push button", "Results", "Press")) << said();
    ASSERT_TRUE(hearScreen("Results")) << said();
    ASSERT_TRUE(reader->act("push button", "Search", "Press")) << said();
    ASSERT_TRUE(hearScreen("Search")) << said();
    ASSERT_TRUE(reader->act("push button", "Menu", "Press")) << said();
    ASSERT_TRUE(reader->act("menu item", "My events", "Press")) << said();
    ASSERT_TRUE(hearScreen("My events")) << said();
    // The row is looked up again on this screen, because its actions are read from the node and
    // its full name is needed for the press.
    auto joined = reader->waitFor([](const json& node) {
        return node["role"] == "list item" && node["name"].get<std::string>().starts_with("Sardanes a la plaça");
    }, 30s);
    ASSERT_TRUE(joined) << said();
    EXPECT_TRUE(reader->waitFor("heading", "JOINED", 5s)) << "the section's header is read before its rows" << said();
    ASSERT_TRUE(has((*joined)["actions"], "Not Join")) << "the row's swipe action is an action of its own" << joined->dump();
    // The same row takes more than one action: "Press" opened a row in the results, while the
    // action's own name here leaves the event without opening it.
    ASSERT_TRUE(reader->act("list item", (*joined)["name"], "Not Join")) << said();
    EXPECT_TRUE(testsupport::pollUntil(
        [&] { return recordsWhere(*url, schema::joinEventClass, schema::key::userId, personId) == 0; }, 30s)) << said();
    // The store's record and the list are checked apart, since one could change without the other.
    // This was the person's one event, so the list must end at "0 rows".
    EXPECT_TRUE(reader->waitFor([](const json& node) { return node["role"] == "list" && node["description"] == "0 rows"; }, 30s))
        << "the row has left the list" << said();
}

// Each choice is read back from the form before the next picker is opened. The category and date
// pickers both close with a button named "Save", so the first must be done with before the second
// is used.
TEST_F(ZelvioScreenReaderTest, APersonCreatesAnEventWithThePhotoPickerTheListPickerTheDateWheelsAndThePlaceSearch)
{
    {
        auto person = shelltest::signedUpClient(*url, loginFolder(), "dan", "s3cret-pass");
        ASSERT_TRUE(person);
    }
    std::filesystem::path picture = photoFile(folder.path());
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Search")) << said();
    ASSERT_TRUE(reader->act("push button", "New event", "Press")) << said();
    ASSERT_TRUE(hearScreen("New event")) << said();

    ASSERT_TRUE(choosePhoto("New event", picture)) << said();

    ASSERT_TRUE(reader->setText("text", "Title", "Concert de Nadal")) << said();
    ASSERT_TRUE(reader->setText("text", "Description", "Cors i orquestra")) << said();
    // The text must equal what was set, so a placeholder left in front of it or behind it would
    // fail.
    EXPECT_TRUE(reader->waitFor([](const json& node) { return node["name"] == "Description" && node.value("text", "") == "Cors i orquestra"; },
                                20s)) << "the description's placeholder made way for the text" << said();

    // The category from the list picker that stands in for the keyboard.
    ASSERT_TRUE(reader->grabFocus("text", "Category")) << said();
    ASSERT_TRUE(reader->waitFor("list item", "Music", 20s)) << said();
    ASSERT_TRUE(reader->act("list item", "Music", "Press")) << said();
    // Waits until the choice has taken hold before pressing "Save", which would otherwise race
    // with it.
    EXPECT_TRUE(reader->waitFor([](const json& node) {
        return node["role"] == "list item" && node["name"] == "Music" && has(node["states"], "selected");
    }, 20s)) << said();
    ASSERT_TRUE(reader->act("push button", "Save", "Press")) << said();
    EXPECT_TRUE(reader->waitFor([](const json& node) { return node["name"] == "Category" && node.value("text", "") == "Music"; }, 20s))
        << said();

    // The date from the wheels: a year on.
    ASSERT_TRUE(reader->grabFocus("text", "Date")) << said();
    auto year = reader->waitFor("spin button", "Year", 20s);
    ASSERT_TRUE(year) << said();
    // The new year is worked out from the one the wheel shows, so the test does not depend on the
    // day it runs: a wheel at 2030 is set to 2031. Whole numbers of this size are exact as
    // doubles, so comparing with == below is sound.
    ASSERT_TRUE(reader->setValue("spin button", "Year", (*year)["value"].get<double>() + 1)) << said();
    EXPECT_TRUE(reader->waitFor([&](const json& node) {
        return node["name"] == "Year" && node["value"].get<double>() == (*year)["value"].get<double>() + 1;
    }, 20s)) << said();
    ASSERT_TRUE(reader->act("push button", "Save", "Press")) << said();
    // The shown date depends on the day of the run, so the check asks only that the field is no
    // longer empty.
    EXPECT_TRUE(reader->waitFor([](const json& node) { return node["name"] == "Date" && !node.value("text", "").empty(); }, 20s))
        << said();

    // The place from the place search, whose choice comes back to a fresh form.
    ASSERT_TRUE(reader->act("push button", "Place", "Press")) << "the place field opens the place search" << said();
    ASSERT_TRUE(hearScreen("Place")) << said();
    ASSERT_TRUE(reader->setText("text", "Search a place", "Lleida")) << said();
    // A suggestion may say more than the typed word, so it is found by its beginning and pressed
    // by its full name.
    auto suggestion = reader->waitFor([](const json& node) {
        return node["role"] == "list item" && node["name"].get<std::string>().starts_with("Lleida");
    }, 30s);
    ASSERT_TRUE(suggestion) << said();
    ASSERT_TRUE(reader->act("list item", (*suggestion)["name"], "Press")) << said();
    ASSERT_TRUE(hearScreen("New event")) << said();
    // The field is a button, so its name stays "Place" and the chosen place is in its description.
    // It is waited for because the form can be announced before the choice is filled in.
    EXPECT_TRUE(reader->waitFor([](const json& node) {
        return node["role"] == "push button" && node["name"] == "Place" && node["description"].get<std::string>().starts_with("Lleida");
    }, 20s)) << "the place chosen is said after the field's name" << said();

    ASSERT_TRUE(reader->act("push button", "Create", "Press")) << said();
    ASSERT_TRUE(hearScreen("Search")) << "saved, the form goes back to the search" << said();
    // Asked once, without polling: the form must not go back to the search before the event is in
    // the store. A count of exactly one also rules out an event saved twice.
    EXPECT_EQ(recordsWhere(*url, schema::eventClass, schema::key::title, "Concert de Nadal"), 1u);
}

// No account is made beforehand, so the log-in at the end can only come from what the form sent.
TEST_F(ZelvioScreenReaderTest, APersonSignsUpWithTheReadersValuesAndActionsAndArrivesLoggedIn)
{
    std::filesystem::path picture = photoFile(folder.path());
    ASSERT_TRUE(startProgram()) << said();
    ASSERT_TRUE(hearScreen("Log in")) << said();
    ASSERT_TRUE(reader->act("push button", "New user", "Press")) << said();
    ASSERT_TRUE(hearScreen("New user")) << said();

    ASSERT_TRUE(choosePhoto("New user", picture)) << said();
    // A std::map runs through its keys in sorted order, so the fields are filled as Email, Name,
    // Surname, User and not as written. That does no harm, as each is found by its name. The
    // password is set apart because its role differs.
    for (auto [field, text] : std::map<std::string, std::string>{{"Name", "Bea"}, {"Surname", "Puig"}, {"User", "bea"},
                                                                 {"Email", "bea@example.org"}})
        ASSERT_TRUE(reader->setText("text", field, text)) << field << said();
    ASSERT_TRUE(reader->setText("password text", "Password", "bea secret")) << said();
    ASSERT_TRUE(reader->grabFocus("text", "Birthday")) << said();
    ASSERT_TRUE(reader->waitFor("spin button", "Year", 20s)) << said();
    // One step back on the year wheel, through the reader's action this time and not by setting a
    // value as the new-event test does.
    ASSERT_TRUE(reader->act("spin button", "Year", "Decrease")) << said();
    ASSERT_TRUE(reader->act("push button", "Save", "Press")) << said();
    EXPECT_TRUE(reader->waitFor([](const json& node) { return node["name"] == "Birthday" && !node.value("text", "").empty(); }, 20s))
        << said();

    ASSERT_TRUE(reader->act("push button", "Sign up", "Press")) << said();
    EXPECT_TRUE(hearScreen("Search")) << "signed up, the person is logged in" << said();
    // Signing up must leave the same login file as logging in, so the new person is still known at
    // the next start.
    EXPECT_TRUE(std::filesystem::exists(loginFolder() / "store-login.json"));
}

}
