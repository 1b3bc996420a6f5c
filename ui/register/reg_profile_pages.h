#pragma once

#include "platform/gui/property_page.h"

class CRegWizard;
class wxBitmapComboBox;
class wxChoice;
class wxComboBox;
class wxFlexGridSizer;
class wxTextCtrl;

enum : int {
    IDC_REG_FACE = 1105,
    IDC_REG_NICK = 1007,
    IDC_REG_AGE = 1008,
    IDC_REG_GENDER = 1009,
    IDC_REG_PASSWORD = 1002,
    IDC_REG_CONFIRM = 1046,
    IDC_REG_COUNTRY = 1024,
    IDC_REG_PROVINCE = 1025,
    IDC_REG_CITY = 1056,
    IDC_REG_EMAIL = 1028,
    IDC_REG_ADDRESS = 1023,
    IDC_REG_ZIPCODE = 1019,
    IDC_REG_TEL = 1017,
    IDC_REG_REAL_NAME = 1059,
    IDC_REG_BLOOD = 1058,
    IDC_REG_COLLEGE = 1022,
    IDC_REG_OCCUPATION = 1026,
    IDC_REG_HOMEPAGE = 1020,
    IDC_REG_DESCRIPTION = 1035,
};

// The profile pages of a new number. Each keeps its values in the wizard's profile
// when it is left, so they stay when the user goes back and forth.
class CRegProfilePage : public PropertyPage {
protected:
    CRegProfilePage(CRegWizard &wizard, int templateId, const char *title);

    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    // A grid of labelled fields on the page, pairs of label and field to a row.
    wxFlexGridSizer *NewGrid(int pairs = 1);
    void AddRow(wxFlexGridSizer *grid, const char *label, wxWindow *field);
    wxTextCtrl *NewEdit(int id, const std::string &bytes, long style = 0);
    void LayOut(wxFlexGridSizer *grid);

    CRegWizard &wizard_;
};

class CRegBasicDlg : public CRegProfilePage {
public:
    explicit CRegBasicDlg(CRegWizard &wizard);

    void OnInitPage() override;
    // An unreadable age keeps the page; so do an empty nickname or password and
    // passwords that differ, each with its message.
    int OnWizardNext() override;
    bool OnKillActive() override;

private:
    bool ReadFields();

    wxBitmapComboBox *face_ = nullptr;
    wxChoice *gender_ = nullptr;
    wxComboBox *country_ = nullptr;
    wxComboBox *province_ = nullptr;
};

class CRegCommDlg : public CRegProfilePage {
public:
    explicit CRegCommDlg(CRegWizard &wizard);

    void OnInitPage() override;
    bool OnKillActive() override;
};

class CRegMiscDlg : public CRegProfilePage {
public:
    explicit CRegMiscDlg(CRegWizard &wizard);

    void OnInitPage() override;
    bool OnKillActive() override;

private:
    wxChoice *blood_ = nullptr;
    wxComboBox *occupation_ = nullptr;
};
