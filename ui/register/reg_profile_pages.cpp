/*
 * Builds the wizard's three profile pages on a shared base that reports activation to the wizard
 * model and lets the model choose the Next and Back targets. Each page lays out its fields from
 * the wizard's profile and copies them back as code page 936 text when the page is left. The Basic
 * page also checks the nickname and the password before moving on.
 */
#include "ui/register/reg_profile_pages.h"

#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <optional>

#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_control_ids.h"
#include "ui/register/reg_wizard.h"
#include "ui/widgets/profile_layout.h"

namespace {

constexpr int kMissingText = 107;
constexpr int kMismatchText = 108;

// Reads an edit by id; an id with no text entry gives an empty string, so a missing control reads
// as blank.
std::string textOf(wxWindow *page, int id) {
    auto *edit = dynamic_cast<wxTextEntry *>(page->FindWindow(id));
    return edit ? textToGbk(edit->GetValue()) : std::string();
}

}  // namespace

CRegProfilePage::CRegProfilePage(CRegWizard &wizard, int templateId, const char *title)
    : PropertyPage(templateId, wxString::FromUTF8(title)), wizard_(wizard) {}

void CRegProfilePage::OnSetActive() {
    // The page's template id also serves as its page number in the model.
    wizard_.model().activate(GetTemplateId());
    wizard_.ShowButtons();
}

int CRegProfilePage::OnWizardNext() {
    return wizard_.model().nextPage(GetTemplateId());
}

int CRegProfilePage::OnWizardBack() {
    return wizard_.model().backPage(GetTemplateId());
}

// ---------------------------------------------------------------------------------

CRegBasicDlg::CRegBasicDlg(CRegWizard &wizard)
    : CRegProfilePage(wizard, REG_PAGE_BASIC, "基本资料") {}

