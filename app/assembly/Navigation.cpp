/*
 * Makes the app's screens and links them into one graph. A public factory builds a controller,
 * attaches its layout and, where the screen has named ways on, gives it a table built by a helper;
 * the table's functions call other factories when a transition needs its destination. That delay
 * matters because the graph has loops, such as login to sign-up and back, which would recurse
 * without end if built at once. The store is captured by reference throughout, so it must outlive
 * the screens and tables made with it.
 */
#include "app/assembly/Navigation.h"

#include "accounts/LoginViewController.h"
#include "accounts/NewUserViewController.h"
#include "accounts/UserProfileViewController.h"
#include "app/assembly/EventNavigation.h"
#include "app/assembly/LayoutAttachment.h"
#include "app/layouts/EventDetailLayout.h"
#include "app/layouts/GoingLayout.h"
#include "app/layouts/LoginLayout.h"
#include "app/layouts/MainLayout.h"
#include "app/layouts/MenuLayout.h"
#include "app/layouts/NewUserLayout.h"
#include "app/layouts/ResultLayout.h"
#include "app/layouts/SharedEventsLayout.h"
#include "app/layouts/UserEventsInfoLayout.h"
#include "app/layouts/UserProfileLayout.h"
#include "app/layouts/UsersLayout.h"
#include "app/menu/MenuTableViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/GoingViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/MapViewController.h"
#include "events/discover/ResultTableViewController.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "events/mine/UsersViewController.h"

#include "base/Log.h"

#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/Segue.h"
#include "kit/SideMenuContainer.h"
#include "kit/TransitionTable.h"
#include "kit/Window.h"
#include "kit/Localization.h"

namespace {

// Shared by the first launch, log-off and a sign-up form without a living login screen. The bar is
// hidden before the stack is handed out, hence without animation.
std::shared_ptr<kit::NavigationController> loginStack(std::shared_ptr<LoginViewController> login)
{
    auto navigation = std::make_shared<kit::NavigationController>(std::move(login));
    navigation->setNavigationBarHidden(true, kit::Animated::no);
    return navigation;
}

// `login` is weak because the table goes to that same login screen; a strong capture would let the
// two keep each other alive.
std::shared_ptr<kit::TransitionTable> loginTransitions(store::RecordStore& recordStore,
                                                       std::weak_ptr<LoginViewController> login)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromLoginToMain", kit::TransitionKind::replaceRoot,
               [&recordStore] { return makeMainContainer(recordStore); });
    // The login screen is handed on to the sign-up form, so that the way back finds this very
    // screen.
    table->add("fromLoginToNewUser", kit::TransitionKind::present, [&recordStore, login] {
        return std::make_shared<kit::NavigationController>(makeNewUserScreen(recordStore, login));
    });
    return table;
}

void returnToLogin(kit::Segue& segue)
{
    // The login screen that presented the form is still in its stack: going back is
    // taking the form away.
    if (segue.destination()->parent()) {
        segue.source().dismiss(kit::Animated::yes);
        return;
    }
    // A login screen straight from makeLoginScreen has no parent until loginStack wraps it, which
    // is how the two cases are told apart. The cast holds because the factory paired with this
    // function in newUserTransitions returns a login screen on both paths.
    auto login = std::static_pointer_cast<LoginViewController>(segue.destination());
    kit::Application::shared().window().setRootViewController(loginStack(login));
}

std::shared_ptr<kit::TransitionTable> newUserTransitions(store::RecordStore& recordStore,
                                                         std::weak_ptr<LoginViewController> login)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->addCustom(
        "fromNewUserToLogin",
        [&recordStore, login]() -> std::shared_ptr<kit::ViewController> {
            // Locked when the transition is taken: a login screen gone by then, or one not given
            // at all, yields null and a fresh one is made.
            if (auto existing = login.lock())
                return existing;
            return makeLoginScreen(recordStore);
        },
        returnToLogin);
    return table;
}

std::shared_ptr<kit::TransitionTable> userProfileTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    // Goes through makeInitialScreen rather than makeLoginScreen, since the window's new root has
    // to be a whole stack with its bar hidden.
    table->add("fromUserProfileToLogin", kit::TransitionKind::replaceRoot,
               [&recordStore] { return makeInitialScreen(recordStore); });
    return table;
}

