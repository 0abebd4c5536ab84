#pragma once

// GestureRecognizer: turns a person's touches on a view into one gesture and runs its
// actions. Subclasses (TapGestureRecognizer, PanGestureRecognizer) say which gesture and
// give the user driver and the shell an entry point to feed it.
//
//   auto tap = std::make_shared<kit::TapGestureRecognizer>([this](auto&) { dismissKeyboard(); });
//   view->addGestureRecognizer(tap);
//
// A recogniser belongs to at most one view at a time: adding it to another view takes it
// off the first, and view() points back to the view without owning it (null when none).
// Actions run for each state the gesture reaches that the platform reports (began,
// changed, ended); a disabled recogniser, or one whose view cannot be touched, ignores
// input. cancelsTouchesInView (default true) says whether the touches it recognised are
// kept from the views under it; the user driver honours it.

#include "kit/Geometry.h"

#include <functional>
#include <vector>

namespace kit {

class View;

// `ended` is also the state of a recognised discrete gesture (a tap).
enum class GestureRecognizerState { possible, began, changed, ended, cancelled, failed };

class GestureRecognizer {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addAction(Action action);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    View* view() const { return m_view; }
    GestureRecognizerState state() const { return m_state; }

protected:
    // Whether input may reach the recogniser now: enabled, on a view a person can touch.
    bool acceptsInput() const;
    // Moves to `state` and runs the actions for the states that report.
    void setState(GestureRecognizerState state);

private:
    friend class View;   // keeps view() in step with the view's list

    std::vector<Action> m_actions;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    View* m_view = nullptr;
    GestureRecognizerState m_state = GestureRecognizerState::possible;
};

}
