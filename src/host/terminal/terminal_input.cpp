#include "host/terminal/terminal_input.h"

#include <optional>

#include "host/keys/key_table.h"
#include "pc/cp865.h"

namespace tolmerak {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kCtrlC = '\x03';

// Shifted characters on a US keyboard, above the unshifted ones their keys type.
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"~<>?";
constexpr std::string_view kUnshifted = "1234567890-=[]\\;'`,./";

InputEvent KeyEvent(Key key) { return {InputEvent::Kind::kKey, key}; }

// The key that types the ASCII character `c`, if any.
const PcKey* KeyTyping(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (const size_t at = kShifted.find(c); at != std::string_view::npos) c = kUnshifted[at];
  return KeyAtTerminal(std::string_view(&c, 1));
}

// Other names some terminals give keys of the table.
std::string_view Canonical(std::string_view name) {
  if (name == "1~" || name == "7~") return "H";  // Home
  if (name == "4~" || name == "8~") return "F";  // End
  if (name == "11~") return "P";                 // F1 to F4 on rxvt
  if (name == "12~") return "Q";
  if (name == "13~") return "R";
  if (name == "14~") return "S";
  return name;
}

// A CSI or SS3 key sequence: its parameter bytes and its final byte.
std::optional<InputEvent> SequenceKey(std::string_view params, char final) {
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return std::nullopt;  // an answer
  std::string_view first = params.substr(0, params.find(';'));
  int modifiers = 0;
  if (const size_t semicolon = params.find(';'); semicolon != std::string_view::npos) {
    for (char c : params.substr(semicolon + 1)) {
      if (c < '0' || c > '9') break;
      modifiers = modifiers * 10 + (c - '0');
      if (modifiers > 255) return std::nullopt;
    }
    modifiers = modifiers > 0 ? modifiers - 1 : 0;
  }
  // Shift+Tab comes as a sequence of its own.
  if (final == 'Z' && params.empty()) {
    const auto pressed = KeyPress(*KeyAtTerminal("\t"), Modifiers{false, false, true, false});
    return KeyEvent(*pressed);
  }
  std::string name;
  if (final == '~') {
    name = std::string(first) + "~";
  } else {
    name = std::string(1, final);
  }
  const PcKey* key = KeyAtTerminal(Canonical(name));
  if (!key || (key->role != KeyRole::kFunction && key->role != KeyRole::kCursor))
    return std::nullopt;
  const Modifiers held{(modifiers & 4) != 0, (modifiers & 2) != 0, (modifiers & 1) != 0, false};
  if (const auto pressed = KeyPress(*key, held)) return KeyEvent(*pressed);
  return std::nullopt;
}

// A byte below 0x80 that is no escape sequence.
std::optional<InputEvent> ByteKey(char c) {
  if (c == kCtrlC) return InputEvent{InputEvent::Kind::kBreak, {}};
  if (c == '\b') c = '\x7f';  // Backspace as some terminals send it
  if (const PcKey* key = KeyAtTerminal(std::string_view(&c, 1));
      key && key->role == KeyRole::kControl) {
    if (const auto pressed = KeyPress(*key, {})) return KeyEvent(*pressed);
    return std::nullopt;
  }
  if (c >= 1 && c <= 26) {  // Ctrl with a letter: the control character and the letter's key
    const PcKey* letter = KeyTyping(static_cast<char>('a' + c - 1));
    return KeyEvent({static_cast<uint8_t>(c), letter ? letter->scanCode : uint8_t{0}});
  }
  if (c >= ' ' && c < 127) {
    const PcKey* key = KeyTyping(c);
    return KeyEvent({static_cast<uint8_t>(c), key ? key->scanCode : uint8_t{0}});
  }
  return std::nullopt;
}

}  // namespace

bool TerminalInput::TakeOne(std::string_view& bytes, std::deque<InputEvent>& out) {
  const auto emit = [&](std::optional<InputEvent> event) {
    if (event) out.push_back(*event);
  };
  const char c = bytes[0];
  if (static_cast<unsigned char>(c) >= 0x80) {  // a character in UTF-8
    const auto lead = static_cast<unsigned char>(c);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes.size() < length) return false;
    for (char byte : Utf8ToCp865(bytes.substr(0, length)))
      emit(KeyEvent({static_cast<uint8_t>(byte), 0}));
    bytes.remove_prefix(length);
    return true;
  }
  if (c != kEsc) {
    emit(ByteKey(c));
    bytes.remove_prefix(1);
    return true;
  }
  if (bytes.size() == 1) return false;
  const char kind = bytes[1];
  if (kind == '[' || kind == 'O') {
    // Parameters and intermediates, then the final byte.
    size_t end = 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
      if (bytes[end] < 0x20) {  // not a sequence after all: the Esc key, then the rest
        emit(ByteKey(kEsc));
        bytes.remove_prefix(1);
        return true;
      }
      ++end;
    }
    if (end == bytes.size()) return false;
    emit(SequenceKey(bytes.substr(2, end - 2), bytes[end]));
    bytes.remove_prefix(end + 1);
    return true;
  }
  // An answer begins so; Alt with P or ] is sent alone.
  const bool answer =
      bytes.size() > 2 &&
      (kind == '_' ||
       (kind == 'P' && std::string_view("01>!+$").find(bytes[2]) != std::string_view::npos) ||
       (kind == ']' && bytes[2] >= '0' && bytes[2] <= '9'));
  if (answer) {
    // A terminal's answer (APC, DCS, OSC), to its string terminator or BEL.
    for (size_t end = 2; end < bytes.size(); ++end) {
      if (bytes[end] == '\a') {
        bytes.remove_prefix(end + 1);
        return true;
      }
      if (bytes[end] == kEsc && end + 1 < bytes.size() && bytes[end + 1] == '\\') {
        bytes.remove_prefix(end + 2);
        return true;
      }
    }
    return false;
  }
  // Esc and a key: Alt with that key, which gives the PC character 0 and the key's scan code.
  const PcKey* key = static_cast<unsigned char>(kind) < 0x80 ? KeyTyping(kind) : nullptr;
  if (key && key->role == KeyRole::kTyping && kind != ' ') {
    emit(KeyEvent({0, key->scanCode}));
    bytes.remove_prefix(2);
  } else {
    emit(ByteKey(kEsc));
    bytes.remove_prefix(1);
  }
  return true;
}

void TerminalInput::Feed(std::string_view bytes, std::deque<InputEvent>& out) {
  pending_.append(bytes);
  std::string_view rest = pending_;
  while (!rest.empty() && TakeOne(rest, out)) {
  }
  if (rest == std::string_view(&kEsc, 1)) {
    out.push_back(*ByteKey(kEsc));
    rest = {};
  }
  // A sequence cut off waits; one that never ends is given up once it is absurdly long.
  pending_ = rest.size() > 4096 ? std::string() : std::string(rest);
}

}  // namespace tolmerak
