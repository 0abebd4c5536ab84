#pragma once

// TableViewController: a screen that is one table filling the screen. The table is its
// root view, and the controller is the table's data source and delegate, so a list screen
// overrides only what its rows need.
//
//   class ResultTableViewController : public kit::TableViewController {
//       int numberOfRows(kit::TableView&, int) override { return int(events.size()); }
//       kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath path) override;
//   };
//
// The root view comes from the layout builder when it gives a TableView (a builder that
// gives another kind of view is logged and replaced), else a plain table of the screen's
// size. As on the platform, each time the screen is about to appear the selected row is
// deselected (clearsSelectionOnViewWillAppear, on by default), and the refresh control
// belongs to the table.

#include "kit/TableView.h"
#include "kit/ViewController.h"

#include <memory>

namespace kit {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::plain) : m_style(style) {}

    // The table; loads the view.
    TableView& tableView();
    std::shared_ptr<TableView> tableViewPointer();

    const std::shared_ptr<RefreshControl>& refreshControl() { return tableView().refreshControl(); }
    void setRefreshControl(std::shared_ptr<RefreshControl> control) { tableView().setRefreshControl(std::move(control)); }

    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool clears) { m_clearsSelection = clears; }

    // No rows until a subclass says otherwise.
    int numberOfRows(TableView&, int) override { return 0; }
    TableViewCellPtr cellForRow(TableView&, IndexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(Animated animated) override;

private:
    TableViewStyle m_style;
    std::weak_ptr<TableView> m_tableView;
    bool m_clearsSelection = true;
};

}
