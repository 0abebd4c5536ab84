/*
 * Wires a table's pull gesture to a redraw callback and ends the animation once the rows are
 * redrawn.
 */
#include "events/mine/ListRefresh.h"

#include "kit/RefreshControl.h"

void installRefreshControl(kit::TableView& table, std::function<void()> redraw)
{
    auto refresh = std::make_shared<kit::RefreshControl>();
    refresh->setAttributedTitle(kit::AttributedString{});
    refresh->addAction(kit::ControlEvent::valueChanged, std::move(redraw));
    table.setRefreshControl(std::move(refresh));
}

void redrawAndEndRefreshing(kit::TableView& table)
{
    table.reloadData();
    // A table with no refresh control installed is just redrawn.
    if (const auto& refresh = table.refreshControl())
        refresh->endRefreshing();
}
