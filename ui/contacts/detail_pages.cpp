/*
 * Implements the pages of a contact's detail sheet. CDetailPage adds the shared button row and
 * remembers the Modify label, button visibility and Modify enabling, so calls made before a page
 * is built take effect when SetPageSizer runs. Each profile page keeps a ContactInfo copy:
 * OnInitPage builds the controls, ToControls fills them, ApplyEditing sets whether they can be
 * edited, and getData reads them back into the copy and the caller's info. The authorisation page
 * shows the auth mode and checks a password change in validate.
 */
#include "ui/contacts/detail_pages.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/gbk_text.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/profile_fields_model.h"
#include "ui/widgets/profile_layout.h"

namespace {

// Does nothing when the page has no text entry with that id, as before the controls are built.
void setText(wxWindow *page, int id, const std::string &bytes) {
    if (auto *edit = dynamic_cast<wxTextEntry *>(page->FindWindow(id)))
        edit->ChangeValue(textFromGbk(bytes));
}

// Text goes back as GBK bytes cut to profileTextLimit(id), and a missing control yields an empty
// string. Combo boxes are text entries, so their typed text is read too.
std::string textOf(wxWindow *page, int id) {
    auto *edit = dynamic_cast<wxTextEntry *>(page->FindWindow(id));
    return edit ? cutGbk(textToGbk(edit->GetValue()), profileTextLimit(id)) : std::string();
}

// Only wxTextCtrl fields are switched here; combos and choices are enabled or disabled by the
// pages themselves.
void setEditable(wxWindow *page, int id, bool on) {
    if (auto *edit = dynamic_cast<wxTextCtrl *>(page->FindWindow(id))) edit->SetEditable(on);
}

// An editable combo's text, or the entry itself when it is one.
void setComboText(wxComboBox *combo, const std::string &bytes) {
    combo->ChangeValue(textFromGbk(bytes));
}

// An index past the list clears the selection; for example, gender 5 in a list of three entries
// shows none.
void selectIndex(wxChoice *choice, int index) {
    choice->SetSelection(index < static_cast<int>(choice->GetCount()) ? index : wxNOT_FOUND);
}

// With no selection the previous value is kept; otherwise the position becomes the value.
uint8_t selectedIndex(wxChoice *choice, uint8_t previous) {
    int index = choice->GetSelection();
    return index < 0 ? previous : static_cast<uint8_t>(index);
}

}  // namespace

CDetailPage::CDetailPage(DetailSheet &sheet, int templateId, const char *title)
    : PropertyPage(templateId, wxString::FromUTF8(title)),
      sheet_(sheet),
      modifyLabel_(wxString::FromUTF8("修改")) {}

// A page that passes its own button gets it in place of Modify. modify_ then stays null, and the
// Modify calls only record their state.
void CDetailPage::SetPageSizer(wxSizer *fields, wxWindow *ownButton) {
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    if (ownButton) {
        buttons->Add(ownButton, wxSizerFlags().Border(wxRIGHT, 8));
    } else {
        modify_ = new wxButton(this, IDC_DETAIL_MODIFY, modifyLabel_);
        modify_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { sheet_.OnModifyCommand(); });
        buttons->Add(modify_, wxSizerFlags().Border(wxRIGHT, 8));
    }
    close_ = new wxButton(this, IDC_DETAIL_CLOSE, wxString::FromUTF8("关闭"));
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { sheet_.CloseSheet(); });
    buttons->Add(close_);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(fields, wxSizerFlags(1).Expand());
    outer->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 12));
    SetSizer(outer);
    // Reapplies state that may have been set before the page was built.
    SetModifyLabel(modifyLabel_);
    ShowButtons(buttonsShown_);
    EnableModify(modifyEnabled_);
}

// modify_ is null until SetPageSizer builds it, so until then only the label is stored.
void CDetailPage::SetModifyLabel(const wxString &label) {
    modifyLabel_ = label;
    if (modify_) modify_->SetLabel(label);
}

void CDetailPage::ShowButtons(bool show) {
    buttonsShown_ = show;
    if (modify_) modify_->Show(show);
    if (close_) close_->Show(show);
    // Lays out only once the sizer exists; before that the flag is just stored.
    if (GetSizer()) Layout();
}

void CDetailPage::EnableModify(bool enable) {
    modifyEnabled_ = enable;
    if (modify_) modify_->Enable(enable);
}

// ---------------------------------------------------------------------------------

