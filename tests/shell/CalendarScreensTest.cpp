// Calendars through the screens, on the canvas against a real zelvio-store: the detail's
// "Add to calendar" writes the event's file and the desktop opens it with the program its
// mime defaults name (a real xdg-open, with a desktop entry of the test's own that records
// what it was given), and the profile's "Calendar feed" shows both forms of the feed's
// address and replaces it.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "accounts/UserProfileViewController.h"
#include "events/discover/DiscoverFixture.h"
#include "events/discover/EventDetailViewController.h"
#include "shell/DesktopFileOpener.h"
#include "support/CalendarReaders.h"
#include "support/HttpClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using shelltest::onScreen;

// A file that cannot be opened gives an empty string, not an error; the wait for the received copy
// relies on this to treat an absent file and an empty one alike.
std::string contentsOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An environment variable set for the test's life, and put back after it.
class ScopedVariable {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned. The optional keeps "was not set" apart from "was set to an empty string".
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* was = std::getenv(name))
            m_was = was;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again, since leaving it empty would be a
    // different state for the programs that read it.
    ~ScopedVariable()
    {
        if (m_was)
            ::setenv(m_name, m_was->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_was;
};

// A desktop of the test's own: XDG folders in which text/calendar opens with a program
// that writes down the file it was given and a copy of it.
class RecordingDesktop {
public:
    // The members are initialised before this body, so the XDG variables already name folders that
    // are only now created and filled. Three files work together: the script, a desktop entry that
    // runs it, and a defaults list that ties text/calendar to that entry.
    RecordingDesktop()
    {
        const auto& root = m_folder.path();
        std::filesystem::create_directories(root / "data" / "applications");
        std::filesystem::create_directories(root / "config");
        const auto program = root / "record-calendar.sh";
        // The script copies the file first and then appends its path to opened.txt, so once
        // opened.txt exists the copying is over. The temporary stream closes at the end of the
        // statement, which puts the whole script on disk before anything can run it.
        std::ofstream(program) << "#!/bin/sh\ncp \"$1\" '" << (root / "received.ics").string() << "'\necho \"$1\" >> '"
                               << opened().string() << "'\n";
        // The desktop entry's Exec line names the script directly, so it needs the execute
        // permission.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // When the entry is launched, %f is replaced by the path of the one file being opened,
        // which reaches the script as $1.
        std::ofstream(root / "data" / "applications" / "record-calendar.desktop")
            << "[Desktop Entry]\nType=Application\nName=Record calendar\nExec=" << program.string()
            << " %f\nMimeType=text/calendar;\n";
        // The default is given by the entry's file name, so this has to match the name written
        // under data/applications just above.
        std::ofstream(root / "config" / "mimeapps.list") << "[Default Applications]\ntext/calendar=record-calendar.desktop\n";
    }

    std::filesystem::path opened() const { return m_folder.path() / "opened.txt"; }
    std::filesystem::path received() const { return m_folder.path() / "received.ics"; }
    std::filesystem::path cache() const { return m_folder.path() / "cache"; }

private:
    // The folder has to stay the first member: the variables below take their values from its
    // path, and in destruction they are put back before the folder object goes.
    testsupport::TemporaryFolder m_folder;
    ScopedVariable m_data{"XDG_DATA_HOME", (m_folder.path() / "data").string()};
    ScopedVariable m_config{"XDG_CONFIG_HOME", (m_folder.path() / "config").string()};
    ScopedVariable m_cache{"XDG_CACHE_HOME", (m_folder.path() / "cache").string()};
    // xdg-open asks the mime defaults only of a desktop with a display; the window's.
    ScopedVariable m_display{"DISPLAY", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0"};
};

// Adds a canvas and a desktop file opener to the inherited store, user driver and event helpers.
// Tests that open files also create a RecordingDesktop, whose variables must be set before the
// opening program starts, because a child process inherits the environment of that moment.
class CalendarScreensTest : public shelltest::WithQt, public discovertest::DiscoverFixture {
protected:
    CalendarScreensTest()
    {
        canvas.resize(375, 667);
        kit::Application::shared().setFileOpener(std::make_shared<shell::DesktopFileOpener>());
    }

    // Puts the screen in a navigation controller, makes it the window's root and renders once, so
    // that a frame has been drawn before a test clicks by position.
    void show(std::shared_ptr<kit::ViewController> screen)
    {
        navigation = std::make_shared<kit::NavigationController>(std::move(screen));
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        canvas.renderImage();
    }

    // The qualified name is needed: a plain click would find this member instead of the helper.
    void click(const kit::View& view) { shelltest::click(canvas, view); }

    kit::Window& window = kit::Application::shared().window();
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(CalendarScreensTest, APersonAddsAnEventToTheirCalendarAndTheDesktopsCalendarProgramGetsItsFile)
{
    RecordingDesktop desktop;
    // 02:30 on the night Madrid's clocks go back, the second time it shows.
    const auto start = std::chrono::sys_days(std::chrono::year(2027) / std::chrono::October / 31) + std::chrono::minutes(90);
    // The start is 31 October 2027 at 01:30 UTC. Madrid leaves summer time at 01:00 UTC, so this
    // is 02:30 at UTC+1, while the first 02:30 was 00:30 UTC; a file that mixed them up would be
    // an hour off. The commas and the semicolon in the texts have to be escaped in iCalendar, and
    // the accents test its encoding.
    auto record = saveEvent({.title = "Castanyada a la plaça", .description = "Castanyes, moniatos; i panellets",
        .location = "Plaça Major, Lleida", .date = start});
    auto detail = makeEventDetailScreen(*recordStore);
    detail->event = eventFromRecord(*record, *recordStore);
    show(detail);
    // Down to the end of the screen, where the button is.
    shelltest::drag(canvas, {187, 560}, {187, 100}, 8);
    // The drag has moved the content, so layout and a render come before the button's new place is
    // read.
    detail->tableView->layoutIfNeeded();
    canvas.renderImage();
    // The accepted area runs from y 64 to 593, leaving out the top 64 and bottom 74 points; the
    // button need only reach into it.
    ASSERT_TRUE(onScreen(*detail->calendarButton).intersects(QRectF(0, 64, 375, 529)));
    click(*detail->calendarButton);

    ASSERT_TRUE(testsupport::pollUntil([&] { return std::filesystem::exists(desktop.opened()); }, 20s))
        << "the desktop's calendar program was never started";
    // The streamed message is evaluated only when the expectation fails, that is when there is an
    // alert, so the pointer is not followed when it is null.
    EXPECT_FALSE(user.presentedAlert()) << user.presentedAlert()->message().value_or("");
    std::string opened = contentsOf(desktop.opened());
    opened.pop_back();
    const auto file = desktop.cache() / "zelvio" / "calendar" / (record->objectId() + ".ics");
    // The script adds a line for each opening, so equality with one path also shows that the file
    // was opened once.
    EXPECT_EQ(opened, file.string());
    ASSERT_TRUE(testsupport::pollUntil([&] { return !contentsOf(desktop.received()).empty(); }, 20s));
    const auto text = contentsOf(desktop.received());
    const auto read = testsupport::readCalendarWithLibical(text);
    // Two independent readers have to agree on the same text, so a quirk of one parser cannot hide
    // a malformed file.
    EXPECT_EQ(read, testsupport::readCalendarWithPython(text));
    EXPECT_EQ(read.method, "PUBLISH");
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].uid, record->objectId() + "@127.0.0.1");
    EXPECT_EQ(read.events[0].summary, "Castanyada a la plaça");
    EXPECT_EQ(read.events[0].description, "Castanyes, moniatos; i panellets");
    EXPECT_EQ(read.events[0].location, "Plaça Major, Lleida");
    EXPECT_EQ(read.events[0].start, std::chrono::sys_seconds(start).time_since_epoch().count());
    // The event was saved without a length, and its calendar entry lasts two hours: 2 * 3600 =
    // 7200 seconds.
    EXPECT_EQ(read.events[0].end - read.events[0].start, 7200);
}

TEST_F(CalendarScreensTest, WithoutAProgramForCalendarFilesThePersonIsToldSo)
{
    // Replaces the opener that the fixture's constructor installed, so the application has none,
    // whatever the mime defaults say.
    kit::Application::shared().setFileOpener(nullptr);
    RecordingDesktop desktop;
    auto record = saveEvent({.title = "Castanyada"});
    auto detail = makeEventDetailScreen(*recordStore);
    detail->event = eventFromRecord(*record, *recordStore);
    show(detail);
    ASSERT_TRUE(user.tap(*detail->calendarButton));
    auto* alert = waitForAlert("Add to calendar");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "No program on this computer opens calendar files.");
}

