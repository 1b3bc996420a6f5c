#pragma once

#include <cstdint>

#include "ui/contacts/search_pages.h"

class CAnimFace;
class wxButton;

// Adds the user chosen on the result page; one who requires it gets an authorisation
// request with the note typed here.
class CSearchAddDlg : public CSearchPage {
public:
    explicit CSearchAddDlg(CSearchWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    int OnWizardBack() override;

    void onAddFriendReply(uint8_t result);
    // The authorisation request (button 1042).
    void sendAuthRequest();
    void onAck();
    void onTimeout();

private:
    void showNote(bool show);

    CAnimFace *face_ = nullptr;
    wxStaticText *message_ = nullptr;
    wxTextCtrl *note_ = nullptr;
    wxButton *send_ = nullptr;
};
