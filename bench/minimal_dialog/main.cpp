// The floor the windowed program's start-up and memory are measured against: wx and
// GTK brought up, one dialog shown with a label and a field of Chinese text (the
// program's dialogs draw Chinese, which brings in its fonts and layout), nothing else.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class MinimalDialogApp : public wxApp {
public:
    bool OnInit() override {
        auto *dialog =
            new wxDialog(nullptr, wxID_ANY, "minimal dialog", wxDefaultPosition, wxSize(320, 240));
        auto *column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(dialog, wxID_ANY, wxString::FromUTF8("用户号码:")),
                    wxSizerFlags().Border());
        column->Add(new wxTextCtrl(dialog, wxID_ANY, wxString::FromUTF8("你好,世界")),
                    wxSizerFlags().Expand().Border());
        dialog->SetSizer(column);
        dialog->Show();
        return true;
    }
};

wxIMPLEMENT_APP(MinimalDialogApp);
