#pragma once

#include <string>

#include "core/qid.h"
#include "ui/widgets/my_dlg.h"

class wxTextCtrl;

// Asks for the password again after a typed one did not match the stored one. It
// checks nothing itself: ShowModal gives IDOK with password(), or IDCANCEL.
class CLoginAgainDlg : public CMyDlg {
public:
    CLoginAgainDlg(const QID &qid, wxWindow *parent);

    int ShowModal() override;

    // The typed password in code page 936.
    const std::string &password() const { return password_; }

private:
    std::string password_;
    wxTextCtrl *passwordField_ = nullptr;
};
