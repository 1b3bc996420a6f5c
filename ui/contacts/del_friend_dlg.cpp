/*
 * Runs the modal delete-friend dialog over DelFriendModel. The constructor sends the first request
 * at once, Refresh copies the model's state to the controls and to seq, and onAck or onSendError
 * end the dialog or allow a retry. Leaving while a request waits hands its number, the friend's
 * key and the callback to a LeftRemoval made with new, which outlives the dialog.
 */
#include "ui/contacts/del_friend_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "core/link.h"
#include "core/records.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/text_codec.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/user_header.h"
#include "ui/widgets/busy_face.h"
#include "ui/widgets/button_st.h"

namespace {

enum : int {
    kTimerId = 1001,
};

constexpr int kTimerMs = 400;
constexpr int kGap = 4;

// A removal request whose dialog was left before the server answered. The session keeps
// sending it, and the server may well carry it out: its acknowledgement still has to
// reach whoever finishes the delete. It lives until the answer, the time-out, or the
// log-off that closes every waiting window.
class LeftRemoval : public ZynWindow {
public:
    LeftRemoval(const QID &qid, uint32_t pending, LateFriendRemoval report)
        : ZynWindow(WINDOW_DEL_FRIEND, &qid), report_(std::move(report)) {
        seq = pending;
    }

    void onAck(uint32_t) override {
        // Called by the link, which touches the window no more.
        LateFriendRemoval report = std::move(report_);
        const QID removed = qid;
        close();
        if (report) report(removed);
    }
    // A failed send reports nothing, since no removal was acknowledged.
    void onSendError(uint32_t) override { close(); }
    void close() override {
        unregister();
        // Requires an instance made with new, as OnBack makes it.
        delete this;
    }

private:
    LateFriendRemoval report_;
};

}  // namespace

// requests_ is declared before model_, so it is built before model_ keeps a reference to it;
// reordering the members would hand the model an unbuilt object.
CDelFriendDlg::CDelFriendDlg(const QID &qid, wxWindow *owner, LateFriendRemoval lateRemoval)
    : CMyDlg(owner, 732, wxString::FromUTF8("删除好友")),
      ZynWindow(WINDOW_DEL_FRIEND, &qid),
      requests_(mainWindow()->GetLink()),
      model_(requests_, qid),
      lateRemoval_(std::move(lateRemoval)),
      timer_(this, kTimerId) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(MakeHeader(), 0, wxEXPAND | wxALL, kGap);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("消息内容")), 0, wxLEFT | wxRIGHT,
             kGap);
    body_ = new wxTextCtrl(this, IDC_DELFRIEND_BODY, wxString(), wxDefaultPosition,
                           wxDLG_UNIT(this, wxSize(180, 36)),
                           wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    top->Add(body_, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    delete_ = new wxButton(this, IDC_DELFRIEND_DELETE, wxString::FromUTF8("删除"));
    delete_->Bind(wxEVT_BUTTON, &CDelFriendDlg::OnDelete, this);
    buttons->Add(delete_, 0, wxRIGHT, kGap);
    auto *back = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("返回"));
    back->Bind(wxEVT_BUTTON, &CDelFriendDlg::OnBack, this);
    buttons->Add(back, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, kGap);
    SetSizerAndFit(top);
    Bind(wxEVT_TIMER, &CDelFriendDlg::OnTimer, this, kTimerId);
    // The close box leaves as "返回" does, so a late acknowledgement is not lost.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) {
        wxCommandEvent back;
        OnBack(back);
    });
    CentreOnOwner();

    // The removal request goes out as soon as the dialog is built, before it is shown.
    wxCommandEvent unused;
    OnDelete(unused);
}

wxSizer *CDelFriendDlg::MakeHeader() {
    // The friend may be missing from the link's list; the header then shows an empty nick and no
    // face picture is set.
    const ZynContact *contact = mainWindow()->GetLink().findContact(qid);
    UserHeader header =
        MakeUserHeader(this, wxString::FromUTF8("用户信息"), qid,
                       contact ? textFromGbk(contact->nick) : wxString(), IDC_DELFRIEND_FACE, true);
    face_ = header.face;
    if (contact) ShowFacePicture(*face_, contact->face, 0);
    face_->Bind(wxEVT_BUTTON, &CDelFriendDlg::OnDetails, this);
    return header.sizer;
}

void CDelFriendDlg::Refresh() {
    // seq follows the model: it is nonzero only while a request waits, and 0 after a send error.
    seq = model_.seq();
    delete_->Enable(model_.deleteEnabled());
    body_->ChangeValue(StringFromId(model_.body()));
    // Starting the timer only when it is idle keeps a running busy face from restarting its
    // interval on each refresh.
    if (model_.waiting() && !timer_.IsRunning()) timer_.Start(kTimerMs);
    if (!model_.waiting()) timer_.Stop();
}

void CDelFriendDlg::OnDelete(wxCommandEvent &) {
    model_.Delete();
    Refresh();
}

void CDelFriendDlg::OnTimer(wxTimerEvent &) {
    ShowFacePicture(*face_, NextBusyFace(), 0);
}

void CDelFriendDlg::OnDetails(wxCommandEvent &) {
    windowSlots().viewDetail.open(qid);
}

void CDelFriendDlg::onAck(uint32_t) {
    timer_.Stop();
    // wxID_OK makes RunDelFriendDlg return true.
    EndDialogAsShown(*this, wxID_OK);
}

void CDelFriendDlg::onSendError(uint32_t) {
    // The model stops waiting and shows the time-out text, and Delete is enabled again for a new
    // try with a new number.
    model_.OnSendError();
    Refresh();
}

void CDelFriendDlg::OnBack(wxCommandEvent &) {
    // Both values are read before close() ends the dialog. A pending value of 0 means no request
    // waits, so nothing is handed on.
    const uint32_t pending = model_.seq();
    const QID friendKey = qid;
    close();
    // lateRemoval_ is copied into the LeftRemoval, which deletes itself on the answer or a send
    // error.
    if (pending != 0) new LeftRemoval(friendKey, pending, lateRemoval_);
}

void CDelFriendDlg::close() {
    timer_.Stop();
    EndDialogAsShown(*this, wxID_CANCEL);
}

bool RunDelFriendDlg(const QID &qid, wxWindow *owner, LateFriendRemoval lateRemoval) {
    CDelFriendDlg dialog(qid, owner, std::move(lateRemoval));
    return dialog.ShowModal() == wxID_OK;
}
