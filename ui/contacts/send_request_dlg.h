#pragma once

#include <wx/timer.h>

#include <string>

#include "core/zyn_window.h"
#include "ui/contacts/contact_requests.h"
#include "ui/contacts/send_request_model.h"
#include "ui/widgets/my_dlg.h"

class CButtonST;
class GbkLimitedText;
class ZynContact;
class ZynMsg;
class wxButton;
class wxSizer;
class wxStaticText;

// Asks a contact for a session of a plug-in (send mode), or shows a contact's request for
// one and accepts it (receive mode). A WINDOW_SEND_REQUEST keyed by the contact; modeless,
// it deletes itself when closed.
class CSendRequestDlg : public CMyDlg, public ZynWindow {
public:
    // Send mode: name is the plug-in's name.
    CSendRequestDlg(const std::string &name, ZynContact &contact, wxWindow *owner);
    // Receive mode; the window keeps what it needs of msg.
    CSendRequestDlg(const ZynMsg &msg, wxWindow *owner);

    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    void close() override;

    // The face blinking while the request waits (timer 1001), and the wait for a request
    // sent over a direct session ending (timer 1002).
    void OnBlink(wxTimerEvent &event);
    void OnDirectTimeout(wxTimerEvent &event);

private:
    // The controls and the title; the window shows.
    void Build();
    wxSizer *MakeHeader();
    void ShowFace(int variant);
    void Refresh();

    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    LinkContactRequests requests_;
    ZynContact *contact_;  // nullptr: a request's sender not in the contact list
    SendRequestModel model_;
    CButtonST *face_ = nullptr;
    GbkLimitedText *note_ = nullptr;
    wxStaticText *status_ = nullptr;
    wxButton *ok_ = nullptr;
    wxTimer blink_;
    wxTimer directTimeout_;
    bool blinkAway_ = false;
};
