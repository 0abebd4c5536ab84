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
//       handOverSelectedRow<EventDetailViewController>(segue, "fromResultToEventDetail",
//                                                      &EventDetailViewController::event, tableView(),
//                                                      [this](kit::IndexPath row) { return events.at(row.row); });
//   }
//
// The destination's class is the one that declares the member, unless it is named: a
// member declared in a base class (the three detail screens share EventDetailScreen's
// `event`) would otherwise let a sibling of the intended screen take the value, so name
// the destination there, as above.
//
// handOverSelectedRow hands the value of the table's selected row, or nothing when no row
// is selected (the destination then has no value; its screen says what it does). `pick`
// gives the row's value, or null for a row that has none. Each returns whether it handed
// anything over.

#include "kit/IndexPath.h"
#include "kit/Segue.h"
#include "kit/TableView.h"

#include <optional>
#include <string_view>
#include <type_traits>

namespace detail {

// The class a hand-over checks the destination against: the one named, else the class
// that declares the member.
template<typename Named, typename Member>
using HandOverTarget = std::conditional_t<std::is_void_v<Named>, Member, Named>;

}

template<typename Destination = void, typename Member, typename Value>
bool handOver(const kit::Segue& segue, std::string_view identifier, Value Member::*member, const Value& value)
{
    using Target = detail::HandOverTarget<Destination, Member>;
    static_assert(std::is_base_of_v<Member, Target>, "the member must belong to the destination");
    if (segue.identifier() != identifier)
        return false;
    auto* destination = segue.template destinationAs<Target>();
    if (!destination)
        return false;
    destination->*member = value;
    return true;
}

template<typename Destination = void, typename Member, typename Value, typename Pick>
bool handOverSelectedRow(const kit::Segue& segue, std::string_view identifier, Value Member::*member,
                         const kit::TableView& table, Pick pick)
{
    using Target = detail::HandOverTarget<Destination, Member>;
    if (segue.identifier() != identifier || !segue.template destinationAs<Target>())
        return false;
    std::optional<kit::IndexPath> selected = table.indexPathForSelectedRow();
    if (!selected)
        return false;
    Value value = pick(*selected);
    if (!value)
        return false;
    return handOver<Target>(segue, identifier, member, value);
}
