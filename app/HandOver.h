#pragma once

// The hand-over step of a transition: what a source screen's prepare() gives the next
// screen, with the rule every screen follows. The values are shared (Event and User are
// std::shared_ptr, a list is a vector of them), never copies; a destination of another
// class, or another transition, gets nothing.
//
//   void MainViewController::prepare(kit::Segue& segue, const std::any&)
//   {
//       handOver(segue, "fromMainToResult", &ResultTableViewController::events, events);
//   }
//
//   void ResultTableViewController::prepare(kit::Segue& segue, const std::any&)
//   {
//       handOverSelectedRow(segue, "fromResultToEventDetail", &EventDetailViewController::event, tableView(),
//                           [this](kit::IndexPath row) { return events.at(row.row); });
//   }
//
// handOverSelectedRow hands the value of the table's selected row, or nothing when no row
// is selected (the destination then has no value; its screen says what it does). `pick`
// gives the row's value, or null for a row that has none. Each returns whether it handed
// anything over.

#include "kit/IndexPath.h"
#include "kit/Segue.h"
#include "kit/TableView.h"

#include <string_view>

template<typename Destination, typename Value>
bool handOver(const kit::Segue& segue, std::string_view identifier, Value Destination::*member, const Value& value)
{
    if (segue.identifier() != identifier)
        return false;
    auto* destination = segue.template destinationAs<Destination>();
    if (!destination)
        return false;
    destination->*member = value;
    return true;
}

template<typename Destination, typename Value, typename Pick>
bool handOverSelectedRow(const kit::Segue& segue, std::string_view identifier, Value Destination::*member,
                         const kit::TableView& table, Pick pick)
{
    if (segue.identifier() != identifier || !segue.template destinationAs<Destination>())
        return false;
    std::optional<kit::IndexPath> selected = table.indexPathForSelectedRow();
    if (!selected)
        return false;
    Value value = pick(*selected);
    if (!value)
        return false;
    return handOver(segue, identifier, member, value);
}
