#pragma once

// ListScreenFixture: what the tests of my events, sharing and shared with me stand on. A
// real zelvio-store on a free loopback port with a fresh data folder; people, each with a
// store client of their own (their own device) configured as the app configures it, signed
// up with a name, a surname and a photo; events, joins and shares written into the store
// as the app's screens write them; and a person (kit::UserDriver) in front of the screen
// under test, shown as the root of a navigation stack.
//
//   class SharedEventsTest : public ListScreenFixture {};
//   TEST_F(SharedEventsTest, ...) {
//       Person& ana = signUp("ana", "Ana", "Puig");
//       Person& ben = signUp("ben", "Ben", "Roca");
//       auto event = createEvent(ana, "Castells");
//       share(ana, event, ben);
//       auto& screen = show(makeSharedEventsScreen(*ben.client));
//       ASSERT_TRUE(waitForRows(screen.tableView(), 0, 1));
//   }

#include "backend/Schema.h"
#include "backend/ShareOperations.h"
#include "support/CompletionProbe.h"
#include "support/StoreClientFixture.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "kit/Application.h"
#include "kit/Image.h"
#include "kit/Label.h"
#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/RunLoop.h"
#include "kit/TableView.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"
#include "store/client/UserAccount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

class ListScreenFixture : public ::testing::Test {
protected:
    struct Person {
        testsupport::TemporaryFolder folder;
        std::unique_ptr<store::RecordStore> client;
        store::UserAccountPtr account;
        const std::string& id() const { return account->objectId(); }
    };

    ListScreenFixture() { kit::Application::shared().reset(); }
    ~ListScreenFixture() override
    {
        // The screens refer to the people's clients: take them down first.
        kit::Application::shared().reset();
    }

    // A picture that JPEG cannot shrink to nothing: colour gradients, `width` x `height`.
    static store::StoredFile::Bytes photoJpeg(int width = 320, int height = 240, int seed = 0)
    {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(std::size_t(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                rgba.push_back(std::uint8_t((x * 255 / width + seed) % 256));
                rgba.push_back(std::uint8_t(y * 255 / height));
                rgba.push_back(std::uint8_t((x * y + seed * 7) % 256));
                rgba.push_back(255);
            }
        }
        auto jpeg = kit::Image(width, height, std::move(rgba)).jpegData(0.5);
        return jpeg ? *jpeg : store::StoredFile::Bytes{};
    }

    // A client for this test's store, with the rights the app installs at launch.
    std::unique_ptr<store::RecordStore> makeClient(const std::filesystem::path& dataFolder)
    {
        auto client = std::make_unique<store::RecordStore>();
        client->configureStore(StoreClientFixture::configurationFor(server, dataFolder));
        store::AccessRights defaults;
        defaults.publicRead = true;
        client->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        return client;
    }

    template<typename ResultType, typename Start>
    static ResultType await(Start start)
    {
        CompletionProbe<ResultType> probe;
        start(probe.completion());
        EXPECT_TRUE(probe.wait()) << "the completion was never called";
        if (probe.calls() == 0)
            return base::Error{base::ErrorCode::timedOut, "test_no_completion", "no completion"};
        return probe.result();
    }

