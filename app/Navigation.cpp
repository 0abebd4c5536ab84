/*
 * Builds the screens and attaches to most of them a table saying where each named transition
 * leads. Table entries hold functions that build the next screen, not the screen itself, so a
 * chain such as main, result, event detail is put together step by step. The record store is
 * passed along by reference through these functions and must outlive every table that captured it.
 * Sign-up also carries a weak reference to the login screen, which decides how the way back is
 * taken.
 */
#include "app/Navigation.h"

#include "accounts/LoginViewController.h"
#include "accounts/NewUserViewController.h"
#include "app/PendingMainScreen.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/ResultTableViewController.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/discover/UserEventsInfoDetailViewController.h"

#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/Segue.h"
#include "kit/TransitionTable.h"
#include "base/Log.h"
#include "kit/Window.h"

namespace {

// A transition whose destination screen does not exist yet: it leaves the person where
// they are.
void addPending(kit::TransitionTable& table, const std::string& identifier)
{
    // The destination function is left empty and the handler ignores its segue, so running the
    // transition only writes the log line. The identifier is copied into the handler, which
    // outlives this call.
    table.addCustom(identifier, {}, [identifier](kit::Segue&) {
        base::log("Transition '" + identifier + "' leads to a screen that is not there yet");
    });
}

std::shared_ptr<kit::NavigationController> loginStack(std::shared_ptr<LoginViewController> login)
{
    auto navigation = std::make_shared<kit::NavigationController>(std::move(login));
    navigation->setNavigationBarHidden(true, kit::Animated::no);
    return navigation;
}

// The login screen holds this table, so the table refers back to it weakly; a shared pointer here
// would form a cycle and keep both alive forever.
std::shared_ptr<kit::TransitionTable> loginTransitions(store::RecordStore& recordStore,
                                                       std::weak_ptr<LoginViewController> login)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromLoginToMain", kit::TransitionKind::replaceRoot, [] { return std::make_shared<PendingMainScreen>(); });
    table->add("fromLoginToNewUser", kit::TransitionKind::present, [&recordStore, login] {
        return std::make_shared<kit::NavigationController>(makeNewUserScreen(recordStore, login));
    });
    return table;
}

// Chooses the way back by whether the destination already sits in a container. A login screen
// still in its navigation stack has a parent, so the form is dismissed; one just built by
// makeLoginScreen has none, so it gets its own stack and becomes the window's root.
void returnToLogin(kit::Segue& segue)
{
    // The login screen that presented the form is still in its stack: going back is
    // taking the form away.
    if (segue.destination()->parent()) {
        segue.source().dismiss(kit::Animated::yes);
        return;
    }
    // The cast holds because both branches of the destination function in newUserTransitions
    // return a LoginViewController.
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
            // Reusing the living screen is what lets returnToLogin find a parent and merely
            // dismiss the form.
            if (auto existing = login.lock())
                return existing;
            return makeLoginScreen(recordStore);
        },
        returnToLogin);
    return table;
}

std::shared_ptr<kit::TransitionTable> mainTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromMainToResult", kit::TransitionKind::push, [&recordStore] { return makeResultScreen(recordStore); });
    addPending(*table, "fromMainToNewEvent");
    return table;
}

std::shared_ptr<kit::TransitionTable> resultTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromResultToEventDetail", kit::TransitionKind::push,
               [&recordStore] { return makeEventDetailScreen(recordStore); });
    // The identifier must stay the same as the one added just above.
    table->tieRow("resultTable", "fromResultToEventDetail");
    addPending(*table, "fromResultToMap");
    return table;
}

std::shared_ptr<kit::TransitionTable> ownEventDetailTransitions()
{
    auto table = std::make_shared<kit::TransitionTable>();
    addPending(*table, "fromDetailToShare");
    return table;
}

}

std::shared_ptr<kit::NavigationController> makeInitialScreen(store::RecordStore& recordStore)
{
    return loginStack(makeLoginScreen(recordStore));
}

std::shared_ptr<LoginViewController> makeLoginScreen(store::RecordStore& recordStore)
{
    // The screen has to exist before its table, since the table takes a weak pointer to it.
    auto login = std::make_shared<LoginViewController>(recordStore);
    login->setTransitionTable(loginTransitions(recordStore, login));
    return login;
}

// An empty or expired login is accepted: the way back then builds a new login screen.
std::shared_ptr<NewUserViewController> makeNewUserScreen(store::RecordStore& recordStore,
                                                         std::weak_ptr<LoginViewController> login)
{
    auto newUser = std::make_shared<NewUserViewController>(recordStore);
    newUser->setTransitionTable(newUserTransitions(recordStore, std::move(login)));
    return newUser;
}

std::shared_ptr<MainViewController> makeMainScreen(store::RecordStore& recordStore)
{
    auto main = std::make_shared<MainViewController>(recordStore);
    main->setTransitionTable(mainTransitions(recordStore));
    return main;
}

std::shared_ptr<ResultTableViewController> makeResultScreen(store::RecordStore& recordStore)
{
    // The result screen itself is not given the store; only its table holds it, for the detail
    // screen it leads to.
    auto result = std::make_shared<ResultTableViewController>();
    result->setTransitionTable(resultTransitions(recordStore));
    return result;
}

std::shared_ptr<EventDetailViewController> makeEventDetailScreen(store::RecordStore& recordStore)
{
    return std::make_shared<EventDetailViewController>(recordStore);
}

std::shared_ptr<SharedEventsDetailViewController> makeSharedEventsDetailScreen(store::RecordStore& recordStore)
{
    return std::make_shared<SharedEventsDetailViewController>(recordStore);
}

std::shared_ptr<UserEventsInfoDetailViewController> makeUserEventsInfoDetailScreen(store::RecordStore& recordStore)
{
    auto detail = std::make_shared<UserEventsInfoDetailViewController>(recordStore);
    detail->setTransitionTable(ownEventDetailTransitions());
    return detail;
}
