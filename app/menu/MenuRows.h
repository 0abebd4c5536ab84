#pragma once

// MenuRows: the side menu's rows, one per menu screen, in the order given; the menu
// table's data source and delegate. Choosing a row makes that row's screen the front
// screen of the enclosing kit::SideMenuContainer and closes the menu; choosing the screen
// already in front (the same class) only closes the menu, so the screen keeps what it
// shows. Outside a container a row does nothing.
//
//   MenuRow{"Profile", "profileRow", [&store] { return makeUserProfileScreen(store); }}
//
// Each row's cell (registered as `cellIdentifier` by the menu's layout) carries the row's
// title and, as its accessibility identifier, `identifier`.

#include "kit/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class ViewController;
}

struct MenuRow {
    std::string title;
    std::string identifier;
    std::function<std::shared_ptr<kit::ViewController>()> makeScreen;
};

class MenuRows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "menuCell";

    explicit MenuRows(std::vector<MenuRow> rows) : m_rows(std::move(rows)) {}

    const std::vector<MenuRow>& rows() const { return m_rows; }
    // The row whose accessibility identifier is `identifier`; none when there is none.
    std::optional<kit::IndexPath> indexPathOf(const std::string& identifier) const;

    int numberOfRows(kit::TableView&, int) override { return int(m_rows.size()); }
    kit::TableViewCellPtr cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    void didSelectRow(kit::TableView& table, kit::IndexPath indexPath) override;

    // Set by the layout: the menu the rows belong to.
    std::weak_ptr<kit::ViewController> menu;

private:
    std::vector<MenuRow> m_rows;
};
