#pragma once

// DiscoverFixture: what the search, result and detail screen tests stand on. A real
// zelvio-store on a free loopback port with a fresh data folder, a RecordStore of the
// test's own logged in as a fresh account, the kit's application in its state before
// launch, and a person (kit::UserDriver) in front of it.
//
//   class SearchTest : public DiscoverFixture {};
//   TEST_F(SearchTest, ...) {
//       saveEvent({.title = "Concert", .category = "Music"});
//       auto& search = showSearchScreen();
//       pickCategory(search, "Music");
//       auto& result = find(search);
//       EXPECT_THAT(titles(result), ElementsAre("Concert"));
//   }
//
// Events are saved as the new-event form saves them: the same keys, in the same order,
// with a JPEG photo at quality 0.0 under "image.jpg"; `isPrivate` can also be left out or
// given as another kind, as a record written elsewhere could be.

#include "app/assembly/Navigation.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "events/discover/MainViewController.h"
#include "events/discover/ResultTableViewCell.h"
#include "events/discover/ResultTableViewController.h"
#include "support/StoreClientFixture.h"
#include "support/Polling.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/Color.h"
#include "kit/DatePicker.h"
#include "kit/Image.h"
#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/Renderer.h"
#include "kit/RunLoop.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace std::chrono_literals;

namespace discovertest {

using TimePoint = std::chrono::system_clock::time_point;

// Every transition taken, as the renderers are told.
class TransitionLog : public kit::Renderer {
public:
    TransitionLog() : m_subscription(kit::Application::shared().renderHub().subscribe(*this)) {}

    void transitionTaken(kit::ViewController&, const std::string& identifier, kit::ViewController& destination) override
    {
        transitions.push_back(identifier);
        destinations.push_back(&destination);
    }

    std::vector<std::string> transitions;
    std::vector<kit::ViewController*> destinations;

private:
    kit::RenderHub::Subscription m_subscription;
};

// How an event's "isPrivate" is stored.
struct Missing {};
using Privacy = std::variant<bool, Missing, std::string>;

struct EventSpec {
    std::string title = "Event";
    std::string description = "About it";
    std::string category = "Music";
    std::string location = "Plaça Major, Lleida";
    TimePoint date = std::chrono::system_clock::now() + std::chrono::hours(24);
    Privacy isPrivate = false;
    // The photo's colour; it is 64 x 48.
    kit::Color photo = kit::Color::rgb(0.2, 0.4, 0.8);
    // The most people who may go; none: no limit.
    std::optional<int> capacity = std::nullopt;
};

class DiscoverFixture : public ::testing::Test {
protected:
    DiscoverFixture()
    {
        kit::Application::shared().reset();
        configure(*recordStore, dataFolder.path());
        me = signUp(*recordStore, "searcher");
    }

    // As the app's startup does: every record readable by everyone, written only by its creator.
    void configure(store::RecordStore& client, const std::filesystem::path& folder)
    {
        client.configureStore(StoreClientFixture::configurationFor(server, folder));
        store::AccessRights defaults;
        defaults.publicRead = true;
        client.setDefaultAccess(defaults, store::GrantCurrentUser::yes);
    }

    ~DiscoverFixture() override
    {
        // The screens refer to the test's RecordStore: take them down first.
        kit::Application::shared().reset();
    }

    // The person waits `wait` for each load from now on (the app's is ten seconds): for
    // a store that does not answer.
    void waitAtMost(std::chrono::milliseconds wait)
    {
        auto configuration = StoreClientFixture::configurationFor(server, dataFolder.path());
        configuration.loadWait = wait;
        recordStore->configureStore(configuration);
    }

    // The alert titled `title` once it shows; null when none does.
    kit::AlertController* waitForAlert(const std::string& title)
    {
        kit::RunLoop::main().runUntil([&] { return user.presentedAlert() && user.presentedAlert()->alertTitle() == title; }, 20s);
        auto* alert = user.presentedAlert();
        return alert && alert->alertTitle() == title ? alert : nullptr;
    }

