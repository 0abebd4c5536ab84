#pragma once

// KeyboardFocus: which of the current screen's controls the keyboard is on, for a person
// who uses no mouse. It is the desktop's own (the phone has no such thing), so it lives in
// the shell and the kit knows nothing of it.
//
// The stops are what a person could click on the current screen, in reading order (top to
// bottom, then left to right): the shown navigation bar's back button and items, then the
// text entries, buttons and switches of the top screen (a way out of a wait among them
// while the rest ignores touches); while an alert shows, its text fields and then its
// actions. Tab and Shift+Tab go from stop to stop (round the end): a text entry takes the
// keyboard itself (it begins editing, as a click on it does), but for a field marked as
// a button (kit::AccessibilityTraits::button: it opens another screen when touched); any
// other stop gets a focus ring, drawn by the scene, and Space or Enter presses it through
// the user driver. Every stop is looked up again on each key, so a ring never outlives
// its control or its screen.
//
//   shell::KeyboardFocus focus;
//   focus.move(scene, driver, shell::KeyboardFocus::Direction::forward);
//   if (focus.hasRing()) focus.press(scene, driver);

#include "kit/AlertController.h"
#include "kit/BarButtonItem.h"
#include "kit/Control.h"
#include "kit/NavigationController.h"
#include "base/Result.h"
#include "kit/TextInput.h"
#include "kit/UserDriver.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class Scene;

class KeyboardFocus {
public:
    enum class Direction { forward, backward };

    // One place the keyboard can be.
    struct Stop {
        kit::TextInput* entry = nullptr;
        kit::Control* control = nullptr;
        kit::BarButtonItemPtr barItem;
        kit::NavigationController* backOf = nullptr;
        kit::AlertController* alert = nullptr;
        std::string actionTitle;
        QRectF frame;   // on the screen, in points
    };

    static std::vector<Stop> stops(Scene& scene, kit::UserDriver& driver);

    base::Result<void> move(Scene& scene, kit::UserDriver& driver, Direction direction);
    // Straight to the stop of the current screen that is `wanted` (the same control, bar
    // item, back button or alert action), as a screen reader moves there; refused when
    // the current screen has no such stop.
    base::Result<void> moveTo(Scene& scene, kit::UserDriver& driver, const Stop& wanted);
    // The ringed stop, while it is still on the current screen.
    std::optional<Stop> ringed(Scene& scene, kit::UserDriver& driver) const;
    bool hasRing() const { return m_ring.has_value(); }
    base::Result<void> press(Scene& scene, kit::UserDriver& driver);
    void clear() { m_ring.reset(); }

private:
    struct Ring {
        std::weak_ptr<kit::View> control;
        std::weak_ptr<kit::BarButtonItem> barItem;
        const kit::NavigationController* backOf = nullptr;
        const kit::AlertController* alert = nullptr;
        std::string actionTitle;
    };
    static bool same(const Ring& ring, const Stop& stop);
    base::Result<void> take(kit::UserDriver& driver, const Stop& next);

    std::optional<Ring> m_ring;
};

}
