#pragma once

#include <memory>

#include "core/zyn_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/groups/group_msg_model.h"
#include "ui/widgets/my_dlg.h"

class CButtonST;
class CFormatBar;
class CMsgEdit;
class CRichMsgView;
class ZynGroup;
class wxButton;

// The chat window of one joined group: its transcript and an input box whose texts go
// to the group through the server. The own message joins the transcript once the
// server has acknowledged it. Leaving the group closes the window (the registry's
// close()); the group's members and their notices are the group's, not the window's.
class CGroupMsgDlg : public CMyDlg, public GroupWindow, public MessageShower {
public:
    CGroupMsgDlg(ZynGroup *group, wxWindow *owner);
    ~CGroupMsgDlg() override;

    // A member's message, in blue under the member's nickname; the caller keeps it.
    void OnRecvMessage(const ZynMsg &msg) override;

    void onAck() override;
    void onSendError() override;
    void close() override;
    bool holdsUnsentText() const override;

private:
    void Build();
    void Send();
    void Lock(bool locked);
    // Still registered, with its group joined, after a modal box (socket events run
    // inside it: the group may have been left meanwhile).
    bool StillOpen() const;

    void OnSend(wxCommandEvent &event);
    void OnInfo(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    void OnCharHook(wxKeyEvent &event);

    ZynGroup *group;
    LinkGroupMsgRoute route_;
    GroupMsgModel model_;
    CButtonST *info_ = nullptr;
    CRichMsgView *transcript_ = nullptr;
    CFormatBar *formatBar_ = nullptr;
    CMsgEdit *input_ = nullptr;
    wxButton *send_ = nullptr;
};
