/*
 * Turns the text of a video's size or frame rate into checked numbers, or nothing when the text is
 * malformed or out of range. Both parsers cut the text at a separator and read the pieces with
 * Whole, so a sign or a space is refused. A rate stays an exact fraction of integers from the text
 * to the result.
 */
#include "capture/video/video_settings.h"

#include <cstdlib>
#include <numeric>

namespace tolmerak {

namespace {

// A run of decimal digits as a number below 10^12, or nothing.
std::optional<int64_t> Whole(std::string_view text) {
  // Twelve digits at most keep w * den + f in ParseFrameRate below 10^18, which fits an int64_t.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

bool IsVideoSize(int width, int height) {
  // One row too many or too few shifts the difference by 4. 854x640 passes: 2562 - 2560 = 2.
  return width % 2 == 0 && height % 2 == 0 && width >= 640 && width <= 3840 && height >= 480 &&
         height <= 2880 && std::abs(3 * width - 4 * height) <= 4;
}

std::optional<std::pair<int, int>> ParseVideoSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Whole(text.substr(0, x)), height = Whole(text.substr(x + 1));
  // Comes before the casts, since a twelve-digit number would not fit an int.
  if (!width || !height || *width > 100000 || *height > 100000) return std::nullopt;
  const int w = static_cast<int>(*width), h = static_cast<int>(*height);
  if (!IsVideoSize(w, h)) return std::nullopt;
  return std::pair{w, h};
}

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  FrameRate rate;
  if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
    const auto num = Whole(text.substr(0, slash)), den = Whole(text.substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    rate = {*num, *den};
  } else {
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 6))
      return std::nullopt;
    const auto w = Whole(whole);
    const auto f = fraction.empty() ? std::optional<int64_t>(0) : Whole(fraction);
    if (!w || !f) return std::nullopt;
    int64_t den = 1;
    for (size_t i = 0; i < fraction.size(); ++i) den *= 10;
    // "59.94" gives 59 * 100 + 94 = 5994 over 100, reduced below to 2997/50.
    rate = {*w * den + *f, den};
  }
  // 1 to 240 a second.
  if (rate.num < rate.den || rate.num > 240 * rate.den) return std::nullopt;
  const int64_t common = std::gcd(rate.num, rate.den);
  return FrameRate{rate.num / common, rate.den / common};
}

}  // namespace tolmerak
