/*
 * Keeps a recogniser's actions and runs them in the order added when its state changes. Empty
 * actions are dropped on entry, so setState can call each one unchecked.
 */
#include "kit/GestureRecognizer.h"

#include "kit/View.h"

namespace kit {

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

bool GestureRecognizer::acceptsInput() const { return m_enabled && m_view && m_view->acceptsTouches(); }

void GestureRecognizer::setState(GestureRecognizerState state)
{
    m_state = state;
    // Other states are stored silently. Setting the same reporting state again runs the actions
    // again, as repeated changed states need.
    bool reports = state == GestureRecognizerState::began || state == GestureRecognizerState::changed
        || state == GestureRecognizerState::ended || state == GestureRecognizerState::cancelled;
    if (!reports)
        return;
    // An action may add actions or drop the screen that holds this recogniser: run a copy.
    std::vector<Action> actions = m_actions;
    for (auto& action : actions)
        action(*this);
}

}