    // Runs `start` with a completion and waits for its answer.
    template<typename ResultType, typename Start>
    static ResultType await(Start start)
    {
        std::optional<ResultType> answer;
        start([&](ResultType result) { answer = std::move(result); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20s)) << "no answer";
        if (!answer)
            return base::Error{base::ErrorCode::internal, "test_no_answer", "no answer"};
        return std::move(*answer);
    }

    store::UserAccountPtr signUp(store::RecordStore& on, const std::string& username)
    {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword("correct horse " + username);
        account->setEmail(username + "@example.org");
        auto done = await<base::Result<void>>([&](auto completion) { on.signUp(account, completion); });
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return account;
    }

    // A client of another person on another device, logged in as a new account.
    store::RecordStore& otherPerson(const std::string& username)
    {
        others.push_back(std::make_unique<testsupport::TemporaryFolder>());
        otherStores.push_back(std::make_unique<store::RecordStore>());
        configure(*otherStores.back(), others.back()->path());
        signUp(*otherStores.back(), username);
        return *otherStores.back();
    }

    // Saves an event by the current user of `on`, as the new-event form does.
    store::RecordPtr saveEvent(const EventSpec& wanted, store::RecordStore* on = nullptr)
    {
        store::RecordStore& client = on ? *on : *recordStore;
        auto record = client.newRecord(schema::eventClass);
        record->setField(schema::key::userId, store::FieldValue(client.currentUser()->objectId()));
        record->setField(schema::key::title, store::FieldValue(wanted.title));
        record->setField(schema::key::description, store::FieldValue(wanted.description));
        record->setField(schema::key::category, store::FieldValue(wanted.category));
        record->setField(schema::key::location, store::FieldValue(wanted.location));
        record->setField(schema::key::latitude, store::FieldValue(41.6148));
        record->setField(schema::key::longitude, store::FieldValue(0.6267));
        if (auto* flag = std::get_if<bool>(&wanted.isPrivate))
            record->setField(schema::key::isPrivate, store::FieldValue(*flag));
        else if (auto* text = std::get_if<std::string>(&wanted.isPrivate))
            record->setField(schema::key::isPrivate, store::FieldValue(*text));
        record->setField(schema::key::date,
                         store::FieldValue(std::chrono::time_point_cast<store::Date::duration>(wanted.date)));
        if (wanted.capacity)
            record->setField(schema::key::capacity, store::FieldValue(double(*wanted.capacity)));
        auto jpeg = kit::Image::solid(64, 48, wanted.photo)->jpegData(0.0);
        record->setField(schema::key::image, std::make_shared<store::StoredFile>(schema::imageFileName, *jpeg));
        auto saved = await<base::Result<void>>([&](auto completion) { client.saveRecord(record, completion); });
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
        return record;
    }

    base::Result<std::vector<store::RecordPtr>> find(const store::RecordQuery& query)
    {
        return await<base::Result<std::vector<store::RecordPtr>>>(
            [&](auto completion) { recordStore->findRecords(query, completion); });
    }

    // What the store client says when a query fails now (the store stopped, say): what a
    // screen then writes to the diagnostic log.
    std::string messageOfAFailedQuery()
    {
        base::LogCapture quiet;   // the client's own diagnostics stay out of the test's capture
        auto failed = find(store::RecordQuery(schema::eventClass));
        EXPECT_FALSE(failed);
        return failed ? std::string() : failed.error().message;
    }

    // Runs SQL on the store's own database while it serves: a fault put there on purpose.
    void runInStoreDatabase(const std::string& sql)
    {
        sqlite3* raw = nullptr;
        auto file = server.dataFolder() / "data" / "store.sqlite";
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(raw, sqlite3_close);
        sqlite3_busy_timeout(raw, 10000);
        char* error = nullptr;
        int status = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(status, SQLITE_OK) << message;
    }

    // Holds the store database's write lock until the answer is destroyed: the service's
    // reads go on (WAL), its writes wait (up to its busy timeout of five seconds).
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> holdStoreWriteLock()
    {
        sqlite3* raw = nullptr;
        auto file = server.dataFolder() / "data" / "store.sqlite";
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(raw, sqlite3_close);
        sqlite3_busy_timeout(raw, 10000);
        EXPECT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        return database;
    }

