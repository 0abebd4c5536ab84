#pragma once

// RefreshControl: the pull-to-refresh spinner above a table's first row.
//
//   auto refresh = std::make_shared<kit::RefreshControl>();
//   refresh->setAttributedTitle(kit::AttributedString{});
//   refresh->addAction(kit::ControlEvent::valueChanged, [this] { reloadData(); });
//   tableView->setRefreshControl(refresh);
//
// pullByPerson() is a person pulling the table down: the control starts refreshing and
// sends valueChanged. beginRefreshing() and endRefreshing() are the program's and send
// nothing. A pull while refreshing is refused, as the spinner is already showing.

#include "kit/AttributedString.h"
#include "kit/Control.h"

#include <optional>

namespace kit {

class RefreshControl : public Control {
public:
    static constexpr double height = 60;

    RefreshControl();

    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();

    const std::optional<AttributedString>& attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(std::optional<AttributedString> title);

    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);

    // Returns whether the pull started a refresh.
    bool pullByPerson();

private:
    bool m_refreshing = false;
    std::optional<AttributedString> m_attributedTitle;
    std::optional<Color> m_tintColor;
};

}
