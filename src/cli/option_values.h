#pragma once
// The values of the headless options, shared by every build that takes them: times of day,
// seconds and key scripts.

#include <optional>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"

namespace tolmerak {

// "HH:MM:SS" or "HH:MM:SS.hh" as time since midnight.
std::optional<Nanos> ParseTimeOfDay(std::string_view text);

// Seconds as a decimal number, 0 or more and under a million.
std::optional<Nanos> ParseSeconds(std::string_view text);

// "T[:KEY][,...]": a key (space unless KEY names another) at T seconds after the start.
std::optional<std::vector<ScriptedInput>> ParseKeyScript(std::string_view text);

}  // namespace tolmerak
