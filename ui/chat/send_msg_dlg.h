#pragma once

#include <memory>

#include "core/zyn_window.h"
#include "platform/event_timer.h"
#include "ui/app/waiting_windows.h"
#include "ui/chat/send_msg_model.h"
#include "ui/chat/send_questions.h"
#include "ui/widgets/my_dlg.h"

class CButtonST;
class CFormatBar;
class CHistoryListBox;
class CMsgEdit;
class CRichMsgView;
class ReceiversTree;
class ZynContact;
class wxButton;
class wxRadioButton;
class wxSizer;

// The window in which the user writes to one contact, to several (multi-send) or, with
// no contact, to everyone. In chat mode it keeps a transcript and stays open; otherwise
// it minimises while a send waits and closes when it is acknowledged.
class CSendMsgDlg : public CMyDlg, public ZynWindow, public MessageShower, public SendHolder {
public:
    // contact nullptr: the broadcast window.
    CSendMsgDlg(ZynContact *contact, wxWindow *owner);
    ~CSendMsgDlg() override;

    // A received message of the contact in chat mode; the caller keeps it.
    void OnRecvMessage(const ZynMsg &msg) override;
    // Sends text at once (a quick reply); what the user typed stays in the input box.
    // False when it did not go (a send still waits, or the text was refused).
    bool SendText(const wxString &text);

    bool isSeq(uint32_t seq) const override;
    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    void close() override;
    bool holdsUnsentText() const override;

    bool holds(const SendMsgModel *model) const override { return model && model == model_.get(); }
    wxWindow *boxOwner() override { return this; }
    // Unlocks once nothing waits any more.
    void answered(SendMsgModel &model) override;

private:
    friend class SendMsgLayout;

    bool ChatMode() const;
    bool Send(const wxString &text, bool fromInput);
    void Lock(bool locked);
    void Finished();
    void Relayout();
    // Whole in the work area: shorter and moved in when the screen needs it.
    void KeepInWorkArea();
    // The size with the transcript and the history panel both shown, the most the
    // window grows to while it is open (a window to everyone shows neither).
    wxSize FullSize();
    void SetChatMode(bool on);
    void SetHistoryShown(bool shown);
    void Blink();

    void OnSend(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnHistory(wxCommandEvent &event);
    void OnChatMode(wxCommandEvent &event);
    void OnMultiSend(wxCommandEvent &event);
    void OnEnterSends(wxCommandEvent &event);
    void OnFace(wxCommandEvent &event);
    void OnHistoryDblClk(wxCommandEvent &event);
    void OnCharHook(wxKeyEvent &event);

    ZynContact *contact;
    std::unique_ptr<SendRoute> route_;
    std::unique_ptr<SendMsgModel> model_;
    CMsgEdit *input_ = nullptr;
    CFormatBar *formatBar_ = nullptr;
    CRichMsgView *transcript_ = nullptr;
    CHistoryListBox *history_ = nullptr;
    ReceiversTree *receivers_ = nullptr;
    wxSizer *receiversBox_ = nullptr;
    CButtonST *face_ = nullptr;
    wxRadioButton *enterSends_ = nullptr;
    wxButton *send_ = nullptr;
    wxButton *multiButton_ = nullptr;
    wxButton *historyButton_ = nullptr;
    wxButton *chatButton_ = nullptr;
    EventTimer blinkTimer_;
    bool blink = false;
    bool historyShown = false;
    bool multiSend = false;
};
