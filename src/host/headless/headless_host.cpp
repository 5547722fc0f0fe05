#include "host/headless/headless_host.h"

#include <algorithm>

#include "host/process/terminal_keys.h"

namespace tolmerak {

HeadlessHost::HeadlessHost(std::vector<ScriptedInput> script) : script_(std::move(script)) {}

void HeadlessHost::WaitUntil(Nanos until) {
  // Time jumps to the deadline, or to the next scripted event if that comes first.
  if (const auto next = script_.NextAt()) until = std::min(until, *next);
  now_ = std::max(now_, until);
}

std::optional<InputEvent> HeadlessHost::NextEvent() {
  if (const auto signal = signals_.TakeSignal()) return InputEvent{*signal, {}};
  return script_.Take(now_);
}

void HeadlessHost::WaitForAnyKey() {
  // A signal ends the wait as well: SIGTERM asks for the end, SIGINT for another break.
  TerminalKeys terminal;
  while (terminal.Available() && !terminal.WaitForKey(std::chrono::milliseconds(100)) &&
         !signals_.TakeSignal()) {
  }
}

}  // namespace tolmerak
