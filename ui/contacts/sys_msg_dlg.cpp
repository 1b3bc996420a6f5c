/*
 * Shows one system message with its answers, or adds a user as a friend, on top of a SysMsgModel.
 * The private constructor lays out the header, the body, the answer buttons and the
 * authorisation-request area, and then builds the model, which in add mode sends the add request
 * at once. Every button and network callback calls the model and then Refresh. Refresh copies the
 * model's state to the controls, redraws the body only when the model picks a different text, runs
 * the busy-face timer while waiting, and shows or hides the request area. LimitReason keeps a
 * typed refusal reason within the model's limit.
 */
#include "ui/contacts/sys_msg_dlg.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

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
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/rich_edit_ctrl_ex.h"

namespace {

enum : int {
    kTimerId = 1001,
};

constexpr int kTimerMs = 400;
constexpr int kGap = 4;

}  // namespace

CSysMsgDlg::CSysMsgDlg(const ZynMsg &msg, wxWindow *owner)
    : CSysMsgDlg(msg.qid, std::make_unique<ZynMsg>(msg), owner) {}

CSysMsgDlg::CSysMsgDlg(const QID &qid, wxWindow *owner) : CSysMsgDlg(qid, nullptr, owner) {}

// The window kind follows from whether a message is given: with a message the window shows it, and
// without one it adds qid as a friend.
CSysMsgDlg::CSysMsgDlg(const QID &qid, std::unique_ptr<ZynMsg> msg, wxWindow *owner)
    : CMyDlg(owner, 309, wxString::FromUTF8("系统消息")),
      ZynWindow(msg ? WINDOW_SYS_MSG : WINDOW_ADD_FRIEND, &qid),
      msg_(std::move(msg)),
      requests_(mainWindow()->GetLink()),
      timer_(this, kTimerId) {
    ZynLink &link = mainWindow()->GetLink();
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(MakeHeader(), 0, wxEXPAND | wxALL, kGap);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("消息内容")), 0, wxLEFT | wxRIGHT,
             kGap);
    body_ = new CRichEditCtrlEx(this, IDC_SYSMSG_BODY, wxDefaultPosition,
                                wxDLG_UNIT(this, wxSize(250, 80)), wxTE_READONLY);
    body_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    body_->SetAutoURLDetect(true);
    body_->Bind(wxEVT_TEXT, &CSysMsgDlg::LimitReason, this);
    top->Add(body_, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    top->Add(MakeButtons(), 0, wxEXPAND | wxALL, kGap);
    top->Add(MakeRequestArea(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    SetSizer(top);
    Bind(wxEVT_TIMER, &CSysMsgDlg::OnTimer, this, kTimerId);

    // The model is made only after the controls exist, because its constructor can already start
    // the add request; the Refresh call below shows that state.
    model_ = std::make_unique<SysMsgModel>(requests_, qid, msg_.get(), link.findContact(qid),
                                           link.myInfo);
    // The note was built with the reason limit before the model existed, and the model's note
    // limit replaces it here; that limit leaves room for the user's own face and nick.
    note_->SetMaxBytes(model_->noteLimit());
    nick_->SetLabel(textFromGbk(model_->nick()));
    ShowFace(model_->face());
    // ShowBody draws the message now when there is one, and afterwards Refresh redraws the body
    // only when the model's body differs from shownBody_.
    shownBody_ = SysMsgModel::kMessageBody;
    if (msg_) ShowBody();
    Refresh();
    CentreOnOwner();
    Show();
}

CSysMsgDlg::~CSysMsgDlg() = default;

wxSizer *CSysMsgDlg::MakeHeader() {
    UserHeader header =
        MakeUserHeader(this, wxString::FromUTF8("来自"), qid, wxString(), IDC_SYSMSG_FACE, true);
    nick_ = header.nick;
    face_ = header.face;
    face_->Bind(wxEVT_BUTTON, &CSysMsgDlg::OnFace, this);
    return header.sizer;
}

wxSizer *CSysMsgDlg::MakeButtons() {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto button = [this, row](int id, const char *text,
                              void (CSysMsgDlg::*handler)(wxCommandEvent &)) {
        auto *made = new wxButton(this, id, wxString::FromUTF8(text));
        made->Bind(wxEVT_BUTTON, handler, this);
        row->Add(made, 0, wxRIGHT, kGap);
        return made;
    };
    accept_ = button(IDC_SYSMSG_ACCEPT, "通过验证", &CSysMsgDlg::OnAccept);
    refuse_ = button(IDC_SYSMSG_REFUSE, "拒绝请求", &CSysMsgDlg::OnRefuse);
    add_ = button(IDC_SYSMSG_ADD, "加为好友", &CSysMsgDlg::OnAdd);
    row->AddStretchSpacer();
    button(wxID_CANCEL, "返回", &CSysMsgDlg::OnClose);
    return row;
}

wxSizer *CSysMsgDlg::MakeRequestArea() {
    // The note and its send button are children of the static box, so they sit inside its frame.
    requestArea_ = new wxStaticBoxSizer(new wxStaticBox(this, IDC_SYSMSG_REQUEST_FRAME, wxString()),
                                        wxHORIZONTAL);
    wxWindow *frame = requestArea_->GetStaticBox();
    note_ =
        new GbkLimitedText(frame, IDC_SYSMSG_NOTE, SysMsgModel::reasonLimit(), wxString(),
                           wxDefaultPosition, wxDLG_UNIT(this, wxSize(200, 30)), wxTE_MULTILINE);
    requestArea_->Add(note_, 1, wxEXPAND | wxALL, kGap);
    auto *send = new wxButton(frame, IDC_SYSMSG_SEND_REQUEST, wxString::FromUTF8("发送请求"));
    send->Bind(wxEVT_BUTTON, &CSysMsgDlg::OnSendRequest, this);
    requestArea_->Add(send, 0, wxALIGN_BOTTOM | wxALL, kGap);
    return requestArea_;
}

void CSysMsgDlg::ShowFace(int face) {
    // A negative face means none is known, and the picture is then left unchanged.
    if (face >= 0) ShowFacePicture(*face_, face, 0);
}

void CSysMsgDlg::ShowBody() {
    const int body = model_ ? model_->body() : SysMsgModel::kMessageBody;
    // limitingReason_ keeps the text events raised by this rewrite out of LimitReason.
    limitingReason_ = true;
    body_->setText(wxString());
    if (body == SysMsgModel::kMessageBody && msg_) {
        if (msg_->type == MSG_TEXT) {
            body_->insertMsgText(*msg_);
        } else {
            body_->setText(GetMsgText(*msg_));
        }
    } else if (body > 0) {
        // A positive body is a string-table id that is shown as text, and any other value leaves
        // the view empty.
        body_->setText(StringFromId(body));
    }
    limitingReason_ = false;
    // The drawn text becomes the baseline that LimitReason falls back to when a later edit is too
    // long.
    acceptedReason_ = body_->getTextWithCodes();
    shownBody_ = body;
}

void CSysMsgDlg::Refresh() {
    seq = model_->seq();
    accept_->Show(model_->answerOffered());
    refuse_->Show(model_->answerOffered());
    accept_->Enable(model_->answersEnabled());
    refuse_->Enable(model_->answersEnabled());
    add_->Show(model_->addOffered());
    add_->Enable(model_->addEnabled());
    note_->Enable(model_->answersEnabled());
    body_->SetEditable(model_->reasonEditable());
    if (model_->body() != shownBody_) {
        ShowBody();
        // When the body switches to the refusal hint, the whole hint is selected so that typing
        // replaces it with the reason.
        if (model_->body() == SysMsgModel::kRefuseHint) {
            body_->SelectRange(0, body_->GetTextLength());
            body_->SetFocus();
        }
    }
    // The face animates while the model waits, and the stored face comes back when the wait ends.
    if (model_->waiting() && !timer_.IsRunning()) {
        timer_.Start(kTimerMs);
    } else if (!model_->waiting() && timer_.IsRunning()) {
        timer_.Stop();
        ShowFace(model_->face());
    }
    if (model_->requestShown() != requestAreaShown_) {
        requestAreaShown_ = model_->requestShown();
        // The size hints are recomputed so the window grows or shrinks with the request area.
        GetSizer()->Show(requestArea_, requestAreaShown_, true);
        GetSizer()->SetSizeHints(this);
        if (requestAreaShown_) note_->SetFocus();
    }
    GetSizer()->Layout();
}

void CSysMsgDlg::LimitReason(wxCommandEvent &event) {
    event.Skip();
    if (limitingReason_ || !model_ || !model_->reasonEditable()) return;
    if (body_->getMessageText().size() <= SysMsgModel::reasonLimit()) {
        acceptedReason_ = body_->getTextWithCodes();
        return;
    }
    // The text view is in the middle of the insertion: cut once it has finished.
    limitingReason_ = true;
    // LimitEditToGbkBytes works from the last accepted text and the over-long one, and the view is
    // rewritten and the caret placed only when it changed something.
    CallAfter([this] {
        LimitedEdit edit = LimitEditToGbkBytes(acceptedReason_, body_->getTextWithCodes(),
                                               SysMsgModel::reasonLimit());
        if (edit.changed) {
            body_->setText(edit.text);
            body_->SelectRange(edit.caret, edit.caret);
        }
        acceptedReason_ = body_->getTextWithCodes();
        limitingReason_ = false;
    });
}

void CSysMsgDlg::OnTimer(wxTimerEvent &) {
    ShowFacePicture(*face_, NextBusyFace(), 0);
}

void CSysMsgDlg::OnAccept(wxCommandEvent &) {
    model_->Accept();
    Refresh();
}

void CSysMsgDlg::OnRefuse(wxCommandEvent &) {
    // The hint text is passed so the model can tell an untouched hint from a typed reason; the
    // first press only turns the body into that hint.
    model_->Refuse(body_->getMessageText(), textToGbk(StringFromId(SysMsgModel::kRefuseHint)));
    Refresh();
}

void CSysMsgDlg::OnAdd(wxCommandEvent &) {
    model_->Add();
    Refresh();
}

void CSysMsgDlg::OnSendRequest(wxCommandEvent &) {
    model_->SendAuthRequest(textToGbk(note_->GetValue()));
    Refresh();
}

void CSysMsgDlg::OnFace(wxCommandEvent &) {
    windowSlots().viewDetail.open(qid);
}

void CSysMsgDlg::OnClose(wxCommandEvent &) {
    close();
}

void CSysMsgDlg::OnAddFriendReply(uint8_t result) {
    model_->OnAddFriendReply(result);
    Refresh();
}

void CSysMsgDlg::onAck(uint32_t) {
    model_->OnAck();
    Refresh();
}

void CSysMsgDlg::onSendError(uint32_t) {
    model_->OnSendError();
    Refresh();
}

void CSysMsgDlg::close() {
    timer_.Stop();
    EndDialogAsShown(*this, wxID_CANCEL);
}
