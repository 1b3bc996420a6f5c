/*
 * Builds the wizard's first page, where the user picks a new number or an existing one. It moves
 * the choice, the password and the number into the wizard model. The number and password fields
 * are enabled only in existing-number mode. Next checks the number before asking the model for the
 * following page.
 */
#include "ui/register/reg_mode_dlg.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <optional>

#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_control_ids.h"
#include "ui/register/reg_wizard.h"

CRegModeDlg::CRegModeDlg(CRegWizard &wizard)
    : PropertyPage(REG_PAGE_MODE, wxString::FromUTF8("Talvo注册向导")), wizard_(wizard) {}

void CRegModeDlg::OnInitPage() {
    newNumber_ =
        new wxRadioButton(this, IDC_REG_NEW_NUMBER, wxString::FromUTF8("新申请一个Talvo号码"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    existing_ =
        new wxRadioButton(this, IDC_REG_EXISTING_NUMBER, wxString::FromUTF8("使用已有的Talvo号码"));
    uin_ = new wxTextCtrl(this, IDC_REG_UIN, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                          wxTextValidator(wxFILTER_DIGITS));
    password_ = new wxTextCtrl(this, IDC_REG_MODE_PASSWORD, wxString(), wxDefaultPosition,
                               wxDefaultSize, wxTE_PASSWORD);
    RegWizardModel &model = wizard_.model();
    // Refills the fields from the model; a uin of 0 means none, so the edit stays empty instead of
    // showing 0.
    if (model.uin != 0) uin_->ChangeValue(wxString::Format("%u", model.uin));
    password_->ChangeValue(textFromGbk(model.password));

    // Two columns, a label then its field; the field column takes the extra width.
    auto *fields = new wxFlexGridSizer(2, 8, 8);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, IDC_REG_UIN_LABEL, wxString::FromUTF8("我的号码:")),
                wxSizerFlags().CentreVertical());
    fields->Add(uin_, wxSizerFlags().Expand());
    fields->Add(new wxStaticText(this, IDC_REG_MODE_PASSWORD_LABEL, wxString::FromUTF8("密码:")),
                wxSizerFlags().CentreVertical());
    fields->Add(password_, wxSizerFlags().Expand());

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(newNumber_, wxSizerFlags().Border(wxBOTTOM, 12));
    top->Add(existing_, wxSizerFlags().Border(wxBOTTOM, 8));
    top->Add(fields, wxSizerFlags().Expand().Border(wxLEFT, 24));
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, wxSizerFlags(1).Expand().Border(wxALL, 16));
    SetSizer(outer);

    newNumber_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { enableAccountFields(false); });
    existing_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { enableAccountFields(true); });
    // New number is the default when the page is built; OnSetActive switches to existing mode when
    // the model says so.
    newNumber_->SetValue(true);
    enableAccountFields(false);
}

void CRegModeDlg::enableAccountFields(bool enable) {
    for (int id :
         {IDC_REG_UIN, IDC_REG_UIN_LABEL, IDC_REG_MODE_PASSWORD, IDC_REG_MODE_PASSWORD_LABEL}) {
        // Controls are looked up by id, so an id with no control is skipped.
        if (wxWindow *control = FindWindow(id)) control->Enable(enable);
    }
}

void CRegModeDlg::OnSetActive() {
    // Only switches towards existing mode; a model in new mode leaves the radio buttons as they
    // are.
    if (wizard_.model().mode == REG_MODE_EXISTING) {
        existing_->SetValue(true);
        enableAccountFields(true);
    }
    wizard_.model().activate(REG_PAGE_MODE);
    wizard_.ShowButtons();
}

int CRegModeDlg::OnWizardNext() {
    RegWizardModel &model = wizard_.model();
    model.mode = existing_->GetValue() ? REG_MODE_EXISTING : REG_MODE_NEW;
    // The password is stored in either mode, so it survives switching back and forth.
    model.password = textToGbk(password_->GetValue());
    if (model.mode == REG_MODE_EXISTING) {
        // A field that readUinField cannot read stops the page here.
        std::optional<uint32_t> uin = readUinField(textToGbk(uin_->GetValue()));
        if (!uin) {
            MessageBoxRequest request;
            request.owner = &wizard_;
            request.text = wxString::FromUTF8("请输入用户号!");
            request.caption = StringFromId(IDS_ERROR);
            request.captionId = IDS_ERROR;
            request.type = MB_OK | MB_ICONSTOP;
            messageBoxes().show(request);
            uin_->SetFocus();
            // kStay keeps the wizard on this page, with the focus on the number.
            return kStay;
        }
        model.uin = *uin;
    }
    // The model, now holding the mode just stored, picks the next page.
    return model.nextPage(REG_PAGE_MODE);
}