void CDetailProfilePage::setData(const ContactInfo &info) {
    // Before the page is built the data is only kept, and OnInitPage shows it.
    data_ = info;
    if (IsInitialised()) ToControls();
}

void CDetailProfilePage::enable(bool on) {
    editable_ = on;
    if (IsInitialised()) ApplyEditing();
}

// Controls must exist before they are filled, and filling comes before editability is set.
void CDetailProfilePage::OnInitPage() {
    BuildControls();
    ToControls();
    ApplyEditing();
}

CDetailBasicDlg::CDetailBasicDlg(DetailSheet &sheet) : CDetailProfilePage(sheet, 144, "基本资料") {}

// Kept so ToControls can show it again, because setText skips it while the page is unbuilt.
void CDetailBasicDlg::SetUinText(const std::string &text) {
    uinText_ = text;
    setText(this, IDC_PROFILE_UIN, text);
}

void CDetailBasicDlg::BuildControls() {
    face_ = NewFaceCombo(this);
    auto *uin = new wxTextCtrl(this, IDC_PROFILE_UIN, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);
    gender_ = new wxChoice(this, IDC_PROFILE_GENDER);
    country_ = new wxComboBox(this, IDC_PROFILE_COUNTRY);
    province_ = new wxComboBox(this, IDC_PROFILE_PROVINCE);
    // Without the app the gender, country and province lists stay empty.
    if (theApp) {
        theApp->FillComboFromFile(gender_, "gender.txt");
        theApp->FillSortedComboFromFile(country_, "country.txt");
        theApp->FillComboFromFile(province_, "province.txt");
    }
    SetPageSizer(
        LayOutProfileFields(this, face_,
                            {{"用户号码:", uin},
                             {"用户昵称:", NewProfileEdit(this, IDC_PROFILE_NICK, std::string())},
                             {"年龄", NewAgeEdit(this, 0)},
                             {"性别", gender_},
                             {"国家/地区", country_},
                             {"省份", province_},
                             {"城市", NewProfileEdit(this, IDC_PROFILE_CITY, std::string())},
                             {nullptr, nullptr}},
                            2));
}

void CDetailBasicDlg::ToControls() {
    face_->SetSelection(FacePicture(data_.face, 0));
    setText(this, IDC_PROFILE_UIN, uinText_);
    setText(this, IDC_PROFILE_NICK, data_.nick);
    // The age is printed as decimal digits.
    setText(this, IDC_PROFILE_AGE, std::to_string(data_.age));
    selectIndex(gender_, data_.gender);
    setComboText(country_, data_.country);
    setComboText(province_, data_.province);
    setText(this, IDC_PROFILE_CITY, data_.city);
}

void CDetailBasicDlg::ApplyEditing() {
    face_->Enable(editable_);
    gender_->Enable(editable_);
    country_->Enable(editable_);
    province_->Enable(editable_);
    // The number field is not in this list, so it stays read-only.
    for (int id : {IDC_PROFILE_NICK, IDC_PROFILE_AGE, IDC_PROFILE_CITY})
        setEditable(this, id, editable_);
}

bool CDetailBasicDlg::getData(ContactInfo &info) {
    uint8_t age = 0;
    // A rejected age ends the read before anything is written, so data_ and info keep their old
    // values.
    if (!ReadAgeField(this, wxGetTopLevelParent(this), age)) return false;
    data_.age = age;
    // When no face is selected, it reads as face 0.
    data_.face = static_cast<uint8_t>(face_->GetSelection() < 0 ? 0 : face_->GetSelection());
    data_.nick = textOf(this, IDC_PROFILE_NICK);
    data_.gender = selectedIndex(gender_, data_.gender);
    data_.country = textOf(this, IDC_PROFILE_COUNTRY);
    data_.province = textOf(this, IDC_PROFILE_PROVINCE);
    data_.city = textOf(this, IDC_PROFILE_CITY);
    // Only the basic fields of info are set; its other fields keep their values.
    info.face = data_.face;
    info.nick = data_.nick;
    info.age = data_.age;
    info.gender = data_.gender;
    info.country = data_.country;
    info.province = data_.province;
    info.city = data_.city;
    return true;
}

// ---------------------------------------------------------------------------------

CDetailCommDlg::CDetailCommDlg(DetailSheet &sheet) : CDetailProfilePage(sheet, 237, "联系方法") {}

