/*
 * Fills one table from two paged lists, the events the current user joined and those they created,
 * and carries out the swipe actions on the rows. loadEvents opens a load round and starts both
 * lists; each answer reaches addEvents, which appends to its section, while willDisplay asks for
 * further pages as rows come into view. A row action begins with a row number, but holds on to the
 * event itself from then on, because rows can move before the store answers. The table reads its
 * counts and cells straight from the two lists, so a change to them has to be followed by a
 * reload.
 */
#include "events/mine/UserEventsInfoViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/HandOver.h"
#include "app/toolkit/MenuWiring.h"
#include "app/toolkit/RowPictures.h"
#include "app/toolkit/ScreenAction.h"
#include "app/toolkit/StatusPanel.h"
#include "backend/CurrentUser.h"
#include "backend/EventOperations.h"
#include "backend/JoinOperations.h"
#include "events/create/EventEdit.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/EventUserViewCell.h"
#include "events/mine/ListRefresh.h"

#include "base/Log.h"
#include "kit/AlertController.h"
#include "kit/Segue.h"
#include "kit/Localization.h"


#include <algorithm>

namespace {

// Both row actions, "Not Join" and "Delete", wear this red.
constexpr kit::Color rowActionColor = kit::Color::rgb(0.7126089, 0.09929945, 0.012609309);
// A created event's "Edit" beside its "Delete".
constexpr kit::Color editActionColor = kit::Color::rgb(0.33, 0.45, 0.62);

// A deletion of several records can report errors and a count above zero together, so callers log
// the errors first and then decide by the count.
void logErrors(const Deletions& outcome)
{
    for (const auto& error : outcome.errors)
        base::log(error.message);
}

// Looks for the same object, not an equal id, and does nothing when it is absent, as it may be if
// the list was cleared while the store was answering.
void removeEvent(std::vector<EventPtr>& list, const EventPtr& event)
{
    auto found = std::find(list.begin(), list.end(), event);
    if (found != list.end())
        list.erase(found);
}

}

UserEventsInfoViewController::UserEventsInfoViewController(store::RecordStore& recordStore)
    : m_recordStore(recordStore)
{
}

void UserEventsInfoViewController::viewDidLoad()
{
    kit::TableViewController::viewDidLoad();
    loadEvents();
    installRefreshControl(tableView(), screenAction(*this, &UserEventsInfoViewController::reloadData));
    // Dereferences menuButton, so the layout must have set it by now.
    wireToSideMenu(*this, *menuButton);
}

void UserEventsInfoViewController::reloadData() { redrawAndEndRefreshing(tableView()); }

void UserEventsInfoViewController::loadEvents()
{
    // The round has to be opened before the two loads, since loadMore reports its request to
    // m_load and reads the round number from it.
    m_load.begin();
    loadEventsUser();
    loadEventsJoin();
    // Both lists were just cleared; without this the table would go on counting the rows of the
    // previous round.
    tableView().reloadData();
    showListStatus();
}

void UserEventsInfoViewController::showListStatus()
{
    // The two sizes are added so that one filled section is enough to count as having rows: 0
    // joined and 2 created give 2.
    showStatus(tableView(), m_load, m_joined.events.size() + m_created.events.size(), kit::localized("UserEventsInfoViewController", emptyText),
               screenAction(*this, &UserEventsInfoViewController::loadEvents));
}

// Null for an index that is neither section. The table callbacks that may get such an index test
// for it; loadMore, addEvents and cellForRow dereference the result directly and need a valid one.
UserEventsInfoViewController::Section* UserEventsInfoViewController::section(int index)
{
    if (index == joinedSection)
        return &m_joined;
    if (index == createdSection)
        return &m_created;
    return nullptr;
}

// Starts the section again with a new pager, so that loadMore asks for the first page. Like
// loadEventsJoin, it neither opens a round nor redraws the table; loadEvents does both around the
// two calls.
void UserEventsInfoViewController::loadEventsUser()
{
    m_created.events.clear();
    m_created.footer.pages = createdEventPages(m_recordStore, currentUserId(m_recordStore));
    loadMore(createdSection);
}

