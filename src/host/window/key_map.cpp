#include "host/window/key_map.h"

#include "host/keys/key_table.h"

namespace tolmerak {
namespace {

// The window's scancodes are the keys' USB usages.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_NONUSBACKSLASH == 100);

constexpr KeyAction Typed(uint8_t character, uint8_t scanCode) {
  return {KeyAction::Kind::kKey, Key{character, scanCode}};
}
constexpr KeyAction Extended(uint8_t scanCode) { return Typed(0, scanCode); }

}  // namespace

KeyAction TranslateKeyDown(const SDL_Keysym& keysym, bool repeat) {
  const SDL_Scancode scancode = keysym.scancode;
  const bool ctrl = keysym.mod & KMOD_CTRL;
  const bool alt = keysym.mod & KMOD_ALT;
  const bool shift = keysym.mod & KMOD_SHIFT;
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;

  // The window's own keys.
  if (scancode == SDL_SCANCODE_F11 || (alt && enter))
    return {repeat ? KeyAction::Kind::kNone : KeyAction::Kind::kToggleFullscreen};
  if (scancode == SDL_SCANCODE_F12)
    return {repeat ? KeyAction::Kind::kNone : KeyAction::Kind::kScreenshot};

  if (ctrl && (keysym.sym == SDLK_c || scancode == SDL_SCANCODE_PAUSE || keysym.sym == SDLK_PAUSE))
    return {repeat ? KeyAction::Kind::kNone : KeyAction::Kind::kBreak};

  const PcKey* key = KeyAtUsage(static_cast<uint16_t>(scancode));
  if (!key) return {};
  switch (key->role) {
    case KeyRole::kControl:
      if (key->character == 9 && shift) return Extended(key->scanCode);  // Shift+Tab
      return Typed(key->character, key->scanCode);
    case KeyRole::kFunction: {
      // F1 to F10: 3Bh to 44h, with Shift 54h to 5Dh, with Ctrl 5Eh to 67h, with Alt 68h to 71h.
      const int n = key->scanCode - 0x3B;
      if (alt) return Extended(static_cast<uint8_t>(0x68 + n));
      if (ctrl) return Extended(static_cast<uint8_t>(0x5E + n));
      if (shift) return Extended(static_cast<uint8_t>(0x54 + n));
      return Extended(key->scanCode);
    }
    case KeyRole::kCursor:
      return Extended(key->scanCode);
    case KeyRole::kKeypad:
      // With Num Lock the keypad types digits, which arrive as text; without, the digits and the
      // point move the cursor with their own scan codes, and the 5 does nothing.
      if ((keysym.mod & KMOD_NUM) || key->scanCode == 0x4C) return {};
      return Extended(key->scanCode);
    case KeyRole::kTyping:
      break;
  }
  // Ctrl with a letter types a control character (Ctrl+A is 1); text never carries those.
  if (ctrl && !alt && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
    return Typed(static_cast<uint8_t>(keysym.sym - SDLK_a + 1), key->scanCode);
  return {};
}

uint8_t PcScanCode(SDL_Scancode scancode) {
  const PcKey* key = KeyAtUsage(static_cast<uint16_t>(scancode));
  return key ? key->scanCode : 0;
}

}  // namespace tolmerak