    // A new account, logged in on a client of its own.
    Person& signUp(const std::string& username, const std::string& name, const std::string& surname,
                   store::StoredFile::Bytes photo = photoJpeg())
    {
        auto& person = people.emplace_back();
        person.client = makeClient(person.folder.path());
        person.account = std::make_shared<store::UserAccount>();
        person.account->setUsername(username);
        person.account->setPassword("correct horse " + username);
        person.account->setEmail(username + "@example.org");
        person.account->setField(schema::key::name, store::FieldValue(name));
        person.account->setField(schema::key::surname, store::FieldValue(surname));
        person.account->setField(schema::key::birthday, store::FieldValue(store::Date(std::chrono::milliseconds(636249600000))));
        person.account->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, std::move(photo)));
        auto done = await<base::Result<void>>([&](auto completion) { person.client->signUp(person.account, completion); });
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return person;
    }

    // An event created by `owner` with every key the new-event form writes; its objectId.
    std::string createEvent(Person& owner, const std::string& title, int daysAhead = 10, bool isPrivate = false)
    {
        auto record = owner.client->newRecord(schema::eventClass);
        record->setField(schema::key::userId, store::FieldValue(owner.id()));
        record->setField(schema::key::title, store::FieldValue(title));
        record->setField(schema::key::description, store::FieldValue("About " + title));
        record->setField(schema::key::category, store::FieldValue(std::string("Community")));
        record->setField(schema::key::location, store::FieldValue("Plaça Major, " + title + "town"));
        record->setField(schema::key::latitude, store::FieldValue(41.38));
        record->setField(schema::key::longitude, store::FieldValue(2.17));
        record->setField(schema::key::isPrivate, store::FieldValue(isPrivate));
        auto when = std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now()) + std::chrono::hours(24 * daysAhead);
        record->setField(schema::key::date, store::FieldValue(std::chrono::time_point_cast<std::chrono::milliseconds>(when)));
        record->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, photoJpeg(200, 150, daysAhead)));
        EXPECT_TRUE(save(owner, record));
        return record->objectId();
    }

    // A join record of `who` for `eventId`, as the detail screen's join button writes it;
    // written by `writer` (who, unless a test says otherwise).
    store::RecordPtr join(Person& who, const std::string& eventId, Person* writer = nullptr)
    {
        Person& by = writer ? *writer : who;
        auto record = by.client->newRecord(schema::joinEventClass);
        record->setField(schema::key::userId, store::FieldValue(who.id()));
        record->setField(schema::key::eventId, store::FieldValue(eventId));
        EXPECT_TRUE(save(by, record));
        return record;
    }

    // A share record from `sharer` to `recipient`, as the share screen writes it.
    store::RecordPtr share(Person& sharer, const std::string& eventId, Person& recipient)
    {
        auto record = newShareRecord(*sharer.client, eventId, recipient.id(), sharer.id());
        EXPECT_TRUE(save(sharer, record));
        return record;
    }

    base::Result<void> save(Person& by, store::RecordPtr record)
    {
        return await<base::Result<void>>([&](auto done) { by.client->saveRecord(record, done); });
    }

    base::Result<void> remove(Person& by, store::RecordPtr record)
    {
        return await<base::Result<void>>([&](auto done) { by.client->deleteRecord(record, done); });
    }

    std::vector<store::RecordPtr> find(Person& by, const store::RecordQuery& query)
    {
        auto found = await<base::Result<std::vector<store::RecordPtr>>>([&](auto done) { by.client->findRecords(query, done); });
        EXPECT_TRUE(found) << (found ? "" : found.error().message);
        return found ? *found : std::vector<store::RecordPtr>{};
    }

    // Stops the store (every later request fails as when the network is gone) and returns
    // the message the store client gives such a failure: what a screen then logs.
    std::string stopStore()
    {
        server.stop();
        testsupport::TemporaryFolder probeFolder;
        auto probe = makeClient(probeFolder.path());
        auto failed = await<base::Result<std::vector<store::RecordPtr>>>(
            [&](auto done) { probe->findRecords(store::RecordQuery(schema::eventClass), done); });
        EXPECT_FALSE(failed);
        return failed ? std::string() : failed.error().message;
    }

    // What the screens wrote to the diagnostic log: every line but the store client's own
    // technical ones.
    std::vector<std::string> screenLines() const
    {
        std::vector<std::string> lines;
        for (auto& line : log.lines())
            if (line.rfind("store client: ", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    // `screen` as the root of a navigation stack in the key window, on screen.
    template<typename Screen>
    Screen& show(std::shared_ptr<Screen> screen)
    {
        auto navigation = std::make_shared<kit::NavigationController>(screen);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        return *screen;
    }

    // Runs the loop until `condition` holds (20 s at most).
    static bool waitFor(const std::function<bool()>& condition)
    {
        return kit::RunLoop::main().runUntil(condition, 20s);
    }

    static bool waitForRows(kit::TableView& table, int section, int rows)
    {
        return waitFor([&] { return table.numberOfRows(section) == rows; });
    }

    // Lets answers still on their way to the screen arrive: three requests in a row on
    // the screen's own client, each sent after the screen's and answered.
    void letAnswersArrive(Person& person)
    {
        for (int round = 0; round < 3; ++round)
            find(person, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, std::string("none")));
        kit::RunLoop::main().runPending();
    }

    // What the person reads on the rows of `section` now: each shown cell's label with
    // accessibility identifier `labelIdentifier`, in row order.
    static std::vector<std::string> shownTexts(kit::TableView& table, int section, const std::string& labelIdentifier = "titleLabel")
    {
        table.layoutIfNeeded();
        std::vector<std::string> texts;
        for (kit::IndexPath path : table.indexPathsForVisibleRows()) {
            if (path.section != section)
                continue;
            auto cell = table.cellForRow(path);
            auto* label = cell ? dynamic_cast<kit::Label*>(cell->viewWithIdentifier(labelIdentifier)) : nullptr;
            texts.push_back(label ? label->text() : "<no label>");
        }
        return texts;
    }

    testsupport::StoreServer server;
    std::deque<Person> people;
    kit::UserDriver user;
    base::LogCapture log;
};
