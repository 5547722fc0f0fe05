/*
 * Converts text between UTF-8 and single bytes by way of Unicode code points. One table serves
 * both directions: a byte indexes it to find its character, and a character is searched for to
 * find its byte. Bytes below 0x80 bypass the table, being their own code points. The decoder
 * shortens the caller's view by at least one byte a call, which is what ends the loop over a whole
 * string.
 */
#include "pc/cp865.h"

#include <array>

namespace tolmerak {
namespace {

// The characters of bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00A4,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

// The text must not be empty, because the lead byte is read without a check.
std::optional<char32_t> DecodeUtf8(std::string_view& text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  int length = 0;
  char32_t codePoint = 0;
  // The lowest code point that needs this length; a smaller result is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  char32_t smallest = 0;
  if (lead < 0x80) {
    text.remove_prefix(1);
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    text.remove_prefix(1);
    return std::nullopt;
  }
  if (text.size() < static_cast<size_t>(length)) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: E2 41
    // yields nothing, then 'A'.
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    // Each continuation byte adds six bits: C3 A6 gives 0x03 << 6 | 0x26 = 0xE6.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  text.remove_prefix(length);
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
    return std::nullopt;
  return codePoint;
}

std::optional<uint8_t> Cp865FromUnicode(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
  // The index is the byte less 0x80: 0xE6 stands at index 0x11, so its byte is 0x91.
  for (size_t i = 0; i < kUpperHalf.size(); ++i)
    if (kUpperHalf[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

std::string Utf8ToCp865(std::string_view utf8) {
  std::string bytes;
  while (!utf8.empty()) {
    // Both tests drop a character silently, and the view has moved on either way.
    if (auto codePoint = DecodeUtf8(utf8))
      if (auto byte = Cp865FromUnicode(*codePoint)) bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

std::string Cp865ToUtf8(std::string_view cp865) {
  std::string utf8;
  for (char c : cp865) {
    const auto byte = static_cast<uint8_t>(c);
    const char32_t codePoint = byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
    if (codePoint < 0x80) {
      utf8.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
      // Three bytes are enough, since the table's entries are 16 bits wide: byte 0xB0 is 0x2591
      // and becomes E2 96 91.
      utf8.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
  }
  return utf8;
}

}  // namespace tolmerak