void CDetailCommDlg::BuildControls() {
    SetPageSizer(LayOutProfileFields(
        this, nullptr,
        {{"电子邮件:", NewProfileEdit(this, IDC_PROFILE_EMAIL, std::string())},
         {"联系地址:", NewProfileEdit(this, IDC_PROFILE_ADDRESS, std::string())},
         {"邮政编码:", NewProfileEdit(this, IDC_PROFILE_ZIPCODE, std::string())},
         {"电话号码:", NewProfileEdit(this, IDC_PROFILE_TEL, std::string())}},
        1));
}

void CDetailCommDlg::ToControls() {
    setText(this, IDC_PROFILE_EMAIL, data_.email);
    setText(this, IDC_PROFILE_ADDRESS, data_.address);
    setText(this, IDC_PROFILE_ZIPCODE, data_.zipcode);
    setText(this, IDC_PROFILE_TEL, data_.tel);
}

void CDetailCommDlg::ApplyEditing() {
    for (int id : {IDC_PROFILE_EMAIL, IDC_PROFILE_ADDRESS, IDC_PROFILE_ZIPCODE, IDC_PROFILE_TEL})
        setEditable(this, id, editable_);
}

bool CDetailCommDlg::getData(ContactInfo &info) {
    // Each field is cut and stored in data_ and info at once; nothing on this page can fail.
    info.email = data_.email = textOf(this, IDC_PROFILE_EMAIL);
    info.address = data_.address = textOf(this, IDC_PROFILE_ADDRESS);
    info.zipcode = data_.zipcode = textOf(this, IDC_PROFILE_ZIPCODE);
    info.tel = data_.tel = textOf(this, IDC_PROFILE_TEL);
    return true;
}

// ---------------------------------------------------------------------------------

CDetailMiscDlg::CDetailMiscDlg(DetailSheet &sheet) : CDetailProfilePage(sheet, 236, "详细资料") {}

void CDetailMiscDlg::BuildControls() {
    blood_ = new wxChoice(this, IDC_PROFILE_BLOOD);
    occupation_ = new wxComboBox(this, IDC_PROFILE_OCCUPATION);
    if (theApp) {
        theApp->FillComboFromFile(blood_, "blood.txt");
        theApp->FillSortedComboFromFile(occupation_, "occupation.txt");
    }
    SetPageSizer(LayOutProfileFields(
        this, nullptr,
        {{"真实姓名", NewProfileEdit(this, IDC_PROFILE_REAL_NAME, std::string())},
         {"血型", blood_},
         {"毕业院校", NewProfileEdit(this, IDC_PROFILE_COLLEGE, std::string())},
         {"职业", occupation_},
         {"个人主页:", NewProfileEdit(this, IDC_PROFILE_HOMEPAGE, std::string())},
         {"个人说明:",
          NewProfileEdit(this, IDC_PROFILE_DESCRIPTION, std::string(), wxTE_MULTILINE)}},
        1, 5));
}

void CDetailMiscDlg::ToControls() {
    setText(this, IDC_PROFILE_REAL_NAME, data_.realName);
    selectIndex(blood_, data_.blood);
    setText(this, IDC_PROFILE_COLLEGE, data_.college);
    setComboText(occupation_, data_.occupation);
    setText(this, IDC_PROFILE_HOMEPAGE, data_.homepage);
    setText(this, IDC_PROFILE_DESCRIPTION, data_.description);
}

void CDetailMiscDlg::ApplyEditing() {
    blood_->Enable(editable_);
    occupation_->Enable(editable_);
    for (int id : {IDC_PROFILE_REAL_NAME, IDC_PROFILE_COLLEGE, IDC_PROFILE_HOMEPAGE,
                   IDC_PROFILE_DESCRIPTION})
        setEditable(this, id, editable_);
}

bool CDetailMiscDlg::getData(ContactInfo &info) {
    info.realName = data_.realName = textOf(this, IDC_PROFILE_REAL_NAME);
    // An unselected blood type keeps the previous value.
    info.blood = data_.blood = selectedIndex(blood_, data_.blood);
    info.college = data_.college = textOf(this, IDC_PROFILE_COLLEGE);
    // Occupation is the combo's typed text, not a list index.
    info.occupation = data_.occupation = textOf(this, IDC_PROFILE_OCCUPATION);
    info.homepage = data_.homepage = textOf(this, IDC_PROFILE_HOMEPAGE);
    info.description = data_.description = textOf(this, IDC_PROFILE_DESCRIPTION);
    return true;
}

// ---------------------------------------------------------------------------------

CDetailAuthDlg::CDetailAuthDlg(DetailSheet &sheet) : CDetailPage(sheet, 310, "网络安全") {}

