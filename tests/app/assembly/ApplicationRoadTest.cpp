// The whole application from one end to the other, with two people against one real
// zelvio-store that mails over real SMTP: each person's phone runs the app as the program
// entry starts it (AppDelegate, the first screen), and the people take turns, each turn
// opening the app again on that person's own phone with their own data folder, so the
// login kept there lets them straight in. Everything is done through the screens with the
// user driver; what a person would see is checked on the screens, and what the store
// holds over its HTTP API. A screen or element that is not there where the person expects
// it ends the test with an exception, as nothing after it could be done.

#include "accounts/AfterLoginFixture.h"

#include "app/assembly/AppDelegate.h"
#include "backend/Schema.h"
#include "events/create/DesignableUITextField.h"
#include "events/create/LocationViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/ResultTableViewController.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "events/mine/UsersViewController.h"
#include "support/Browser.h"
#include "support/Polling.h"
#include "support/StoreCaller.h"

#include "base/Log.h"
#include "kit/ApplicationMain.h"
#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/DatePicker.h"
#include "kit/Image.h"
#include "kit/Label.h"
#include "kit/PhotoLibrary.h"
#include "kit/PickerView.h"
#include "kit/SearchBar.h"
#include "kit/Switch.h"
#include "kit/TableView.h"
#include "kit/TableViewRowAction.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"

#include <cstdint>
#include <regex>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Clock = std::chrono::system_clock;

enum class Visibility { everyone, invited };

// `hours` hours from now (before now when negative), on a whole minute.
Clock::time_point hoursAhead(int hours)
{
    return std::chrono::floor<std::chrono::minutes>(Clock::now() + std::chrono::hours(hours));
}

class ApplicationRoadTest : public AfterLoginFixture {
protected:
    // One person's phone: who they are, their photo library and the data folder where the
    // app's store client keeps their login between runs.
    struct Phone {
        Phone(NewAccount who, kit::ImagePtr picture) : account(std::move(who)), photo(std::move(picture)) {}

        NewAccount account;
        kit::ImagePtr photo;
        testsupport::TemporaryFolder dataFolder;
        // The store client of the run now open; none while the app is closed.
        std::unique_ptr<store::RecordStore> client;
        std::string email() const { return account.username + "@example.org"; }
    };

    ~ApplicationRoadTest() override { closeApp(); }

