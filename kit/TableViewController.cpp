/*
 * Makes sure a table screen's root view is a table and wires the controller to it. The root view
 * owns the table while the controller keeps a weak pointer, so access goes through view() first.
 */
#include "kit/TableViewController.h"

#include "base/Log.h"

namespace kit {

TableView& TableViewController::tableView()
{
    return *tableViewPointer();
}

std::shared_ptr<TableView> TableViewController::tableViewPointer()
{
    view();
    return m_tableView.lock();
}

TableViewCellPtr TableViewController::cellForRow(TableView&, IndexPath)
{
    return std::make_shared<TableViewCell>();
}

void TableViewController::loadView()
{
    ViewController::loadView();
    std::shared_ptr<TableView> table;
    // The base class may already have set a root view, which is kept if it is a table.
    if (isViewLoaded()) {
        table = std::dynamic_pointer_cast<TableView>(viewPointer());
        if (!table)
            base::log("Warning: the layout of a table screen must be a table view; using a plain one");
    }
    if (!table)
        table = std::make_shared<TableView>(Rect({0, 0}, screenSize), m_style);
    // A data source or delegate already set on the table wins over the controller.
    if (!table->dataSource())
        table->setDataSource(this);
    if (!table->delegate())
        table->setDelegate(this);
    // The local pointer keeps a new table alive until setView takes it.
    m_tableView = table;
    setView(table);
}

void TableViewController::viewWillAppear(Animated animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_clearsSelection)
        return;
    if (auto table = m_tableView.lock()) {
        if (auto selected = table->indexPathForSelectedRow())
            table->deselectRow(*selected, animated);
    }
}

}
