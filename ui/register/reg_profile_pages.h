#pragma once

#include "platform/gui/property_page.h"
#include "ui/widgets/profile_fields_model.h"

class CRegWizard;
class wxBitmapComboBox;
class wxChoice;
class wxComboBox;

// The profile pages of a new number. Each keeps its values in the wizard's profile
// when it is left, so they stay when the user goes back and forth.
class CRegProfilePage : public PropertyPage {
protected:
    CRegProfilePage(CRegWizard &wizard, int templateId, const char *title);

    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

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
