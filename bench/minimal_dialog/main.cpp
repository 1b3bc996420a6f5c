// The floor the windowed program's start-up and memory are measured against: wx and
// GTK brought up, one empty dialog shown, nothing else.
#include <wx/app.h>
#include <wx/dialog.h>

class MinimalDialogApp : public wxApp {
public:
    bool OnInit() override {
        auto *dialog = new wxDialog(nullptr, wxID_ANY, "minimal dialog", wxDefaultPosition,
                                    wxSize(320, 240));
        dialog->Show();
        return true;
    }
};

wxIMPLEMENT_APP(MinimalDialogApp);
