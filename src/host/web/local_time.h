#pragma once
// The visitor's local time of day, for a run that starts "now".

#include "pc/host.h"

namespace tolmerak {

Nanos LocalTimeOfDay();

}  // namespace tolmerak
