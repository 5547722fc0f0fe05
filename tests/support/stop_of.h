#pragma once
// What a piece of the program stops with.

#include <functional>
#include <string>

#include "pc/stops.h"

namespace tolmerak::testing {

struct StopSeen {
  std::string message = "no stop";  // the error stop's message, or "no stop"
  std::string hostDetail;
};

inline StopSeen StopOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ErrorStop& stop) {
    return {stop.message, stop.hostDetail};
  }
  return {};
}

}  // namespace tolmerak::testing