void UserEventsInfoViewController::loadEventsJoin()
{
    m_joined.events.clear();
    m_joined.footer.pages = joinedEventPages(m_recordStore, currentUserId(m_recordStore));
    loadMore(joinedSection);
}

void UserEventsInfoViewController::loadMore(int sectionIndex)
{
    auto& pages = section(sectionIndex)->footer.pages;
    // willDisplay can ask several times while one page is on its way, as rows near the end scroll
    // in and out. Leaving before sent() keeps m_load from being told of a request that is not
    // made.
    if (pages->isLoading())
        return;
    m_load.sent();
    // The round is read now, when the request goes out, so the answer carries the round it was
    // asked in and not the one current when it arrives. The screen is held weakly, so a pending
    // page does not keep it alive.
    pages->loadMore(listAnswer(weakScreen(*this), m_load.round(),
        [sectionIndex](UserEventsInfoViewController& screen, std::vector<EventPtr>& added) {
            screen.addEvents(sectionIndex, added);
        }));
}

void UserEventsInfoViewController::addEvents(int sectionIndex, std::vector<EventPtr>& added)
{
    // The rows are looked up when the picture arrives, not here, so it does not matter that the
    // events are not in the list yet or that rows move later. The weak pointer keeps the wait for
    // a picture from prolonging the life of an event that has left the lists.
    for (const auto& event : added)
        redrawRowsWhenPictureArrives(*this, tableView(), event, [this, shown = std::weak_ptr(event)] { return rowsOf(shown.lock()); });
    auto& events = section(sectionIndex)->events;
    events.insert(events.end(), added.begin(), added.end());
    tableView().reloadData();
}

// Searches both sections, since one picture may have to be redrawn in each of them.
std::vector<kit::IndexPath> UserEventsInfoViewController::rowsOf(const EventPtr& event)
{
    auto rows = rowShowing(m_joined.events, event, joinedSection);
    for (kit::IndexPath created : rowShowing(m_created.events, event, createdSection))
        rows.push_back(created);
    return rows;
}

int UserEventsInfoViewController::numberOfSections(kit::TableView&) { return m_load.hasFailed() ? 0 : 2; }

int UserEventsInfoViewController::numberOfRows(kit::TableView&, int index)
{
    const Section* shown = section(index);
    // The footer turns the number of events into the number of rows, because it has a row of its
    // own; row numbers must therefore be checked before they index the events.
    return shown ? shown->footer.rowsWith(shown->events.size()) : 0;
}

std::optional<std::string> UserEventsInfoViewController::titleForHeader(kit::TableView&, int section)
{
    if (section == joinedSection)
        return kit::localized("UserEventsInfoViewController", "JOINED");
    if (section == createdSection)
        return kit::localized("UserEventsInfoViewController", "CREATED");
    return "";
}

kit::TableViewCellPtr UserEventsInfoViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    const Section& shown = *section(indexPath.section);
    // This test has to come before the lookup below: the footer row has no event behind it, and
    // at() would throw for it.
    if (shown.footer.isFooterRow(indexPath.row, shown.events.size()))
        return shown.footer.cell(table, indexPath, shown.events.size());
    // The cast is unchecked, so the layout must register this identifier with EventUserViewCell.
    auto cell = std::static_pointer_cast<EventUserViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const EventPtr& event = shown.events.at(std::size_t(indexPath.row));
    // Every element is set on each pass, even to an empty location, because a reused cell still
    // shows the values of its former row.
    cell->eventUserImageView->setImage(event->image());
    cell->titleEventUserLabel->setText(event->title());
    cell->locationEventUserLabel->setText(event->location().value_or(""));
    cell->dateEventUserLabel->setText(eventDateText(event->date()));
    return cell;
}

// Returning no index path refuses the selection, which keeps a tap on the footer row from opening
// a detail without an event.
std::optional<kit::IndexPath> UserEventsInfoViewController::willSelectRow(kit::TableView&, kit::IndexPath indexPath)
{
    const Section* shown = section(indexPath.section);
    if (!shown || shown->footer.isFooterRow(indexPath.row, shown->events.size()))
        return std::nullopt;
    return indexPath;
}

