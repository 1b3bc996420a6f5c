#include "ui/register/reg_profile_pages.h"

#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <optional>

#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_wizard.h"
#include "ui/widgets/int_field.h"
#include "ui/widgets/int_field_model.h"

namespace {

constexpr int kMissingText = 107;
constexpr int kMismatchText = 108;
constexpr int kErrorCaption = 202;

std::string textOf(wxWindow *page, int id) {
    auto *edit = dynamic_cast<wxTextEntry *>(page->FindWindow(id));
    return edit ? textToGbk(edit->GetValue()) : std::string();
}

}  // namespace

CRegProfilePage::CRegProfilePage(CRegWizard &wizard, int templateId, const char *title)
    : PropertyPage(templateId, wxString::FromUTF8(title)), wizard_(wizard) {}

void CRegProfilePage::OnSetActive() {
    wizard_.model().activate(GetTemplateId());
    wizard_.ShowButtons();
}

int CRegProfilePage::OnWizardNext() {
    return wizard_.model().nextPage(GetTemplateId());
}

int CRegProfilePage::OnWizardBack() {
    return wizard_.model().backPage(GetTemplateId());
}

wxFlexGridSizer *CRegProfilePage::NewGrid(int pairs) {
    auto *grid = new wxFlexGridSizer(2 * pairs, 8, 10);
    for (int pair = 0; pair < pairs; ++pair) grid->AddGrowableCol(2 * pair + 1);
    return grid;
}

void CRegProfilePage::AddRow(wxFlexGridSizer *grid, const char *label, wxWindow *field) {
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(label)),
              wxSizerFlags().CentreVertical());
    grid->Add(field, wxSizerFlags().Expand());
}

wxTextCtrl *CRegProfilePage::NewEdit(int id, const std::string &bytes, long style) {
    return new wxTextCtrl(this, id, textFromGbk(bytes), wxDefaultPosition, wxDefaultSize, style);
}

void CRegProfilePage::LayOut(wxFlexGridSizer *grid) {
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, wxSizerFlags(1).Expand().Border(wxALL, 16));
    SetSizer(outer);
}

// ---------------------------------------------------------------------------------

CRegBasicDlg::CRegBasicDlg(CRegWizard &wizard)
    : CRegProfilePage(wizard, REG_PAGE_BASIC, "基本资料") {}

void CRegBasicDlg::OnInitPage() {
    RegProfile &p = wizard_.profile();
    face_ = new wxBitmapComboBox(this, IDC_REG_FACE, wxString(), wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_READONLY);
    for (int i = 0; i < kFaceCount; ++i) {
        wxBitmap picture = theApp && theApp->largeFaceList ? theApp->largeFaceList->GetBitmap(i)
                                                           : wxBitmap();
        face_->Append(wxString(), picture);
    }
    face_->SetSelection(0);
    p.face = 0;
    gender_ = new wxChoice(this, IDC_REG_GENDER);
    country_ = new wxComboBox(this, IDC_REG_COUNTRY);
    province_ = new wxComboBox(this, IDC_REG_PROVINCE);
    if (theApp) {
        theApp->FillSortedComboFromFile(gender_, "gender.txt");
        theApp->FillSortedComboFromFile(country_, "country.txt");
        theApp->FillComboFromFile(province_, "province.txt");
    }
    if (gender_->GetCount() > 0) gender_->SetSelection(0);
    p.gender = 0;

    wxFlexGridSizer *grid = NewGrid(2);
    grid->AddSpacer(0);  // the face list has no label
    grid->Add(face_);
    AddRow(grid, "昵称", NewEdit(IDC_REG_NICK, p.nick));
    AddRow(grid, "年龄", new wxTextCtrl(this, IDC_REG_AGE, wxString::Format("%d", p.age),
                                          wxDefaultPosition, wxDefaultSize, 0,
                                          wxTextValidator(wxFILTER_DIGITS)));
    AddRow(grid, "密码(16位以内)", NewEdit(IDC_REG_PASSWORD, p.password, wxTE_PASSWORD));
    AddRow(grid, "校验密码", NewEdit(IDC_REG_CONFIRM, p.confirm, wxTE_PASSWORD));
    AddRow(grid, "国家/地区", country_);
    AddRow(grid, "省份", province_);
    AddRow(grid, "城市", NewEdit(IDC_REG_CITY, p.city));
    AddRow(grid, "性别", gender_);
    LayOut(grid);
}

