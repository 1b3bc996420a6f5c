#pragma once

#include <string>

#include "ui/main/login_model.h"
#include "ui/main/main_control_ids.h"
#include "ui/widgets/my_dlg.h"

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

// The sign-in dialog: an account chosen from the recent ones or typed, its password,
// and the remember and invisible boxes. ShowModal gives IDOK (then qid() and
// password() tell what to sign in with), IDCANCEL, or IDC_LOGIN_REGISTER, which it
// also gives at once, never showing itself, when no account was ever recorded.
class CLoginDlg : public CMyDlg {
public:
    explicit CLoginDlg(wxWindow *parent);

    int ShowModal() override;

    const QID &qid() const { return model_.qid(); }
    // The boxes the account's options are to take once its sign-in holds its folder.
    const std::optional<LoginBoxes> &changedBoxes() const { return model_.changedBoxes(); }
    // The typed password in code page 936, as stored passwords are.
    std::string password() const;

private:
    void BuildControls();
    // The entry picked in the list, else what the field holds.
    wxString AccountText() const;
    void OnAccountChosen();
    void OnLogin();
    void ShowFields(const LoginFields &fields);

    LoginModel model_;
    wxComboBox *account_ = nullptr;
    wxTextCtrl *password_ = nullptr;
    wxCheckBox *remember_ = nullptr;
    wxCheckBox *invisible_ = nullptr;
};
