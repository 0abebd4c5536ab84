/*
 * Fills a two-section table of people from two separate reads of the store, started again each
 * time the screen is about to appear. One answer sets the title; the other replaces the lists and
 * reloads the table. The row counts and cells both go through section(), so they are drawn from
 * the same lists.
 */
#include "events/discover/GoingViewController.h"

#include "app/toolkit/ScreenAction.h"
#include "events/discover/AttendanceTexts.h"
#include "events/mine/UsersViewCell.h"
#include "events/mine/UsersViewController.h"

#include "base/Log.h"

#include "kit/Localization.h"

GoingViewController::GoingViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}

void GoingViewController::viewWillAppear(kit::Animated animated)
{
    ToolkitViewController::viewWillAppear(animated);
    loadAttendees();
}

void GoingViewController::loadAttendees()
{
    // Without an event neither read starts, so the title and rows stay as they are.
    if (!event) {
        base::log("Who is going: there is no event");
        return;
    }
    findAttendance(m_recordStore, event->eventId(),
        appliedOrLogged(weakScreen(*this), [](GoingViewController& screen, store::Attendance& attendance) {
            screen.navigationItem().setTitle(attendanceText(attendance));
        }));
    findAttendees(m_recordStore, event->eventId(), appliedOrLogged(weakScreen(*this), [](GoingViewController& screen, Attendees& attendees) {
        // The new lists must be in place before the reload, because the table's questions about
        // sections and rows are answered from m_attendees.
        screen.m_attendees = std::move(attendees);
        screen.tableView->reloadData();
    }));
}

const std::vector<UserPtr>* GoingViewController::section(int index) const
{
    if (index == goingSection)
        return &m_attendees.going;
    if (index == waitlistSection)
        return &m_attendees.waiting;
    // Callers get null for any index but 0 and 1; numberOfRows turns it into 0 rows.
    return nullptr;
}

int GoingViewController::numberOfRows(kit::TableView&, int index)
{
    const auto* people = section(index);
    return people ? int(people->size()) : 0;
}

std::optional<std::string> GoingViewController::titleForHeader(kit::TableView&, int index)
{
    if (index == goingSection)
        return kit::localized("GoingViewController", "GOING");
    if (index == waitlistSection)
        return kit::localized("GoingViewController", "WAITLIST");
    return "";
}

kit::TableViewCellPtr GoingViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<UsersViewCell>(table.dequeueReusableCell(cellIdentifier, indexPath));
    const UserPtr& person = section(indexPath.section)->at(std::size_t(indexPath.row));
    // Cells are reused, so photo, name and surname are all set again for each row.
    cell->imageUser->setImage(person->image());
    cell->imageUser->layer().setCornerRadius(UsersViewController::photoCornerRadius);
    cell->imageUser->layer().setMasksToBounds(true);
    cell->nameLabel->setText(person->name());
    cell->surnameLabel->setText(person->surname());
    return cell;
}
