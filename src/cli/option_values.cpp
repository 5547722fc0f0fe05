/*
 * Parses the option values that have a form of their own: times, key scripts, video sizes and
 * frame rates. Each parser returns nothing for text it can't take in full, and BadValue words the
 * message for three of the kinds. Decimal numbers go through ParseDecimal, which keeps them exact.
 */
#include "cli/option_values.h"

#include <numeric>

#include "cli/decimal.h"
#include "host/keys/key_names.h"

namespace tolmerak {

namespace {

// The length must match exactly, so with a count of 2 "07" is read and "7" is refused. The limit
// max is itself allowed.
std::optional<int> Digits(std::string_view text, size_t count, int max) {
  if (text.size() != count) return std::nullopt;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// A run of decimal digits, no more than `digits` of them, as a number; or nothing.
std::optional<int64_t> Whole(std::string_view text, size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  int64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // For the last part end is npos, and substr cuts the huge count to what is left. An empty text
    // gives one empty part, and "a,,b" gives three, so callers see a missing entry instead of
    // losing it.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::optional<Nanos> ParseTimeOfDay(std::string_view text) {
  std::string_view hundredthsText;
  if (const size_t dot = text.find('.'); dot != std::string_view::npos) {
    hundredthsText = text.substr(dot + 1);
    text = text.substr(0, dot);
    // A dot must be followed by one or two digits; "12:00:00." is refused here, since an empty
    // text below means that there was no dot.
    if (hundredthsText.empty() || hundredthsText.size() > 2) return std::nullopt;
  }
  const auto fields = Split(text, ':');
  if (fields.size() != 3) return std::nullopt;
  const auto h = Digits(fields[0], 2, 23), m = Digits(fields[1], 2, 59),
             s = Digits(fields[2], 2, 59);
  if (!h || !m || !s) return std::nullopt;
  int hundredths = 0;
  if (!hundredthsText.empty()) {
    const auto hh = Digits(hundredthsText, hundredthsText.size(), 99);
    if (!hh) return std::nullopt;
    // One digit is tenths: ".5" is 50 hundredths, or 500 ms, while ".05" is 5 hundredths, or 50
    // ms.
    hundredths = hundredthsText.size() == 1 ? *hh * 10 : *hh;
  }
  using namespace std::chrono;
  return hours(*h) + minutes(*m) + seconds(*s) + milliseconds(10 * hundredths);
}

std::optional<Nanos> ParseSeconds(std::string_view text) {
  // 10^15 ns is 1,000,000 s, and the scale of 9 makes ParseDecimal count in nanoseconds: "2.5"
  // becomes 2,500,000,000.
  constexpr int64_t kMillionSeconds = 1'000'000'000'000'000;  // in nanoseconds
  const auto nanoseconds = ParseDecimal(text, 9, kMillionSeconds);
  if (!nanoseconds) return std::nullopt;
  return Nanos(*nanoseconds);
}

// "2.5:esc,4" presses esc at 2.5 s and space at 4 s. One bad entry refuses the whole script, and
// the entries keep the order they were written in, unsorted.
std::optional<std::vector<ScriptedInput>> ParseKeyScript(std::string_view text) {
  std::vector<ScriptedInput> script;
  for (std::string_view entry : Split(text, ',')) {
    // Only the first colon separates, so "1::" asks for the colon key at 1 s. A comma can't be
    // named this way, as Split has already cut there.
    const size_t colon = entry.find(':');
    const std::string_view timeText = entry.substr(0, colon);
    const std::string_view keyText =
        colon == std::string_view::npos ? std::string_view("space") : entry.substr(colon + 1);
    const auto at = ParseSeconds(timeText);
    const auto event = KeyByName(keyText);
    if (!at || !event) return std::nullopt;
    script.push_back({*at, *event});
  }
  return script;
}

std::string BadValue(std::string_view name, ValueKind kind, std::string_view text) {
  std::string line(name);
  if (text.empty()) return line.append(": an empty value");
  std::string_view form;
  switch (kind) {
    case ValueKind::kTimeOfDay:
      form = "HH:MM:SS[.hh]";
      break;
    case ValueKind::kSeconds:
      form = "seconds from 0 to under 1000000";
      break;
    case ValueKind::kKeyScript:
      form =
          "T[:KEY][,...] (T seconds under 1000000, KEY a character of code page 865, space, "
          "enter, esc, tab, backspace, f1 to f12 or ctrl-break)";
      break;
  }
  line.append(": expected ").append(form).append(", got '").append(text).append("'");
  return line;
}

std::optional<std::pair<int, int>> ParseVideoSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  // Five digits at most keep the casts to int and the products in IsVideoSize from overflowing.
  const auto width = Whole(text.substr(0, x), 5), height = Whole(text.substr(x + 1), 5);
  if (!width || !height) return std::nullopt;
  const int w = static_cast<int>(*width), h = static_cast<int>(*height);
  if (!IsVideoSize(w, h)) return std::nullopt;
  return std::pair{w, h};
}

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  constexpr int64_t kMost = 240;
  FrameRate rate;
  if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
    // With nine digits at most, 240 * den stays below 2.4 * 10^11, well within int64_t.
    const auto num = Whole(text.substr(0, slash), 9), den = Whole(text.substr(slash + 1), 9);
    if (!num || !den || *den == 0) return std::nullopt;
    rate = {*num, *den};
  } else {
    constexpr int64_t kMillionths = 1'000'000;
    // The limit is exclusive, hence the + 1 that lets exactly 240 through. "59.94" gives
    // 59,940,000 millionths, reduced below to 2997/50.
    const auto millionths = ParseDecimal(text, 6, kMost * kMillionths + 1);
    if (!millionths) return std::nullopt;
    rate = {*millionths, kMillionths};
  }
  // Needed for decimals as well: "240.0000009" passes the limit above but rounds up to 240,000,001
  // millionths, and is refused here.
  if (rate.num < rate.den || rate.num > kMost * rate.den) return std::nullopt;
  // FrameRate compares its members one by one, so equal rates are equal only in lowest terms:
  // "120/2" and "60" both become 60/1.
  const int64_t common = std::gcd(rate.num, rate.den);
  return FrameRate{rate.num / common, rate.den / common};
}

}  // namespace tolmerak
