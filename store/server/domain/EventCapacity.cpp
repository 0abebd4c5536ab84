/*
 * Turns an event's capacity field into one of three results: no limit, a whole number in range, or
 * an error.
 */
#include "store/server/domain/EventCapacity.h"

#include "store/server/domain/DomainNames.h"

#include <cmath>

#include "store/common/Attendance.h"

namespace store::server::domain {

base::Result<std::optional<int>> eventCapacity(const FieldMap& fields)
{
    auto found = fields.find(key::capacity);
    if (found == fields.end())
        return std::optional<int>();
    // The range is tested before the cast below, since converting a double that does not fit an
    // int is undefined. 2.5 fails because its floor is 2, and NaN because it never equals itself.
    const double* number = std::get_if<double>(&found->second);
    if (!number || std::floor(*number) != *number || *number < attendance::minimumCapacity
        || *number > attendance::maximumCapacity)
        return base::Error{base::ErrorCode::invalidArgument, "invalid_capacity",
            "The capacity of an event is a whole number of people from 1 to 100,000, or no field for no limit."};
    return std::optional<int>(static_cast<int>(*number));
}

}
