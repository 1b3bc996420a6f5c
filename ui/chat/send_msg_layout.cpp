/*
 * Creates the send window's controls, stores each pointer in the window's own fields
 * (SendMsgLayout is its friend) and binds their events to the window's handlers. Build lays out a
 * left column of transcript, header, format bar, input, button row and history list, with the
 * receivers box on its right; Header, Buttons and Receivers each return a finished sizer for Build
 * to place. The window's control pointers stay null until Build has run. Controls that a window to
 * everyone cannot use are hidden here, and the window decides later which other parts show.
 */
#include "ui/chat/send_msg_layout.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/link.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/chat/contact_text.h"
#include "ui/chat/history_list_box.h"
#include "ui/chat/receivers_tree.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/format_bar.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/rich_msg_view.h"

namespace {

// Pixel margin around each sizer item; the header grid uses it between rows and twice it between
// columns.
constexpr int kGap = 4;

// The contact's dotted IP followed by ":" and its port, so port 4000 ends the text with ":4000";
// the window to everyone has no contact and gets empty text.
wxString address(const ZynContact *contact) {
    if (contact == nullptr) return {};
    return DottedIp(contact->ip) + wxString::Format(":%d", contact->port);
}

}  // namespace

void SendMsgLayout::Build() {
    CSendMsgDlg &w = window_;
    auto *left = new wxBoxSizer(wxVERTICAL);
    // Sizes are in dialog units, so the controls scale with the dialog font rather than with fixed
    // pixels.
    w.transcript_ = new CRichMsgView(&w, IDC_SEND_TRANSCRIPT, wxDefaultPosition,
                                     w.ConvertDialogToPixels(wxSize(250, 110)), wxTE_READONLY);
    left->Add(w.transcript_, 1, wxEXPAND | wxALL, kGap);
    left->Add(Header(), 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);

    w.input_ = new CMsgEdit(&w, IDC_SEND_INPUT, wxDefaultPosition,
                            w.ConvertDialogToPixels(wxSize(250, 70)));
    // The format bar and the input box point at each other: the bar acts on the input box, and the
    // input box reaches the bar through its formatBar field.
    w.formatBar_ = new CFormatBar(&w);
    w.formatBar_->SetOwner(w.input_);
    w.input_->formatBar = w.formatBar_;
    left->Add(w.formatBar_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);
    // The transcript takes whatever height there is beyond the sizes asked for.
    left->Add(w.input_, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    left->Add(Buttons(), 0, wxEXPAND | wxALL, kGap);

    // The minimum size keeps the list usable whenever the window shows it; a double-click goes to
    // OnHistoryDblClk.
    w.history_ = new CHistoryListBox(&w, IDC_CHAT_HISTORY_LIST);
    w.history_->SetMinSize(w.ConvertDialogToPixels(wxSize(250, 80)));
    w.history_->Bind(wxEVT_LISTBOX_DCLICK, &CSendMsgDlg::OnHistoryDblClk, &w);
    left->Add(w.history_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);

    // The left column takes any extra width (proportion 1), while the receivers box keeps its own
    // width.
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND);
    top->Add(Receivers(), 0, wxEXPAND | wxALL, kGap);
    // The window owns the sizer tree from here on, and the controls were all created with the
    // window or one of its static boxes as parent.
    w.SetSizer(top);
}

