#pragma once

// RowPictures: how a list shows the pictures that arrive after its rows are drawn.
//
//   redrawRowsWhenPictureArrives(*this, tableView(), event, [this, shown = std::weak_ptr(event)] {
//       return rowShowing(m_events, shown.lock());
//   });
//
// redrawRowsWhenPictureArrives: when `value`'s picture arrives (an Event's or a User's
// watchImage), the rows that `rowsOf()` names at that moment are drawn again, so that the
// picture shows without any input; nothing once the screen is gone. rowShowing: the row
// of `value` in the rows of one section, `list` (none when it is not there).

#include "kit/IndexPath.h"
#include "kit/TableView.h"
#include "kit/ViewController.h"

#include <memory>
#include <vector>

template<typename Value>
std::vector<kit::IndexPath> rowShowing(const std::vector<std::shared_ptr<Value>>& list, const std::shared_ptr<Value>& value,
                                       int section = 0)
{
    for (std::size_t row = 0; row < list.size(); ++row)
        if (list[row] == value)
            return {kit::IndexPath{section, int(row)}};
    return {};
}

template<typename Value, typename RowsOf>
void redrawRowsWhenPictureArrives(kit::ViewController& screen, kit::TableView& table, const std::shared_ptr<Value>& value,
                                  RowsOf rowsOf)
{
    std::weak_ptr<kit::ViewController> owner = screen.weak_from_this();
    std::weak_ptr<kit::View> weakTable = table.weak_from_this();
    value->watchImage(owner, [owner, weakTable, rowsOf = std::move(rowsOf)] {
        auto alive = owner.lock();
        auto shown = std::static_pointer_cast<kit::TableView>(weakTable.lock());
        if (alive && shown)
            shown->reloadRows(rowsOf());
    });
}
