/*
 * Builds the lower right pane: a header with the sender's and recipient's faces around a grid of
 * labels and values, and a read-only CMsgBox below taking the remaining height. ShowMsg fills the
 * header from the link's contact list and own info and writes the message into the box. SaveFont
 * and LoadFont move the box's default character format to and from MsgMgrSettings. CMsgBox calls
 * the menu callback on a right press before its base class handles the press.
 */
#include "ui/history/msg_view.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "core/link.h"
#include "core/records.h"
#include "platform/gui/colorref.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/history/msg_mgr_settings_model.h"
#include "ui/widgets/local_time.h"
#include "ui/widgets/pictures.h"

namespace {

constexpr int kGap = 5;
// A face index meaning no face; ShowFace hides the picture for it.
constexpr int kNoFace = -1;

}  // namespace

CMsgBox::CMsgBox(wxWindow *parent, wxWindowID id)
    : CRichEditCtrlEx(parent, id, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxVSCROLL) {}

bool CMsgBox::OnButtonDown(int button, long position) {
    // Button 3 is taken as the right button; the menu shows first and the base class's answer is
    // still returned.
    if (button == 3 && popupMenu) popupMenu();
    return CRichEditCtrlEx::OnButtonDown(button, position);
}

CMsgView::CMsgView(wxWindow *parent, const ZynLink &link)
    : wxPanel(parent, IDC_MSG_VIEW), link_(link) {
    auto label = [this](const char *text) {
        return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
    };
    // Fixed at 120 pixels wide, never resized and cut short with an ellipsis, so a long name
    // cannot reflow the header.
    auto value = [this](int id) {
        return new wxStaticText(this, id, wxString(), wxDefaultPosition, wxSize(120, -1),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    };
    auto face = [this](int id) {
        // Each face starts hidden with a blank 32 by 32 picture; ShowFace shows it once a real
        // picture exists.
        auto *icon = new wxStaticBitmap(this, id, wxBitmap(32, 32), wxDefaultPosition,
                                        wxSize(36, 36), wxBORDER_SUNKEN);
        icon->Hide();
        return icon;
    };
    senderFace_ = face(IDC_SENDER_FACE);
    wxStaticText *senderLabel = label("发信人：");
    sender_ = value(IDC_SENDER);
    wxStaticText *receiverLabel = label("收件人：");
    receiver_ = value(IDC_RECEIVER);
    wxStaticText *dateLabel = label("日期：");
    date_ = value(IDC_DATE);
    wxStaticText *timeLabel = label("时间：");
    time_ = value(IDC_TIME);
    receiverFace_ = face(IDC_RECEIVER_FACE);
    box_ = new CMsgBox(this, IDC_MSG_BOX);

    // Two rows of four, filled row by row: sender and date above, recipient and time below.
    auto *fields = new wxFlexGridSizer(2, 4, kGap, kGap);
    fields->Add(senderLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(sender_, 1, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    fields->Add(dateLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(date_, 1, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    fields->Add(receiverLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(receiver_, 1, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    fields->Add(timeLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(time_, 1, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    auto *head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(senderFace_, 0, wxALL, kGap);
    head->Add(fields, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    head->AddStretchSpacer();
    head->Add(receiverFace_, 0, wxALL, kGap);
    // 36 + 2 * 5 = 46 pixels, so the header keeps its height when both faces are hidden.
    head->SetMinSize(-1, 36 + 2 * kGap);
    // The box keeps its place under the fields and takes the rest of the pane.
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(head, 0, wxEXPAND);
    column->Add(box_, 1, wxEXPAND);
    SetSizer(column);
}

void CMsgView::ShowFace(wxStaticBitmap *icon, int face) {
    // No picture, and so a hidden icon, for kNoFace, when there is no app, or when the app has no
    // icon for the face.
    const wxIcon *picture =
        face == kNoFace || !theApp ? nullptr : theApp->GetLargeFaceIcon(face, STATUS_ONLINE);
    if (picture) icon->SetIcon(*picture);
    icon->Show(picture != nullptr);
}

void CMsgView::ShowMsg(const ZynMsg *msg) {
    // Editable while it is cleared and written, and set read-only again on both ways out.
    box_->SetEditable(true);
    box_->setText(wxString());
    if (msg == nullptr) {
        for (wxStaticText *text : {sender_, receiver_, date_, time_}) text->SetLabel(wxString());
        senderFace_->Hide();
        receiverFace_->Hide();
        box_->SetEditable(false);
        Layout();
        return;
    }
    // Without a contact the other side is named by its number, such as "12345", and shows no face.
    wxString otherName = wxString::Format("%u", msg->qid.uin);
    int otherFace = kNoFace;
    if (const ZynContact *contact = link_.findContact(msg->qid)) {
        otherName = textFromGbk(contact->nick);
        otherFace = contact->face;
    }
    wxString ownName = textFromGbk(link_.myInfo.nick);
    int ownFace = link_.myInfo.face;
    // For an incoming message the other party is the sender and the user the recipient; for an
    // outgoing one the two swap.
    bool incoming = msg->flags & MSG_FLAG_INCOMING;
    sender_->SetLabel(incoming ? otherName : ownName);
    receiver_->SetLabel(incoming ? ownName : otherName);
    ShowFace(senderFace_, incoming ? otherFace : ownFace);
    ShowFace(receiverFace_, incoming ? ownFace : otherFace);
    date_->SetLabel(wxString::FromUTF8(localTimeText(msg->when, "%Y-%m-%d")));
    time_->SetLabel(wxString::FromUTF8(localTimeText(msg->when, "%H:%M:%S")));
    // Text messages are inserted with their own formatting; any other type is written as the plain
    // text GetMsgText gives.
    if (msg->type == MSG_TEXT) {
        box_->insertMsgText(*msg);
    } else {
        box_->setText(GetMsgText(*msg));
    }
    box_->SetEditable(false);
    Layout();
}

void CMsgView::SaveFont(MsgMgrSettings &settings) const {
    const CharFormat &format = box_->GetDefaultCharFormat();
    // The face name is converted to code page 936 and shortened by CutFaceName before it is
    // stored.
    settings.faceName = CutFaceName(textToGbk(format.faceName));
    settings.height = static_cast<uint32_t>(format.height);
    settings.textColour = format.color;
}

void CMsgView::LoadFont(const MsgMgrSettings &settings) {
    SetBoxFont(textFromGbk(settings.faceName), static_cast<int>(settings.height),
               settings.textColour);
}

void CMsgView::SetBoxFont(const wxString &faceName, int twips, uint32_t colour) {
    CharFormat format = box_->GetDefaultCharFormat();
    format.mask |= CFM_FACE | CFM_SIZE | CFM_COLOR;
    // Bold, italic and underline are cleared from both the mask and the effects, so the default
    // format carries none of them.
    format.mask &= ~(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE);
    format.effects = 0;
    format.faceName = faceName;
    format.height = twips;
    format.color = colour;
    box_->SetDefaultCharFormat(format);
    box_->Refresh();
}

void CMsgView::SetBoxBackColour(uint32_t colour) {
    box_->SetBackgroundColour(colourFromRef(colour));
    box_->Refresh();
}
