#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ui/widgets/gbk_limited_text.h"

class wxBitmapComboBox;
class wxSizer;
class wxWindow;

// The profile's controls, built and laid out alike on the registration's pages and the
// details pages.

// The 85 face pictures, no text, face 0 selected.
wxBitmapComboBox *NewFaceCombo(wxWindow *page);
// A profile text field, limited to its field's bytes (profileTextLimit).
GbkLimitedText *NewProfileEdit(wxWindow *page, int id, const std::string &bytes, long style = 0);
// The age: digits only, at most three.
wxTextCtrl *NewAgeEdit(wxWindow *page, int age);

// Reads the age field (IDC_PROFILE_AGE) of page into age. A text that is no whole
// number, or one outside 0..255, tells the user so (a box owned by owner), puts the
// focus on the field and gives false.
bool ReadAgeField(wxWindow *page, wxWindow *owner, uint8_t &age);

struct LabelledField {
    const char *label;  // UTF-8; nullptr leaves the pair's cells empty
    wxWindow *field;
};

// The page's sizer: the face picture with its label on a row of its own (when face is
// given), then the fields, `pairs` label-and-field pairs to a row, in reading order.
// A multi-line field (growRow) takes the height left.
wxSizer *LayOutProfileFields(wxWindow *page, wxWindow *face,
                             std::initializer_list<LabelledField> fields, int pairs,
                             int growRow = -1);
