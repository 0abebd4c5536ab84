#pragma once

// PanGestureRecognizer: follows a finger dragged across its view.
//
// The user driver (or the shell) feeds a drag in three steps, each reported to the actions:
//   pan->beginPan();                          // began, translation (0, 0)
//   pan->movePan({120, 0}, {800, 0});         // changed: translation and velocity so far
//   pan->endPan({800, 0});                    // ended, with the velocity at release
// drag() does the three in one go. Translations are in the view's coordinates and count
// from where the finger went down; an action may reset the count with setTranslation().

#include "kit/GestureRecognizer.h"

namespace kit {

class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(Action action = {});

    Point translation() const { return m_translation; }
    void setTranslation(Point translation);
    // Points per second.
    Point velocity() const { return m_velocity; }

    // A person's drag; each returns whether the recogniser took it. movePan and endPan are
    // refused unless a pan has begun.
    bool beginPan();
    bool movePan(Point translation, Point velocity);
    bool endPan(Point velocity);
    bool drag(Point translation, Point velocity);

private:
    bool isPanning() const;

    Point m_translation;
    Point m_fedTranslation;
    Point m_offset;
    Point m_velocity;
};

}
