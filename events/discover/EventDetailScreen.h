#pragma once

// EventDetailScreen: the detail of one event and the button that joins or leaves it, as
// the three detail screens share it (EventDetailViewController from the result list,
// SharedEventsDetailViewController from the events shared with the user,
// UserEventsInfoDetailViewController from the user's own events). Each of them names its
// picture element, its cell class and how it fills the picture; everything else is here.
//
//   auto detail = makeEventDetailScreen(store);  // app/assembly/Navigation
//   detail->event = tapped;                      // before it loads; the same shared Event
//
// Picture: shown once, when the view loads; one that arrives later shows the next time
// the screen is opened.
//
// Rows: always five, "Title:", "Description:", "Category:", "Location:", "Date:" with the
// event's title, description, category, place text and date (event-date convention of
// app/toolkit/DateConventions); a value the event lacks is left empty. Each value shows whole,
// wrapped over as many lines as it needs, and the screen scrolls when that is longer
// than the window.
//
// Joining. The join state lives only in the store: the user has joined when at least one
// "JoinEvent" record carries their objectId as "userId" and the event's as "eventId".
// Each time the screen is about to appear it asks (isJoin) and gives the button its look:
//
//   joined       "Not Join", background 165/255, 4/255, 7/255
//   not joined   "Join",     background 0, 128/255, 64/255
//
// The lookup is the event's attendance (backend/JoinOperations, findAttendance): joined
// when the user holds a join, going or waiting. A tap asks again, afresh: joined, the user
// leaves (every join of theirs goes; success gives the "Join" look); not joined, they join
// (only an event that still exists; success gives the "Not Join" look, also for a place on
// the waitlist). A tap made before the answer to the one before is ignored, so two quick
// taps write one join. No busy indicator: failures are logged and the button keeps its
// last look. An event deleted meanwhile is told in an alert, "This event no longer
// exists.", and leaves no join behind. Before the first answer the button is grey and
// untitled; when the lookup fails before any look, it says "Try again", and a tap then
// looks the join state up again instead of joining or leaving on a guess.
//
// Attendance: with every answer, `standingLabel` says how the user stands ("Going",
// "Waitlist: 3rd", "Full: join the waitlist", or nothing) and `attendanceButton` how many
// go ("12 going", "20 of 20 going, 4 waiting"; events/discover/AttendanceTexts.h). On the
// owner's screen that button is a link (linkColor) to the list of who is going
// ("fromDetailToGoing", GoingViewController); for everyone else it is text (textColor)
// that takes no touch.
//
// Without an event (a row transition with no selected row hands none over) the rows stay
// empty and no lookup or tap reaches the store; both are logged. Answers that arrive after
// the screen is gone are dropped.
//
// "Add to calendar" (`calendarButton`, under the attendance) writes the event as a calendar
// file (backend/EventCalendarFile.h) and asks the desktop to open it with the person's
// calendar (kit::FileOpener). A file that cannot be written, or a desktop that cannot
// open it, is told in an alert titled "Add to calendar" with the reason; nothing is lost.
//
// The owner's screen (the event's "userId" is the current user's): each time it has
// appeared its bar carries an "Edit" button, which opens the new-event form on the event
// ("fromDetailToEditEvent", events/create/EventEdit.h). Back from a saved edit, the rows
// and the picture show the event's new values.

#include "events/discover/DetailRowCell.h"
#include "Model/Event.h"
#include "backend/JoinOperations.h"

#include "kit/BarButtonItem.h"
#include "kit/Color.h"
#include "kit/TableView.h"
#include "kit/ViewController.h"

#include "store/client/RecordStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace kit {
class Button;
class ImageView;
class Label;
}

enum class JoinLook { joined, notJoined };

class EventDetailScreen : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr int rowCount = 5;
    static constexpr kit::Color joinedColor = kit::Color::rgb(165.0 / 255, 4.0 / 255, 7.0 / 255);
    static constexpr kit::Color notJoinedColor = kit::Color::rgb(0, 128.0 / 255, 64.0 / 255);
    // The attendance's count: a link on the owner's screen, text on the others.
    static constexpr kit::Color linkColor = kit::Color::systemBlue();
    static constexpr kit::Color textColor = kit::Color::rgb(0.3, 0.3, 0.3);

    // The event shown; set by the opening screen before the screen loads.
    EventPtr event;
    // How high the row of a value is, so that all of it shows; set by the layout (the
    // table's row height without one).
    std::function<double(const std::string& value)> rowHeightFor;

    // View elements, set by the layout when the view loads; the view tree owns them.
    kit::TableView* tableView = nullptr;
    kit::Button* joinButton = nullptr;
    kit::Label* standingLabel = nullptr;
    kit::Button* attendanceButton = nullptr;
    kit::Button* calendarButton = nullptr;

    // The picture element of the concrete screen (`imageView` or `eventImage`).
    virtual kit::ImageView*& pictureElement() = 0;
    virtual const char* pictureElementName() const = 0;
    // A new detail cell of the concrete screen's class.
    virtual std::shared_ptr<DetailRowCell> makeDetailCell(const std::string& reuseIdentifier) const = 0;

    // Whether the shown event is the current user's own.
    bool isOwnEvent() const;
    // The Edit button's action.
    void editTapped();

    // Looks the join state up and sets the button's look.
    void isJoin();
    // The join button's action: joins or leaves, as the store's answer says.
    void joinButtonPressed();
    void setJoinLook(JoinLook look);
    // The attendance button's action: the owner sees who is going.
    void attendanceTapped();
    // "Add to calendar": the event's calendar file, opened with the desktop's calendar.
    void addToCalendarTapped();

    int numberOfSections(kit::TableView&) override { return 1; }
    int numberOfRows(kit::TableView&, int) override { return rowCount; }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    // Each row as high as its value's lines: every value shows whole.
    std::optional<double> heightForRow(kit::TableView& table, kit::IndexPath indexPath) override;

protected:
    explicit EventDetailScreen(store::RecordStore& recordStore);

    void viewDidLoad() override;
    void viewWillAppear(kit::Animated animated) override;
    void viewDidAppear(kit::Animated animated) override;
    // "fromDetailToEditEvent": the form gets the EventEdit its sender carries;
    // "fromDetailToGoing": the list of who is going gets the shown event.
    void prepare(kit::Segue& segue, const std::any& sender) override;
    // The buttons on the right of the bar, set each time the screen has appeared: "Edit"
    // on the owner's screen.
    virtual std::vector<kit::BarButtonItemPtr> rightBarButtonItems();
    // Shows the event's picture in the picture element.
    void showPicture();
    // The concrete screen's own operation that fills the picture.
    virtual void fillPicture() = 0;

private:
    // Whether the screen has an event and a logged-in user to `purpose`; logged when not.
    bool canJoin(const char* purpose) const;
    void leave();
    void join();
    void showJoinAnswer(const base::Result<JoinAnswer>& joined);
    void showJoinLookFailed();
    void showAttendance(const store::Attendance& attendance);
    void showEventGone();
    void showCalendarTrouble(const std::string& reason);

    store::RecordStore& m_recordStore;
    // A tap's lookup, join or leave is on its way.
    bool m_toggling = false;
    // Whether the button has shown a look, and whether the lookup before any look failed.
    bool m_lookShown = false;
    bool m_lookFailed = false;
    // The Edit button's lookup is on its way.
    bool m_openingEdit = false;
    // The form of an edit was opened: the values may have changed when the screen shows again.
    bool m_edited = false;
};
