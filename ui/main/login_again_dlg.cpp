#include "ui/main/login_again_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/gui/key_clicks.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "ui/main/login_layout.h"
#include "ui/main/main_control_ids.h"

namespace {

constexpr int kTemplate = 515;

}  // namespace

CLoginAgainDlg::CLoginAgainDlg(const QID &qid, wxWindow *parent)
    : CMyDlg(parent, kTemplate, wxString::FromUTF8("请重新输入密码")) {
    passwordField_ = NewPasswordField(this, IDC_LOGIN_AGAIN_PASSWORD);
    wxFlexGridSizer *grid = NewFieldGrid();
    AddField(grid, this, wxString::FromUTF8("用户号码:"),
             new wxStaticText(this, IDC_LOGIN_AGAIN_UIN, wxString::FromUTF8(qid.formatUin())));
    AddField(grid, this, wxString::FromUTF8("用户口令:"), passwordField_);

    auto *ok = new wxButton(this, IDOK, wxString::FromUTF8("确定"));
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        password_ = textToGbk(passwordField_->GetValue());
        EndModal(IDOK);
    });
    LayOutLoginDialog(
        this, grid,
        NewButtonRow(nullptr, {ok, NewEndButton(this, IDCANCEL, wxString::FromUTF8("取消"))}),
        wxSize(173, 97));
    ClickAtOnceFromKeys(this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { EndModal(IDCANCEL); });
}

int CLoginAgainDlg::ShowModal() {
    CentreOnOwner();
    passwordField_->SetFocus();
    return CMyDlg::ShowModal();
}