std::shared_ptr<kit::TransitionTable> mainTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromMainToResult", kit::TransitionKind::push, [&recordStore] { return makeResultScreen(recordStore); });
    table->add("fromMainToNewEvent", kit::TransitionKind::push, [&recordStore] { return makeNewEventScreen(recordStore); });
    return table;
}

std::shared_ptr<kit::TransitionTable> resultTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromResultToEventDetail", kit::TransitionKind::push,
               [&recordStore] { return makeEventDetailScreen(recordStore); });
    // The row tie refers to the transition by identifier, so the string must match the one added
    // just above.
    table->tieRow("resultTable", "fromResultToEventDetail");
    // The map is made without a store, so this function captures nothing.
    table->add("fromResultToMap", kit::TransitionKind::push, [] { return makeMapScreen(); });
    return table;
}

// Every detail screen's: the owner edits the event there.
std::shared_ptr<kit::TransitionTable> eventDetailTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromDetailToEditEvent", kit::TransitionKind::push,
               [&recordStore] { return makeNewEventScreen(recordStore); });
    table->add("fromDetailToGoing", kit::TransitionKind::push, [&recordStore] { return makeGoingScreen(recordStore); });
    return table;
}

std::shared_ptr<kit::TransitionTable> ownEventDetailTransitions(store::RecordStore& recordStore)
{
    // eventDetailTransitions makes a new table at each call, so the share transition added here
    // stays with the own-event detail and does not turn up on the other two detail screens.
    auto table = eventDetailTransitions(recordStore);
    table->add("fromDetailToShare", kit::TransitionKind::push, [&recordStore] { return makeUsersScreen(recordStore); });
    return table;
}

std::shared_ptr<kit::TransitionTable> userEventsTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromUserEventsToDetail", kit::TransitionKind::push,
               [&recordStore] { return makeUserEventsInfoDetailScreen(recordStore); });
    table->tieRow(userEventsTableIdentifier, "fromUserEventsToDetail");
    // Not tied to the rows: their tie goes to the detail, so the edit has to be started by name.
    table->add("fromUserEventsToEditEvent", kit::TransitionKind::push,
               [&recordStore] { return makeNewEventScreen(recordStore); });
    return table;
}

std::shared_ptr<kit::TransitionTable> sharedEventsTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromSharedEventToDetail", kit::TransitionKind::push,
               [&recordStore] { return makeSharedEventsDetailScreen(recordStore); });
    table->tieRow(sharedEventsTableIdentifier, "fromSharedEventToDetail");
    return table;
}

}

std::shared_ptr<kit::NavigationController> makeInitialScreen(store::RecordStore& recordStore)
{
    return loginStack(makeLoginScreen(recordStore));
}

std::shared_ptr<LoginViewController> makeLoginScreen(store::RecordStore& recordStore)
{
    auto login = std::make_shared<LoginViewController>(recordStore);
    attachLayout(*login, buildLoginLayout);
    // The table needs a weak pointer to the screen, so a shared_ptr must own the screen first.
    login->setTransitionTable(loginTransitions(recordStore, login));
    return login;
}

std::shared_ptr<NewUserViewController> makeNewUserScreen(store::RecordStore& recordStore,
                                                         std::weak_ptr<LoginViewController> login)
{
    auto newUser = std::make_shared<NewUserViewController>(recordStore);
    attachLayout(*newUser, buildNewUserLayout);
    newUser->setTransitionTable(newUserTransitions(recordStore, std::move(login)));
    return newUser;
}

std::shared_ptr<kit::SideMenuContainer> makeMainContainer(store::RecordStore& recordStore)
{
    // The front screen is made directly, by the same factory as the first menu row, so the
    // container starts on the kind of screen that row leads to.
    return std::make_shared<kit::SideMenuContainer>(makeMenuScreen(recordStore), makeMainScreen(recordStore));
}

std::shared_ptr<MenuTableViewController> makeMenuScreen(store::RecordStore& recordStore)
{
    // A row carries its title, its identifier and a function that makes its screen. The screens
    // are not made along with the menu, and a function run twice gives two separate screens with
    // tables of their own.
    auto menu = std::make_shared<MenuTableViewController>(std::vector<MenuRow>{
        {kit::localized("MenuTableViewController", "Search events"), "searchRow", [&recordStore] { return makeMainScreen(recordStore); }},
        {kit::localized("MenuTableViewController", "My events"), "userEventsRow", [&recordStore] { return makeUserEventsInfoScreen(recordStore); }},
        {kit::localized("MenuTableViewController", "Shared with me"), "sharedEventsRow", [&recordStore] { return makeSharedEventsScreen(recordStore); }},
        {kit::localized("MenuTableViewController", "Profile"), "profileRow", [&recordStore] { return makeUserProfileScreen(recordStore); }},
    });
    attachLayout(*menu, buildMenuLayout);
    return menu;
}

