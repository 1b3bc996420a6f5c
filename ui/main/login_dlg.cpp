#include "ui/main/login_dlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/gui/key_clicks.h"
#include "platform/gui/message_box.h"
#include "platform/gui/tab_stops.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/main/login_layout.h"
#include "ui/main/main_control_ids.h"

namespace {

constexpr int kTemplate = 132;
constexpr int kDefaultDomainString = 112;

std::string accountDir(const QID &qid) {
    return std::string(theApp->GetUserDir(qid).fn_str());
}

}  // namespace

CLoginDlg::CLoginDlg(wxWindow *parent)
    : CMyDlg(parent, kTemplate, wxString::FromUTF8("Talvo用户登录")),
      model_(accountDir, std::string(StringFromId(kDefaultDomainString).utf8_str())) {
    BuildControls();
    if (!model_.accounts().empty()) {
        account_->SetSelection(0);
        OnAccountChosen();
    }
}

void CLoginDlg::BuildControls() {
    wxArrayString accounts;
    for (const std::string &uin : model_.accounts()) accounts.Add(wxString::FromUTF8(uin));
    account_ = new wxComboBox(this, IDC_LOGIN_UIN, wxString(), wxDefaultPosition, wxDefaultSize,
                              accounts, wxCB_DROPDOWN);
    password_ = NewPasswordField(this, IDC_LOGIN_PASSWORD);
    remember_ = new wxCheckBox(this, IDC_LOGIN_REMEMBER, wxString::FromUTF8("记住密码"));
    invisible_ = new wxCheckBox(this, IDC_LOGIN_INVISIBLE, wxString::FromUTF8("隐身登录"));

    wxFlexGridSizer *grid = NewFieldGrid();
    AddField(grid, this, wxString::FromUTF8("用户号码:"), account_);
    AddField(grid, this, wxString::FromUTF8("用户口令:"), password_);
    auto *boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(remember_);
    boxes->AddStretchSpacer();
    boxes->Add(invisible_);
    auto *fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(grid, wxSizerFlags().Expand());
    fields->AddStretchSpacer();
    fields->Add(boxes, wxSizerFlags().Expand().Border(wxTOP, 8));

    // Made left to right, so that Tab past the fields follows the row as well.
    wxButton *registration = NewEndButton(this, IDC_LOGIN_REGISTER, wxString::FromUTF8("注册向导"));
    auto *login = new wxButton(this, IDOK, wxString::FromUTF8("登录"));
    login->SetDefault();
    login->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnLogin(); });
    wxButton *cancel = NewEndButton(this, IDCANCEL, wxString::FromUTF8("取消"));
    wxSizer *buttons = NewButtonRow(registration, {login, cancel});
    LayOutLoginDialog(this, fields, buttons, wxSize(172, 99));
    OneTabStopPerComboBox(this);
    WalkTabInReadingOrder(this);
    ClickAtOnceFromKeys(this);

    // Typing in the field is no choice; only a pick from the list is.
    account_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent &) { OnAccountChosen(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { EndModal(IDCANCEL); });
}

int CLoginDlg::ShowModal() {
    if (model_.accounts().empty()) return IDC_LOGIN_REGISTER;
    CentreOnOwner();
    return CMyDlg::ShowModal();
}

std::string CLoginDlg::password() const {
    return textToGbk(password_->GetValue());
}

wxString CLoginDlg::AccountText() const {
    int selected = account_->GetSelection();
    return selected == wxNOT_FOUND ? account_->GetValue() : account_->GetString(selected);
}

void CLoginDlg::OnAccountChosen() {
    if (auto fields = model_.choose(textToGbk(AccountText()))) ShowFields(*fields);
}

void CLoginDlg::ShowFields(const LoginFields &fields) {
    invisible_->SetValue(fields.invisible);
    remember_->SetValue(fields.remember);
    password_->ChangeValue(textFromGbk(fields.password));
}

void CLoginDlg::OnLogin() {
    if (!model_.accept(textToGbk(AccountText()), invisible_->GetValue(), remember_->GetValue())) {
        MessageBoxRequest request;
        request.owner = this;
        request.text = wxString::FromUTF8("请输入用户号!");
        request.caption = wxTheApp->GetAppDisplayName();
        request.type = MB_OK;
        messageBoxes().show(request);
        account_->SetFocus();
        return;
    }
    EndModal(IDOK);
}
