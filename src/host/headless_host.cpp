/*
 * Runs the PC on a virtual clock with scripted input: waiting moves the clock at once instead of
 * sleeping, and an event is handed out once the clock has reached its time. WaitUntil and
 * NextEvent look only at the front of the script, so they rely on the constructor's sorting.
 */
#include "host/headless_host.h"

#include <algorithm>

#include "host/terminal.h"

namespace tolmerak {

HeadlessHost::HeadlessHost(std::vector<ScriptedInput> script, Capture& capture)
    : capture_(capture) {
  std::stable_sort(script.begin(), script.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.at < b.at; });
  script_.assign(script.begin(), script.end());
}

void HeadlessHost::WaitUntil(Nanos until) {
  // Time jumps to the deadline, or to the next scripted event if that comes first.
  if (!script_.empty() && script_.front().at < until) until = script_.front().at;
  // Never backwards: with the clock at 8, an event due at 5 leaves it at 8.
  now_ = std::max(now_, until);
}

std::optional<InputEvent> HeadlessHost::NextEvent() {
  if (script_.empty() || script_.front().at > now_) return std::nullopt;
  InputEvent event = script_.front().event;
  script_.pop_front();
  return event;
}

void HeadlessHost::WaitForAnyKey() {
  if (!ConsoleIsTerminal()) return;
  while (!WaitForTerminalKey(std::chrono::hours(1))) {
  }
}

}  // namespace tolmerak