wxSizer *SendMsgLayout::Header() {
    CSendMsgDlg &w = window_;
    const ZynContact *contact = w.contact;
    // The header's controls are children of the static box itself, not of the dialog, so they sit
    // inside its frame.
    auto *box = new wxStaticBoxSizer(wxHORIZONTAL, &w, wxString::FromUTF8("送给"));
    wxWindow *parent = box->GetStaticBox();
    // Four columns hold two label/value pairs per row; columns 1 and 3 are the values and take the
    // extra width.
    auto *grid = new wxFlexGridSizer(4, kGap, kGap * 2);
    // Adds a label, then a value text that carries its own control id.
    auto field = [parent, grid](const wxString &label, int id, const wxString &text) {
        grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(parent, id, text), 1, wxALIGN_CENTER_VERTICAL);
    };
    // Without a contact, the number field shows the "everyone" string and the nickname and email
    // stay empty.
    field("Talvo#", IDC_CHAT_NUMBER,
          contact ? wxString::Format("%u", contact->qid.uin) : StringFromId(IDS_EVERYONE));
    // Nickname and email are held as GBK bytes and converted for display.
    field(wxString::FromUTF8("昵称:"), IDC_CHAT_NICK,
          contact ? textFromGbk(contact->nick) : wxString());
    field("Email:", IDC_CHAT_EMAIL, contact ? textFromGbk(contact->email) : wxString());
    field(wxString::FromUTF8("地址:"), IDC_SEND_ADDRESS, address(contact));
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);

    auto *modes = new wxBoxSizer(wxVERTICAL);
    w.enterSends_ =
        new wxRadioButton(parent, IDC_SEND_ENTER_SENDS, wxString::FromUTF8("按回车键发送消息"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto *ctrlEnter = new wxRadioButton(parent, IDC_SEND_CTRL_ENTER_SENDS,
                                        wxString::FromUTF8("按Ctrl+回车键发送消息"));
    // Enter sends only when a contact has CF_ENTER_SENDS set; the window to everyone always starts
    // on Ctrl+Enter.
    bool enterSends = contact != nullptr && (contact->flags & CF_ENTER_SENDS);
    (enterSends ? w.enterSends_ : ctrlEnter)->SetValue(true);
    // wxRB_GROUP makes the two buttons exclusive, and either choice reaches the same handler.
    w.enterSends_->Bind(wxEVT_RADIOBUTTON, &CSendMsgDlg::OnEnterSends, &w);
    ctrlEnter->Bind(wxEVT_RADIOBUTTON, &CSendMsgDlg::OnEnterSends, &w);
    modes->Add(w.enterSends_);
    modes->Add(ctrlEnter, 0, wxTOP, kGap);

    w.face_ = new CButtonST(parent, IDC_SEND_FACE);
    // The face icon is set only when theApp exists and the lookup returns an icon; face 0 is used
    // without a contact.
    if (theApp) {
        if (const wxIcon *icon =
                theApp->largeFaceIcons.GetIcon(FacePicture(contact ? contact->face : 0, 0))) {
            w.face_->SetIcon(*icon);
        }
    }
    w.face_->Bind(wxEVT_BUTTON, &CSendMsgDlg::OnFace, &w);
    w.multiButton_ = new wxButton(parent, IDC_SEND_MULTI, StringFromId(IDS_MULTI_SEND));
    w.multiButton_->Bind(wxEVT_BUTTON, &CSendMsgDlg::OnMultiSend, &w);
    // Multi-send is offered only in a window that has a contact.
    w.multiButton_->Show(contact != nullptr);

    box->Add(w.face_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    box->Add(grid, 1, wxEXPAND | wxALL, kGap);
    box->Add(modes, 0, wxALL, kGap);
    box->Add(w.multiButton_, 0, wxALIGN_BOTTOM | wxALL, kGap);
    return box;
}

wxSizer *SendMsgLayout::Buttons() {
    CSendMsgDlg &w = window_;
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    w.historyButton_ = new wxButton(&w, IDC_CHAT_HISTORY, wxString::FromUTF8("聊天记录(&H)"));
    w.historyButton_->Bind(wxEVT_BUTTON, &CSendMsgDlg::OnHistory, &w);
    w.chatButton_ = new wxButton(&w, IDC_SEND_CHAT_MODE, StringFromId(IDS_CHAT_MODE));
    w.chatButton_->Bind(wxEVT_BUTTON, &CSendMsgDlg::OnChatMode, &w);
    auto *cancel = new wxButton(&w, wxID_CANCEL, wxString::FromUTF8("取消发送(&C)"));
    cancel->Bind(wxEVT_BUTTON, &CSendMsgDlg::OnCancel, &w);
    w.send_ = new wxButton(&w, IDC_SEND_MSG, wxString::FromUTF8("送讯息(&S)"));
    w.send_->Bind(wxEVT_BUTTON, &CSendMsgDlg::OnSend, &w);
    // History and chat mode need a contact, so the window to everyone hides both; the stretch
    // spacer pushes cancel and send to the right edge.
    bool everyone = w.contact == nullptr;
    w.historyButton_->Show(!everyone);
    w.chatButton_->Show(!everyone);
    row->Add(w.historyButton_, 0, wxRIGHT, kGap);
    row->Add(w.chatButton_, 0, wxRIGHT, kGap);
    row->AddStretchSpacer();
    row->Add(cancel, 0, wxRIGHT, kGap);
    row->Add(w.send_);
    return row;
}

wxSizer *SendMsgLayout::Receivers() {
    CSendMsgDlg &w = window_;
    auto *box = new wxStaticBoxSizer(wxVERTICAL, &w, wxString::FromUTF8("选择接收人"));
    // The box sizer is kept so that the window can show or hide the whole receivers panel.
    w.receiversBox_ = box;
    w.receivers_ = new ReceiversTree(box->GetStaticBox(), IDC_SEND_RECEIVERS,
                                     w.ConvertDialogToPixels(wxSize(100, 200)));
    box->Add(w.receivers_, 1, wxEXPAND | wxALL, kGap);
    return box;
}
