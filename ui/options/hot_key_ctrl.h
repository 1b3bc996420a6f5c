#pragma once

#include <wx/textctrl.h>

#include <cstdint>
#include <functional>

// A field that takes a key combination instead of text: pressing Ctrl or Alt (Shift
// too, if wanted) with a key shows and keeps that combination in the stored form of
// hot_key_code. A combination without Ctrl or Alt, or a key without a code, is refused
// and the field keeps what it had; Tab without them still moves on, and Backspace or
// Delete alone empties the field.
class HotKeyCtrl : public wxTextCtrl {
public:
    HotKeyCtrl(wxWindow *parent, wxWindowID id);

    uint32_t GetHotKey() const { return code_; }
    void SetHotKey(uint32_t code);

    // Hears each refused combination, so the page can say what is wanted.
    void OnRefused(std::function<void()> refused) { refused_ = std::move(refused); }

    // What a key down asks of the field (public for the tests, which post the events).
    void OnKeyDown(wxKeyEvent &event);

private:
    uint32_t code_ = 0;
    std::function<void()> refused_;
};
