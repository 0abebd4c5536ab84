/*
 * Hands building to a short-lived AccessibleTreeBuilder and makes view keys with the keyFor
 * helper; a lookup of a key no longer in the snapshot gives null.
 */
#include "shell/AccessibleTree.h"

#include "shell/detail/AccessibleTreeBuilder.h"

#include "kit/View.h"

namespace shell {

AccessibleTree AccessibleTree::build(Scene& scene, InputRouter& input) { return detail::AccessibleTreeBuilder(scene, input).run(); }

const AccessibleNode* AccessibleTree::find(const AccessibleKey& key) const
{
    auto found = nodes.find(key);
    return found == nodes.end() ? nullptr : &found->second;
}

AccessibleKey AccessibleTree::keyOf(const kit::View& view) { return detail::keyFor(view.weak_from_this(), AccessibleKey::Part::view); }

}
