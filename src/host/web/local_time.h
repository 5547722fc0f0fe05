#pragma once
// The visitor's local time of day, for a run that starts "now".

#include "platform/host.h"

namespace tolmerak {

Nanos LocalTimeOfDay();

}  // namespace tolmerak
