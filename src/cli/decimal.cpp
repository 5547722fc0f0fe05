#include "cli/decimal.h"

#include <algorithm>
#include <string>

namespace tolmerak {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Exponents beyond this are all too large (or round to 0) for any value that fits.
constexpr int64_t kExponentCap = 1'000'000;

}  // namespace

std::optional<int64_t> ParseDecimal(std::string_view text, int scale, int64_t limit) {
  size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;

  // The significant digits, and where the decimal point stands among them.
  std::string digits;
  int64_t pointAfter = 0;  // digits before the point
  bool anyDigit = false;
  for (; at < text.size() && IsDigit(text[at]); ++at, anyDigit = true) {
    if (digits.empty() && text[at] == '0') continue;  // leading zeros say nothing
    digits.push_back(text[at]);
    ++pointAfter;
  }
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && IsDigit(text[at]); ++at, anyDigit = true) {
      if (digits.empty() && text[at] == '0') {
        --pointAfter;  // a zero between the point and the first significant digit
        continue;
      }
      digits.push_back(text[at]);
    }
  }
  if (!anyDigit) return std::nullopt;

  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      negativeExponent = text[at++] == '-';
    if (at == text.size() || !IsDigit(text[at])) return std::nullopt;
    int64_t exponent = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
      exponent = std::min(exponent * 10 + (text[at] - '0'), kExponentCap);
    pointAfter += negativeExponent ? -exponent : exponent;
  }
  if (at != text.size()) return std::nullopt;
  if (digits.empty()) return 0;  // zero, however written, and "-0" among them
  if (negative) return std::nullopt;

  // value × 10^scale = 0.DIGITS × 10^(pointAfter + scale): its whole part has `whole` digits.
  const int64_t whole = pointAfter + scale;
  if (whole > 18) return std::nullopt;
  int64_t value = 0;
  for (int64_t i = 0; i < whole; ++i)
    value = value * 10 + (i < static_cast<int64_t>(digits.size()) ? digits[i] - '0' : 0);
  if (value >= limit) return std::nullopt;
  // Rounding: the first digit after the whole part decides.
  if (whole >= 0 && whole < static_cast<int64_t>(digits.size()) && digits[whole] >= '5') ++value;
  return value;
}

}  // namespace tolmerak