void CDetailAuthDlg::OnInitPage() {
    changeBox_ = new wxCheckBox(this, IDC_AUTH_CHANGE, wxString::FromUTF8("修改密码"));
    changeBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { enablePasswordFields(); });
    const int ids[3] = {IDC_AUTH_OLD, IDC_AUTH_NEW, IDC_AUTH_CONFIRM};
    for (int i = 0; i < 3; ++i) {
        passwords_[i] = new wxTextCtrl(this, ids[i], wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxTE_PASSWORD);
        passwords_[i]->SetMaxLength(kPasswordChars);
    }
    auto *grid = new wxFlexGridSizer(2, 8, 10);
    grid->AddGrowableCol(1);
    const char *labels[3] = {"旧口令(16位以内)", "新口令(16位以内)", "确认新口令:"};
    for (int i = 0; i < 3; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(labels[i])),
                  wxSizerFlags().CentreVertical());
        grid->Add(passwords_[i], wxSizerFlags().Expand());
    }
    // wxRB_GROUP on the first button makes the three buttons one exclusive group, in the order of
    // the auth values.
    modes_[0] =
        new wxRadioButton(this, IDC_AUTH_ANYONE, wxString::FromUTF8("允许任何人把我列为好友"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    modes_[1] = new wxRadioButton(this, IDC_AUTH_VERIFY,
                                  wxString::FromUTF8("需要身份验证才能把我列为好友"));
    modes_[2] =
        new wxRadioButton(this, IDC_AUTH_NOBODY, wxString::FromUTF8("不允许任何人把我列为好友"));
    auto *fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(changeBox_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 16));
    fields->Add(grid, wxSizerFlags().Expand().Border(wxALL, 16));
    auto *modes = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("身份验证"));
    for (wxRadioButton *mode : modes_) modes->Add(mode, wxSizerFlags().Border(wxALL, 4));
    fields->Add(modes, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 16));
    SetPageSizer(fields);
    ToControls();
    ApplyEditing();
}

void CDetailAuthDlg::setData(const ZynUser &user) {
    // Values above AUTH_NOBODY show as AUTH_ANYONE, so modes_[auth_] stays one of the three
    // buttons.
    auth_ = user.auth <= AUTH_NOBODY ? user.auth : uint8_t{AUTH_ANYONE};
    if (IsInitialised()) ToControls();
}

void CDetailAuthDlg::ToControls() {
    // The box shows the last change kept by validate, not what was typed since.
    modes_[auth_]->SetValue(true);
    changeBox_->SetValue(change_.change);
}

void CDetailAuthDlg::enable(bool on) {
    editable_ = on;
    if (IsInitialised()) ApplyEditing();
}

void CDetailAuthDlg::ApplyEditing() {
    changeBox_->Enable(editable_);
    for (wxRadioButton *mode : modes_) mode->Enable(editable_);
    enablePasswordFields();
}

void CDetailAuthDlg::enablePasswordFields() {
    // Skips the work while the page is unbuilt.
    if (!changeBox_) return;
    // The fields can be typed in only when the page is editable and the change box is checked.
    bool on = editable_ && changeBox_->GetValue();
    for (wxTextCtrl *edit : passwords_) edit->Enable(on);
}

bool CDetailAuthDlg::validate(bool save, const std::string &currentPassword) {
    PasswordChange change;
    change.change = changeBox_->GetValue();
    change.oldPassword = textToGbk(passwords_[0]->GetValue());
    change.newPassword = textToGbk(passwords_[1]->GetValue());
    change.confirm = textToGbk(passwords_[2]->GetValue());
    // 0 means the change is accepted; any other value is the id of the message to show.
    int fault = checkPasswordChange(change, currentPassword);
    if (fault != 0) {
        MessageBoxById(fault, IDS_ERROR, wxGetTopLevelParent(this), MB_OK | MB_ICONSTOP);
        // A wrong current password sends focus to the old-password field, and any other fault to
        // the new-password field.
        passwords_[fault == kWrongPasswordText ? 0 : 1]->SetFocus();
        return false;
    }
    // With save false the page only checks. With save true it keeps the change and takes the auth
    // mode from the checked button.
    if (save) {
        change_ = change;
        // Button i stands for auth value i, matching how ToControls reads auth_.
        for (int i = 0; i < 3; ++i)
            if (modes_[i]->GetValue()) auth_ = static_cast<uint8_t>(i);
    }
    return true;
}
