#pragma once

// TapGestureRecognizer: recognises a tap (by default a single tap with one finger).
//
// tap() is a person tapping the recogniser's view: when the recogniser accepts input its
// state becomes ended (recognised), its actions run, and it is ready for the next tap.

#include "kit/GestureRecognizer.h"

namespace kit {

class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(Action action = {});

    int numberOfTapsRequired() const { return m_numberOfTapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_numberOfTapsRequired = taps; }

    // Returns whether the tap was recognised.
    bool tap();

private:
    int m_numberOfTapsRequired = 1;
};

}
