#pragma once

// Navigation: the app's navigation graph, the named transitions of every screen with
// their kind and destination, and the side menu that holds the screens after login.
//
//   auto first = makeInitialScreen();              // the login screen in its stack
//   window.setRootViewController(first);
//
// Each screen made here gets its own transition table, bound to the store client the
// screen uses, so that every screen reached from it talks to the same store (tests pass
// their own; the app uses RecordStore::shared()).
//
// Hand-over: just before a transition shows its destination, the source's prepare() hands
// over what the table below names, with the helpers of app/toolkit/HandOver: the same shared
// Event values, never copies; a row transition hands the selected row's value, or nothing
// without a selected row; a destination of another class gets nothing.
//
// Transitions and their kinds:
//   "fromLoginToMain"        replaceRoot: a new side-menu container (makeMainContainer)
//                            becomes the window's root, the menu behind and the search
//                            screen in front, so the login stack (and its hidden bar) is
//                            gone behind it. Hands nothing.
//   "fromLoginToNewUser"     present: the sign-up form comes in its own navigation stack,
//                            whose bar carries the form's cancel button, while the login
//                            stack keeps its bar hidden. Being presented full screen, the
//                            login screen disappears and appears again when the form leaves,
//                            which is what lets it move on after a sign-up.
//   "fromNewUserToLogin"     custom: dismisses the sign-up form, back to the login screen
//                            that presented it; a sign-up form shown without one makes a
//                            fresh login screen the window's root instead.
//   "fromUserProfileToLogin" replaceRoot: a fresh login screen in its stack becomes the
//                            window's root; the container and its screens are let go.
//   "fromMainToResult"       push on the front stack; hands the found events. The back
//                            button returns to the search form with its fields kept.
//   "fromMainToNewEvent"     push on the front stack (app/assembly/EventNavigation makes the form
//                            with its own transitions).
//   "fromNewEventToLocation" push; hands the form's values.
//   "fromLocationToNewEvent" custom: a fresh new-event form with the chosen place and the
//                            values it was handed takes the place of the old form and the
//                            place search on the front stack.
//   "fromNewEventToMain"     custom: pops the front stack back to the search screen at its
//                            root, the screen that is already there.
//   "fromResultToMap"        push; hands the found events.
//   "fromResultToEventDetail" push, tied to the rows of "resultTable"; hands the row's event.
//   "fromUserEventsToDetail" push, tied to the rows of the my-events table; hands the row's
//                            event (joined list in the first section, created otherwise).
//   "fromSharedEventToDetail" push, tied to the rows of the shared table; hands the row's event.
//   "fromDetailToShare"      push; hands the shown event to the share screen; back returns
//                            to the detail.
//   "fromDetailToEditEvent"  push, from any detail screen of an own event's owner: the
//   "fromUserEventsToEditEvent" new-event form editing the event (a created row's "Edit");
//                            hands the EventEdit; a saved edit goes back with
//                            "fromNewEventToOpener".
//   "fromDetailToGoing"      push, from the owner's detail screen: who is going; hands the
//                            shown event.
//   menu rows                not named transitions: a row makes its screen the container's
//                            front screen (app/layouts/MenuLayout), in a new front stack.
// A transition whose destination screen the app does not have yet is registered with
// addPendingTransition: taking it leaves the person where they are, and logs so.

#include "store/client/RecordStore.h"

#include <memory>
#include <string>

namespace kit {
class NavigationController;
class SideMenuContainer;
class TransitionTable;
class ViewController;
}
class EventDetailViewController;
class GoingViewController;
class LoginViewController;
class MainViewController;
class MenuTableViewController;
class NewUserViewController;
class ResultTableViewController;
class SharedEventsDetailViewController;
class UserEventsInfoDetailViewController;
class SharedEventsViewController;
class UserEventsInfoViewController;
class UserProfileViewController;
class UsersViewController;

// The first screen: the login screen as root of a navigation stack with its bar hidden.
std::shared_ptr<kit::NavigationController> makeInitialScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The login screen with its transitions.
std::shared_ptr<LoginViewController> makeLoginScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The sign-up form with its transitions; `login` is the screen it returns to, if any.
std::shared_ptr<NewUserViewController> makeNewUserScreen(store::RecordStore& recordStore,
                                                         std::weak_ptr<LoginViewController> login = {});

// Where "fromLoginToMain" leads: the side menu with the search screen in front.
std::shared_ptr<kit::SideMenuContainer> makeMainContainer(store::RecordStore& recordStore);

// The side menu, one row per menu screen, in this order: "Search events" ("searchRow"),
// "My events" ("userEventsRow"), "Shared with me" ("sharedEventsRow") and "Profile"
// ("profileRow").
std::shared_ptr<MenuTableViewController> makeMenuScreen(store::RecordStore& recordStore);

// The profile with its transitions.
std::shared_ptr<UserProfileViewController> makeUserProfileScreen(store::RecordStore& recordStore);

// Registers `identifier` as a transition whose destination the app does not have yet.
void addPendingTransition(kit::TransitionTable& table, std::string identifier);

// The search form with its transitions.
std::shared_ptr<MainViewController> makeMainScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The result list with its transitions; the search form hands it its events.
std::shared_ptr<ResultTableViewController> makeResultScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The three detail screens with their transitions; the opening screen hands them the event.
std::shared_ptr<EventDetailViewController> makeEventDetailScreen(store::RecordStore& recordStore = store::RecordStore::shared());
std::shared_ptr<SharedEventsDetailViewController> makeSharedEventsDetailScreen(
    store::RecordStore& recordStore = store::RecordStore::shared());
std::shared_ptr<UserEventsInfoDetailViewController> makeUserEventsInfoDetailScreen(
    store::RecordStore& recordStore = store::RecordStore::shared());
// My events, a menu screen, with its row transition.
std::shared_ptr<UserEventsInfoViewController> makeUserEventsInfoScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The events shared with me, a menu screen, with its row transition.
std::shared_ptr<SharedEventsViewController> makeSharedEventsScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// Who is going to an event; its `event` is set by the owner's detail screen.
std::shared_ptr<GoingViewController> makeGoingScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The share screen; its `event` is set by the screen that opens it.
std::shared_ptr<UsersViewController> makeUsersScreen(store::RecordStore& recordStore = store::RecordStore::shared());