std::shared_ptr<UserProfileViewController> makeUserProfileScreen(store::RecordStore& recordStore)
{
    auto profile = std::make_shared<UserProfileViewController>(recordStore);
    attachLayout(*profile, buildUserProfileLayout);
    profile->setTransitionTable(userProfileTransitions(recordStore));
    return profile;
}

void addPendingTransition(kit::TransitionTable& table, std::string identifier)
{
    // Copied before the move below, because the log line still needs the name after the table has
    // taken the identifier.
    std::string name = identifier;
    // The empty factory stands for no destination, so the performing function ignores the segue;
    // it logs and leaves the navigation stack alone.
    table.addCustom(std::move(identifier), {}, [name](kit::Segue&) {
        base::log("Transition '" + name + "' leads to a screen this version does not have yet; staying");
    });
}

std::shared_ptr<MainViewController> makeMainScreen(store::RecordStore& recordStore)
{
    auto main = std::make_shared<MainViewController>(recordStore);
    attachLayout(*main, buildMainLayout);
    main->setTransitionTable(mainTransitions(recordStore));
    return main;
}

std::shared_ptr<ResultTableViewController> makeResultScreen(store::RecordStore& recordStore)
{
    // The controller itself takes no store; `recordStore` goes on to the screens reached from it.
    auto result = std::make_shared<ResultTableViewController>();
    attachLayout(*result, buildResultLayout);
    result->setTransitionTable(resultTransitions(recordStore));
    return result;
}

std::shared_ptr<EventDetailViewController> makeEventDetailScreen(store::RecordStore& recordStore)
{
    auto detail = std::make_shared<EventDetailViewController>(recordStore);
    // attachLayout refuses to compile if this screen does not derive from the class the layout
    // describes.
    attachLayout(*detail, buildEventDetailLayout);
    detail->setTransitionTable(eventDetailTransitions(recordStore));
    return detail;
}

std::shared_ptr<SharedEventsDetailViewController> makeSharedEventsDetailScreen(store::RecordStore& recordStore)
{
    auto detail = std::make_shared<SharedEventsDetailViewController>(recordStore);
    attachLayout(*detail, buildEventDetailLayout);
    // The same transitions as the plain detail: edit and going, but no share, which is kept for
    // the own-event detail.
    detail->setTransitionTable(eventDetailTransitions(recordStore));
    return detail;
}

std::shared_ptr<UserEventsInfoDetailViewController> makeUserEventsInfoDetailScreen(store::RecordStore& recordStore)
{
    auto detail = std::make_shared<UserEventsInfoDetailViewController>(recordStore);
    attachLayout(*detail, buildEventDetailLayout);
    detail->setTransitionTable(ownEventDetailTransitions(recordStore));
    return detail;
}

std::shared_ptr<UserEventsInfoViewController> makeUserEventsInfoScreen(store::RecordStore& recordStore)
{
    auto screen = std::make_shared<UserEventsInfoViewController>(recordStore);
    attachLayout(*screen, buildUserEventsInfoLayout);
    screen->setTransitionTable(userEventsTransitions(recordStore));
    return screen;
}

std::shared_ptr<SharedEventsViewController> makeSharedEventsScreen(store::RecordStore& recordStore)
{
    auto screen = std::make_shared<SharedEventsViewController>(recordStore);
    attachLayout(*screen, buildSharedEventsLayout);
    screen->setTransitionTable(sharedEventsTransitions(recordStore));
    return screen;
}

std::shared_ptr<GoingViewController> makeGoingScreen(store::RecordStore& recordStore)
{
    // No table is set, as no transition out of this screen is named here; going back is left to
    // the stack it was pushed on.
    auto going = std::make_shared<GoingViewController>(recordStore);
    attachLayout(*going, buildGoingLayout);
    return going;
}

std::shared_ptr<UsersViewController> makeUsersScreen(store::RecordStore& recordStore)
{
    // Like the going screen, this one gets no table; a named transition leading on from here would
    // need one set first.
    auto share = std::make_shared<UsersViewController>(recordStore);
    attachLayout(*share, buildUsersLayout);
    return share;
}