TEST_F(CalendarScreensTest, TheProfileShowsBothFormsOfTheFeedsAddressAndReplacingItEndsTheOld)
{
    saveEvent({.title = "Castanyada"});
    auto profile = makeUserProfileScreen(*recordStore);
    show(profile);
    kit::RunLoop::main().runUntil([&] { return !profile->isWaiting(); }, 20s);
    click(*profile->view().viewWithIdentifier("calendarFeedButton"));
    auto* alert = waitForAlert("Calendar feed");
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 2u);
    // The addresses are copied out as strings because they are compared after this alert has been
    // answered; the later reads ask for the presented alert again.
    const std::string url = alert->textFields()[0]->text();
    const std::string webcal = alert->textFields()[1]->text();
    EXPECT_EQ(alert->textFields()[0]->accessibilityIdentifier(), "calendarFeedUrl");
    ASSERT_TRUE(url.starts_with(server.baseUrl() + "/calendar-feeds/")) << url;
    EXPECT_EQ(webcal, "webcal://" + url.substr(std::string("http://").size()));
    const std::string path = url.substr(server.baseUrl().size());
    // This client is given the base URL and a path and nothing of the signed-in session, so the
    // 200 below shows that the address alone opens the feed.
    testsupport::HttpClient calendarProgram(server.baseUrl());
    auto feed = calendarProgram.get(path);
    ASSERT_EQ(feed.status, 200);
    auto read = testsupport::readCalendarWithLibical(feed.body);
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].summary, "Castanyada");

    ASSERT_TRUE(user.chooseAlertAction("Calendar feed", "Replace address"));
    // The new alert has the same title and the same two fields, so only the comparison with `url`
    // tells it from the first one.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        auto* shown = user.presentedAlert();
        return shown && shown->alertTitle() == "Calendar feed" && shown->textFields().size() == 2
            && shown->textFields()[0]->text() != url;
    }, 20s)) << "no second address";
    const std::string replaced = user.presentedAlert()->textFields()[0]->text();
    EXPECT_NE(replaced, url);
    EXPECT_EQ(calendarProgram.get(path).status, 404) << "the old address ends at once";
    // The new address answering 200 shows that the 404 above belongs to the old address and not to
    // a server that stopped serving feeds.
    EXPECT_EQ(calendarProgram.get(replaced.substr(server.baseUrl().size())).status, 200);
    ASSERT_TRUE(user.chooseAlertAction("Calendar feed", "OK"));
}

}
