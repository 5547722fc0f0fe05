#pragma once
// Key presses at chosen times of a run (--keys, ?keys=), handed out in order once their time has
// come.

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "pc/host.h"

namespace tolmerak {

struct ScriptedInput {
  Nanos at{};
  InputEvent event;
};

class KeyScript {
 public:
  // `script` in any order; presses at the same time keep theirs.
  explicit KeyScript(std::vector<ScriptedInput> script) {
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.at < b.at; });
    script_.assign(script.begin(), script.end());
  }

  // The time of the next press, or nothing when none is left.
  std::optional<Nanos> NextAt() const {
    if (script_.empty()) return std::nullopt;
    return script_.front().at;
  }

  // The next press, if its time has come by `now`.
  std::optional<InputEvent> Take(Nanos now) {
    if (script_.empty() || script_.front().at > now) return std::nullopt;
    const InputEvent event = script_.front().event;
    script_.pop_front();
    return event;
  }

 private:
  std::deque<ScriptedInput> script_;
};

}  // namespace tolmerak
