/*
 * Runs the send window for one contact, or for the system messages when the contact is null.
 * Sending goes through SendMsgModel, which accepts or refuses the text and tracks the pending
 * send. After each step the window copies the model's sequence number into seq, locks the input
 * and blinks the contact's face while a send waits, and finishes on onAck, onSendError or
 * answered. Relayout shows or hides three optional panels: the chat transcript, the history list
 * and the multi-send receivers. Closing saves the input's format for the next window and hands a
 * still-waiting send to ClosedSends.
 */
#include "ui/chat/send_msg_dlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <algorithm>
#include <list>

#include "core/link.h"
#include "core/user_files.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/key_clicks.h"
#include "platform/gui/message_box.h"
#include "platform/gui/screen.h"
#include "platform/gui/text_codec.h"
#include "res/pictures.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/chat/closed_sends.h"
#include "ui/chat/history_list_box.h"
#include "ui/chat/receivers_tree.h"
#include "ui/chat/send_msg_layout.h"
#include "ui/chat/send_questions.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/format_bar.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/rich_msg_view.h"

namespace {

constexpr int kBlinkMs = 300;
// The transcript's least height when the screen is short.
constexpr int kMinTranscriptHeight = 80;
constexpr int kTranscriptHistory = 3;

// One format for every send window: a new window starts with the font of the last one
// closed.
CharFormat &lastFormat() {
    // Shared by all send windows: OnCancel stores into it and the constructor applies it.
    static CharFormat format;
    return format;
}

QID keyOf(const ZynContact *contact) {
    // A null contact, which means the system window, gets the default QID.
    return contact != nullptr ? contact->qid : QID();
}

}  // namespace

CSendMsgDlg::CSendMsgDlg(ZynContact *contact, wxWindow *owner)
    : CMyDlg(owner, IDD_SEND_MSG,
             contact != nullptr ? wxString::FromUTF8("发送讯息") : StringFromId(IDS_SYSTEM_MSGS)),
      ZynWindow(WINDOW_SEND_MSG, contact != nullptr ? &contact->qid : nullptr),
      contact(contact),
      route_(std::make_unique<LinkSendRoute>(
          mainWindow()->GetLink(),
          [] { return mainWindow() != nullptr && mainWindow()->SessionRunning(); })),
      model_(std::make_unique<SendMsgModel>(*route_, systemClock(), keyOf(contact),
                                            contact == nullptr)),
      blinkTimer_([this] { Blink(); }) {
    wxIconBundle icons = LoadIconBundle(contact != nullptr ? IDI_CONVERSATION : IDI_SYSTEM_MSGS);
    if (!icons.IsEmpty()) SetIcons(icons);
    SendMsgLayout(*this).Build();
    // By its mask: before any window closed it is empty and the box keeps its own font.
    input_->ApplyToDefault(lastFormat());
    input_->SetLimitChars(kMsgEditLimit);
    formatBar_->Resync();
    transcript_->SetAutoURLDetect(true);
    // Only a contact window has receivers to choose, and its own contact starts ticked.
    if (contact != nullptr) receivers_->Fill(mainWindow()->GetContactFolders(), contact->qid);

    Bind(wxEVT_CLOSE_WINDOW, &CSendMsgDlg::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CSendMsgDlg::OnCharHook, this);
    ClickAtOnceFromKeys(this);
    Relayout();
    // Opening the transcript or the history panel later makes the window taller where
    // it stands: it opens where it fits at its full height.
    PlaceBesideOwner(FullSize());
    Show();
    input_->SetFocus();
}

CSendMsgDlg::~CSendMsgDlg() = default;

bool CSendMsgDlg::ChatMode() const {
    return contact != nullptr && (contact->flags & CF_CHAT_MODE) != 0;
}

void CSendMsgDlg::Relayout() {
    // The transcript shows only in chat mode and the receivers box only during multi-send; the
    // history and chat buttons are disabled while multi-sending.
    transcript_->Show(ChatMode());
    history_->Show(historyShown);
    GetSizer()->Show(receiversBox_, multiSend, true);
    chatButton_->SetLabel(StringFromId(ChatMode() ? IDS_NORMAL_MODE : IDS_CHAT_MODE));
    multiButton_->SetLabel(StringFromId(multiSend ? 529 : 530));
    historyButton_->Enable(!multiSend);
    chatButton_->Enable(!multiSend);
    Layout();
    // Size hints and Fit follow Layout so the window shrinks or grows to the panels now shown; it
    // is then kept on screen.
    GetSizer()->SetSizeHints(this);
    Fit();
    KeepInWorkArea();
}

