/*
 * Sorts a key press into one meaning by trying the cases in a fixed order: the window's own keys,
 * the break, what the key table gives, then Ctrl with a letter. What is left yields kNone, and a
 * printable character then comes as text. Both functions find the PC key through the scancode,
 * taken as a USB usage.
 */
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
  if (scancode == SDL_SCANCODE_F12) {
    if (repeat) return {KeyAction::Kind::kNone};
    return {keysym.mod & KMOD_SHIFT ? KeyAction::Kind::kExactScreenshot
                                    : KeyAction::Kind::kScreenshot};
  }

  // C is matched by what the layout types, Pause by place or symbol. This stands before the steps
  // below, where Ctrl+C could pass as character 3 ('c' - 'a' + 1).
  if (ctrl && (keysym.sym == SDLK_c || scancode == SDL_SCANCODE_PAUSE || keysym.sym == SDLK_PAUSE))
    return {repeat ? KeyAction::Kind::kNone : KeyAction::Kind::kBreak};

  const PcKey* key = KeyAtUsage(static_cast<uint16_t>(scancode));
  if (!key) return {};
  // The table's answer for this mix of modifiers wins over the control letters below.
  if (const auto press = KeyPress(*key, {ctrl, alt, shift, (keysym.mod & KMOD_NUM) != 0}))
    return {KeyAction::Kind::kKey, *press};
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