bool CRegBasicDlg::ReadFields() {
    std::optional<long> age = readIntField(textOf(this, IDC_REG_AGE));
    if (!age) {
        SayNotAnInteger(FindWindow(IDC_REG_AGE));
        return false;
    }
    RegProfile &p = wizard_.profile();
    p.age = static_cast<int>(*age);
    p.face = face_->GetSelection();
    p.nick = textOf(this, IDC_REG_NICK);
    p.gender = gender_->GetSelection();
    p.password = textOf(this, IDC_REG_PASSWORD);
    p.confirm = textOf(this, IDC_REG_CONFIRM);
    p.country = textToGbk(country_->GetValue());
    p.province = textToGbk(province_->GetValue());
    p.city = textOf(this, IDC_REG_CITY);
    return true;
}

bool CRegBasicDlg::OnKillActive() {
    return ReadFields();
}

int CRegBasicDlg::OnWizardNext() {
    if (!ReadFields()) return kStay;
    switch (checkBasic(wizard_.profile())) {
        case BasicCheck::Missing:
            MessageBoxById(kMissingText, kErrorCaption, &wizard_, MB_OK);
            return kStay;
        case BasicCheck::Mismatch:
            MessageBoxById(kMismatchText, kErrorCaption, &wizard_, MB_OK);
            return kStay;
        case BasicCheck::Ok:
            break;
    }
    return wizard_.model().nextPage(REG_PAGE_BASIC);
}

// ---------------------------------------------------------------------------------

CRegCommDlg::CRegCommDlg(CRegWizard &wizard) : CRegProfilePage(wizard, REG_PAGE_COMM, "联系资料") {}

void CRegCommDlg::OnInitPage() {
    RegProfile &p = wizard_.profile();
    wxFlexGridSizer *grid = NewGrid();
    AddRow(grid, "电子邮件:", NewEdit(IDC_REG_EMAIL, p.email));
    AddRow(grid, "联系地址:", NewEdit(IDC_REG_ADDRESS, p.address));
    AddRow(grid, "邮政编码:", NewEdit(IDC_REG_ZIPCODE, p.zipcode));
    AddRow(grid, "电话号码:", NewEdit(IDC_REG_TEL, p.tel));
    LayOut(grid);
}

bool CRegCommDlg::OnKillActive() {
    RegProfile &p = wizard_.profile();
    p.email = textOf(this, IDC_REG_EMAIL);
    p.address = textOf(this, IDC_REG_ADDRESS);
    p.zipcode = textOf(this, IDC_REG_ZIPCODE);
    p.tel = textOf(this, IDC_REG_TEL);
    return true;
}

// ---------------------------------------------------------------------------------

CRegMiscDlg::CRegMiscDlg(CRegWizard &wizard) : CRegProfilePage(wizard, REG_PAGE_MISC, "详细资料") {}

void CRegMiscDlg::OnInitPage() {
    RegProfile &p = wizard_.profile();
    blood_ = new wxChoice(this, IDC_REG_BLOOD);
    occupation_ = new wxComboBox(this, IDC_REG_OCCUPATION);
    if (theApp) {
        theApp->FillComboFromFile(blood_, "blood.txt");
        theApp->FillSortedComboFromFile(occupation_, "occupation.txt");
    }
    if (static_cast<int>(blood_->GetCount()) > p.blood) blood_->SetSelection(p.blood);
    wxFlexGridSizer *grid = NewGrid();
    grid->AddGrowableRow(5);
    AddRow(grid, "真实姓名", NewEdit(IDC_REG_REAL_NAME, p.realName));
    AddRow(grid, "血型", blood_);
    AddRow(grid, "毕业院校", NewEdit(IDC_REG_COLLEGE, p.college));
    AddRow(grid, "职业", occupation_);
    AddRow(grid, "个人主页:", NewEdit(IDC_REG_HOMEPAGE, p.homepage));
    AddRow(grid, "个人说明:", NewEdit(IDC_REG_DESCRIPTION, p.description, wxTE_MULTILINE));
    LayOut(grid);
}

bool CRegMiscDlg::OnKillActive() {
    RegProfile &p = wizard_.profile();
    p.realName = textOf(this, IDC_REG_REAL_NAME);
    p.blood = blood_->GetSelection() < 0 ? 0 : blood_->GetSelection();
    p.college = textOf(this, IDC_REG_COLLEGE);
    p.occupation = textToGbk(occupation_->GetValue());
    p.homepage = textOf(this, IDC_REG_HOMEPAGE);
    p.description = textOf(this, IDC_REG_DESCRIPTION);
    return true;
}
