#pragma once

// AccessibilityTraits: what a view is to a screen reader beyond its kind, as the phone
// platform has them: a set of flags, combined with `|` and asked with has().
//
//   photoButton->setAccessibilityTraits(kit::AccessibilityTraits::button);
//   if (kit::has(view.accessibilityTraits(), kit::AccessibilityTraits::notEnabled)) ...
//
//   button         acts as a button when touched (a button, or a field that opens a screen
//                  or a dialog rather than taking typing: a keyboard rings it and presses
//                  it as a button, and a screen reader offers it as one)
//   image          a picture worth describing
//   staticText     text that does not change by itself
//   header         a heading over what follows it
//   selected       chosen now (a selected row, a pin whose callout shows)
//   notEnabled     shown but refusing touches
//   searchField    an entry whose text searches
//   updatesFrequently  changes by itself while it shows (a turning busy indicator)

#include <cstdint>

namespace kit {

enum class AccessibilityTraits : std::uint32_t {
    none = 0,
    button = 1u << 0,
    image = 1u << 1,
    staticText = 1u << 2,
    header = 1u << 3,
    selected = 1u << 4,
    notEnabled = 1u << 5,
    searchField = 1u << 6,
    updatesFrequently = 1u << 7,
};

constexpr AccessibilityTraits operator|(AccessibilityTraits a, AccessibilityTraits b)
{
    return AccessibilityTraits(std::uint32_t(a) | std::uint32_t(b));
}

constexpr AccessibilityTraits operator&(AccessibilityTraits a, AccessibilityTraits b)
{
    return AccessibilityTraits(std::uint32_t(a) & std::uint32_t(b));
}

// Whether `traits` holds every flag of `wanted`.
constexpr bool has(AccessibilityTraits traits, AccessibilityTraits wanted)
{
    return (traits & wanted) == wanted;
}

}
