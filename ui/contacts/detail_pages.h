#pragma once

#include <string>

#include "core/records.h"
#include "platform/gui/property_page.h"
#include "ui/contacts/password_change_model.h"

class wxBitmapComboBox;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

enum : int {
    IDC_DETAIL_MODIFY = 1042,
    IDC_DETAIL_CLOSE = 2,
    IDC_AUTH_CHANGE = 1078,
    IDC_AUTH_OLD = 1031,
    IDC_AUTH_NEW = 1002,
    IDC_AUTH_CONFIRM = 1046,
    IDC_AUTH_ANYONE = 1065,
    IDC_AUTH_VERIFY = 1068,
    IDC_AUTH_NOBODY = 1069,
};

// What the pages ask of the sheet they are on.
class DetailSheet {
public:
    // Button 1042 of a page; the sheet decides what it means.
    virtual void OnModifyCommand() = 0;
    // Button 2 of any page: the whole sheet goes.
    virtual void CloseSheet() = 0;

protected:
    ~DetailSheet() = default;
};

// A page of the details sheets: its values live in the page and go to its controls
// once they exist, so a sheet may fill a page before its window is built.
class CDetailPage : public PropertyPage {
public:
    // Button 1042: its label, shown or hidden, enabled or not.
    void SetModifyLabel(const wxString &label);
    void ShowButtons(bool show);
    void EnableModify(bool enable);

protected:
    CDetailPage(DetailSheet &sheet, int templateId, const char *title);
    // The page's fields above, then the buttons: 1042 (or the page's own in its place)
    // and 2.
    void SetPageSizer(wxSizer *fields, wxWindow *ownButton = nullptr);
    virtual void ToControls() = 0;
    virtual void ApplyEditing() = 0;

    DetailSheet &sheet_;
    bool editable_ = true;
    wxButton *modify_ = nullptr;
    wxButton *close_ = nullptr;
    wxString modifyLabel_;
    bool buttonsShown_ = true;
    bool modifyEnabled_ = true;
};

// The three profile pages share setData, enable and getData.
class CDetailProfilePage : public CDetailPage {
public:
    void setData(const ContactInfo &info);
    void enable(bool on);
    // The page's fields into info; false (with the field's message) when one does not read.
    virtual bool getData(ContactInfo &info) = 0;

protected:
    using CDetailPage::CDetailPage;
    void OnInitPage() override;
    virtual void BuildControls() = 0;

    ContactInfo data_;
};

class CDetailBasicDlg : public CDetailProfilePage {
public:
    explicit CDetailBasicDlg(DetailSheet &sheet);
    // The read-only number field's text.
    void SetUinText(const std::string &text);
    bool getData(ContactInfo &info) override;

private:
    void BuildControls() override;
    void ToControls() override;
    void ApplyEditing() override;

    std::string uinText_;
    wxBitmapComboBox *face_ = nullptr;
    wxChoice *gender_ = nullptr;
    wxComboBox *country_ = nullptr;
    wxComboBox *province_ = nullptr;
};

class CDetailCommDlg : public CDetailProfilePage {
public:
    explicit CDetailCommDlg(DetailSheet &sheet);
    bool getData(ContactInfo &info) override;

private:
    void BuildControls() override;
    void ToControls() override;
    void ApplyEditing() override;
};

class CDetailMiscDlg : public CDetailProfilePage {
public:
    explicit CDetailMiscDlg(DetailSheet &sheet);
    bool getData(ContactInfo &info) override;

private:
    void BuildControls() override;
    void ToControls() override;
    void ApplyEditing() override;

    wxChoice *blood_ = nullptr;
    wxComboBox *occupation_ = nullptr;
};

// The own password and who may list the user as a friend.
class CDetailAuthDlg : public CDetailPage {
public:
    explicit CDetailAuthDlg(DetailSheet &sheet);

    void setData(const ZynUser &user);
    void enable(bool on);
    // The password edits are enabled only while editing is on and 1078 is ticked.
    void enablePasswordFields();
    // Reads the fields (into the page's values when save) and checks a password
    // change against the current password: false after the fault's message.
    bool validate(bool save, const std::string &currentPassword);

    const PasswordChange &passwordChange() const { return change_; }
    uint8_t auth() const { return auth_; }

protected:
    void OnInitPage() override;
    void ToControls() override;
    void ApplyEditing() override;

private:
    PasswordChange change_;
    uint8_t auth_ = AUTH_ANYONE;
    wxCheckBox *changeBox_ = nullptr;
    wxTextCtrl *passwords_[3] = {};
    wxRadioButton *modes_[3] = {};
};
