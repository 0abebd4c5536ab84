/*
 * Converts the text of the places field to an optional number and back, refusing bad text with one
 * shared error.
 */
#include "backend/Capacity.h"

#include "store/common/Attendance.h"

#include "kit/Localization.h"

#include <algorithm>

namespace {

base::Error badCapacity()
{
    return {base::ErrorCode::invalidArgument, "event.bad_capacity",
        kit::localized("Capacity", "The number of places must be a whole number from 1 to 100,000. Leave it empty for no limit.")};
}

}

base::Result<std::optional<int>> capacityFromText(const std::string& text)
{
    if (text.empty())
        return std::optional<int>();
    bool digitsOnly = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Past six digits any number is past the maximum; the length check keeps it from overflowing.
    auto significant = text.find_first_not_of('0');
    // Leading zeros do not count as digits: "000120" has three significant ones and gives 120. "0"
    // has none and is refused before the subtraction could use npos.
    if (!digitsOnly || significant == std::string::npos || text.size() - significant > 6)
        return badCapacity();
    int capacity = std::stoi(text.substr(significant));
    // Six digits can still be too many places, as in 100001.
    if (capacity < store::attendance::minimumCapacity || capacity > store::attendance::maximumCapacity)
        return badCapacity();
    return std::optional<int>(capacity);
}

std::string capacityText(std::optional<int> capacity)
{
    return capacity ? std::to_string(*capacity) : std::string();
}
