/*
 * Drives the app through a simulated user and calls the caller's function at named stops. walk()
 * first fills the store with two people and two events, then runs the screen methods in a fixed
 * order. Several of them start from what an earlier one left: the sign-up part needs the login
 * screen still showing, and the last part reuses the logged-out client and stops the store.
 * Waiting helpers such as visible() and alertShown() come before the taps that depend on them, and
 * check() and require() turn a failed step into an exception that names it.
 */
#pragma once

// ScreenTour: one walk over every screen of the app as a person takes it, against a real
// zelvio-store, stopping at each thing a person can look at (a screen, an alert, an action
// sheet, a picker, a swiped row, a map callout, a list the store failed) and telling the
// caller its name there, so that a test can read, draw or measure what shows.
//
//   ScreenTour tour;
//   tour.walk([&](const std::string& stop) { texts[stop] = testsupport::screenTexts(); });
//
// Two people, Marta Puig (on whose phone the tour runs) and Jordi Vidal, have signed up;
// each created an event (on fixed days, so that dates read and sort the same on every run),
// Marta joined Jordi's and Jordi shared his with her; Marta's has one place, which Jordi
// took, so that she waits for one when she joins it. The tour picks alert actions by
// their place (the last one, or the cancel one), never by title, so that it walks the
// same way in any language. Anything missing on the way ends it with an exception.

#include "events/mine/ListScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "backend/EventRecords.h"
#include "backend/Schema.h"
#include "events/create/LocationViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/EventDetailScreen.h"
#include "events/discover/GoingViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/MapViewController.h"
#include "events/discover/ResultTableViewController.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "events/mine/UsersViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/NewUserViewController.h"
#include "accounts/UserProfileViewController.h"

#include "kit/AlertAction.h"
#include "kit/AlertController.h"
#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Coordinate.h"
#include "kit/MapView.h"
#include "kit/SearchBar.h"
#include "kit/SideMenuContainer.h"
#include "kit/Switch.h"
#include "kit/TextField.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

// The inherited fixture brings `user`, which taps and types, and the helpers that sign people up,
// wait and show screens. The class adds the route itself and the stops along it, so a change to a
// screen's identifiers or its order of alerts has to be followed here.
class ScreenTour : public ListScreenFixture {
protected:
    using Stop = std::function<void(const std::string& name)>;

    // 14 March 2031, 17:30 UTC.
    static constexpr std::int64_t eventMilliseconds = 1931275800000;

