#pragma once

// NavigationItem: what a screen shows in the navigation bar while it is the top of a
// navigation stack: a title, bar button items on either side, and the back button that the
// next screen pushed over it shows.
//
//   navigationItem().setRightBarButtonItem(kit::BarButtonItem::withTitle("Map",
//       kit::BarButtonItemStyle::done, [this] { mapTapped(); }));
//
// Every change is reported to the renderers as a navigation change of the owning screen.

#include "kit/BarButtonItem.h"

#include <string>
#include <vector>

namespace kit {

class ViewController;

class NavigationItem {
public:
    explicit NavigationItem(ViewController& owner) : m_owner(owner) {}
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    // Empty means the owner's title.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);

    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items);
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items);
    // The first item of each side; setting one replaces the whole side (null empties it).
    BarButtonItemPtr leftBarButtonItem() const { return m_leftItems.empty() ? nullptr : m_leftItems.front(); }
    void setLeftBarButtonItem(BarButtonItemPtr item);
    BarButtonItemPtr rightBarButtonItem() const { return m_rightItems.empty() ? nullptr : m_rightItems.front(); }
    void setRightBarButtonItem(BarButtonItemPtr item);

    // The back button shown by the screen pushed over this one; null means one titled
    // with this screen's title.
    const BarButtonItemPtr& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(BarButtonItemPtr item);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // Whether `item` is one of this item's bar buttons (either side).
    bool contains(const BarButtonItem& item) const;

private:
    void changed();

    ViewController& m_owner;
    std::string m_title;
    std::vector<BarButtonItemPtr> m_leftItems;
    std::vector<BarButtonItemPtr> m_rightItems;
    BarButtonItemPtr m_backItem;
    bool m_hidesBackButton = false;
};

}
