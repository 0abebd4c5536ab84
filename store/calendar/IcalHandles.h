#pragma once

// The owners of libical's handles: a component frees itself and the components and
// properties added to it.

#include "base/CHandle.h"

#include <libical/ical.h>

namespace store::calendar {

using IcalComponentHandle = base::CHandle<icalcomponent, icalcomponent_free>;

}
