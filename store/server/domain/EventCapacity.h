#pragma once

// EventCapacity: the most people who may go to an event, as its record's "capacity"
// holds it: absent (no limit), or a whole number from 1 to 100,000
// (store::attendance). Any other value, a text "20" or 0 or 2.5 included, is refused with
// 400 invalid_capacity on the writes of events, so an event's stored capacity always reads.
//
//   auto capacity = eventCapacity(fields);    // Result<std::optional<int>>

#include <optional>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server::domain {

base::Result<std::optional<int>> eventCapacity(const FieldMap& fields);

}
