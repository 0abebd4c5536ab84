#pragma once

// Navigation: the app's navigation graph, the named transitions of every screen with
// their kind and destination.
//
//   auto first = makeInitialScreen();              // the login screen in its stack
//   window.setRootViewController(first);
//
// Each screen made here gets its own transition table, bound to the store client the
// screen uses, so that every screen reached from it talks to the same store (tests pass
// their own; the app uses RecordStore::shared()).
//
// Transitions and their kinds:
//   "fromLoginToMain"     replaceRoot: the main screen becomes the window's root, so
//                         the login stack (and its hidden bar) is gone behind it; log-off
//                         builds a fresh login screen again. The main screen is a
//                         PendingMainScreen (app/PendingMainScreen.h).
//   "fromLoginToNewUser"  present: the sign-up form comes in its own navigation stack,
//                         whose bar carries the form's cancel button, while the login
//                         stack keeps its bar hidden. Being presented full screen, the
//                         login screen disappears and appears again when the form leaves,
//                         which is what lets it move on after a sign-up.
//   "fromNewUserToLogin"  custom: dismisses the sign-up form, back to the login screen
//                         that presented it; a sign-up form shown without one makes a
//                         fresh login screen the window's root instead.
//   "fromMainToResult"    push: the result list over the search form, which hands it its
//                         hits; the back button returns to the form with its fields kept.
//   "fromMainToNewEvent"  leaves the search form where it is until the new-event form exists.
//   "fromResultToEventDetail"  push: the tapped row's detail (tied to "resultTable").
//   "fromResultToMap"     leaves the result list where it is until the map exists.
//   "fromDetailToShare"   leaves the detail of an own event where it is until the share
//                         screen exists.
//
// A transition whose destination does not exist yet is in the table all the same, as a
// custom transition without a destination: taking it logs one line and shows nothing
// invented in its place.

#include "store/client/RecordStore.h"

#include <memory>

namespace kit {
class NavigationController;
}
class EventDetailViewController;
class LoginViewController;
class MainViewController;
class NewUserViewController;
class ResultTableViewController;
class SharedEventsDetailViewController;
class UserEventsInfoDetailViewController;

// The first screen: the login screen as root of a navigation stack with its bar hidden.
std::shared_ptr<kit::NavigationController> makeInitialScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The login screen with its transitions.
std::shared_ptr<LoginViewController> makeLoginScreen(store::RecordStore& recordStore = store::RecordStore::shared());

// The sign-up form with its transitions; `login` is the screen it returns to, if any.
std::shared_ptr<NewUserViewController> makeNewUserScreen(store::RecordStore& recordStore,
                                                         std::weak_ptr<LoginViewController> login = {});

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
