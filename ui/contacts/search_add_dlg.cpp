/*
 * Last page of the find wizard: it shows the user picked on the result page, sends the add-friend
 * request as soon as it becomes active, and reacts to the server's answer. When the answer asks
 * for verification, a note box and a send button appear, and the note goes out as an authorisation
 * request message. The wizard's seq field takes the sequence number of whichever request was sent
 * last. onAck and onTimeout then either finish the page or let the user try again.
 */
#include "ui/contacts/search_add_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/auth_request.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/search_result_dlg.h"
#include "ui/contacts/search_wizard.h"
#include "ui/widgets/anim_face.h"
#include "ui/widgets/gbk_limited_text.h"

namespace {

constexpr int kSentText = 153;
constexpr int kRefusedText = 154;
constexpr int kAcceptedText = 155;
constexpr int kVerifyText = 156;

}  // namespace

CSearchAddDlg::CSearchAddDlg(CSearchWizard &wizard)
    : CSearchPage(wizard, SEARCH_PAGE_ADD, "找到好友", PSWIZB_DISABLEDFINISH) {}

void CSearchAddDlg::OnInitPage() {
    auto *found = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("添加"));
    face_ = new CAnimFace(found->GetStaticBox(), IDC_ADD_FACE);
    auto *grid = new wxFlexGridSizer(2, 6, 10);
    grid->AddGrowableCol(1);
    const int ids[3] = {IDC_ADD_UIN, IDC_ADD_NICK, IDC_ADD_LOCATION};
    const char *labels[3] = {"号码:", "昵称:", "来自何处:"};
    for (int i = 0; i < 3; ++i) {
        grid->Add(new wxStaticText(found->GetStaticBox(), wxID_ANY, wxString::FromUTF8(labels[i])));
        grid->Add(new wxStaticText(found->GetStaticBox(), ids[i], wxString()),
                  wxSizerFlags().Expand());
    }
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(face_, wxSizerFlags().Border(wxRIGHT, 12));
    top->Add(grid, wxSizerFlags(1));
    found->Add(top, wxSizerFlags().Expand().Border(wxALL, 6));

    auto *wait = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("请等待"));
    message_ = new wxStaticText(wait->GetStaticBox(), IDC_ADD_MESSAGE,
                                wxString::FromUTF8("服务器正在处理您的请求请耐心等待"));
    const ZynUser &me = wizard_.link().myInfo;
    // The note's room is worked out from the own face and nick, because sendAuthRequest packs both
    // into the same request as the note.
    note_ = new GbkLimitedText(wait->GetStaticBox(), IDC_ADD_NOTE, authNoteRoom(me.face, me.nick),
                               wxString(), wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    send_ = new wxButton(wait->GetStaticBox(), IDC_ADD_SEND, wxString::FromUTF8("发送"));
    send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { sendAuthRequest(); });
    wait->Add(message_, wxSizerFlags().Expand().Border(wxALL, 6));
    wait->Add(note_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 6));
    wait->Add(send_, wxSizerFlags().Right().Border(wxALL, 6));

    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(found, wxSizerFlags().Expand());
    column->AddSpacer(8);
    column->Add(wait, wxSizerFlags(1).Expand());
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, wxSizerFlags(1).Expand().Border(wxALL, 12));
    SetSizer(outer);
}

void CSearchAddDlg::showNote(bool show) {
    note_->Show(show);
    send_->Show(show);
    Layout();
}

// Resets the note area left from any earlier visit to enabled, empty and hidden, since
// sendAuthRequest disables it and a reply may have shown it.
void CSearchAddDlg::OnSetActive() {
    note_->Enable();
    send_->Enable();
    note_->Clear();
    showNote(false);
    // The base class sets this page's own button set, which keeps Finish off until a reply
    // arrives.
    CSearchPage::OnSetActive();
    // When nothing is selected on the result page, the labels keep whatever they showed last.
    if (const SearchResult *chosen = wizard_.resultPage().selected()) {
        dynamic_cast<wxStaticText *>(FindWindow(IDC_ADD_UIN))
            ->SetLabel(wxString::Format("%lu", static_cast<unsigned long>(chosen->uin)));
        dynamic_cast<wxStaticText *>(FindWindow(IDC_ADD_NICK))->SetLabel(textFromGbk(chosen->nick));
        dynamic_cast<wxStaticText *>(FindWindow(IDC_ADD_LOCATION))
            ->SetLabel(textFromGbk(chosen->location));
    }
    // Without a UDP session no request goes out and seq keeps its earlier value, yet the face
    // still animates.
    if (wizard_.link().udpSession) wizard_.seq = wizard_.link().udpSession->addFriend(wizard_.qid);
    face_->Start();
}

// Overrides the base, which would lead to the mode page. The result page keeps its rows on return
// because its OnWizardNext set keepResults before leading here.
int CSearchAddDlg::OnWizardBack() {
    face_->Stop();
    return SEARCH_PAGE_RESULT;
}

// 0 means added, 1 means the user wants an authorisation request, and 2 means refused. Any other
// value only stops the animation and leaves the message and buttons as they were.
void CSearchAddDlg::onAddFriendReply(uint8_t result) {
    switch (result) {
        case 0:
            message_->SetLabel(StringFromId(kAcceptedText));
            wizard_.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
            break;
        case 1:
            message_->SetLabel(StringFromId(kVerifyText));
            showNote(true);
            note_->SetFocus();
            // Finish stays off until the authorisation request is acknowledged in onAck.
            wizard_.SetWizardButtons(PSWIZB_BACK);
            break;
        case 2:
            message_->SetLabel(StringFromId(kRefusedText));
            wizard_.SetWizardButtons(PSWIZB_BACK);
            break;
        default:
            break;
    }
    face_->Stop();
}

void CSearchAddDlg::sendAuthRequest() {
    UdpSession *session = wizard_.link().udpSession.get();
    if (!session) return;
    const ZynUser &me = wizard_.link().myInfo;
    AuthRequest request;
    request.face = me.face;
    request.nick = me.nick;
    // The typed note is converted to GBK bytes before it is encoded into the request.
    request.note = textToGbk(note_->GetValue());
    wizard_.seq = session->sendMessage(MSG_AUTH_REQUEST, wizard_.qid, encodeAuthRequest(request));
    // Note and button stay disabled until onTimeout enables them again for another try; onAck
    // leaves them off.
    note_->Disable();
    send_->Disable();
    face_->Start();
}

void CSearchAddDlg::onAck() {
    face_->Stop();
    message_->SetLabel(StringFromId(kSentText));
    wizard_.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
}

void CSearchAddDlg::onTimeout() {
    face_->Stop();
    message_->SetLabel(StringFromId(IDS_TIMED_OUT));
    note_->Enable();
    send_->Enable();
    wizard_.SetWizardButtons(PSWIZB_BACK);
}
