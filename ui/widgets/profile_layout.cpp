/*
 * Builds the profile controls shared by several pages and lays them into a page's sizer. Texts
 * arrive as code page 936 bytes and are converted at the control; the age goes through readAge,
 * and a refusal is told to the user in a message box. The layout also sets the tab order to follow
 * the grid rather than creation order.
 */
#include "ui/widgets/profile_layout.h"

#include <wx/bmpcbox.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/profile_fields_model.h"

wxBitmapComboBox *NewFaceCombo(wxWindow *page) {
    auto *face = new wxBitmapComboBox(page, IDC_PROFILE_FACE, wxString(), wxDefaultPosition,
                                      wxDefaultSize, 0, nullptr, wxCB_READONLY);
    // Without a picture store each entry still gets appended with an empty bitmap, so entry i
    // stays face i and selection indices keep matching face numbers.
    wxImageList *faces = pictureStore() ? pictureStore()->LargeFaceList() : nullptr;
    for (int i = 0; i < kFaceCount; ++i) {
        wxBitmap picture = faces ? faces->GetBitmap(i) : wxBitmap();
        face->Append(wxString(), picture);
    }
    face->SetSelection(0);
    // GTK sizes the box for its (empty) text, which shows a sliver of the picture: room
    // for a whole picture, its margins and the drop-down arrow.
    wxSize picture = face->GetBitmapSize();
    face->SetMinSize(wxSize(picture.x + 64, picture.y + 14));
    return face;
}

GbkLimitedText *NewProfileEdit(wxWindow *page, int id, const std::string &bytes, long style) {
    // The byte limit comes from the field table, so only ids with a row there get a nonzero limit;
    // the stored bytes are decoded from code page 936 for display.
    return new GbkLimitedText(page, id, profileTextLimit(id), textFromGbk(bytes), wxDefaultPosition,
                              wxDefaultSize, style);
}

wxTextCtrl *NewAgeEdit(wxWindow *page, int age) {
    auto *edit =
        new wxTextCtrl(page, IDC_PROFILE_AGE, wxString::Format("%d", age), wxDefaultPosition,
                       wxDefaultSize, 0, wxTextValidator(wxFILTER_DIGITS));
    // Three digits let the box hold up to 999; a value such as "300" passes the filter and is
    // refused only when ReadAgeField reads it.
    edit->SetMaxLength(3);
    return edit;
}

bool ReadAgeField(wxWindow *page, wxWindow *owner, uint8_t &age) {
    wxWindow *field = page->FindWindow(IDC_PROFILE_AGE);
    auto *edit = dynamic_cast<wxTextEntry *>(field);
    // A missing field, or one that is no text entry, is read as an empty text.
    AgeRead read = readAge(edit ? textToGbk(edit->GetValue()) : std::string(), age);
    if (read == AgeRead::Ok) return true;
    MessageBoxRequest request;
    request.owner = owner;
    request.text = wxString::FromUTF8(read == AgeRead::NotANumber ? "请输入一个整数。"
                                                                  : "请输入一个0到255之间的整数。");
    request.type = MB_OK | MB_ICONEXCLAMATION;
    messageBoxes().show(request);
    // Focus goes back to the field so the value can be corrected at once; age has not been written
    // on this path.
    if (field) field->SetFocus();
    return false;
}

wxSizer *LayOutProfileFields(wxWindow *page, wxWindow *face,
                             std::initializer_list<LabelledField> fields, int pairs, int growRow) {
    auto *outer = new wxBoxSizer(wxVERTICAL);
    if (face) {
        auto *row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(page, wxID_ANY, wxString::FromUTF8("头像:")),
                 wxSizerFlags().CentreVertical().Border(wxRIGHT, 8));
        // As wide and tall as its pictures need: never cut on its left, and no
        // neighbour stretched to its height.
        row->Add(face, wxSizerFlags().CentreVertical());
        outer->Add(row, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 16));
    }
    // Tab walks the fields in reading order, whatever order they were made in.
    wxWindow *previous = face;
    for (const LabelledField &field : fields) {
        if (!field.field) continue;
        // Each field is moved right after the one before it, starting from the face box; a null
        // field is skipped without breaking the chain.
        if (previous) field.field->MoveAfterInTabOrder(previous);
        previous = field.field;
    }
    // Two columns per pair, and only the field columns (1, 3, ...) grow, so labels keep their
    // natural width.
    auto *grid = new wxFlexGridSizer(2 * pairs, 8, 10);
    for (int pair = 0; pair < pairs; ++pair) grid->AddGrowableCol(2 * pair + 1);
    for (const LabelledField &field : fields) {
        if (!field.label || !field.field) {
            // Two empty cells keep every later pair in its own column; the entry still counts
            // toward the rows, so with pairs 2 the seventh entry lands in grid row 3 (index 6 /
            // 2).
            grid->AddSpacer(0);
            grid->AddSpacer(0);
            continue;
        }
        grid->Add(new wxStaticText(page, wxID_ANY, wxString::FromUTF8(field.label)),
                  wxSizerFlags().CentreVertical());
        grid->Add(field.field, wxSizerFlags().Expand());
    }
    // growRow counts grid rows, not entries; the face row is outside the grid.
    if (growRow >= 0) grid->AddGrowableRow(growRow);
    // Proportion 1 gives the grid the page's leftover height, which the growable row then takes.
    outer->Add(grid, wxSizerFlags(1).Expand().Border(wxALL, 16));
    return outer;
}
