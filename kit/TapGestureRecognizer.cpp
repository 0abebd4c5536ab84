/*
 * Turns a tap into a brief pass through the ended state, then returns to possible.
 */
#include "kit/TapGestureRecognizer.h"

namespace kit {

TapGestureRecognizer::TapGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

bool TapGestureRecognizer::tap()
{
    if (!acceptsInput())
        return false;
    setState(GestureRecognizerState::ended);
    setState(GestureRecognizerState::possible);
    return true;
}

}
