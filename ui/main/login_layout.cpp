#include "ui/main/login_layout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/app/zyn_app.h"

namespace {

constexpr int kGap = 6;

}  // namespace

wxFlexGridSizer *NewFieldGrid() {
    auto *grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->AddGrowableCol(1);
    return grid;
}

void AddField(wxFlexGridSizer *grid, wxWindow *parent, const wxString &label, wxWindow *field) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), wxSizerFlags().CentreVertical());
    grid->Add(field, wxSizerFlags().Expand().CentreVertical());
}

wxTextCtrl *NewPasswordField(wxWindow *parent, int id) {
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
}

wxButton *NewEndButton(wxDialog *dialog, int id, const wxString &label) {
    auto *button = new wxButton(dialog, id, label);
    button->Bind(wxEVT_BUTTON, [dialog, id](wxCommandEvent &) { dialog->EndModal(id); });
    return button;
}

wxSizer *NewButtonRow(wxWindow *left, std::initializer_list<wxButton *> right) {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    if (left) row->Add(left);
    row->AddStretchSpacer();
    for (wxButton *button : right) row->Add(button, wxSizerFlags().Border(wxLEFT, kGap));
    return row;
}

void LayOutLoginDialog(wxDialog *dialog, wxSizer *fields, wxSizer *buttons, wxSize dialogUnits) {
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    if (theApp && theApp->mainIcon.IsOk()) {
        top->Add(new wxStaticBitmap(dialog, wxID_ANY, theApp->mainIcon),
                 wxSizerFlags().Top().Border(wxRIGHT, 2 * kGap));
    }
    top->Add(fields, wxSizerFlags(1).Expand());

    auto *all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, wxSizerFlags(1).Expand().Border(wxALL, 2 * kGap));
    all->Add(new wxStaticLine(dialog), wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, kGap));
    all->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 2 * kGap));
    dialog->SetSizer(all);
    all->SetMinSize(dialog->ConvertDialogToPixels(dialogUnits));
    all->SetSizeHints(dialog);
}
