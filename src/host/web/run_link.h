#pragma once
// A run as the page's address gives it again: its start as ?start= takes it and every key it
// took as an entry of ?keys=, so that whoever opens the address sees the same frames.

#include <string>

#include "pc/host.h"

namespace tolmerak {

// The time of day as HH:MM:SS.hh, the hundredths cut off below.
std::string TimeOfDayText(Nanos timeOfDay);

// The time of day cut to whole hundredths, as ?start= can give it.
Nanos ToHundredths(Nanos timeOfDay);

// One entry of a key script: the time in seconds, as short as it stays exact (to the
// nanosecond), and the key's name; a bare time for space. A key that scripts have no name for
// is written as space: to the demo every key is the same key.
std::string KeyScriptEntry(Nanos at, const InputEvent& event);

}  // namespace tolmerak