void UserEventsInfoViewController::willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath indexPath)
{
    const Section* shown = section(indexPath.section);
    if (shown && shown->footer.wantsNextPage(indexPath.row, shown->events.size()))
        loadMore(indexPath.section);
}

// The handlers use the row they are given when tapped, not the one the buttons were built for, and
// notJoin, confirmDelete and editEvent check its range again. The section is fixed by `joined`,
// captured by value.
std::vector<kit::TableViewRowActionPtr> UserEventsInfoViewController::editActionsForRow(kit::TableView&, kit::IndexPath indexPath)
{
    const Section* shown = section(indexPath.section);
    if (!shown || shown->footer.isFooterRow(indexPath.row, shown->events.size()))
        return {};
    bool joined = indexPath.section == joinedSection;
    // Weak, since the table keeps the actions and the screen keeps the table; a strong pointer
    // here could hold the screen alive through its own buttons.
    std::weak_ptr<UserEventsInfoViewController> screen = weakScreen(*this);
    auto action = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, joined ? kit::localized("UserEventsInfoViewController", "Not Join") : kit::localized("UserEventsInfoViewController", "Delete"),
        [screen, joined](kit::TableViewRowAction&, kit::IndexPath swiped) {
            auto alive = screen.lock();
            if (!alive)
                return;
            if (joined)
                alive->notJoin(swiped.row);
            else
                alive->confirmDelete(swiped.row);
        });
    action->setBackgroundColor(rowActionColor);
    if (joined)
        return {action};
    auto edit = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, kit::localized("UserEventsInfoViewController", "Edit"),
        [screen](kit::TableViewRowAction&, kit::IndexPath swiped) {
            if (auto alive = screen.lock())
                alive->editEvent(swiped.row);
        });
    edit->setBackgroundColor(editActionColor);
    return {action, edit};
}

bool UserEventsInfoViewController::startsAction(const char* action, const EventPtr& event)
{
    // The key joins action and id, as in "delete 42", and insert() reports false when it is
    // already there. "edit 42" is a different key, so an edit does not block a delete of the same
    // event. Each start that succeeds needs an endAction with the same word, or that action stays
    // refused for the event.
    return m_actionsInFlight.insert(std::string(action) + " " + event->eventId()).second;
}

void UserEventsInfoViewController::endAction(const char* action, const EventPtr& event)
{
    m_actionsInFlight.erase(std::string(action) + " " + event->eventId());
}

void UserEventsInfoViewController::notJoin(int row)
{
    if (row < 0 || std::size_t(row) >= m_joined.events.size())
        return;
    // A copy of the shared pointer, not a reference into the vector, which may be cleared or
    // shifted before the answer.
    EventPtr event = m_joined.events[std::size_t(row)];
    if (!startsAction("leave", event))
        return;
    deleteJoins(m_recordStore, currentUserId(m_recordStore), event->eventId(),
        [screen = weakScreen(*this), event](const Deletions& left) {
            auto alive = screen.lock();
            if (!alive)
                return;
            // Released before the outcome is examined, so that a failed attempt can be repeated.
            alive->endAction("leave", event);
            logErrors(left);
            // One line for each join record removed: a user with two records for the event gets
            // two lines, though a single row goes.
            for (int i = 0; i < left.deleted; ++i)
                base::log("Ya no sigues el evento");
            // Nothing was removed in the store, so the row stays.
            if (left.deleted == 0)
                return;
            removeEvent(alive->m_joined.events, event);
            alive->tableView().reloadData();
            alive->showListStatus();
        });
}

// A deletion cannot be undone, and takes the event away from everyone who joined it.
void UserEventsInfoViewController::confirmDelete(int row)
{
    if (row < 0 || std::size_t(row) >= m_created.events.size())
        return;
    EventPtr event = m_created.events[std::size_t(row)];
    auto alert = kit::AlertController::make(kit::localized("UserEventsInfoViewController", deleteConfirmationTitle),
                                            "\"" + event->title() + "\" " + kit::localized("UserEventsInfoViewController", deleteConfirmationMessage),
                                            kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make(kit::localized("statusText", statusText::cancel), kit::AlertActionStyle::cancel));
    alert->addAction(kit::AlertAction::make(kit::localized("UserEventsInfoViewController", "Delete"), kit::AlertActionStyle::destructive, [screen = weakScreen(*this), event] {
        auto alive = screen.lock();
        if (!alive)
            return;
        // Rows may have come or gone while the question showed.
        auto& events = alive->m_created.events;
        // The row is found afresh from the event: if it was row 3 and an earlier row has gone,
        // deleteEvent gets 2. If the event is no longer listed, nothing is deleted.
        auto found = std::find(events.begin(), events.end(), event);
        if (found != events.end())
            alive->deleteEvent(int(found - events.begin()));
    }));
    present(alert, kit::Animated::yes);
}

