/*
 * Turns a fed drag into recogniser states, with the translation and velocity for actions to read.
 * A pan runs from beginPan() through movePan() to endPan(), and each step stores its values before
 * setting the state, so actions see current numbers.
 */
#include "kit/PanGestureRecognizer.h"

namespace kit {

PanGestureRecognizer::PanGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

void PanGestureRecognizer::setTranslation(Point translation)
{
    m_translation = translation;
    // After a feed of (120, 0), setting (0, 0) gives an offset of (120, 0); the next feed of (150,
    // 0) then reads as (30, 0).
    m_offset = {m_fedTranslation.x - translation.x, m_fedTranslation.y - translation.y};
}

bool PanGestureRecognizer::isPanning() const
{
    return state() == GestureRecognizerState::began || state() == GestureRecognizerState::changed;
}

bool PanGestureRecognizer::beginPan()
{
    if (!acceptsInput() || isPanning())
        return false;
    // Clearing the offset keeps a reset made during the last pan from shifting this one.
    m_translation = m_fedTranslation = m_offset = m_velocity = {};
    setState(GestureRecognizerState::began);
    return true;
}

bool PanGestureRecognizer::movePan(Point translation, Point velocity)
{
    if (!isPanning())
        return false;
    m_fedTranslation = translation;
    // An action that reset the translation expects it to count from that moment.
    m_translation = {translation.x - m_offset.x, translation.y - m_offset.y};
    m_velocity = velocity;
    setState(GestureRecognizerState::changed);
    return true;
}

bool PanGestureRecognizer::endPan(Point velocity)
{
    if (!isPanning())
        return false;
    // The translation stays at the last move's value.
    m_velocity = velocity;
    setState(GestureRecognizerState::ended);
    return true;
}

bool PanGestureRecognizer::drag(Point translation, Point velocity)
{
    return beginPan() && movePan(translation, velocity) && endPan(velocity);
}

}
