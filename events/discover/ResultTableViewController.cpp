/*
 * Fills a table with events fetched beforehand and extends it a page at a time. m_footer decides
 * the row count, the footer cell and when willDisplay asks for more; loadMore appends each answer
 * to `events`, the one list that rows, picture redraws and both segues read. "Map" uses the same
 * path: while m_mapAsked is set, each answer asks for the next page until openMap runs.
 */
#include "events/discover/ResultTableViewController.h"

#include "events/discover/MapViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/HandOver.h"
#include "app/toolkit/RowPictures.h"
#include "app/toolkit/ScreenAction.h"
#include "app/toolkit/StatusPanel.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/ResultTableViewCell.h"

#include "base/Log.h"
#include "kit/BarButtonItem.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/RefreshControl.h"
#include "kit/Segue.h"
#include "kit/Localization.h"

void ResultTableViewController::viewDidLoad()
{
    kit::TableViewController::viewDidLoad();
    auto refresh = std::make_shared<kit::RefreshControl>();
    refresh->setAttributedTitle(kit::AttributedString{});
    refresh->addAction(kit::ControlEvent::valueChanged, screenAction(*this, &ResultTableViewController::reloadData));
    setRefreshControl(std::move(refresh));
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::withTitle(
        kit::localized("ResultTableViewController", "Map"), kit::BarButtonItemStyle::done, screenAction(*this, &ResultTableViewController::mapTapped)));
    // Later code reads only m_footer.pages, so `pages` has to be set before the view loads;
    // without it there is no footer row and nothing more is asked for.
    m_footer.pages = pages;
    redrawRowsWhenPicturesArrive(events);
    if (events.empty())
        tableView().setBackgroundView(makeStatusPanel(tableView().bounds(), kit::localized("ResultTableViewController", emptyText)));
}

// The row is looked up when the picture arrives, not now, because its place in `events` is known
// only then. The weak pointer keeps a waiting callback from holding the event alive.
void ResultTableViewController::redrawRowsWhenPicturesArrive(const std::vector<EventPtr>& shown)
{
    for (const auto& event : shown) {
        redrawRowsWhenPictureArrives(*this, tableView(), event,
                                     [this, shown = std::weak_ptr(event)] { return rowShowing(events, shown.lock()); });
    }
}

void ResultTableViewController::loadMore()
{
    m_footer.pages->loadMore([screen = weakScreen(*this)](base::Result<std::vector<EventPtr>> added) {
        auto alive = screen.lock();
        if (!alive)
            return;
        if (added) {
            alive->redrawRowsWhenPicturesArrive(*added);
            alive->events.insert(alive->events.end(), added->begin(), added->end());
        } else
            base::log(added.error().message);
        // Runs after a failed page too; the rows already read stay.
        alive->tableView().reloadData();
        // With two pages left, the first answer asks again and the second opens the map. A failed
        // page ends the chain as well, and the map then opens with the events read so far.
        if (alive->m_mapAsked && added && !alive->m_footer.pages->isComplete())
            alive->loadMore();
        else if (alive->m_mapAsked)
            alive->openMap();
    });
}

std::optional<kit::IndexPath> ResultTableViewController::willSelectRow(kit::TableView&, kit::IndexPath indexPath)
{
    if (m_footer.isFooterRow(indexPath.row, events.size()))
        return std::nullopt;
    return indexPath;
}

void ResultTableViewController::willDisplay(kit::TableView&, kit::TableViewCell&, kit::IndexPath indexPath)
{
    if (m_footer.wantsNextPage(indexPath.row, events.size()))
        loadMore();
}

void ResultTableViewController::reloadData()
{
    tableView().reloadData();
    if (const auto& refresh = refreshControl())
        refresh->endRefreshing();
}

void ResultTableViewController::mapTapped()
{
    // The map shows every hit: the pages not read yet come first.
    if (!m_footer.pages || m_footer.pages->isComplete()) {
        performSegue("fromResultToMap", events);
        return;
    }
    if (m_mapAsked)
        return;
    m_mapAsked = true;
    // If scrolling has already asked for a page, its answer finds m_mapAsked set and carries on
    // from there.
    if (!m_footer.pages->isLoading())
        loadMore();
}

void ResultTableViewController::openMap()
{
    // Cleared so that, if a failed page cut the reading short, another tap can start it again.
    m_mapAsked = false;
    performSegue("fromResultToMap", events);
}

int ResultTableViewController::numberOfRows(kit::TableView&, int) { return m_footer.rowsWith(events.size()); }

kit::TableViewCellPtr ResultTableViewController::cellForRow(kit::TableView& table, kit::IndexPath indexPath)
{
    // Must come before the lookup below: the footer's row equals events.size(), for which at()
    // would throw.
    if (m_footer.isFooterRow(indexPath.row, events.size()))
        return m_footer.cell(table, indexPath, events.size());
    auto cell = std::static_pointer_cast<ResultTableViewCell>(table.dequeueReusableCell("resultCell", indexPath));
    const Event& event = *events.at(std::size_t(indexPath.row));
    cell->titleLabel->setText(event.title());
    if (cell->eventImageView)
        cell->eventImageView->setImage(event.image());
    cell->dateLabel->setText(eventDateText(event.date()));
    // Cells are reused, so an event without a place sets empty text; otherwise the previous
    // event's place would stay.
    cell->locationLabel->setText(event.location().value_or(""));
    return cell;
}

// The row lookup needs one comparison only: a negative row turns into a huge std::size_t and gives
// nullptr, as a row past the end does.
void ResultTableViewController::prepare(kit::Segue& segue, const std::any&)
{
    // The same shared events, not copies; the map's list is missing until handed over.
    handOver(segue, "fromResultToMap", &MapViewController::events, std::optional<std::vector<EventPtr>>(events));
    // `event` is declared by the screens' common base: only this one class takes it.
    handOverSelectedRow<EventDetailViewController>(
        segue, "fromResultToEventDetail", &EventDetailViewController::event, tableView(),
        [this](kit::IndexPath row) { return std::size_t(row.row) < events.size() ? events[std::size_t(row.row)] : nullptr; });
}
