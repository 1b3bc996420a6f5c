#pragma once

#include <wx/string.h>

#include <cstdint>

// The hot key as the options store it: the hot-key control's modifier flags in bits
// 16..23 (Shift 1, Control 2, Alt 4, extended key 8) and a Windows virtual-key code in
// the low byte.
namespace hot_key_code {

constexpr uint32_t kShift = 1;
constexpr uint32_t kControl = 2;
constexpr uint32_t kAlt = 4;
constexpr uint32_t kExtended = 8;

constexpr uint32_t make(uint32_t modifiers, uint32_t virtualKey) {
    return (modifiers & 0xFF) << 16 | (virtualKey & 0xFF);
}
constexpr uint32_t modifiersOf(uint32_t code) {
    return (code >> 16) & 0xFF;
}
constexpr uint32_t virtualKeyOf(uint32_t code) {
    return code & 0xFF;
}

// The virtual key of a key as wx reports it on key down (the unshifted key: 'A' for a
// and A, '1' for 1 and !, WXK_ codes for the others); 0 for a key without one.
uint32_t virtualKeyFromWxKey(int keyCode);
// Whether the key of a virtual-key code sits in the extended block of the keyboard
// (navigation keys, arrows, the keypad's divide), which the control flags.
bool isExtendedKey(uint32_t virtualKey);
// Whether a combination may be a hot key: a key, held with Ctrl or Alt, so that no
// plain key (or Shift with one) is taken from every program on the desktop.
bool acceptable(uint32_t modifiers, uint32_t virtualKey);
// The combination as the control shows it ("Ctrl + Alt + Z"); "无" for no key.
wxString text(uint32_t code);

}  // namespace hot_key_code
