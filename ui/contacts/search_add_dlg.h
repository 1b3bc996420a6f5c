#pragma once

#include <cstdint>

#include "ui/contacts/search_pages.h"

class CAnimFace;
class wxButton;

enum : int {
    IDC_ADD_FACE = 1105,
    IDC_ADD_UIN = 1000,
    IDC_ADD_NICK = 1007,
    IDC_ADD_LOCATION = 1025,
    IDC_ADD_MESSAGE = 1082,
    IDC_ADD_NOTE = 1066,
    IDC_ADD_SEND = 1042,
};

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
