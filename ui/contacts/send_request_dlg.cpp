/*
 * Shows the session-request window for a plug-in, in send or receive mode, on top of a
 * SendRequestModel that makes every decision. The two constructors differ only in how the model is
 * built, and then Build lays out the controls and shows the window. Each user action or network
 * callback calls into the model and then into Refresh. Refresh copies the model's state to the
 * controls: the seq the window waits on, the enabled button, the status line, and the blink and
 * direct-session timers. close stops both timers before it ends the dialog.
 */
#include "ui/contacts/send_request_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/link.h"
#include "core/records.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/text_codec.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/user_header.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/gbk_limited_text.h"

namespace {

enum : int {
    kBlinkTimer = 1001,
    kDirectTimer = 1002,
};

constexpr int kBlinkMs = 500;
constexpr int kAcceptCaption = 185;
constexpr int kGap = 4;

}  // namespace

// Send mode always has a contact, so contact_ is non-null here.
CSendRequestDlg::CSendRequestDlg(const std::string &name, ZynContact &contact, wxWindow *owner)
    : CMyDlg(owner, 478, wxString::FromUTF8("发送请求")),
      ZynWindow(WINDOW_SEND_REQUEST, &contact.qid),
      requests_(mainWindow()->GetLink()),
      contact_(&contact),
      model_(requests_, name, contact),
      blink_(this, kBlinkTimer),
      directTimeout_(this, kDirectTimer) {
    Build();
}

// model_ is declared after contact_, so it receives the pointer that was just looked up, which is
// null when the sender is not in the contact list.
CSendRequestDlg::CSendRequestDlg(const ZynMsg &msg, wxWindow *owner)
    : CMyDlg(owner, 478, wxString::FromUTF8("发送请求")),
      ZynWindow(WINDOW_SEND_REQUEST, &msg.qid),
      requests_(mainWindow()->GetLink()),
      contact_(mainWindow()->GetLink().findContact(msg.qid)),
      model_(requests_, msg, contact_),
      blink_(this, kBlinkTimer),
      directTimeout_(this, kDirectTimer) {
    Build();
}

void CSendRequestDlg::Build() {
    const std::string displayName = model_.displayName();
    // The plug-in's display name is appended only when a plug-in of that name is registered.
    if (!displayName.empty()) SetTitle(GetTitle() + " ---- " + textFromGbk(displayName));

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(MakeHeader(), 0, wxEXPAND | wxALL, kGap);
    auto *noteRow = new wxBoxSizer(wxHORIZONTAL);
    noteRow->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("附言:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    note_ =
        new GbkLimitedText(this, IDC_REQUEST_NOTE, model_.noteLimit(), textFromGbk(model_.note()),
                           wxDefaultPosition, wxDLG_UNIT(this, wxSize(200, -1)));
    noteRow->Add(note_, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(noteRow, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    status_ = new wxStaticText(this, IDC_REQUEST_STATUS, wxString());
    status_->SetForegroundColour(*wxRED);
    top->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    ok_ = new wxButton(this, wxID_OK, wxString::FromUTF8("发送请求"));
    ok_->SetDefault();
    ok_->Bind(wxEVT_BUTTON, &CSendRequestDlg::OnOk, this);
    buttons->Add(ok_, 0, wxRIGHT, kGap);
    auto *cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消"));
    cancel->Bind(wxEVT_BUTTON, &CSendRequestDlg::OnCancel, this);
    buttons->Add(cancel, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, kGap);
    SetSizer(top);

    // In receive mode the button accepts instead of sending, and the note, which was read from the
    // request, is read-only.
    if (!model_.sendMode()) {
        ok_->SetLabel(StringFromId(kAcceptCaption));
        note_->SetEditable(false);
    }
    Bind(wxEVT_TIMER, &CSendRequestDlg::OnBlink, this, kBlinkTimer);
    Bind(wxEVT_TIMER, &CSendRequestDlg::OnDirectTimeout, this, kDirectTimer);
    ShowFace(0);
    Refresh();
    GetSizer()->SetSizeHints(this);
    CentreOnOwner();
    Show();
    if (model_.sendMode()) note_->SetFocus();
}

wxSizer *CSendRequestDlg::MakeHeader() {
    UserHeader header = MakeUserHeader(this, wxString::FromUTF8("送给"), qid,
                                       contact_ ? textFromGbk(contact_->nick) : wxString(),
                                       IDC_REQUEST_FACE, false);
    face_ = header.face;
    return header.sizer;
}

void CSendRequestDlg::ShowFace(int variant) {
    if (contact_) ShowFacePicture(*face_, contact_->face, variant);
}

void CSendRequestDlg::Refresh() {
    // seq mirrors the model: it holds the pending request's number while the model waits, and 0
    // otherwise.
    seq = model_.seq();
    ok_->Enable(model_.sendEnabled());
    if (model_.sendMode()) note_->Enable(model_.sendEnabled());
    status_->SetLabel(model_.status() != SendRequestModel::kNoStatus ? StringFromId(model_.status())
                                                                     : wxString());
    if (model_.waiting()) {
        // The IsRunning checks keep a repeated Refresh from restarting the timers, so the
        // direct-session timeout counts from the first Refresh that saw the wait, not the latest
        // one.
        if (!blink_.IsRunning()) blink_.Start(kBlinkMs);
        if (model_.needsTimeout() && !directTimeout_.IsRunning())
            directTimeout_.StartOnce(SendRequestModel::kDirectTimeoutMs);
    } else {
        blink_.Stop();
        directTimeout_.Stop();
        // Resetting blinkAway_ makes the next blink start with the away picture, and ShowFace(0)
        // leaves the normal face showing.
        blinkAway_ = false;
        ShowFace(0);
    }
    Layout();
}

void CSendRequestDlg::OnBlink(wxTimerEvent &) {
    blinkAway_ = !blinkAway_;
    ShowFace(blinkAway_ ? 2 : 0);
}

void CSendRequestDlg::OnDirectTimeout(wxTimerEvent &) {
    // A timeout that fires after onSendError has already ended the wait is ignored.
    if (!model_.waiting()) return;
    model_.OnSendError();
    Refresh();
}

void CSendRequestDlg::OnOk(wxCommandEvent &) {
    if (model_.sendMode()) {
        model_.Send(textToGbk(note_->GetValue()));
        Refresh();
        return;
    }
    // Accept fails when the plug-in is unknown or of another kind, or when the sender is not a
    // contact, and the window then stays open and shows why.
    if (model_.Accept()) {
        close();
        return;
    }
    Refresh();
}

void CSendRequestDlg::OnCancel(wxCommandEvent &) {
    close();
}

void CSendRequestDlg::onAck(uint32_t) {
    close();
}

void CSendRequestDlg::onSendError(uint32_t) {
    model_.OnSendError();
    Refresh();
}

void CSendRequestDlg::close() {
    blink_.Stop();
    directTimeout_.Stop();
    EndDialogAsShown(*this, wxID_CANCEL);
}
