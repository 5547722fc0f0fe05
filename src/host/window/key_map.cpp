#include "host/window/key_map.h"

namespace tolmerak {
namespace {

constexpr KeyAction PcKey(uint8_t character, uint8_t scanCode) {
  return {KeyAction::Kind::kKey, Key{character, scanCode}};
}
constexpr KeyAction Extended(uint8_t scanCode) { return PcKey(0, scanCode); }

// The cursor block and, with Num Lock off, the keypad.
uint8_t CursorScanCode(SDL_Scancode scancode, bool numLock) {
  switch (scancode) {
    case SDL_SCANCODE_HOME:
      return 0x47;
    case SDL_SCANCODE_UP:
      return 0x48;
    case SDL_SCANCODE_PAGEUP:
      return 0x49;
    case SDL_SCANCODE_LEFT:
      return 0x4B;
    case SDL_SCANCODE_RIGHT:
      return 0x4D;
    case SDL_SCANCODE_END:
      return 0x4F;
    case SDL_SCANCODE_DOWN:
      return 0x50;
    case SDL_SCANCODE_PAGEDOWN:
      return 0x51;
    case SDL_SCANCODE_INSERT:
      return 0x52;
    case SDL_SCANCODE_DELETE:
      return 0x53;
    default:
      break;
  }
  if (numLock) return 0;  // the keypad types digits, which arrive as text
  // Without Num Lock the digits and the point move the cursor, with their own scan codes; the 5
  // does nothing.
  const bool cursorKey = scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD &&
                         scancode != SDL_SCANCODE_KP_5;
  return cursorKey ? PcScanCode(scancode) : 0;
}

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

  if (enter) return PcKey(13, 0x1C);
  if (scancode == SDL_SCANCODE_ESCAPE) return PcKey(27, 0x01);
  if (scancode == SDL_SCANCODE_BACKSPACE) return PcKey(8, 0x0E);
  if (scancode == SDL_SCANCODE_TAB) return shift ? Extended(0x0F) : PcKey(9, 0x0F);

  // F1 to F10: 3Bh to 44h, with Shift 54h to 5Dh, with Ctrl 5Eh to 67h, with Alt 68h to 71h.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    const int n = scancode - SDL_SCANCODE_F1;
    if (alt) return Extended(static_cast<uint8_t>(0x68 + n));
    if (ctrl) return Extended(static_cast<uint8_t>(0x5E + n));
    if (shift) return Extended(static_cast<uint8_t>(0x54 + n));
    return Extended(static_cast<uint8_t>(0x3B + n));
  }

  if (uint8_t code = CursorScanCode(scancode, keysym.mod & KMOD_NUM)) return Extended(code);

  // Ctrl with a letter types a control character (Ctrl+A is 1); text never carries those.
  if (ctrl && !alt && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
    return PcKey(static_cast<uint8_t>(keysym.sym - SDLK_a + 1), PcScanCode(scancode));

  return {};
}

uint8_t PcScanCode(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return 0x01;
    case SDL_SCANCODE_1:
      return 0x02;
    case SDL_SCANCODE_2:
      return 0x03;
    case SDL_SCANCODE_3:
      return 0x04;
    case SDL_SCANCODE_4:
      return 0x05;
    case SDL_SCANCODE_5:
      return 0x06;
    case SDL_SCANCODE_6:
      return 0x07;
    case SDL_SCANCODE_7:
      return 0x08;
    case SDL_SCANCODE_8:
      return 0x09;
    case SDL_SCANCODE_9:
      return 0x0A;
    case SDL_SCANCODE_0:
      return 0x0B;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_BACKSPACE:
      return 0x0E;
    case SDL_SCANCODE_TAB:
      return 0x0F;
    case SDL_SCANCODE_Q:
      return 0x10;
    case SDL_SCANCODE_W:
      return 0x11;
    case SDL_SCANCODE_E:
      return 0x12;
    case SDL_SCANCODE_R:
      return 0x13;
    case SDL_SCANCODE_T:
      return 0x14;
    case SDL_SCANCODE_Y:
      return 0x15;
    case SDL_SCANCODE_U:
      return 0x16;
    case SDL_SCANCODE_I:
      return 0x17;
    case SDL_SCANCODE_O:
      return 0x18;
    case SDL_SCANCODE_P:
      return 0x19;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_RETURN:
      return 0x1C;
    case SDL_SCANCODE_A:
      return 0x1E;
    case SDL_SCANCODE_S:
      return 0x1F;
    case SDL_SCANCODE_D:
      return 0x20;
    case SDL_SCANCODE_F:
      return 0x21;
    case SDL_SCANCODE_G:
      return 0x22;
    case SDL_SCANCODE_H:
      return 0x23;
    case SDL_SCANCODE_J:
      return 0x24;
    case SDL_SCANCODE_K:
      return 0x25;
    case SDL_SCANCODE_L:
      return 0x26;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_BACKSLASH:
      return 0x2B;
    case SDL_SCANCODE_NONUSHASH:
      return 0x2B;
    case SDL_SCANCODE_Z:
      return 0x2C;
    case SDL_SCANCODE_X:
      return 0x2D;
    case SDL_SCANCODE_C:
      return 0x2E;
    case SDL_SCANCODE_V:
      return 0x2F;
    case SDL_SCANCODE_B:
      return 0x30;
    case SDL_SCANCODE_N:
      return 0x31;
    case SDL_SCANCODE_M:
      return 0x32;
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
      return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_SPACE:
      return 0x39;
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x56;
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x35;
    case SDL_SCANCODE_KP_ENTER:
      return 0x1C;
    default:
      return 0;
  }
}

}  // namespace tolmerak