void CSendMsgDlg::KeepInWorkArea() {
    const wxRect work = screen().workArea();
    // For a 900-pixel window in an 800-pixel work area, overflow is 100, so a 300-pixel transcript
    // minimum drops to 200 and a 150-pixel one stops at 80.
    const int overflow = GetSize().y - work.height;
    if (overflow > 0 && transcript_->IsShown()) {
        // A large desktop font makes the dialog units tall: the transcript gives way.
        const int height = std::max(kMinTranscriptHeight, transcript_->GetMinSize().y - overflow);
        transcript_->SetMinSize(wxSize(transcript_->GetMinSize().x, height));
        Layout();
        GetSizer()->SetSizeHints(this);
        Fit();
    }
    wxRect at = GetScreenRect();
    // A hidden window, or one already inside the work area, is not moved.
    if (!IsShown() || work.Contains(at)) return;
    // Each coordinate is clamped so the window's far edge stays inside the work area, with the
    // near edge winning when the window is larger than the area.
    at.x = std::max(work.x, std::min(at.x, work.GetRight() + 1 - at.width));
    at.y = std::max(work.y, std::min(at.y, work.GetBottom() + 1 - at.height));
    Move(at.GetPosition());
}

wxSize CSendMsgDlg::FullSize() {
    // The system window has no panels to open, so its current size is its full size.
    if (contact == nullptr) return GetSize();
    const bool transcriptShown = transcript_->IsShown();
    const bool listShown = history_->IsShown();
    // Both panels are shown only long enough to measure the fitting size, then put back as they
    // were; the width stays the current one.
    transcript_->Show();
    history_->Show();
    const wxSize full = GetSizer()->ComputeFittingWindowSize(this);
    transcript_->Show(transcriptShown);
    history_->Show(listShown);
    return wxSize(GetSize().x, std::max(GetSize().y, full.y));
}

void CSendMsgDlg::OnRecvMessage(const ZynMsg &msg) {
    BringToFront();
    // The message is appended to the transcript even when chat mode is off and the transcript is
    // hidden.
    transcript_->appendMsg(msg, kRecvMsgColour, mainWindow()->GetLink());
}

bool CSendMsgDlg::SendText(const wxString &text) {
    return Send(text, false);
}

void CSendMsgDlg::OnSend(wxCommandEvent &) {
    Send(input_->getTextWithCodes(), true);
}

bool CSendMsgDlg::Send(const wxString &text, bool fromInput) {
    // A scratch message carries the input's font fields into SendFont.
    ZynMsg font;
    input_->GetFont(font);
    SendFont sendFont{font.fontName, font.fontSize, font.fontColor, font.fontStyle};
    std::vector<QID> checked;
    // Receivers are passed only during multi-send; otherwise null is passed.
    if (multiSend) checked = receivers_->Checked();
    switch (model_->send(textToGbk(text), sendFont, multiSend ? &checked : nullptr, fromInput)) {
        // Busy is refused without a message box.
        case SendRefusal::Busy:
            return false;
        case SendRefusal::Empty:
            MessageBoxById(IDS_EMPTY_MSG, IDS_ERROR, this, MB_OK);
            return false;
        case SendRefusal::TooLong:
            MessageBoxById(IDS_MSG_TOO_LONG, IDS_ERROR, this, MB_OK | MB_ICONERROR);
            return false;
        case SendRefusal::NoReceiver:
            MessageBoxById(IDS_NO_RECEIVER, IDS_ERROR, this, MB_OK | MB_ICONERROR);
            return false;
        case SendRefusal::Offline:
            // Refused at once: the window stays as it is, with the text, and is not minimised.
            MessageBoxById(IDS_SEND_OFFLINE, IDS_SORRY, this, MB_OK | MB_ICONEXCLAMATION);
            return false;
        case SendRefusal::None:
            break;
    }
    // On acceptance the window locks and, outside chat mode, minimises until the send ends.
    seq = model_->seq();
    Lock(true);
    if (!ChatMode()) Iconize(true);
    TellUnsent(*model_);
    return true;
}

void CSendMsgDlg::Lock(bool locked) {
    input_->SetEditable(!locked);
    send_->Enable(!locked);
    // The multi-send button stays disabled in the system window.
    multiButton_->Enable(!locked && contact != nullptr);
    if (locked) {
        blinkTimer_.start(kBlinkMs);
    } else {
        blinkTimer_.stop();
        blink = false;
        // One last Blink with the timer stopped leaves blink false and shows the online face.
        Blink();
    }
}

void CSendMsgDlg::Blink() {
    model_->tick();
    TellUnsent(*model_);
    seq = model_->seq();
    // The model is ticked and seq refreshed even in the system window, which has no face to blink.
    if (contact == nullptr || theApp == nullptr) return;
    // While the timer runs, blink alternates on each tick: false becomes true (away face), then
    // false again (online face).
    blink = blinkTimer_.isRunning() && !blink;
    int status = blink ? STATUS_AWAY : STATUS_ONLINE;
    if (const wxIcon *icon = theApp->largeFaceIcons.GetIcon(FacePicture(contact->face, status))) {
        face_->SetIcon(*icon);
    }
}

bool CSendMsgDlg::isSeq(uint32_t number) const {
    return model_->isSeq(number);
}

void CSendMsgDlg::onAck(uint32_t number) {
    SendUpdate update = model_->onAck(number);
    seq = model_->seq();
    // Any other update is reported to the user through TellSendFailure.
    if (update == SendUpdate::Acknowledged) {
        Finished();
    } else {
        TellSendFailure(*model_, update);
    }
}