    // Runs the whole tour once and returns after the last stop. The data is made before the first
    // screen opens, because later methods count on exact numbers: two search results, one joined
    // and one created event, one shared event.
    void walk(const Stop& stop)
    {
        // Kept in a member so that stopAt() can reach it from the screen methods without passing
        // it through each call.
        m_stop = stop;
        Person& marta = signUp("marta.puig", "Marta", "Puig");
        Person& jordi = signUp("jordi.vidal", "Jordi", "Vidal");
        std::string castellers = addEvent(jordi, "Castellers de Sant Jaume", "Community", "Plaça de Sant Jaume, Barcelona", {41.3826, 2.1771},
                                          0);
        // The last two arguments are one day later and a capacity of 1. Jordi's joining below uses
        // up that one place, which is what lets ownEventAttendance() find the event full.
        std::string calcotada = addEvent(marta, "Calçotada a Valls", "Food", "Plaça del Blat, Valls", {41.2864, 1.2500}, 1, 1);
        join(marta, castellers);
        join(jordi, calcotada);
        share(jordi, castellers, marta);

        // The order matters: signUpScreens() continues on the login screen, and troubleScreens()
        // has to come last because the store is stopped there and the other parts need its
        // answers.
        loginScreens();
        signUpScreens();
        searchScreens(marta);
        myEventsScreens(marta);
        sharedScreens(marta);
        profileScreens(marta);
        newEventScreens(marta);
        troubleScreens(marta);
    }

private:
    // Creates an event in the owner's name and returns the object id that join() and share() take.
    // Without a capacity the field is left unset rather than written as 0. The date is the fixed
    // base plus whole days, so `daysLater` 1 gives 15 March 2031, 17:30 UTC.
    std::string addEvent(Person& owner, const std::string& title, const std::string& category, const std::string& place,
                         kit::LocationCoordinate2D where, int daysLater, std::optional<int> capacity = std::nullopt)
    {
        auto record = owner.client->newRecord(schema::eventClass);
        record->setField(schema::key::userId, store::FieldValue(owner.id()));
        record->setField(schema::key::title, store::FieldValue(title));
        record->setField(schema::key::description, store::FieldValue("Pilars, torres i pinya."));
        record->setField(schema::key::category, store::FieldValue(category));
        record->setField(schema::key::location, store::FieldValue(place));
        record->setField(schema::key::latitude, store::FieldValue(where.latitude));
        record->setField(schema::key::longitude, store::FieldValue(where.longitude));
        record->setField(schema::key::isPrivate, store::FieldValue(false));
        record->setField(schema::key::date, store::FieldValue(store::Date(std::chrono::milliseconds(eventMilliseconds) + std::chrono::hours(24 * daysLater))));
        record->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, photoJpeg(200, 150, 3)));
        if (capacity)
            record->setField(schema::key::capacity, store::FieldValue(double(*capacity)));
        // The id is handed on to join() and share(), so a failed save ends the tour here, with the
        // event's title, instead of at a later step that would be harder to trace.
        if (!save(owner, record))
            throw std::runtime_error("the event " + title + " was not saved");
        return record->objectId();
    }

    // For steps that return a result: a failure becomes an exception with the step's name in front
    // of the error's own message, for instance "menu: " and then what went wrong.
    static void check(const base::Result<void>& done, const std::string& what)
    {
        if (!done)
            throw std::runtime_error(what + ": " + done.error().message);
    }

    // For conditions the tour itself tests, where there is no error message to pass on; `what` has
    // to say enough alone.
    static void require(bool holds, const std::string& what)
    {
        if (!holds)
            throw std::runtime_error("the tour stopped: " + what);
    }

    // Finds a view by its accessibility identifier, which does not change with the language as a
    // title would. A view of another type fails the cast and is reported just like one that is not
    // there. The reference is borrowed from the screen.
    template<typename View>
    static View& element(kit::ViewController& screen, const std::string& identifier)
    {
        auto* view = dynamic_cast<View*>(screen.view().viewWithIdentifier(identifier));
        require(view != nullptr, "no " + identifier);
        return *view;
    }

    // Waits until the front screen is a `Screen` with its view loaded, and returns it. It serves
    // both to get a newly opened screen and, with the result dropped, to make sure that going back
    // has arrived.
    template<typename Screen>
    Screen& visible()
    {
        Screen* screen = nullptr;
        require(waitFor([&] {
            // The cast gives null while another kind of screen is in front, so the wait goes on.
            // Asking for a loaded view as well matters because callers use the screen's fields and
            // buttons at once.
            screen = dynamic_cast<Screen*>(user.visibleScreen());
            return screen && screen->isViewLoaded();
        }), "the screen did not show");
        return *screen;
    }

    // Lets posted layout work run first, so that the caller reads or draws the screen as it ends
    // up and not halfway through a change.
    void stopAt(const std::string& name)
    {
        settleScreen();
        m_stop(name);
    }

public:
    // What the tour's people wrote and typed, and the app's own name: names, which read
    // the same in every language.
    static std::vector<std::string> writtenNames()
    {
        // "Vallsqqqqzzzz" is what the place search holds after newEventScreens() types "Valls" and
        // then "qqqqzzzz" behind it. Texts changed in walk(), addEvent() or that method have to be
        // changed here too.
        return {"Zelvio", "Marta", "Puig", "Jordi", "Vidal", "marta.puig", "marta.puig@example.org",
                "Castellers de Sant Jaume", "Plaça de Sant Jaume, Barcelona", "Calçotada a Valls", "Plaça del Blat, Valls",
                "Pilars, torres i pinya.", "Vallsqqqqzzzz"};
    }

    // Runs what the screen posted to itself (a table laid out again for rows that grew),
    // and what that posted, a few rounds, as the window's loop would before its next frame.
    static void settleScreen()
    {
        // The work happens in the condition, so the body is empty. It stops as soon as a round
        // finds nothing to run, and after five rounds at the latest, so that work which keeps
        // posting itself cannot hold the tour for ever.
        for (int round = 0; round < 5 && kit::RunLoop::main().runPending() > 0; ++round) {
        }
    }

