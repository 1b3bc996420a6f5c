/*
 * Turns key presses in a read-only text field into a stored hot key code. OnKeyDown reads the key
 * and the Shift, Ctrl and Alt states, lets hot_key_code judge and encode the combination, and
 * passes it to SetHotKey, which keeps the code and shows its text. A refused combination rings the
 * bell, calls the OnRefused callback if one is set, and leaves the code as it was.
 */
#include "ui/options/hot_key_ctrl.h"

#include "ui/options/hot_key_code_model.h"

namespace {

bool isModifierKey(int keyCode) {
    switch (keyCode) {
        case WXK_SHIFT:
        case WXK_CONTROL:
        case WXK_ALT:
        case WXK_WINDOWS_LEFT:
        case WXK_WINDOWS_RIGHT:
        case WXK_WINDOWS_MENU:
        case WXK_CAPITAL:
        case WXK_NUMLOCK:
        case WXK_SCROLL:
            return true;
        default:
            return false;
    }
}

}  // namespace

HotKeyCtrl::HotKeyCtrl(wxWindow *parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY) {
    SetHotKey(0);
    Bind(wxEVT_KEY_DOWN, &HotKeyCtrl::OnKeyDown, this);
    // The field's text is the combination, never what the keys would type.
    Bind(wxEVT_CHAR, [](wxKeyEvent &) {});
}

void HotKeyCtrl::SetHotKey(uint32_t code) {
    code_ = code;
    ChangeValue(hot_key_code::text(code));
}

void HotKeyCtrl::OnKeyDown(wxKeyEvent &event) {
    using namespace hot_key_code;
    const int key = event.GetKeyCode();
    const bool held = event.ControlDown() || event.AltDown();
    // Skip hands the key to default handling, so plain Tab still moves focus and lone modifiers
    // wait for a real key; Ctrl+Tab or Alt+Tab is judged as a combination instead.
    if ((key == WXK_TAB && !held) || isModifierKey(key)) {
        event.Skip();
        return;
    }
    // Only a bare Backspace or Delete clears; with Shift, Ctrl or Alt they are judged as a hot
    // key.
    if ((key == WXK_BACK || key == WXK_DELETE) && !held && !event.ShiftDown()) {
        SetHotKey(0);
        return;
    }
    uint32_t modifiers = 0;
    if (event.ShiftDown()) modifiers |= kShift;
    if (event.ControlDown()) modifiers |= kControl;
    if (event.AltDown()) modifiers |= kAlt;
    const uint32_t virtualKey = virtualKeyFromWxKey(key);
    if (!acceptable(modifiers, virtualKey)) {
        wxBell();
        if (refused_) refused_();
        return;
    }
    if (isExtendedKey(virtualKey)) modifiers |= kExtended;
    SetHotKey(make(modifiers, virtualKey));
}
