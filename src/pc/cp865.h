#pragma once
// Text typed into the window arrives as UTF-8; the PC's keyboard buffer holds code page 865, and
// so does the console's text, which a terminal wants in UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmerak {

// The code page 865 byte that shows `codePoint`, or nothing when the code page has no such
// character. Control characters have no byte here: they come from their keys, not from text.
std::optional<uint8_t> Cp865FromUnicode(char32_t codePoint);

// Decodes the UTF-8 sequence at the front of `text` and moves past it. A malformed sequence
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short) yields
// nothing and skips one byte.
std::optional<char32_t> DecodeUtf8(std::string_view& text);

// Every character of `utf8` that code page 865 can show, as its bytes. Characters it can't show
// and malformed sequences are dropped.
std::string Utf8ToCp865(std::string_view utf8);

// Code page 865 bytes as UTF-8: every byte one character, control characters as they are.
std::string Cp865ToUtf8(std::string_view cp865);

}  // namespace tolmerak