    // The search form at the root of a navigation stack in the window, shown.
    MainViewController& showSearchScreen()
    {
        auto search = makeMainScreen(*recordStore);
        navigation = std::make_shared<kit::NavigationController>(search);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        return *search;
    }

    static kit::BarButtonItem& toolbarButton(kit::TextField& field, const std::string& title)
    {
        auto* toolbar = dynamic_cast<kit::Toolbar*>(field.inputAccessoryView().get());
        EXPECT_NE(toolbar, nullptr);
        for (const auto& item : toolbar->items()) {
            if (item->title() == title)
                return *item;
        }
        ADD_FAILURE() << "no toolbar button " << title;
        return *toolbar->items().front();
    }

    // Opens a list picker, settles it on `name` and saves.
    void pickFromList(kit::TextField& field, kit::PickerView& picker, const std::vector<std::string>& names,
                      const std::string& name)
    {
        auto row = std::find(names.begin(), names.end(), name);
        ASSERT_NE(row, names.end()) << name;
        ASSERT_TRUE(user.beginEditing(field));
        ASSERT_TRUE(user.selectPickerRow(picker, int(row - names.begin())));
        ASSERT_TRUE(user.tap(toolbarButton(field, "Save")));
    }
    void pickCategory(MainViewController& search, const std::string& name)
    {
        pickFromList(*search.categoryTextField, *search.categoryPicker, search.categories.categories(), name);
    }
    void pickTown(MainViewController& search, const std::string& name)
    {
        pickFromList(*search.locationTextField, *search.locationPicker, search.locations.locations(), name);
    }
    void pickDate(MainViewController& search, TimePoint date)
    {
        ASSERT_TRUE(user.beginEditing(*search.dateTextField));
        auto* picker = dynamic_cast<kit::DatePicker*>(search.dateTextField->inputView().get());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(user.spinDatePicker(*picker, date));
        ASSERT_TRUE(user.tap(toolbarButton(*search.dateTextField, "Save")));
    }
    void cancelPicker(kit::TextField& field)
    {
        ASSERT_TRUE(user.beginEditing(field));
        ASSERT_TRUE(user.tap(toolbarButton(field, "Cancel")));
    }

    // Taps "Find" and waits for the result list it opens.
    ResultTableViewController* tapFind(MainViewController& search)
    {
        auto* find = dynamic_cast<kit::Button*>(search.view().viewWithIdentifier("findButton"));
        EXPECT_NE(find, nullptr);
        if (!find)
            return nullptr;
        std::size_t before = transitions.transitions.size();
        EXPECT_TRUE(user.tap(*find));
        bool opened = kit::RunLoop::main().runUntil([&] { return transitions.transitions.size() > before; }, 20s);
        EXPECT_TRUE(opened) << "the result list never opened";
        if (!opened)
            return nullptr;
        EXPECT_EQ(transitions.transitions.back(), "fromMainToResult");
        return dynamic_cast<ResultTableViewController*>(user.visibleScreen());
    }

    // The titles the result list's rows show, top to bottom, as drawn now.
    static std::vector<std::string> shownTitles(ResultTableViewController& result)
    {
        result.tableView().layoutIfNeeded();
        std::vector<std::string> titles;
        for (const auto& cell : result.tableView().visibleCells())
            titles.push_back(static_cast<ResultTableViewCell&>(*cell).titleLabel->text());
        return titles;
    }

    static std::vector<std::string> titlesOf(const std::vector<EventPtr>& events)
    {
        std::vector<std::string> titles;
        for (const auto& event : events)
            titles.push_back(event->title());
        return titles;
    }

    testsupport::StoreServer server;
    testsupport::TemporaryFolder dataFolder;
    std::unique_ptr<store::RecordStore> recordStore = std::make_unique<store::RecordStore>();
    store::UserAccountPtr me;
    std::vector<std::unique_ptr<testsupport::TemporaryFolder>> others;
    std::vector<std::unique_ptr<store::RecordStore>> otherStores;
    std::shared_ptr<kit::NavigationController> navigation;
    kit::UserDriver user;
    TransitionLog transitions;
};

}
