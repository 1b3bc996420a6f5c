#pragma once

#include <wx/panel.h>

#include "ui/widgets/format_bar_notify.h"

class CFontComboBox;
class CSizeComboBox;
class wxAnyButton;

constexpr int kFontComboId = 1002;
constexpr int kSizeComboId = 1001;

// The bar above the input box: bold, italic, underline, colour and face buttons, a font
// box and a size box. It changes no text: its buttons' commands and the formats typed
// into its boxes go to its owner, and it shows the owner's format when asked (and
// whenever the program is idle and neither box has the focus).
class CFormatBar : public wxPanel {
public:
    explicit CFormatBar(wxWindow *parent);

    // Not owned; without an owner nothing is sent.
    void SetOwner(FormatBarOwner *owner) { owner_ = owner; }

    bool IsButtonChecked(int commandId) const;
    void CheckButton(int commandId, bool checked);
    // A button's rectangle on the screen, for the pop-ups it opens below it.
    wxRect ButtonScreenRect(int commandId) const;
    // The window of a button, by command number (its window id is the moved menu id).
    wxWindow *Button(int commandId) const;

    long SendNotify(int code);
    void SendFormat(const CharFormat &format);
    void Resync();

    CFontComboBox &fontCombo() const { return *fontCombo_; }
    CSizeComboBox &sizeCombo() const { return *sizeCombo_; }

    // What the boxes do as they lose the focus, open the size list, and handle keys.
    void OnFontKillFocus();
    void OnSizeKillFocus();
    void OnSizeDropDown();
    // True when the key was consumed.
    bool OnComboKey(wxWindow *combo, int keyCode, bool altOrCtrl);

private:
    void AddButton(int commandId, int picture, bool toggle);
    void BindCombo(wxWindow *combo);
    bool FocusInCombos() const;

    FormatBarOwner *owner_ = nullptr;
    CFontComboBox *fontCombo_;
    CSizeComboBox *sizeCombo_;
};
