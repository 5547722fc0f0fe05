/*
 * Writes a run's start and its keys as the text that the page's address carries. Whole-number
 * arithmetic on nanoseconds keeps the texts exact, with no rounding through floating point. Key
 * names are found by looking up the script's own names in the key table and comparing the results
 * with the event.
 */
#include "host/web/run_link.h"

#include <cstdio>
#include <string_view>

#include "host/keys/key_table.h"

namespace tolmerak {
namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kNanosPerHundredth = 10'000'000;

// The name a script calls the key by, or nothing for space and for keys it has no name for.
std::string KeyName(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::kBreak) return "ctrl-break";
  const Key key = event.key;
  for (std::string_view name : {"enter", "esc", "tab", "backspace"}) {
    const PcKey* named = KeyNamed(name);
    if (named && named->character != 0 && named->character == key.character)
      return std::string(name);
  }
  // Character 0 marks an extended key, which only its scan code tells apart.
  if (key.character == 0) {
    for (int n = 1; n <= 12; ++n) {
      const std::string name = "f" + std::to_string(n);
      const PcKey* named = KeyNamed(name);
      if (named && named->scanCode == key.scanCode) return name;
    }
    return {};
  }
  // Any character but the script's separator; ':' works, as the first colon ends the time.
  if (key.character > ' ' && key.character < 127 && key.character != ',')
    return std::string(1, static_cast<char>(key.character));
  // Space, the comma, control characters without a name and codes from 127 up get no name, so
  // their entry is a bare time.
  return {};
}

}  // namespace

Nanos ToHundredths(Nanos timeOfDay) {
  return Nanos(timeOfDay.count() / kNanosPerHundredth * kNanosPerHundredth);
}

std::string TimeOfDayText(Nanos timeOfDay) {
  // For example, 45296.789 s is 4529678 hundredths and gives "12:34:56.78". The hours wrap at 24.
  const int64_t hundredths = timeOfDay.count() / kNanosPerHundredth;
  const int64_t seconds = hundredths / 100;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                static_cast<int>(hundredths % 100));
  return text;
}

std::string KeyScriptEntry(Nanos at, const InputEvent& event) {
  const int64_t ns = at.count();
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(ns / kNanosPerSecond),
                static_cast<long long>(ns % kNanosPerSecond));
  // The point is still there while zeros are dropped, so those of the whole seconds stay:
  // "10.000000000" becomes "10." and then "10", and "1.500000000" becomes "1.5".
  std::string entry = text;
  while (entry.back() == '0') entry.pop_back();
  if (entry.back() == '.') entry.pop_back();
  const std::string name = KeyName(event);
  if (!name.empty()) entry += ":" + name;
  return entry;
}

}  // namespace tolmerak
