/*
 * Finds the deepest view under a point by walking down from a root, and converts points along the
 * same path.
 */
#include "shell/HitTester.h"

#include <vector>

namespace shell {

namespace {

// For a table at y = 64 scrolled to bounds y = 100, a point at y = 80 becomes 80 - 64 + 100 = 116.
kit::Point intoView(kit::Point inSuperview, const kit::View& view)
{
    return {inSuperview.x - view.frame().x() + view.bounds().x(), inSuperview.y - view.frame().y() + view.bounds().y()};
}

}

kit::View* HitTester::hitTest(kit::View& root, kit::Point point)
{
    // The walk below checks only subviews, so the root is checked here.
    if (root.isHidden() || !root.isUserInteractionEnabled())
        return nullptr;
    return hitTestInside(root, intoView(point, root));
}

kit::View* HitTester::hitTestInside(kit::View& view, kit::Point local)
{
    // Parts of a subview that stick out of its parent cannot be hit.
    if (!view.bounds().contains(local))
        return nullptr;
    const auto& subviews = view.subviews();
    for (auto child = subviews.rbegin(); child != subviews.rend(); ++child) {
        kit::View& subview = **child;
        if (subview.isHidden() || !subview.isUserInteractionEnabled())
            continue;
        if (kit::View* hit = hitTestInside(subview, intoView(local, subview)))
            return hit;
    }
    return &view;
}

kit::Point HitTester::convert(kit::Point point, const kit::View& root, const kit::View& view)
{
    std::vector<const kit::View*> chain;
    for (const kit::View* step = &view; step; step = step->superview()) {
        chain.push_back(step);
        if (step == &root)
            break;
    }
    // Collected upwards, applied downwards from the root.
    for (auto step = chain.rbegin(); step != chain.rend(); ++step)
        point = intoView(point, **step);
    return point;
}

}
