/*
 * Shows one event as a table of captions and values, and runs joining, leaving, editing and the
 * calendar export from it. Appearing starts an attendance lookup; a tap on the join button starts
 * a fresh one, whose answer branches into join or leave. Successful answers meet in
 * showAttendance, which sets the button, the standing and the count together. The store's
 * callbacks hold the screen weakly and lock it before they touch a member. Flags carry the state
 * between these calls: one blocks a second tap, two decide whether a tap repeats a failed lookup,
 * and one asks for a reload after the edit form.
 */
#include "events/discover/EventDetailScreen.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/ScreenAction.h"
#include "app/toolkit/HandOver.h"
#include "backend/CurrentUser.h"
#include "backend/EventCalendarFile.h"
#include "Model/Category.h"
#include "app/toolkit/StatusPanel.h"
#include "events/discover/AttendanceTexts.h"
#include "events/discover/GoingViewController.h"
#include "events/create/EventEdit.h"
#include "events/create/NewEventViewController.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/FileOpener.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Localization.h"
#include "base/Log.h"

#include "store/client/UserAccount.h"

#include <algorithm>

EventDetailScreen::EventDetailScreen(store::RecordStore& recordStore) : m_recordStore(recordStore) {}


void EventDetailScreen::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    fillPicture();
}

void EventDetailScreen::viewWillAppear(kit::Animated animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The flag is set when the edit form opens, not when it saves, so coming back without saving
    // reloads too. That costs little, as the rows and the picture are read again from the same
    // event.
    if (m_edited) {
        m_edited = false;
        tableView->reloadData();
        showPicture();
    }
    isJoin();
}

void EventDetailScreen::viewDidAppear(kit::Animated animated)
{
    kit::ViewController::viewDidAppear(animated);
    navigationItem().setRightBarButtonItems(rightBarButtonItems());
}

std::vector<kit::BarButtonItemPtr> EventDetailScreen::rightBarButtonItems()
{
    if (!isOwnEvent())
        return {};
    return {kit::BarButtonItem::withTitle(kit::localized("EventDetailScreen", "Edit"), kit::BarButtonItemStyle::plain,
        screenAction(*this, &EventDetailScreen::editTapped))};
}

bool EventDetailScreen::isOwnEvent() const
{
    // The event is tested first because its userId is read afterwards; with no event or no
    // logged-in user the answer is no, and the Edit button stays away.
    return event && m_recordStore.currentUser() && event->userId() == currentUserId(m_recordStore);
}

void EventDetailScreen::editTapped()
{
    // Ownership is tested again because the button was built when the screen last appeared. The
    // flag stays set until beginEventEdit runs the callback below, so a second tap meanwhile opens
    // nothing.
    if (m_openingEdit || !isOwnEvent())
        return;
    m_openingEdit = true;
    beginEventEdit(*this, m_recordStore, event, "fromDetailToEditEvent",
        [screen = weakScreen(*this)] {
            if (auto alive = screen.lock())
                alive->m_openingEdit = false;
        });
}

void EventDetailScreen::prepare(kit::Segue& segue, const std::any& sender)
{
    kit::ViewController::prepare(segue, sender);
    if (handOver(segue, "fromDetailToEditEvent", &NewEventViewController::edit, eventEditOf(sender)))
        m_edited = true;
    handOver(segue, "fromDetailToGoing", &GoingViewController::event, event);
}

void EventDetailScreen::showPicture()
{
    if (kit::ImageView* picture = pictureElement())
        picture->setImage(event ? event->image() : nullptr);
}

namespace {

struct Row {
    const char* caption;
    std::string (*value)(const Event&);
};

// The order here is the order on the screen. The lambdas capture nothing, so they convert to plain
// function pointers. A row added beyond rowCount does not compile, but one left out would leave
// null pointers at the end.
const Row rows[EventDetailScreen::rowCount] = {
    {kit::localizable("EventDetailScreen", "Title:"), [](const Event& event) { return event.title(); }},
    {kit::localizable("EventDetailScreen", "Description:"), [](const Event& event) { return event.descrip(); }},
    {kit::localizable("EventDetailScreen", "Category:"), [](const Event& event) { return Category::shownName(event.category()); }},
    {kit::localizable("EventDetailScreen", "Location:"), [](const Event& event) { return event.location().value_or(""); }},
    {kit::localizable("EventDetailScreen", "Date:"), [](const Event& event) { return eventDateText(event.date()); }},
};

}

kit::TableViewCellPtr EventDetailScreen::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    // The cast is unchecked: whatever the table holds under "detailCell" must derive from
    // DetailRowCell.
    auto cell = std::static_pointer_cast<DetailRowCell>(table.dequeueReusableCell("detailCell", indexPath));
    const Row& row = rows[std::clamp(indexPath.row, 0, rowCount - 1)];
    cell->keyLabel->setText(kit::localized("EventDetailScreen", row.caption));
    cell->valueLabel->setText(event ? row.value(*event) : "");
    return cell;
}

// Measures the same string that cellForRow puts into the cell; if the two read different values, a
// row would be too low or too high for its text.
std::optional<double> EventDetailScreen::heightForRow(kit::TableView&, kit::IndexPath indexPath)
{
    if (!rowHeightFor)
        return std::nullopt;
    const Row& row = rows[std::clamp(indexPath.row, 0, rowCount - 1)];
    return rowHeightFor(event ? row.value(*event) : "");
}

void EventDetailScreen::setJoinLook(JoinLook look)
{
    bool joined = look == JoinLook::joined;
    // Set by the first look and not cleared again in this file: from then on a failed lookup
    // leaves the button as it is.
    m_lookShown = true;
    joinButton->setTitle(joined ? kit::localized("EventDetailScreen", "Not Join") : kit::localized("EventDetailScreen", "Join"), kit::ControlState::normal);
    joinButton->setBackgroundColor(joined ? joinedColor : notJoinedColor);
}

