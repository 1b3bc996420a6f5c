/*
 * Converts between key codes as wx reports them, Windows virtual-key codes, and the text the
 * hot-key control shows. virtualKeyFromWxKey folds letters to upper case, maps the letter, digit,
 * function and keypad-digit blocks by arithmetic and the rest through the namedKeys table; keyName
 * runs the same blocks backwards and searches the table by value, falling back to a hex form. text
 * unpacks a stored code into its modifiers and key and joins their names.
 */
#include "ui/options/hot_key_code_model.h"

#include <wx/defs.h>

#include <map>

namespace hot_key_code {

namespace {

struct NamedKey {
    uint32_t virtualKey;
    const char *name;
};

// Keys outside the letter, digit, function and keypad-digit blocks: wx's code, the
// virtual key, and the name the control shows.
const std::map<int, NamedKey> &namedKeys() {
    static const std::map<int, NamedKey> keys = {
        {WXK_BACK, {0x08, "Backspace"}},
        {WXK_TAB, {0x09, "Tab"}},
        {WXK_RETURN, {0x0D, "Enter"}},
        {WXK_PAUSE, {0x13, "Pause"}},
        {WXK_ESCAPE, {0x1B, "Esc"}},
        {WXK_SPACE, {0x20, "Space"}},
        {WXK_PAGEUP, {0x21, "Page Up"}},
        {WXK_PAGEDOWN, {0x22, "Page Down"}},
        {WXK_END, {0x23, "End"}},
        {WXK_HOME, {0x24, "Home"}},
        {WXK_LEFT, {0x25, "Left"}},
        {WXK_UP, {0x26, "Up"}},
        {WXK_RIGHT, {0x27, "Right"}},
        {WXK_DOWN, {0x28, "Down"}},
        {WXK_INSERT, {0x2D, "Insert"}},
        {WXK_DELETE, {0x2E, "Delete"}},
        {WXK_NUMPAD_MULTIPLY, {0x6A, "Num *"}},
        {WXK_NUMPAD_ADD, {0x6B, "Num +"}},
        {WXK_NUMPAD_SUBTRACT, {0x6D, "Num -"}},
        {WXK_NUMPAD_DECIMAL, {0x6E, "Num ."}},
        {WXK_NUMPAD_DIVIDE, {0x6F, "Num /"}},
        {';', {0xBA, ";"}},
        {'=', {0xBB, "="}},
        {',', {0xBC, ","}},
        {'-', {0xBD, "-"}},
        {'.', {0xBE, "."}},
        {'/', {0xBF, "/"}},
        {'`', {0xC0, "`"}},
        {'[', {0xDB, "["}},
        {'\\', {0xDC, "\\"}},
        {']', {0xDD, "]"}},
        {'\'', {0xDE, "'"}},
    };
    return keys;
}

wxString keyName(uint32_t virtualKey) {
    // Letters and digits are their own virtual-key codes, so the character is shown as it is.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return wxString(static_cast<wxUniChar>(virtualKey));
    // F1 sits at 0x70, so subtracting 0x6F numbers the keys from 1: 0x7B gives F12 and 0x87 gives
    // F24.
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return wxString::Format("F%u", virtualKey - 0x6F);
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return wxString::Format("Num %u", virtualKey - 0x60);
    // The map is keyed by wx's code, so finding a virtual key means walking it entry by entry.
    for (const auto &[code, key] : namedKeys()) {
        if (key.virtualKey == virtualKey) return key.name;
    }
    // A key in no block and not in the table shows as hex, such as "0x5B".
    return wxString::Format("0x%02X", virtualKey);
}

}  // namespace

uint32_t virtualKeyFromWxKey(int keyCode) {
    // The gap between the cases is 32, so 'q' (113) becomes 'Q' (81) and both cases give the same
    // key.
    if (keyCode >= 'a' && keyCode <= 'z') keyCode -= 'a' - 'A';
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        return static_cast<uint32_t>(keyCode);
    // Counted from F1 as in keyName's range: WXK_F5 gives 0x70 + 4 = 0x74.
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return 0x70 + (keyCode - WXK_F1);
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) return 0x60 + (keyCode - WXK_NUMPAD0);
    auto it = namedKeys().find(keyCode);
    return it == namedKeys().end() ? 0 : it->second.virtualKey;
}

bool isExtendedKey(uint32_t virtualKey) {
    // These are the table's Page Up through Down (0x21..0x28), Insert, Delete and Num /.
    return (virtualKey >= 0x21 && virtualKey <= 0x28) || virtualKey == 0x2D || virtualKey == 0x2E ||
           virtualKey == 0x6F;
}

bool acceptable(uint32_t modifiers, uint32_t virtualKey) {
    // Shift does not count: Shift + A is refused while Ctrl + Shift + A is accepted, and no key at
    // all is always refused.
    return virtualKey != 0 && (modifiers & (kControl | kAlt)) != 0;
}

wxString text(uint32_t code) {
    const uint32_t virtualKey = virtualKeyOf(code);
    if (virtualKey == 0) return wxString::FromUTF8("无");
    const uint32_t modifiers = modifiersOf(code);
    wxString shown;
    // Modifiers are named in a fixed order, Ctrl, Shift, Alt, whatever order they were pressed in;
    // the extended bit adds nothing to the text.
    if (modifiers & kControl) shown += "Ctrl + ";
    if (modifiers & kShift) shown += "Shift + ";
    if (modifiers & kAlt) shown += "Alt + ";
    return shown + keyName(virtualKey);
}

}  // namespace hot_key_code