    // Opens the app on `phone` as the program entry does: the delegate prepares a fresh
    // store client over the phone's data folder, then the login screen shows.
    void openApp(Phone& phone)
    {
        closeApp();
        phone.client = std::make_unique<store::RecordStore>();
        m_open = &phone;
        auto& application = kit::Application::shared();
        store::RecordStore& client = *phone.client;
        application.setInitialViewControllerFactory([&client] { return makeInitialScreen(client); });
        auto configuration = StoreClientFixture::configurationFor(server(), phone.dataFolder.path());
        kit::applicationMain(0, nullptr, [&] { return std::make_unique<AppDelegate>(client, configuration); },
                             [](kit::Application&) {});
        application.setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector{phone.photo}));
    }

    // The app goes away with its screens, then its store client.
    void closeApp()
    {
        kit::Application::shared().reset();
        if (m_open)
            m_open->client.reset();
        m_open = nullptr;
    }

    // Opens the app of someone who logged in on this phone before: the login screen moves
    // on by itself to the search screen in the side menu.
    MainViewController& openAppLoggedIn(Phone& phone)
    {
        openApp(phone);
        EXPECT_TRUE(waitFor([&] { return containerShown(); })) << phone.account.username << "'s kept login lets them in";
        EXPECT_TRUE(waitUntilTouchable());
        return shown<MainViewController>();
    }

    // ---- What the person sees ----

    template<typename Screen>
    Screen& shown()
    {
        Screen* screen = nullptr;
        EXPECT_TRUE(waitFor([&] { return (screen = dynamic_cast<Screen*>(user.visibleScreen())) != nullptr; }))
            << "the screen shown is " << (user.visibleScreen() ? typeid(*user.visibleScreen()).name() : "none");
        if (!screen)
            throw std::runtime_error("not the screen expected");
        return *screen;
    }

    static bool waitFor(const std::function<bool()>& condition) { return kit::RunLoop::main().runUntil(condition, 30s); }

    // The message of the alert titled `title`, which the person then closes with "OK".
    std::string readAlert(const std::string& title)
    {
        auto* alert = waitForAlert(title);
        EXPECT_NE(alert, nullptr) << "no alert \"" << title << "\"";
        if (!alert)
            return {};
        std::string message = alert->message().value_or("");
        EXPECT_TRUE(waitUntilTouchable());
        EXPECT_TRUE(user.chooseAlertAction("OK"));
        EXPECT_TRUE(waitFor([&] { return user.presentedAlert() == nullptr; }));
        return message;
    }

    // The texts of the labels `identifier` on the rows of `section`, as drawn now.
    static std::vector<std::string> shownTexts(kit::TableView& table, int section, const std::string& identifier = "titleLabel")
    {
        table.layoutIfNeeded();
        std::vector<std::string> texts;
        for (kit::IndexPath path : table.indexPathsForVisibleRows()) {
            if (path.section != section)
                continue;
            auto cell = table.cellForRow(path);
            auto* label = cell ? dynamic_cast<kit::Label*>(cell->viewWithIdentifier(identifier)) : nullptr;
            texts.push_back(label ? label->text() : "<no label>");
        }
        return texts;
    }

    // Lets answers still on their way to the screens arrive: three requests in a row on
    // the open app's client, each sent after the screen's and answered.
    void letAnswersArrive()
    {
        for (int round = 0; round < 3; ++round) {
            std::optional<base::Result<std::vector<store::RecordPtr>>> found;
            m_open->client->findRecords(
                store::RecordQuery(schema::eventClass).equals(schema::key::objectId, std::string("none")),
                [&](base::Result<std::vector<store::RecordPtr>> answer) { found = std::move(answer); });
            EXPECT_TRUE(waitFor([&] { return found.has_value(); }));
        }
        kit::RunLoop::main().runPending();
    }

    static bool looks(EventDetailScreen& detail, JoinLook look)
    {
        bool joined = look == JoinLook::joined;
        return detail.joinButton->title(kit::ControlState::normal) == (joined ? "Not Join" : "Join")
            && detail.joinButton->backgroundColor() == (joined ? EventDetailScreen::joinedColor : EventDetailScreen::notJoinedColor);
    }

    // ---- Steps a person takes ----

    kit::Button& button(kit::ViewController& screen, const std::string& identifier)
    {
        auto* found = dynamic_cast<kit::Button*>(screen.view().viewWithIdentifier(identifier));
        if (!found)
            throw std::runtime_error("no button " + identifier);
        return *found;
    }

    static kit::BarButtonItem& toolbarButton(kit::TextField& field, const std::string& title)
    {
        auto& toolbar = dynamic_cast<kit::Toolbar&>(*field.inputAccessoryView());
        for (const auto& item : toolbar.items())
            if (item->title() == title)
                return *item;
        throw std::runtime_error("no toolbar button " + title);
    }

    void choosePhoto(kit::Button& photoButton)
    {
        ASSERT_TRUE(user.tap(photoButton));
        ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
        kit::RunLoop::main().runPending();
        ASSERT_TRUE(user.pickPhoto(0));
        kit::RunLoop::main().runPending();
    }

    void spinDate(kit::TextField& field, Clock::time_point date)
    {
        ASSERT_TRUE(user.beginEditing(field));
        ASSERT_TRUE(user.spinDatePicker(dynamic_cast<kit::DatePicker&>(*field.inputView()), date));
        ASSERT_TRUE(user.tapBarButton(toolbarButton(field, "Save")));
    }

    void pickFromList(kit::TextField& field, kit::PickerView& picker, const std::vector<std::string>& names,
                      const std::string& name)
    {
        auto row = std::find(names.begin(), names.end(), name);
        ASSERT_NE(row, names.end()) << name;
        ASSERT_TRUE(user.beginEditing(field));
        ASSERT_TRUE(user.selectPickerRow(picker, int(row - names.begin())));
        ASSERT_TRUE(user.tapBarButton(toolbarButton(field, "Save")));
    }

    // Erases the field as a person would with backspace and types `text`.
    void retype(kit::TextField& field, const std::string& text)
    {
        ASSERT_TRUE(user.beginEditing(field));
        while (!field.text().empty())
            ASSERT_TRUE(user.deleteBackward(field));
        ASSERT_TRUE(user.type(field, text));
    }

    // Opens the app on a new phone and signs up from its login screen, photo included,
    // into the search screen.
    void signUpOn(Phone& phone)
    {
        openApp(phone);
        ASSERT_NO_FATAL_FAILURE(signUpFrom(shown<LoginViewController>(), phone.account));
        shown<MainViewController>();
    }

    // Back to the front screen at the root of its stack, then the menu's row `identifier`.
    template<typename Screen>
    Screen& openFromMenu(const std::string& identifier)
    {
        auto& front = *container().frontNavigationController();
        while (front.viewControllers().size() > 1) {
            std::size_t depth = front.viewControllers().size();
            EXPECT_TRUE(user.tapBack(front));
            EXPECT_TRUE(waitFor([&] { return front.viewControllers().size() < depth; }));
        }
        chooseMenuRow(identifier);
        return shown<Screen>();
    }

    // A new event from the search screen: the form, its place by the place search, its
    // privacy; back on the search screen once it is saved.
    void createEvent(MainViewController& search, const std::string& title, Clock::time_point date,
                     const std::string& placeTyped, const std::string& placeExpected, Visibility visibility)
    {
        ASSERT_TRUE(user.tap(button(search, "newEventButton")));
        auto& first = shown<NewEventViewController>();
        ASSERT_TRUE(user.type(*first.titleTextField, title));
        ASSERT_TRUE(user.type(*first.descriptionTextView, "Bring a friend"));
        pickFromList(*first.categoryTextView, *first.categoryPicker, first.categories.categories(), "Music");
        spinDate(*first.datePicker, date);
        choosePhoto(button(first, "uploadButton"));

        ASSERT_TRUE(user.beginEditing(*first.locationTextField));
        auto& places = shown<LocationViewController>();
        ASSERT_TRUE(user.type(*places.searchBar, placeTyped));
        ASSERT_TRUE(waitFor([&] { return !places.searchCompleter.isSearching() && !places.searchResults.empty(); }));
        ASSERT_TRUE(user.selectRow(*places.searchResultsTableView, {0, 0}));
        ASSERT_TRUE(waitFor([&] {
            auto* form = dynamic_cast<NewEventViewController*>(user.visibleScreen());
            return form && form != &first;
        }));
        auto& form = shown<NewEventViewController>();
        EXPECT_EQ(form.locationTextField->text(), placeExpected);
        EXPECT_EQ(form.titleTextField->text(), title) << "the form kept its values across the place search";
        if (visibility == Visibility::invited) {
            ASSERT_TRUE(user.tap(*form.eventSwitch));
        }
        EXPECT_EQ(form.switchTextField->text(), visibility == Visibility::invited ? "Private" : "Public");

        ASSERT_TRUE(user.tapBarButton(*form.navigationItem().rightBarButtonItem()));
        ASSERT_TRUE(waitFor([&] { return user.visibleScreen() == &search; })) << "saved, back on the search screen";
        ASSERT_TRUE(waitUntilTouchable());
    }

    // Opens the event on the search result list or a list of mine in its detail screen,
    // and waits until it knows whether the person has joined.
    template<typename Detail>
    Detail& openRow(kit::TableView& table, kit::IndexPath row)
    {
        EXPECT_TRUE(user.selectRow(table, row));
        auto& detail = shown<Detail>();
        EXPECT_TRUE(waitFor([&] { return looks(detail, JoinLook::joined) || looks(detail, JoinLook::notJoined); }));
        return detail;
    }

    void join(EventDetailScreen& detail)
    {
        ASSERT_TRUE(looks(detail, JoinLook::notJoined)) << "the button says \"Join\" in green";
        ASSERT_TRUE(user.tap(*detail.joinButton));
        ASSERT_TRUE(waitFor([&] { return looks(detail, JoinLook::joined); })) << "it turns to \"Not Join\" in red";
    }

    // ---- The store, over its HTTP API ----

    // A caller logged in as `phone`'s person with their password of now.
    std::unique_ptr<testsupport::StoreCaller> callerFor(const Phone& phone)
    {
        auto caller = std::make_unique<testsupport::StoreCaller>(server());
        auto session = caller->http().post("/login",
            nlohmann::json{{"username", phone.account.username}, {"password", phone.account.password}}.dump());
        EXPECT_EQ(session.status, 200) << session.body;
        if (session.status == 200)
            caller->http().setHeader("X-Zelvio-Session", session.json()["sessionToken"].get<std::string>());
        return caller;
    }

    // The records of `className` whose `key` is `value`, as `caller` may read them.
    static nlohmann::json recordsWhere(testsupport::StoreCaller& caller, const std::string& className,
                                       const std::string& key, const std::string& value)
    {
        auto answer = caller.query(className, {testsupport::equals(key, value)});
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json().value("results", nlohmann::json::array());
    }

    static std::string linkIn(const std::string& mail)
    {
        std::smatch match;
        if (!std::regex_search(mail, match, std::regex(R"(https?://[^\s]+/reset/[A-Za-z0-9_-]+)")))
            return {};
        return match.str();
    }

    // Where the page's form posts, resolved against the page's address as a browser does.
    static std::string formActionOf(const std::string& dom, const std::string& pageUrl)
    {
        std::smatch match;
        if (!std::regex_search(dom, match, std::regex(R"re(<form[^>]*action="([^"]*)")re")))
            return {};
        std::string action = match[1];
        if (action.find("://") != std::string::npos)
            return action;
        if (action.starts_with("/"))
            return pageUrl.substr(0, pageUrl.find('/', pageUrl.find("://") + 3)) + action;
        return pageUrl.substr(0, pageUrl.rfind('/') + 1) + action;
    }

    base::LogCapture diagnostics;
    Phone ana{{"ana", "Ana", "Puig", "secret ana"}, gradient(0)};
    Phone berta{{"berta", "Berta", "Soler", "secret berta"}, gradient(90)};

private:
    Phone* m_open = nullptr;
};

TEST_F(ApplicationRoadTest, TwoPeopleSignUpCreateFindJoinAndShareEventsThenOneSetsANewPasswordFromTheMail)
{
    const std::string publicTitle = "Concert a Gràcia";
    const std::string privateTitle = "Sopar de colla";

    // Both sign up with photos.
    ASSERT_NO_FATAL_FAILURE(signUpOn(ana));
    ASSERT_NO_FATAL_FAILURE(signUpOn(berta));
    {
        auto listing = callerFor(ana)->http().post("/users/query", R"({"order": ["name"]})");
        auto accounts = listing.json().value("results", nlohmann::json::array());
        ASSERT_EQ(accounts.size(), 2u) << listing.status << " " << listing.body;
        EXPECT_EQ(accounts[0]["fields"][schema::key::surname], "Puig");
        EXPECT_EQ(accounts[1]["fields"][schema::key::surname], "Soler");
        for (const auto& account : accounts) {
            EXPECT_TRUE(account["fields"].contains(schema::key::image)) << account.dump();
            EXPECT_TRUE(account["fields"].contains(schema::key::birthday)) << account.dump();
        }
    }

    // Ana creates a public and a private event through the place search.
    {
        auto& search = openAppLoggedIn(ana);
        ASSERT_NO_FATAL_FAILURE(createEvent(search, publicTitle, hoursAhead(48), "GRAC", "Gràcia, Barcelona", Visibility::everyone));
        ASSERT_NO_FATAL_FAILURE(createEvent(search, privateTitle, hoursAhead(72), "GRAC", "Gràcia, Barcelona", Visibility::invited));
    }
    std::string publicId, privateId;
    {
        auto caller = callerFor(ana);
        auto events = recordsWhere(*caller, schema::eventClass, schema::key::location, "Gràcia, Barcelona");
        ASSERT_EQ(events.size(), 2u) << events.dump();
        for (const auto& event : events) {
            EXPECT_EQ(event["fields"][schema::key::userId], caller->http().get("/users/me").json()["objectId"]);
            (event["fields"][schema::key::isPrivate] == true ? privateId : publicId) = event["objectId"];
        }
        ASSERT_FALSE(publicId.empty());
        ASSERT_FALSE(privateId.empty());
    }

    // Berta finds the public one by category, town and date, joins it and sees it under JOINED.
    {
        auto& search = openAppLoggedIn(berta);
        ASSERT_NO_FATAL_FAILURE(pickFromList(*search.categoryTextField, *search.categoryPicker, search.categories.categories(), "Music"));
        ASSERT_NO_FATAL_FAILURE(pickFromList(*search.locationTextField, *search.locationPicker, search.locations.locations(), "Barcelona"));
        ASSERT_NO_FATAL_FAILURE(spinDate(*search.dateTextField, hoursAhead(24)));
        ASSERT_TRUE(user.tap(button(search, "findButton")));
        auto& result = shown<ResultTableViewController>();
        EXPECT_THAT(shownTexts(result.tableView(), 0), ElementsAre(publicTitle)) << "the private one is not found";
        ASSERT_NO_FATAL_FAILURE(join(openRow<EventDetailViewController>(result.tableView(), {0, 0})));

        auto& mine = openFromMenu<UserEventsInfoViewController>("userEventsRow");
        ASSERT_TRUE(waitFor([&] { return mine.tableView().numberOfRows(UserEventsInfoViewController::joinedSection) == 1; }));
        letAnswersArrive();
        EXPECT_EQ(mine.tableView().headerTitle(UserEventsInfoViewController::joinedSection), "JOINED");
        EXPECT_THAT(shownTexts(mine.tableView(), UserEventsInfoViewController::joinedSection), ElementsAre(publicTitle));
        EXPECT_EQ(mine.tableView().headerTitle(UserEventsInfoViewController::createdSection), "CREATED");
        EXPECT_THAT(shownTexts(mine.tableView(), UserEventsInfoViewController::createdSection), IsEmpty());
    }
    {
        auto caller = callerFor(berta);
        auto joins = recordsWhere(*caller, schema::joinEventClass, schema::key::eventId, publicId);
        ASSERT_EQ(joins.size(), 1u) << joins.dump();
        EXPECT_EQ(joins[0]["fields"][schema::key::userId], caller->http().get("/users/me").json()["objectId"]);
    }

    // Ana shares the private one with Berta.
    {
        openAppLoggedIn(ana);
        auto& mine = openFromMenu<UserEventsInfoViewController>("userEventsRow");
        auto& table = mine.tableView();
        ASSERT_TRUE(waitFor([&] { return table.numberOfRows(UserEventsInfoViewController::createdSection) == 2; }));
        letAnswersArrive();
        EXPECT_THAT(shownTexts(table, UserEventsInfoViewController::createdSection), ElementsAre(publicTitle, privateTitle))
            << "earliest first";
        EXPECT_THAT(shownTexts(table, UserEventsInfoViewController::joinedSection), IsEmpty());
        auto& detail = openRow<UserEventsInfoDetailViewController>(table, {UserEventsInfoViewController::createdSection, 1});
        ASSERT_TRUE(waitFor([&] { return detail.navigationItem().rightBarButtonItem() != nullptr; }));
        ASSERT_EQ(detail.navigationItem().rightBarButtonItem()->title(), "Share");
        ASSERT_TRUE(user.tapBarButton(*detail.navigationItem().rightBarButtonItem()));
        auto& users = shown<UsersViewController>();
        ASSERT_TRUE(waitFor([&] { return users.tableView->numberOfRows(0) == 1; }));
        letAnswersArrive();
        EXPECT_EQ(users.titleEventLabel->text(), privateTitle);
        EXPECT_THAT(shownTexts(*users.tableView, 0, "nameLabel"), ElementsAre("Berta")) << "only the other person";
        EXPECT_THAT(shownTexts(*users.tableView, 0, "surnameLabel"), ElementsAre("Soler"));
        ASSERT_TRUE(waitFor([&] { return users.users()[0]->image() != nullptr; })) << "her photo from the sign-up arrives";
        ASSERT_TRUE(user.selectRow(*users.tableView, {0, 0}));
        EXPECT_EQ(readAlert("Event Shared"), "The event " + privateTitle + " has been shared with Berta Soler");
    }
    {
        auto sharer = callerFor(ana);
        auto shares = recordsWhere(*sharer, schema::shareEventClass, schema::key::eventId, privateId);
        ASSERT_EQ(shares.size(), 1u) << shares.dump();
        EXPECT_EQ(shares[0]["fields"][schema::key::userId], callerFor(berta)->http().get("/users/me").json()["objectId"]);
        testsupport::StoreCaller anonymous(server());
        EXPECT_THAT(recordsWhere(anonymous, schema::shareEventClass, schema::key::eventId, privateId), IsEmpty())
            << "a share is read by its two people only";
    }

    // Berta sees it in the shared list, opens it, joins it and deletes the share.
    {
        openAppLoggedIn(berta);
        auto& shared = openFromMenu<SharedEventsViewController>("sharedEventsRow");
        ASSERT_TRUE(waitFor([&] { return shared.tableView().numberOfRows(0) == 1; }));
        letAnswersArrive();
        EXPECT_THAT(shownTexts(shared.tableView(), 0), ElementsAre(privateTitle));
        ASSERT_NO_FATAL_FAILURE(join(openRow<SharedEventsDetailViewController>(shared.tableView(), {0, 0})));
        ASSERT_TRUE(user.tapBack());
        ASSERT_TRUE(waitFor([&] { return user.visibleScreen() == &shared; }));

        auto actions = shared.tableView().swipeActions({0, 0});
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0]->title(), "Delete");
        EXPECT_EQ(actions[0]->backgroundColor(), kit::Color::rgb(0.74509805, 0.15686275, 0.07450981));
        ASSERT_TRUE(user.chooseRowAction(shared.tableView(), {0, 0}, "Delete"));
        auto recipient = callerFor(berta);
        ASSERT_TRUE(waitFor([&] {
            return recordsWhere(*recipient, schema::shareEventClass, schema::key::eventId, privateId).empty();
        })) << "the share is deleted";
        letAnswersArrive();
        EXPECT_EQ(shared.tableView().numberOfRows(0), 0);
        EXPECT_EQ(recordsWhere(*recipient, schema::eventClass, schema::key::objectId, privateId).size(), 1u)
            << "the event itself stays";

        auto& mine = openFromMenu<UserEventsInfoViewController>("userEventsRow");
        ASSERT_TRUE(waitFor([&] { return mine.tableView().numberOfRows(UserEventsInfoViewController::joinedSection) == 2; }));
        letAnswersArrive();
        EXPECT_THAT(shownTexts(mine.tableView(), UserEventsInfoViewController::joinedSection),
                    testing::UnorderedElementsAre(publicTitle, privateTitle));
    }

    // Ana deletes the public event.
    {
        openAppLoggedIn(ana);
        auto& mine = openFromMenu<UserEventsInfoViewController>("userEventsRow");
        auto& table = mine.tableView();
        ASSERT_TRUE(waitFor([&] { return table.numberOfRows(UserEventsInfoViewController::createdSection) == 2; }));
        letAnswersArrive();
        ASSERT_THAT(shownTexts(table, UserEventsInfoViewController::createdSection), ElementsAre(publicTitle, privateTitle));
        auto actions = table.swipeActions({UserEventsInfoViewController::createdSection, 0});
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[0]->title(), "Delete");
        EXPECT_EQ(actions[1]->title(), "Edit");
        EXPECT_EQ(actions[0]->backgroundColor(), kit::Color::rgb(0.7126089, 0.09929945, 0.012609309));
        ASSERT_TRUE(user.chooseRowAction(table, {UserEventsInfoViewController::createdSection, 0}, "Delete"));
        ASSERT_TRUE(user.chooseAlertAction(UserEventsInfoViewController::deleteConfirmationTitle, "Delete"));
        ASSERT_TRUE(waitFor([&] { return table.numberOfRows(UserEventsInfoViewController::createdSection) == 1; }));
        EXPECT_THAT(shownTexts(table, UserEventsInfoViewController::createdSection), ElementsAre(privateTitle));
        EXPECT_THAT(diagnostics.lines(), Contains("Evento borrado correctamente"));
        auto caller = callerFor(ana);
        EXPECT_THAT(recordsWhere(*caller, schema::eventClass, schema::key::objectId, publicId), IsEmpty());
        EXPECT_EQ(recordsWhere(*caller, schema::joinEventClass, schema::key::eventId, publicId).size(), 1u)
            << "Berta's join record stays: nothing cascades";
    }

    // The public event leaves Berta's lists.
    {
        auto& search = openAppLoggedIn(berta);
        ASSERT_NO_FATAL_FAILURE(pickFromList(*search.categoryTextField, *search.categoryPicker, search.categories.categories(), "Music"));
        ASSERT_NO_FATAL_FAILURE(pickFromList(*search.locationTextField, *search.locationPicker, search.locations.locations(), "Barcelona"));
        ASSERT_TRUE(user.tap(button(search, "findButton")));
        auto& result = shown<ResultTableViewController>();
        letAnswersArrive();
        EXPECT_EQ(result.tableView().numberOfRows(0), 0);

        auto& mine = openFromMenu<UserEventsInfoViewController>("userEventsRow");
        ASSERT_TRUE(waitFor([&] { return mine.tableView().numberOfRows(UserEventsInfoViewController::joinedSection) == 1; }));
        letAnswersArrive();
        EXPECT_THAT(shownTexts(mine.tableView(), UserEventsInfoViewController::joinedSection), ElementsAre(privateTitle))
            << "its join record stays, its row does not";
    }

    // Berta edits her profile.
    auto& profile = openFromMenu<UserProfileViewController>("profileRow");
    ASSERT_TRUE(waitUntilTouchable());
    ASSERT_TRUE(waitFor([&] { return profile.profileImageView->image() != nullptr; }));
    EXPECT_EQ(profile.profileImageView->image()->size(), berta.photo->size());
    EXPECT_EQ(profile.nameTextField->text(), "Berta");
    ASSERT_NO_FATAL_FAILURE(retype(*profile.surnameTextField, "Soler i Vidal"));
    ASSERT_TRUE(user.tapBarButton(*profile.navigationItem().rightBarButtonItems().at(0)));
    EXPECT_EQ(readAlert("Congratulations!"), "Information has been updated successfully");
    EXPECT_EQ(profile.surnameLabel->text(), "Soler i Vidal");
    {
        auto caller = callerFor(berta);
        EXPECT_EQ(caller->http().get("/users/me").json()["fields"][schema::key::surname], "Soler i Vidal");
    }

    // Berta asks for a reset mail and sets a new password through its link in a browser.
    ASSERT_TRUE(user.beginEditing(*profile.passwordTextField));
    ASSERT_TRUE(user.typeIntoAlertField(0, berta.email()));
    ASSERT_TRUE(user.chooseAlertAction("Reset password"));
    EXPECT_EQ(readAlert("Reset password"), "Check " + berta.email() + " email inbox and follow the provided instructions");
    ASSERT_TRUE(testsupport::pollUntil([&] { return smtp().messages().size() == 1; }, 30s));
    std::string mail = smtp().messages()[0];
    EXPECT_THAT(mail, HasSubstr("To: " + berta.email()));
    std::string link = linkIn(mail);
    ASSERT_FALSE(link.empty()) << mail;
    testsupport::Browser browser;
    std::string page = browser.dumpDom(link);
    EXPECT_THAT(page, HasSubstr("name=\"password\""));
    std::string action = formActionOf(page, link);
    ASSERT_FALSE(action.empty()) << page;
    const std::string oldPassword = berta.account.password;
    berta.account.password = "brand new secret";
    EXPECT_THAT(browser.submitForm(action, {{"password", berta.account.password}, {"confirmation", berta.account.password}}),
                HasSubstr("Your password has been changed."));

    // Berta logs off and logs in again: the old password is refused, the new one lets her in.
    ASSERT_TRUE(user.tap(button(profile, "logOffButton")));
    auto& login = shown<LoginViewController>();
    ASSERT_TRUE(waitUntilTouchable());
    ASSERT_TRUE(user.type(*login.userTextField, berta.account.username));
    ASSERT_TRUE(user.type(*login.passwordTextField, oldPassword));
    ASSERT_TRUE(user.tap(button(login, "loginButton")));
    EXPECT_EQ(readAlert("Login Error"), "Invalid username/password.");
    EXPECT_FALSE(containerShown());
    ASSERT_NO_FATAL_FAILURE(retype(*login.passwordTextField, berta.account.password));
    ASSERT_TRUE(user.tap(button(login, "loginButton")));
    ASSERT_TRUE(waitFor([&] { return containerShown(); }));
    ASSERT_TRUE(waitUntilTouchable());
    shown<MainViewController>();
    auto& shared = openFromMenu<SharedEventsViewController>("sharedEventsRow");
    letAnswersArrive();
    EXPECT_EQ(shared.tableView().numberOfRows(0), 0) << "the deleted share stays deleted";
}

}