// Runs after the confirmation and asks nothing itself. The store function is called with a leading
// :: because this member hides the free function of the same name.
void UserEventsInfoViewController::deleteEvent(int row)
{
    if (row < 0 || std::size_t(row) >= m_created.events.size())
        return;
    EventPtr event = m_created.events[std::size_t(row)];
    if (!startsAction("delete", event))
        return;
    ::deleteEvent(m_recordStore, event->eventId(), [screen = weakScreen(*this), event](const Deletions& deleted) {
        auto alive = screen.lock();
        if (!alive)
            return;
        alive->endAction("delete", event);
        logErrors(deleted);
        if (deleted.deleted == 0)
            return;
        base::log("Evento borrado correctamente");
        alive->eventDeleted(event);
    });
}

void UserEventsInfoViewController::editEvent(int row)
{
    if (row < 0 || std::size_t(row) >= m_created.events.size())
        return;
    EventPtr event = m_created.events[std::size_t(row)];
    // The key is held until beginEventEdit calls back, so a second tap in the meantime does not
    // begin another edit of the same event.
    if (!startsAction("edit", event))
        return;
    beginEventEdit(*this, m_recordStore, event, "fromUserEventsToEditEvent", [screen = weakScreen(*this), event] {
        if (auto alive = screen.lock())
            alive->endAction("edit", event);
    });
}

void UserEventsInfoViewController::viewWillAppear(kit::Animated animated)
{
    kit::TableViewController::viewWillAppear(animated);
    // Back from a detail or a form where an own event may have been edited: its rows show
    // the shared events as they are now. Nothing is asked of the store.
    if (m_appeared)
        tableView().reloadData();
    // False on the first appearance, when viewDidLoad has already drawn the table, so the reload
    // starts with the second.
    m_appeared = true;
}

// Takes the object out of the created list, then the rows with the same id out of the joined list.
void UserEventsInfoViewController::eventDeleted(const EventPtr& event)
{
    removeEvent(m_created.events, event);
    tableView().reloadData();
    showListStatus();
    // The same event joined by its creator is a row of "JOINED" too, built from its own
    // answer: it matches by id, not by object.
    auto joined = [&](const EventPtr& candidate) { return candidate->eventId() == event->eventId(); };
    // The search starts over after each removal because erase() invalidates the iterator; it ends
    // when no row with that id is left.
    for (auto found = std::find_if(m_joined.events.begin(), m_joined.events.end(), joined); found != m_joined.events.end();
         found = std::find_if(m_joined.events.begin(), m_joined.events.end(), joined)) {
        m_joined.events.erase(found);
        tableView().reloadData();
    }
}

void UserEventsInfoViewController::prepare(kit::Segue& segue, const std::any& sender)
{
    // Gives null for a row past the end of its list, which is where the footer row lies.
    auto rowEvent = [this](kit::IndexPath row) -> EventPtr {
        const auto& list = row.section == joinedSection ? m_joined.events : m_created.events;
        bool inList = row.row >= 0 && std::size_t(row.row) < list.size();
        return inList ? list[std::size_t(row.row)] : nullptr;
    };
    // The member is EventDetailScreen's: the destination is named, so that no other detail
    // screen takes the event.
    handOverSelectedRow<UserEventsInfoDetailViewController>(segue, "fromUserEventsToDetail",
                                                            &UserEventsInfoDetailViewController::event, tableView(), rowEvent);
    handOver(segue, "fromUserEventsToEditEvent", &NewEventViewController::edit, eventEditOf(sender));
}