bool EventDetailScreen::canJoin(const char* purpose) const
{
    bool hasUser = m_recordStore.currentUser() != nullptr;
    // With both missing, the log names the event.
    if (!event || !hasUser)
        base::log(std::string("Join: no ") + (event ? "logged-in user" : "event") + " to " + purpose);
    return event && hasUser;
}

void EventDetailScreen::isJoin()
{
    if (!canJoin("look the join state up for"))
        return;
    // An answer after the screen is gone is dropped: the store it speaks of may be gone too.
    findAttendance(m_recordStore, event->eventId(), [weak = weakScreen(*this)](base::Result<store::Attendance> now) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (!now) {
            base::log(now.error().message);
            return screen->showJoinLookFailed();
        }
        screen->showAttendance(*now);
    });
}

void EventDetailScreen::showAttendance(const store::Attendance& attendance)
{
    setJoinLook(attendance.joined ? JoinLook::joined : JoinLook::notJoined);
    standingLabel->setText(standingText(attendance));
    attendanceButton->setTitle(attendanceText(attendance), kit::ControlState::normal);
    // A link for the owner, plain text for everyone else.
    bool own = isOwnEvent();
    attendanceButton->setUserInteractionEnabled(own);
    attendanceButton->setTitleColor(own ? linkColor : textColor, kit::ControlState::normal);
}

// Grey as before any answer, but saying what a tap does now: nothing is known of the join.
void EventDetailScreen::showJoinLookFailed()
{
    if (m_lookShown)
        return;
    m_lookFailed = true;
    joinButton->setTitle(kit::localized("statusText", statusText::tryAgain), kit::ControlState::normal);
}

void EventDetailScreen::joinButtonPressed()
{
    // Both flags are needed, since a later success does not clear m_lookFailed. If the first
    // lookup fails and the one at the next appearance succeeds, both are true, and the tap must
    // join or leave instead of looking up again.
    if (m_lookFailed && !m_lookShown) {
        m_lookFailed = false;
        joinButton->setTitle(std::nullopt, kit::ControlState::normal);
        return isJoin();
    }
    // m_toggling is set only after canJoin has agreed; set earlier, the return here would leave it
    // on and block later taps.
    if (m_toggling || !canJoin("join or leave"))
        return;
    m_toggling = true;
    // The look plays no part: the store's answer decides between joining and leaving.
    findAttendance(m_recordStore, event->eventId(), [weak = weakScreen(*this)](base::Result<store::Attendance> now) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (!now) {
            // The flag covers both round trips: it is released here when the lookup fails,
            // otherwise in the callback of leave or join.
            screen->m_toggling = false;
            if (now.error().code == base::ErrorCode::notFound)
                return screen->showEventGone();
            base::log(now.error().message);
        } else if (now->joined) {
            screen->leave();
        } else {
            screen->join();
        }
    });
}

void EventDetailScreen::leave()
{
    leaveEvent(m_recordStore, event->eventId(), [weak = weakScreen(*this)](base::Result<store::Attendance> after) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Released before the result is looked at, so that a failed leave can be tapped again.
        screen->m_toggling = false;
        if (!after) {
            base::log(after.error().message);
            return;
        }
        screen->showAttendance(*after);
    });
}

void EventDetailScreen::join()
{
    joinEvent(m_recordStore, event->eventId(),
        [weak = weakScreen(*this)](base::Result<JoinAnswer> joined) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_toggling = false;
            screen->showJoinAnswer(joined);
        });
}

void EventDetailScreen::attendanceTapped()
{
    // prepare hands the list the screen's own event, not the sender passed here.
    if (isOwnEvent())
        performSegue("fromDetailToGoing", event);
}

void EventDetailScreen::addToCalendarTapped()
{
    if (!event) {
        base::log("Add to calendar: the detail screen has no event");
        return;
    }
    // The file is written before an opener is looked for, so it exists even when the desktop has
    // no program for it.
    auto file = writeEventCalendarFile(*event, m_recordStore.storeAddress());
    if (!file)
        return showCalendarTrouble(file.error().message);
    const auto& opener = kit::Application::shared().fileOpener();
    if (!opener)
        return showCalendarTrouble(kit::localized("EventDetailScreen", "No program on this computer opens calendar files."));
    if (auto opened = opener->open(*file); !opened)
        showCalendarTrouble(opened.error().message);
}

void EventDetailScreen::showCalendarTrouble(const std::string& reason)
{
    base::log("Add to calendar: " + reason);
    auto alert = kit::AlertController::make(kit::localized("EventDetailScreen", "Add to calendar"), reason, kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make(kit::localized("EventDetailScreen", "OK"), kit::AlertActionStyle::defaultStyle));
    present(alert, kit::Animated::yes);
}

void EventDetailScreen::showJoinAnswer(const base::Result<JoinAnswer>& joined)
{
    if (!joined) {
        base::log(joined.error().message);
        return;
    }
    // A call that succeeded can still carry another outcome than joined; it is then told as an
    // event that is gone.
    if (joined->outcome == JoinOutcome::joined) {
        showAttendance(joined->attendance);
        return;
    }
    showEventGone();
}

void EventDetailScreen::showEventGone()
{
    // Only the button changes here; the standing and the count keep the texts of the last answer.
    setJoinLook(JoinLook::notJoined);
    auto alert = kit::AlertController::make(kit::localized("EventDetailScreen", "This event no longer exists."), "", kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make(kit::localized("EventDetailScreen", "OK"), kit::AlertActionStyle::defaultStyle));
    present(alert, kit::Animated::yes);
}
