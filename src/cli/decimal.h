#pragma once
// The one number parser of the command line, the same in every build: a decimal number, read
// exactly (no binary floating point between the text and the value).
//
// Accepted: digits with an optional fraction ("12", "12.5", "12.", ".5") and an optional exponent
// ("1e1", "2.5E-3", "1e+2"); a leading "-" only where the value is zero ("-0", "-0.0").
// Refused: an empty text, spaces anywhere, a "+" sign, "nan", "inf", hexadecimal, digit group
// separators, and anything after the number.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolmerak {

// The value of `text` times 10^`scale` rounded to the nearest integer (halves up), if `text` is
// a decimal number that is at least 0 and less than `limit` / 10^`scale`. `scale` is 0 to 18,
// `limit` at most 10^18.
std::optional<int64_t> ParseDecimal(std::string_view text, int scale, int64_t limit);

}  // namespace tolmerak
