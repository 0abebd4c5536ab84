/*
 * Builds the screens for creating and editing an event and wires the ways out of them. A custom
 * transition here pairs a function that finds or makes the destination with one that rearranges
 * the navigation stack. The two halves depend on each other: the first picks a screen already in
 * the stack or a fresh one, and the second looks for it there to decide what to do.
 */
#include "app/assembly/EventNavigation.h"

#include "app/assembly/LayoutAttachment.h"
#include "app/assembly/Navigation.h"
#include "app/layouts/LocationLayout.h"
#include "app/layouts/MapLayout.h"
#include "app/layouts/NewEventLayout.h"
#include "events/create/LocationViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/MapViewController.h"

#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"
#include "kit/Segue.h"
#include "kit/TransitionTable.h"

#include <algorithm>

namespace {

// The search screen the form was opened from: the root of the form's stack; a form shown
// on its own gets a fresh one.
std::shared_ptr<kit::ViewController> searchScreenFor(const std::weak_ptr<NewEventViewController>& form,
                                                     store::RecordStore& recordStore)
{
    // With a single screen in the stack the form is the root itself, and returning it would lead
    // nowhere; hence the test for more than one.
    if (auto alive = form.lock()) {
        if (auto* navigation = alive->navigationController(); navigation && navigation->viewControllers().size() > 1)
            return navigation->viewControllers().front();
    }
    return makeMainScreen(recordStore);
}

void backToSearch(kit::Segue& segue)
{
    auto* navigation = segue.source().navigationController();
    if (!navigation) {
        kit::Application::shared().window().setRootViewController(
            std::make_shared<kit::NavigationController>(segue.destination()));
        return;
    }
    const auto& stack = navigation->viewControllers();
    // A destination found in the stack is its root, as searchScreenFor returns no other, so
    // popping to the root reaches that same object. A fresh one is not there and replaces the
    // whole stack.
    if (std::find(stack.begin(), stack.end(), segue.destination()) != stack.end())
        navigation->popToRootViewController(kit::Animated::yes);
    else
        navigation->setViewControllers({segue.destination()}, kit::Animated::yes);
}

// The screen beneath the form in its stack: the one that opened the edit.
std::shared_ptr<kit::ViewController> openerOf(const std::weak_ptr<NewEventViewController>& form)
{
    auto alive = form.lock();
    auto* navigation = alive ? alive->navigationController() : nullptr;
    if (!navigation)
        return nullptr;
    const auto& stack = navigation->viewControllers();
    auto shown = std::find(stack.begin(), stack.end(), alive);
    // A form at the bottom has nothing beneath it, and std::prev from there would be invalid. In a
    // stack of search, detail, form the answer is detail.
    return shown == stack.begin() || shown == stack.end() ? nullptr : *std::prev(shown);
}

void backToOpener(kit::Segue& segue)
{
    auto* navigation = segue.source().navigationController();
    if (!navigation || !segue.destination())
        return;
    auto stack = navigation->viewControllers();
    auto opener = std::find(stack.begin(), stack.end(), segue.destination());
    if (opener == stack.end())
        return;
    // Cuts what lies above the opener: search, detail, form becomes search, detail. The work is on
    // a copy, so the shown stack changes in a single step.
    stack.erase(std::next(opener), stack.end());
    navigation->setViewControllers(std::move(stack), kit::Animated::yes);
}

// Search, form, place search becomes search, fresh form. Without a form directly beneath it, the
// place search gives up just its own place; at the bottom, it leaves the fresh form as the sole
// screen.
void replaceSearchAndForm(kit::Segue& segue)
{
    auto* navigation = segue.source().navigationController();
    if (!navigation)
        return;
    auto stack = navigation->viewControllers();
    auto search = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &segue.source(); });
    // The form under the place search goes too: the fresh one replaces it.
    if (search != stack.begin() && dynamic_cast<NewEventViewController*>(std::prev(search)->get()))
        --search;
    stack.erase(search, stack.end());
    stack.push_back(segue.destination());
    navigation->setViewControllers(std::move(stack), kit::Animated::yes);
}

// The form is captured weakly, because this table is handed to that same form and a strong pointer
// would let the two keep each other alive.
std::shared_ptr<kit::TransitionTable> newEventTransitions(store::RecordStore& recordStore,
                                                          std::weak_ptr<NewEventViewController> form)
{
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromNewEventToLocation", kit::TransitionKind::push,
               [&recordStore] { return makeLocationScreen(recordStore); });
    table->addCustom(
        "fromNewEventToMain", [&recordStore, form] { return searchScreenFor(form, recordStore); }, backToSearch);
    table->addCustom("fromNewEventToOpener", [form] { return openerOf(form); }, backToOpener);
    return table;
}

std::shared_ptr<kit::TransitionTable> locationTransitions(store::RecordStore& recordStore)
{
    auto table = std::make_shared<kit::TransitionTable>();
    // The destination is made inside a function, not here: the new-event form and the place search
    // lead to each other, and making them at once would recurse without end.
    table->addCustom(
        "fromLocationToNewEvent", [&recordStore] { return makeNewEventScreen(recordStore); }, replaceSearchAndForm);
    return table;
}

}

std::shared_ptr<NewEventViewController> makeNewEventScreen(store::RecordStore& recordStore)
{
    auto form = std::make_shared<NewEventViewController>(recordStore);
    attachLayout(*form, buildNewEventLayout);
    form->setTransitionTable(newEventTransitions(recordStore, form));
    return form;
}

std::shared_ptr<LocationViewController> makeLocationScreen(store::RecordStore& recordStore)
{
    auto search = std::make_shared<LocationViewController>();
    attachLayout(*search, buildLocationLayout);
    search->setTransitionTable(locationTransitions(recordStore));
    return search;
}

std::shared_ptr<MapViewController> makeMapScreen()
{
    auto map = std::make_shared<MapViewController>();
    attachLayout(*map, buildMapLayout);
    return map;
}
