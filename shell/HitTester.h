#pragma once

// HitTester: finds the kit view under a point, as the platform's hit testing does.
//
// Starting from a root, a view is a candidate when it is visible, takes touches (user
// interaction enabled) and its bounds contain the point; its subviews are tried front to
// back (the last added first), each with the point converted into its coordinates (minus
// its frame origin, plus its bounds origin, which is how a table's content offset moves
// the rows). The answer is the deepest candidate; a point that only the root contains
// gives the root, and one outside it gives null.

#include "kit/Geometry.h"
#include "kit/View.h"

namespace shell {

class HitTester {
public:
    // `point` is in the coordinates of `root`'s superview (the root's frame applies).
    static kit::View* hitTest(kit::View& root, kit::Point point);

    // `point` in the root's superview coordinates, converted into `view`'s own bounds
    // coordinates. `view` must be `root` or inside it.
    static kit::Point convert(kit::Point point, const kit::View& root, const kit::View& view);

private:
    static kit::View* hitTestInside(kit::View& view, kit::Point local);
};

}
