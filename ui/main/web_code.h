#pragma once

#include "ui/main/web_code_model.h"
#include "ui/widgets/my_dlg.h"

class wxRadioButton;
class wxTextCtrl;

// Makes the HTML snippet of the user's web chat and status picture, and copies it to the
// clipboard. Modal.
class CWebCode : public CMyDlg {
public:
    CWebCode();

    void OnGetCode(wxCommandEvent &event);
    void OnCopy(wxCommandEvent &event);

private:
    wxSizer *MakePictureChoice();
    wxSizer *MakeSize();
    // The typed fields into fields_; a field that is no number keeps its value and says so.
    void ReadFields();

    WebCodeFields fields_;
    wxRadioButton *firstPicture_ = nullptr;
    wxRadioButton *secondPicture_ = nullptr;
    wxTextCtrl *width_ = nullptr;
    wxTextCtrl *height_ = nullptr;
    wxTextCtrl *code_ = nullptr;
};

// Runs the web-code dialog for the signed-in user.
void RunWebCodeDlg();