void CRegBasicDlg::OnInitPage() {
    RegProfile &p = wizard_.profile();
    face_ = NewFaceCombo(this);
    // Face and gender are set to the first choice as soon as the page is built, replacing the -1
    // they start with.
    p.face = 0;
    gender_ = new wxChoice(this, IDC_PROFILE_GENDER);
    country_ = new wxComboBox(this, IDC_PROFILE_COUNTRY);
    province_ = new wxComboBox(this, IDC_PROFILE_PROVINCE);
    if (theApp) {
        theApp->FillSortedComboFromFile(gender_, "gender.txt");
        theApp->FillSortedComboFromFile(country_, "country.txt");
        theApp->FillComboFromFile(province_, "province.txt");
    }
    // The choice is selected only when the gender file filled it; p.gender is set to 0 either way.
    if (gender_->GetCount() > 0) gender_->SetSelection(0);
    p.gender = 0;

    auto *password = new wxTextCtrl(this, IDC_REG_PASSWORD, textFromGbk(p.password),
                                    wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    auto *confirm = new wxTextCtrl(this, IDC_REG_CONFIRM, textFromGbk(p.confirm), wxDefaultPosition,
                                   wxDefaultSize, wxTE_PASSWORD);
    password->SetMaxLength(kPasswordChars);
    confirm->SetMaxLength(kPasswordChars);
    SetSizer(LayOutProfileFields(this, face_,
                                 {{"昵称", NewProfileEdit(this, IDC_PROFILE_NICK, p.nick)},
                                  {"年龄", NewAgeEdit(this, p.age)},
                                  {"密码(16位以内)", password},
                                  {"校验密码", confirm},
                                  {"国家/地区", country_},
                                  {"省份", province_},
                                  {"城市", NewProfileEdit(this, IDC_PROFILE_CITY, p.city)},
                                  {"性别", gender_}},
                                 2));
}

bool CRegBasicDlg::ReadFields() {
    uint8_t age = 0;
    // An age that does not read stops the page before any field is stored, so the profile stays as
    // it was.
    if (!ReadAgeField(this, &wizard_, age)) return false;
    RegProfile &p = wizard_.profile();
    p.age = age;
    // A face combo with nothing selected stores -1; copyRegData later stores an unset choice as 0.
    p.face = face_->GetSelection();
    p.nick = textOf(this, IDC_PROFILE_NICK);
    p.gender = gender_->GetSelection();
    p.password = textOf(this, IDC_REG_PASSWORD);
    p.confirm = textOf(this, IDC_REG_CONFIRM);
    // Combo texts are typed freely, so they are cut here to the field's byte limit.
    p.country = cutGbk(textToGbk(country_->GetValue()), profileTextLimit(IDC_PROFILE_COUNTRY));
    p.province = cutGbk(textToGbk(province_->GetValue()), profileTextLimit(IDC_PROFILE_PROVINCE));
    p.city = textOf(this, IDC_PROFILE_CITY);
    return true;
}

bool CRegBasicDlg::OnKillActive() {
    // Leaving the page by any route stores the fields; an age that does not read keeps the page.
    return ReadFields();
}

int CRegBasicDlg::OnWizardNext() {
    // Reads the fields again, so the check sees what is typed now.
    if (!ReadFields()) return kStay;
    // Missing and Mismatch each show their string and keep the page; only Ok moves on.
    switch (checkBasic(wizard_.profile())) {
        case BasicCheck::Missing:
            MessageBoxById(kMissingText, IDS_ERROR, &wizard_, MB_OK);
            return kStay;
        case BasicCheck::Mismatch:
            MessageBoxById(kMismatchText, IDS_ERROR, &wizard_, MB_OK);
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
    SetSizer(
        LayOutProfileFields(this, nullptr,
                            {{"电子邮件:", NewProfileEdit(this, IDC_PROFILE_EMAIL, p.email)},
                             {"联系地址:", NewProfileEdit(this, IDC_PROFILE_ADDRESS, p.address)},
                             {"邮政编码:", NewProfileEdit(this, IDC_PROFILE_ZIPCODE, p.zipcode)},
                             {"电话号码:", NewProfileEdit(this, IDC_PROFILE_TEL, p.tel)}},
                            1));
}

bool CRegCommDlg::OnKillActive() {
    RegProfile &p = wizard_.profile();
    // Copied back without checks, so this page never keeps the wizard on it.
    p.email = textOf(this, IDC_PROFILE_EMAIL);
    p.address = textOf(this, IDC_PROFILE_ADDRESS);
    p.zipcode = textOf(this, IDC_PROFILE_ZIPCODE);
    p.tel = textOf(this, IDC_PROFILE_TEL);
    return true;
}

// ---------------------------------------------------------------------------------

CRegMiscDlg::CRegMiscDlg(CRegWizard &wizard) : CRegProfilePage(wizard, REG_PAGE_MISC, "详细资料") {}

void CRegMiscDlg::OnInitPage() {
    RegProfile &p = wizard_.profile();
    blood_ = new wxChoice(this, IDC_PROFILE_BLOOD);
    occupation_ = new wxComboBox(this, IDC_PROFILE_OCCUPATION);
    if (theApp) {
        theApp->FillComboFromFile(blood_, "blood.txt");
        theApp->FillSortedComboFromFile(occupation_, "occupation.txt");
    }
    // Selects the stored blood type only when the list is long enough; for example, 0 with an
    // empty list selects nothing.
    if (static_cast<int>(blood_->GetCount()) > p.blood) blood_->SetSelection(p.blood);
    SetSizer(LayOutProfileFields(
        this, nullptr,
        {{"真实姓名", NewProfileEdit(this, IDC_PROFILE_REAL_NAME, p.realName)},
         {"血型", blood_},
         {"毕业院校", NewProfileEdit(this, IDC_PROFILE_COLLEGE, p.college)},
         {"职业", occupation_},
         {"个人主页:", NewProfileEdit(this, IDC_PROFILE_HOMEPAGE, p.homepage)},
         {"个人说明:",
          NewProfileEdit(this, IDC_PROFILE_DESCRIPTION, p.description, wxTE_MULTILINE)}},
        1, 5));
}

bool CRegMiscDlg::OnKillActive() {
    RegProfile &p = wizard_.profile();
    p.realName = textOf(this, IDC_PROFILE_REAL_NAME);
    // No selection stores 0, the same as the first entry.
    p.blood = blood_->GetSelection() < 0 ? 0 : blood_->GetSelection();
    p.college = textOf(this, IDC_PROFILE_COLLEGE);
    // Like country and province, the free-typed occupation is cut to its field's limit.
    p.occupation =
        cutGbk(textToGbk(occupation_->GetValue()), profileTextLimit(IDC_PROFILE_OCCUPATION));
    // The homepage starts with the profile's default prefix and is stored as typed.
    p.homepage = textOf(this, IDC_PROFILE_HOMEPAGE);
    p.description = textOf(this, IDC_PROFILE_DESCRIPTION);
    return true;
}
