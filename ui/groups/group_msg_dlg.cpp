/*
 * Drives the chat window of one group by wiring a GroupMsgModel to its widgets. Send converts the
 * input to code page 936 and lets the model accept or refuse it. On acceptance, the window copies
 * the model's sequence number into seq and locks the input and the send button. The registry later
 * calls onAck, which clears and unlocks the input and appends the sent message. On onSendError,
 * the user chooses between resending and giving up. Messages received from members are appended
 * straight to the transcript.
 */
#include "ui/groups/group_msg_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>

#include "core/group.h"
#include "core/link.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/pictures.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/groups/group_control_ids.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/format_bar.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/rich_msg_view.h"

namespace {

constexpr int kTemplateId = 250;
constexpr int kInfoIconSize = 32;
constexpr int kGap = 4;

}  // namespace

// route_ is declared before model_, so it is fully built when model_ takes a reference to it.
CGroupMsgDlg::CGroupMsgDlg(ZynGroup *group, wxWindow *owner)
    : CMyDlg(owner, kTemplateId, wxString::FromUTF8("群组消息")),
      GroupWindow(group->id),
      group(group),
      route_(mainWindow()->GetLink()),
      model_(route_, systemClock(), group->id) {
    if (theApp) {
        if (const wxIcon *icon = theApp->GetGroupIcon(group)) SetIcon(*icon);
    }
    Build();
    // The limit and the format bar's resync need the widgets that Build creates, so they must
    // follow it.
    input_->SetLimitChars(kMsgEditLimit);
    formatBar_->Resync();
    SetTitle(textFromGbk(groupTitle(group->name, group->id)));
    // The character hook catches Ctrl+Enter in the input before the controls handle it.
    Bind(wxEVT_CHAR_HOOK, &CGroupMsgDlg::OnCharHook, this);
    PlaceBesideOwner();
    // The window is modeless: Show returns immediately and the dialog stays open alongside the
    // main window.
    Show();
    input_->SetFocus();
}

CGroupMsgDlg::~CGroupMsgDlg() = default;

void CGroupMsgDlg::Build() {
    info_ = new CButtonST(this, IDC_GROUP_INFO);
    info_->LoadIcons(kInfoIconSize, IDI_GROUP);
    // Sized for the icon it now holds.
    info_->InvalidateBestSize();
    info_->SetInitialSize();
    info_->SetTooltipText(IDS_GROUP_INFO);
    info_->Bind(wxEVT_BUTTON, &CGroupMsgDlg::OnInfo, this);
    transcript_ = new CRichMsgView(this, IDC_GROUP_TRANSCRIPT, wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(250, 130)), wxTE_READONLY);
    // Made in reading order, which Tab follows.
    formatBar_ = new CFormatBar(this);
    input_ = new CMsgEdit(this, IDC_GROUP_INPUT, wxDefaultPosition,
                          ConvertDialogToPixels(wxSize(250, 70)));
    // The bar and the input point at each other, so format changes reach the input and the input
    // can update the bar.
    formatBar_->SetOwner(input_);
    input_->formatBar = formatBar_;
    auto *cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消发送(&C)"));
    cancel->Bind(wxEVT_BUTTON, &CGroupMsgDlg::OnCancel, this);
    send_ = new wxButton(this, IDC_GROUP_SEND, wxString::FromUTF8("送讯息(&S)"));
    send_->SetDefault();
    send_->Bind(wxEVT_BUTTON, &CGroupMsgDlg::OnSend, this);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(cancel, 0, wxRIGHT, kGap);
    buttons->Add(send_);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(info_, 0, wxALL, kGap);
    // The transcript and the input share spare height in the ratio 3:2.
    top->Add(transcript_, 3, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    top->Add(formatBar_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);
    top->Add(input_, 2, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    top->Add(buttons, 0, wxEXPAND | wxALL, kGap);
    SetSizerAndFit(top);
}

void CGroupMsgDlg::OnRecvMessage(const ZynMsg &msg) {
    // Each incoming message raises the window before it is appended.
    BringToFront();
    transcript_->appendMsg(msg, kRecvMsgColour, mainWindow()->GetLink());
}

void CGroupMsgDlg::OnSend(wxCommandEvent &) {
    Send();
}

void CGroupMsgDlg::Send() {
    ZynMsg font;
    input_->GetFont(font);
    // The text is converted before the model checks it, so Empty and TooLong apply to the code
    // page 936 form.
    switch (model_.send(textToGbk(input_->getTextWithCodes()), font)) {
        case GroupSendRefusal::Busy:
            // Busy is silent: a Ctrl+Enter pressed while a send is pending does nothing.
            return;
        case GroupSendRefusal::Empty:
            MessageBoxById(IDS_EMPTY_MSG, IDS_ERROR, this, MB_OK);
            return;
        case GroupSendRefusal::TooLong:
            MessageBoxById(IDS_MSG_TOO_LONG, IDS_ERROR, this, MB_OK | MB_ICONERROR);
            return;
        case GroupSendRefusal::None:
            break;
    }
    // seq mirrors the model's outstanding request, and the input stays locked until an ack or a
    // give-up.
    seq = model_.seq();
    Lock(true);
}

void CGroupMsgDlg::Lock(bool locked) {
    input_->SetEditable(!locked);
    send_->Enable(!locked);
}

void CGroupMsgDlg::onAck() {
    // An ack when nothing is waiting is ignored, leaving the input and transcript untouched.
    if (!model_.onAck()) return;
    seq = 0;
    input_->setText(wxString());
    Lock(false);
    // The own message appears only now, with the timestamp and font captured at send time.
    transcript_->appendMsg(model_.msg(), kSentMsgColour, mainWindow()->GetLink());
    input_->SetFocus();
}

bool CGroupMsgDlg::StillOpen() const {
    if (mainWindow() == nullptr) return false;
    const ZynLink &link = mainWindow()->GetLink();
    const GroupWindow *self = this;
    // The window must still be registered, and the group lookup must return the very object this
    // window was opened with.
    return std::count(link.groupWindows.begin(), link.groupWindows.end(), self) > 0 &&
           link.findGroup(groupId) == group;
}

void CGroupMsgDlg::onSendError() {
    // Errors arriving when no send waits are ignored, so no question box appears.
    if (!model_.waiting()) return;
    int answer = MessageBoxById(IDS_RESEND_ASK, IDS_SORRY, this, MB_YESNO | MB_ICONERROR);
    // The modal box runs socket events, so the window may have been closed meanwhile; in that
    // case, nothing more is touched.
    if (!StillOpen()) return;
    if (answer == IDYES) {
        // A resend keeps the lock and replaces seq with the new request's number.
        model_.resend();
        seq = model_.seq();
        return;
    }
    // Giving up unlocks but keeps the typed text in the input, so it can be edited and sent again.
    model_.giveUp();
    seq = 0;
    Lock(false);
}

void CGroupMsgDlg::OnInfo(wxCommandEvent &) {
    windowSlots().groupInfo.open(group);
}

void CGroupMsgDlg::OnCancel(wxCommandEvent &) {
    close();
}

void CGroupMsgDlg::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}

bool CGroupMsgDlg::holdsUnsentText() const {
    // This is false before Build has created the input.
    return input_ != nullptr && input_->GetTextLength() > 0;
}

void CGroupMsgDlg::OnCharHook(wxKeyEvent &event) {
    bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
    // Ctrl+Enter sends only when the input has focus. Every other key is skipped on to normal
    // handling.
    if (enter && event.ControlDown() && FindFocus() == input_) {
        Send();
        return;
    }
    event.Skip();
}
