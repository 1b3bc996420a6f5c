#pragma once

#include "platform/gui/property_page.h"

class CRegWizard;
class wxRadioButton;
class wxTextCtrl;

// The first page: a new number, or an existing number with its password.
class CRegModeDlg : public PropertyPage {
public:
    explicit CRegModeDlg(CRegWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    // Reads mode, password and number; an existing number that does not read keeps the
    // page, with a word of what is wrong.
    int OnWizardNext() override;

    void enableAccountFields(bool enable);

private:
    CRegWizard &wizard_;
    wxRadioButton *newNumber_ = nullptr;
    wxRadioButton *existing_ = nullptr;
    wxTextCtrl *uin_ = nullptr;
    wxTextCtrl *password_ = nullptr;
};
