/*
 * Names a value by its variant index, so both orders must match.
 */
#include "store/common/FieldValue.h"

namespace store {

const char* kindName(const FieldValue& value)
{
    static constexpr const char* names[] = {"text", "number", "boolean", "date", "file"};
    return names[value.index()];
}

}
