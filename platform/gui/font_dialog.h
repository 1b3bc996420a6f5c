#pragma once

#include <wx/dialog.h>

#include "platform/gui/choosers.h"

class wxBitmapComboBox;
class wxCheckBox;
class wxComboBox;
class wxListBox;
class wxStaticText;

// The font chooser with effects: face, style, size, underline, strike-out and a colour
// out of the sixteen standard ones, with a sample that follows them. GTK's own chooser
// offers no colour or underline, and wx builds its generic one only where no native
// one exists.
class FontDialog : public wxDialog {
public:
    enum ControlId {
        IDC_FONT_FACE = 1136,
        IDC_FONT_STYLE = 1137,
        IDC_FONT_SIZE = 1138,
        IDC_FONT_COLOUR = 1139,
        IDC_FONT_STRIKEOUT = 1040,
        IDC_FONT_UNDERLINE = 1041,
        IDC_FONT_SAMPLE = 1092,
    };
    // The styles in the style list's order.
    enum Style { STYLE_REGULAR, STYLE_ITALIC, STYLE_BOLD, STYLE_BOLD_ITALIC };

    FontDialog(wxWindow *owner, const FontChoice &initial);

    // What the fields say now; the size stays the initial one while its field does not
    // read as a size from 1 to 1638.
    FontChoice Chosen() const;

private:
    void Preset(const FontChoice &initial);
    void UpdateSample();

    wxListBox *faces_;
    wxListBox *styles_;
    wxComboBox *size_;
    wxCheckBox *strikeout_;
    wxCheckBox *underline_;
    wxBitmapComboBox *colours_;
    wxStaticText *sample_;
    double initialSize_ = 9;
};