private:

    // Waits for an alert and returns a reference to it. The reference is for use before the alert
    // is closed.
    kit::AlertController& alertShown()
    {
        require(waitFor([&] { return user.presentedAlert() != nullptr; }), "no alert showed");
        return *user.presentedAlert();
    }

    // The alert's cancel action, or else its last one.
    void closeAlert()
    {
        kit::AlertController& alert = alertShown();
        // The last title is the fallback, replaced below if an action has the cancel style. For an
        // alert with a single button and no cancel style, that button is chosen. Titles are read
        // from the alert itself, so the choice works in any language.
        std::string chosen = alert.actionTitles().back();
        for (const auto& action : alert.actions())
            if (action->style() == kit::AlertActionStyle::cancel)
                chosen = action->title();
        check(user.chooseAlertAction(chosen), "closing the alert");
        // Waits for the alert to be gone; otherwise the next alertShown() could take this one for
        // the next alert.
        require(waitFor([&] { return user.presentedAlert() == nullptr; }), "the alert stayed");
    }

    // Waits for the alert before stopping, so that the stop shows it, and closes it afterwards, so
    // that the next step finds the screen free.
    void stopAtAlert(const std::string& name)
    {
        alertShown();
        stopAt(name);
        closeAlert();
    }

    // Opens the field's input view, stops there and cancels it with the toolbar's last button.
    void stopAtPicker(kit::TextField& field, const std::string& name)
    {
        check(user.beginEditing(field), "opening " + name);
        stopAt(name);
        // Ends the editing through the field itself, so the titles of the picker's buttons play no
        // part.
        field.resignFirstResponder();
    }

    // Replaces the window's whole screen tree, which lets a part of the tour begin from a known
    // place whatever the part before it left open.
    void showRoot(std::shared_ptr<kit::ViewController> root)
    {
        auto& window = kit::Application::shared().window();
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
    }

    void loginScreens()
    {
        // This client has a folder of its own, apart from Marta's, so it starts with nobody logged
        // in. It is a member because the screen is built on a reference to it and troubleScreens()
        // builds a second login screen on it.
        m_loggedOut = makeClient(m_loggedOutFolder.path());
        showRoot(makeInitialScreen(*m_loggedOut));
        auto& login = visible<LoginViewController>();
        stopAt("login");
        // Tapped before anything is typed: the empty user name is what brings up this alert. The
        // password reset below is asked for with the field still empty too.
        check(user.tap(element<kit::Button>(login, "loginButton")), "log in");
        stopAtAlert("login: no user name");
        check(user.tap(element<kit::Button>(login, "recoveryPasswordButton")), "forgot password");
        stopAtAlert("login: password reset");
        // Marta's real user name with a password that is not hers, so that the store has an
        // account to refuse.
        check(user.type(*login.userTextField, "marta.puig"), "user name");
        check(user.type(*login.passwordTextField, "not-her-password"), "a wrong password");
        check(user.tap(element<kit::Button>(login, "loginButton")), "log in");
        stopAtAlert("login: wrong password");
    }

    void signUpScreens()
    {
        // No root is set here: the login screen that loginScreens() left in front is the starting
        // point.
        auto& login = visible<LoginViewController>();
        check(user.tap(element<kit::Button>(login, "newUserButton")), "new user");
        auto& form = visible<NewUserViewController>();
        stopAt("sign-up");
        check(user.tap(element<kit::Button>(form, "signUpButton")), "sign up");
        stopAtAlert("sign-up: empty fields");
        check(user.tap(element<kit::Button>(form, "newUploadPhotoButton")), "choose photo");
        stopAtAlert("sign-up: photo source");
        stopAtPicker(*form.birthdayTextField, "sign-up: birthday");
    }

    void searchScreens(Person& marta)
    {
        // From here on the screens use Marta's own client, which signUp() gave her, so the tour
        // goes from logged out to logged in without passing through the login form.
        showRoot(makeMainContainer(*marta.client));
        auto& search = visible<MainViewController>();
        stopAt("search");
        stopAtPicker(*search.categoryTextField, "search: categories");
        stopAtPicker(*search.locationTextField, "search: towns");
        stopAtPicker(*search.dateTextField, "search: date");
        check(user.tap(*search.menuButton), "menu");
        stopAt("menu");
        // The same button opens and closes the menu; the second tap puts it away before the search
        // goes on.
        check(user.tap(*search.menuButton), "menu closed");

        check(user.tap(element<kit::Button>(search, "findButton")), "find");
        auto& results = visible<ResultTableViewController>();
        // Jordi's event and Marta's both match a search with nothing filled in, hence two rows.
        // Another public event in walk() would change this number.
        require(waitForRows(results.tableView(), 0, 2), "two results");
        stopAt("results");
        auto* map = results.navigationItem().rightBarButtonItem().get();
        require(map != nullptr, "no map button");
        check(user.tap(*map), "map");
        auto& mapScreen = visible<MapViewController>();
        auto& mapView = element<kit::MapView>(mapScreen, "mapView");
        // The pins may come after the map screen itself, so the tour waits for both events' pins
        // before looking for one by title.
        require(waitFor([&] { return mapView.annotations().size() >= 2; }), "the pins");
        for (const auto& pin : mapView.annotations())
            if (pin->title() == "Castellers de Sant Jaume")
                check(user.tapAnnotation(mapView, *pin), "a pin");
        // If no pin had the wanted title, the loop above tapped nothing, and the tour ends here
        // rather than stopping at a map without a callout.
        require(mapView.selectedAnnotation() != nullptr, "an open callout");
        stopAt("map: callout");
        check(user.tapBack(), "back to results");
        visible<ResultTableViewController>();
        // Looks for Jordi's event by its title in both rows, so the order of the results does not
        // matter. Titles of events are data and read the same in any language.
        for (int row = 0; row < 2; ++row)
            if (shownTexts(results.tableView(), 0).at(std::size_t(row)) == "Castellers de Sant Jaume")
                check(user.selectRow(results.tableView(), {0, row}), "a result");
        auto& detail = visible<EventDetailScreen>();
        auto& joinButton = element<kit::Button>(detail, "joinButton");
        // The button has no title until the app knows whether Marta goes, so a title is the sign
        // that the answer has come.
        require(waitFor([&] { return joinButton.currentTitle() != std::nullopt; }), "the join state");
        letAnswersArrive(marta);
        stopAt("detail");
    }

    void myEventsScreens(Person& marta)
    {
        auto& screen = show(makeUserEventsInfoScreen(*marta.client));
        auto& table = screen.tableView();
        // Section 0 holds the events she joined and section 1 those she created. She has one of
        // each, and the row positions used below rest on that.
        require(waitFor([&] { return table.numberOfRows(0) == 1 && table.numberOfRows(1) == 1; }), "my two events");
        stopAt("my events");
        table.swipeActions({0, 0});
        stopAt("my events: joined row swiped");
        table.swipeActions({1, 0});
        stopAt("my events: created row swiped");
        auto titles = user.rowActionTitles(table, {1, 0});
        require(titles && !titles->empty(), "the created row's action");
        // The alert that follows is closed by its cancel action if it has one. The created event
        // has to be still there afterwards, since the same row is opened next.
        check(user.chooseRowAction(table, {1, 0}, titles->front()), "delete");
        stopAtAlert("my events: delete confirmation");

        check(user.selectRow(table, {1, 0}), "the created event");
        auto& detail = visible<EventDetailScreen>();
        letAnswersArrive(marta);
        stopAt("own event detail");
        // Both calls begin on this detail screen and return to it, so `detail` can still be used
        // for the share button after them.
        ownEventAttendance(marta, detail);
        ownEventEdit(marta, detail);
        auto* share = detail.navigationItem().rightBarButtonItem().get();
        require(share != nullptr, "no share button");
        check(user.tap(*share), "share");
        auto& users = visible<UsersViewController>();
        require(users.tableView != nullptr, "no people list");
        kit::TableView& list = *users.tableView;
        require(waitFor([&] { return list.numberOfRows(0) >= 1; }), "the people to share with");
        letAnswersArrive(marta);
        stopAt("share");
        check(user.selectRow(list, {0, 0}), "share with a person");
        stopAtAlert("share: shared");
    }

    // The owner, not going, joins her full event and waits; then opens the list of who goes.
    void ownEventAttendance(Person& marta, EventDetailScreen& detail)
    {
        auto& standing = element<kit::Label>(detail, "standingLabel");
        // Jordi has the only place, so the label gets a text once the store's answer is in; an
        // empty text means that it has not come yet.
        require(waitFor([&] { return !standing.text().empty(); }), "the event full");
        check(user.tap(element<kit::Button>(detail, "joinButton")), "joining the full event");
        std::string full = standing.text();
        // Compares the label with its own earlier text instead of looking for certain words, which
        // would differ between languages.
        require(waitFor([&] { return standing.text() != full; }), "a place on the waitlist");
        letAnswersArrive(marta);
        stopAt("own event detail: waitlisted");
        check(user.tap(element<kit::Button>(detail, "attendanceButton")), "who is going");
        auto& going = visible<GoingViewController>();
        // One person goes (Jordi) and one waits (Marta). The title is waited for as well, so that
        // the stop does not show a screen still without its heading.
        require(waitFor([&] {
            return going.tableView->numberOfRows(GoingViewController::goingSection) == 1
                && going.tableView->numberOfRows(GoingViewController::waitlistSection) == 1
                && !going.navigationItem().title().empty();
        }), "who goes and who waits");
        letAnswersArrive(marta);
        stopAt("who is going");
        check(user.tapBack(), "back to the detail");
        visible<EventDetailScreen>();
    }

    // The owner edits her event and gives it places no one can count.
    void ownEventEdit(Person& marta, EventDetailScreen& detail)
    {
        auto items = detail.navigationItem().rightBarButtonItems();
        // The owner's screen has two buttons on the right: edit is the last of them, and
        // myEventsScreens() takes the other through rightBarButtonItem() to share.
        require(items.size() == 2, "no edit button");
        check(user.tap(*items.back()), "edit");
        auto& form = visible<NewEventViewController>();
        require(form.isEditing(), "the form edits");
        // The form opens before the event's values are in it; a title in its field shows that they
        // have arrived.
        require(waitFor([&] { return !form.titleTextField->text().empty(); }), "the event's values");
        letAnswersArrive(marta);
        stopAt("edit event");
        check(user.beginEditing(*form.capacityTextField), "the places");
        // Selecting first lets the typed 0 replace the event's capacity of 1 instead of being
        // added to it.
        check(user.selectAll(*form.capacityTextField), "the places' digits");
        check(user.type(*form.capacityTextField, "0"), "no places");
        auto* save = form.navigationItem().rightBarButtonItem().get();
        require(save != nullptr, "no save button");
        check(user.tap(*save), "save");
        stopAtAlert("edit event: no places");
        // Leaves the form after the refused save, so the event keeps its one place.
        check(user.tapBack(), "back to the detail");
        visible<EventDetailScreen>();
    }

    void sharedScreens(Person& marta)
    {
        auto& screen = show(makeSharedEventsScreen(*marta.client));
        auto& table = screen.tableView();
        require(waitForRows(table, 0, 1), "the shared event");
        stopAt("shared with me");
        table.swipeActions({0, 0});
        stopAt("shared with me: row swiped");
        // A first tap only hides the row's actions.
        (void)user.selectRow(table, {0, 0});
        check(user.selectRow(table, {0, 0}), "the shared event");
        visible<EventDetailScreen>();
        letAnswersArrive(marta);
        stopAt("shared event detail");
    }

    void profileScreens(Person& marta)
    {
        auto& profile = show(makeUserProfileScreen(*marta.client));
        // The field may not exist yet when the wait begins, hence the test before reading it.
        // "Marta" in it shows that the profile has been loaded.
        require(waitFor([&] { return profile.nameTextField && profile.nameTextField->text() == "Marta"; }), "the profile's fields");
        letAnswersArrive(marta);
        stopAt("profile");
        check(user.tap(element<kit::Button>(profile, "changePhoto")), "change photo");
        stopAtAlert("profile: photo source");
        // Tapping the password field brings up an alert, so it goes through stopAtAlert() and not
        // stopAtPicker().
        check(user.tap(*profile.passwordTextField), "reset password");
        stopAtAlert("profile: password reset");
        stopAtPicker(*profile.birthdayTextField, "profile: birthday");
    }

    void newEventScreens(Person& marta)
    {
        showRoot(makeMainContainer(*marta.client));
        auto& search = visible<MainViewController>();
        check(user.tap(element<kit::Button>(search, "newEventButton")), "new event");
        auto& form = visible<NewEventViewController>();
        stopAt("new event");
        auto* create = form.navigationItem().rightBarButtonItem().get();
        require(create != nullptr, "no create button");
        // Tapped while the form is still untouched, to get the alert about empty fields; the
        // pickers come afterwards.
        check(user.tap(*create), "create");
        stopAtAlert("new event: empty fields");
        stopAtPicker(*form.categoryTextView, "new event: categories");
        stopAtPicker(*form.datePicker, "new event: date");
        check(user.tap(*form.eventSwitch), "private");
        stopAt("new event: private");
        check(user.tap(*form.locationTextField), "the place");
        auto& places = visible<LocationViewController>();
        stopAt("place search");
        check(user.type(*places.searchBar, "Valls"), "typing a place");
        // Waiting for suggestions here gives the later wait for zero rows its meaning: a list that
        // had never been filled would pass that one at once.
        require(waitFor([&] { return places.searchResultsTableView->numberOfRows(0) > 0; }), "places found");
        stopAt("place search: suggestions");
        check(user.type(*places.searchBar, "qqqqzzzz"), "typing nonsense");
        require(waitFor([&] { return places.searchResultsTableView->numberOfRows(0) == 0; }), "no places");
        stopAt("place search: nothing found");
    }

    void troubleScreens(Person& marta)
    {
        // Nothing after this can get an answer from the store, so both remaining stops show
        // failures.
        stopStore();
        auto& screen = show(makeSharedEventsScreen(*marta.client));
        require(waitFor([&] {
            auto& panel = screen.tableView().backgroundView();
            // The failure appears as a view behind the table's rows. It is found by its button's
            // identifier, not by its words, and the background view is tested for null first.
            return panel && panel->viewWithIdentifier("statusActionButton");
        }), "the failure's words and Try again");
        stopAt("shared with me: store gone");

        showRoot(makeInitialScreen(*m_loggedOut));
        auto& login = visible<LoginViewController>();
        // Both fields are filled so that the attempt gets past the alert about the missing user
        // name and runs into the stopped store.
        check(user.type(*login.userTextField, "marta.puig"), "user name");
        check(user.type(*login.passwordTextField, "secret"), "password");
        check(user.tap(element<kit::Button>(login, "loginButton")), "log in");
        stopAtAlert("login: store gone");
    }

    Stop m_stop;
    // Declared before the client that works in it: members are destroyed in reverse order, so the
    // client goes first, while its folder still exists.
    testsupport::TemporaryFolder m_loggedOutFolder;
    std::unique_ptr<store::RecordStore> m_loggedOut;
};
