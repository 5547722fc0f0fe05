#include "host/headless/headless_host.h"

#include <algorithm>

#include "host/terminal/terminal_keys.h"

namespace tolmerak {

HeadlessHost::HeadlessHost(std::vector<ScriptedInput> script) {
  std::stable_sort(script.begin(), script.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.at < b.at; });
  script_.assign(script.begin(), script.end());
}

void HeadlessHost::WaitUntil(Nanos until) {
  // Time jumps to the deadline, or to the next scripted event if that comes first.
  if (!script_.empty() && script_.front().at < until) until = script_.front().at;
  now_ = std::max(now_, until);
}

std::optional<InputEvent> HeadlessHost::NextEvent() {
  if (const auto signal = signals_.TakeSignal()) return InputEvent{*signal, {}};
  if (script_.empty() || script_.front().at > now_) return std::nullopt;
  InputEvent event = script_.front().event;
  script_.pop_front();
  return event;
}

void HeadlessHost::WaitForAnyKey() {
  // A signal ends the wait as well: SIGTERM asks for the end, SIGINT for another break.
  TerminalKeys terminal;
  while (terminal.Available() && !terminal.WaitForKey(std::chrono::milliseconds(100)) &&
         !signals_.TakeSignal()) {
  }
}

}  // namespace tolmerak
