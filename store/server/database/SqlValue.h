#pragma once

// SqlValue: one value bound to a statement's parameter, whatever the engine: NULL, a
// text, a double or a 64-bit integer. Values only ever reach a database this way, never
// as SQL text.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace store::server {

using SqlValue = std::variant<std::nullptr_t, std::string, double, std::int64_t>;
using SqlValues = std::vector<SqlValue>;

}