bool CSendMsgDlg::holdsUnsentText() const {
    return input_ != nullptr && input_->GetTextLength() > 0;
}

void CSendMsgDlg::Finished() {
    bool fromInput = model_->fromInput();
    // Only text sent from the input is cleared; a reply sent through SendText leaves the draft in
    // place.
    if (fromInput) input_->setText(wxString());
    Lock(false);
    if (ChatMode()) {
        transcript_->appendMsg(model_->msg(), kSentMsgColour, mainWindow()->GetLink());
        input_->SetFocus();
    } else if (fromInput || input_->GetTextLength() == 0) {
        wxCommandEvent cancel;
        OnCancel(cancel);
    } else {
        // A quick reply went; the user's draft keeps the window open.
        Iconize(false);
    }
}

void CSendMsgDlg::onSendError(uint32_t number) {
    TellSendFailure(*model_, model_->onSendError(number));
    seq = model_->seq();
}

void CSendMsgDlg::answered(SendMsgModel &) {
    seq = model_->seq();
    // Sent again while signed out: refused at once, and asked about again.
    if (model_->hasUnsent()) {
        TellUnsent(*model_);
        return;
    }
    if (model_->waiting()) return;
    Lock(false);
    // The send went no further: the text is back in the user's hands.
    if (IsIconized()) Iconize(false);
}

void CSendMsgDlg::OnCancel(wxCommandEvent &) {
    // The format is saved before the window goes, so the next window opens with it.
    lastFormat() = input_->GetDefaultCharFormat();
    // A send that still waits ends without the window: stored, or its failure told.
    if (model_->waiting()) ClosedSends::adopt(std::move(route_), std::move(model_));
    close();
}

void CSendMsgDlg::OnClose(wxCloseEvent &) {
    wxCommandEvent cancel;
    OnCancel(cancel);
}

void CSendMsgDlg::close() {
    blinkTimer_.stop();
    EndDialogAsShown(*this, wxID_CANCEL);
}

void CSendMsgDlg::SetChatMode(bool on) {
    if (contact == nullptr || on == ChatMode()) return;
    // on differs from the current mode here, so toggling the flag sets it to on; the change is
    // saved with the contact.
    contact->flags ^= CF_CHAT_MODE;
    saveContact(*contact);
    transcript_->setText(wxString());
    if (on) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        // Turning chat mode on refills the transcript with stored messages of the contact,
        // kTranscriptHistory of them asked for.
        loadMsgs(&contact->qid, msgs, kTranscriptHistory);
        for (const auto &msg : msgs) {
            transcript_->appendMsg(*msg, kHistoryMsgColour, mainWindow()->GetLink());
        }
    }
    Relayout();
}

void CSendMsgDlg::SetHistoryShown(bool shown) {
    historyShown = shown;
    if (shown) {
        // Requires a contact window, since contact is dereferenced here.
        history_->LoadHistory(contact->qid);
    } else {
        // Hiding the panel empties the list, so showing it again loads the history afresh.
        history_->ClearHistory();
    }
    Relayout();
}

void CSendMsgDlg::OnChatMode(wxCommandEvent &) {
    SetChatMode(!ChatMode());
}

void CSendMsgDlg::OnHistory(wxCommandEvent &) {
    SetHistoryShown(!historyShown);
}

void CSendMsgDlg::OnMultiSend(wxCommandEvent &) {
    multiSend = !multiSend;
    if (multiSend) {
        // Multi-send turns off the history panel and chat mode first; each of those does its own
        // relayout, and one more follows.
        if (historyShown) SetHistoryShown(false);
        SetChatMode(false);
    }
    Relayout();
}

void CSendMsgDlg::OnEnterSends(wxCommandEvent &) {
    if (contact == nullptr) return;
    // The contact's flag follows the check box; OnCharHook reads the box itself.
    if (enterSends_->GetValue()) {
        contact->flags |= CF_ENTER_SENDS;
    } else {
        contact->flags &= ~CF_ENTER_SENDS;
    }
}

void CSendMsgDlg::OnFace(wxCommandEvent &) {
    // Opens the details only when the window's qid has a nonzero uin.
    if (qid.uin != 0) windowSlots().viewDetail.open(qid);
}

void CSendMsgDlg::OnHistoryDblClk(wxCommandEvent &) {
    int entry = history_->GetSelection();
    if (entry == wxNOT_FOUND) return;
    // The selected entry's whole text, header included, goes into the input at the caret, followed
    // by a line break.
    input_->insertText(history_->EntryText(static_cast<size_t>(entry)) + "\r\n");
}

void CSendMsgDlg::OnCharHook(wxKeyEvent &event) {
    bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
    // Enter in the input sends when Enter-sends is ticked or Ctrl is held; returning without Skip
    // swallows the key.
    if (enter && FindFocus() == input_ && (enterSends_->GetValue() || event.ControlDown())) {
        Send(input_->getTextWithCodes(), true);
        return;
    }
    // Every other key goes on as usual, so without either condition Enter reaches the input box.
    event.Skip();
}
