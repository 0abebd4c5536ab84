#pragma once

// TableViewRowAction: a button revealed by swiping a table row.
//
//   auto leave = kit::TableViewRowAction::make(kit::TableViewRowActionStyle::normal, "Not Join",
//       [this](kit::TableViewRowAction&, kit::IndexPath path) { notJoin(path); });
//   leave->setBackgroundColor(kit::Color::rgb(0.71, 0.10, 0.01));
//
// The table runs the handler when a person taps the action (TableView::tapSwipeAction).

#include "kit/Color.h"
#include "kit/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

enum class TableViewRowActionStyle { normal, destructive };

class TableViewRowAction {
public:
    using Handler = std::function<void(TableViewRowAction&, IndexPath)>;

    TableViewRowAction(TableViewRowActionStyle style, std::string title, Handler handler);
    static std::shared_ptr<TableViewRowAction> make(TableViewRowActionStyle style, std::string title, Handler handler);

    TableViewRowActionStyle style() const { return m_style; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    // The colour behind the title; none means the style's own (red for destructive,
    // light gray for normal).
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color) { m_backgroundColor = color; }
    Color effectiveBackgroundColor() const;

    // Runs the handler for the row at `indexPath`.
    void perform(IndexPath indexPath);

private:
    TableViewRowActionStyle m_style;
    std::string m_title;
    Handler m_handler;
    std::optional<Color> m_backgroundColor;
};

using TableViewRowActionPtr = std::shared_ptr<TableViewRowAction>;

}
