#pragma once
// The values of the headless options, shared by every build that takes them (the native program,
// the node build, the page's address): times of day, seconds and key scripts, and the one line
// that refuses a bad one.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/video/video_settings.h"
#include "host/headless/headless_host.h"

namespace tolmerak {

// "HH:MM:SS" or "HH:MM:SS.hh" as time since midnight.
std::optional<Nanos> ParseTimeOfDay(std::string_view text);

// Seconds as a decimal number (see decimal.h: "1e1" is ten, "-0" zero), 0 or more and under a
// million, to the nearest nanosecond.
std::optional<Nanos> ParseSeconds(std::string_view text);

// "T[:KEY][,...]": a key (space unless KEY names another) at T seconds after the start.
std::optional<std::vector<ScriptedInput>> ParseKeyScript(std::string_view text);

// "WxH" as a video size (IsVideoSize), or nothing.
std::optional<std::pair<int, int>> ParseVideoSize(std::string_view text);

// A video's rate of 1 to 240 frames a second, as a decimal number ("60", "59.94", to a millionth)
// or a fraction of whole numbers ("60000/1001"), reduced; or nothing.
std::optional<FrameRate> ParseFrameRate(std::string_view text);

enum class ValueKind { kTimeOfDay, kSeconds, kKeyScript };

// The line that refuses `text` as the value of the option or page parameter `name`, the same in
// every build: "NAME: an empty value", or "NAME: expected FORM, got 'TEXT'".
std::string BadValue(std::string_view name, ValueKind kind, std::string_view text);

}  // namespace tolmerak
