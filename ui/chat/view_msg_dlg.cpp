/*
 * Shows one contact's unread messages one at a time. The dialog has a header of contact fields,
 * with date and time refilled per message, a read-only body, a button row and a history list that
 * starts hidden. ShowNextMsg takes each message from ViewMsgModel and sets whether Next is
 * enabled; EnableNextButton lets others turn it on when another message is queued. Replies go
 * through the contact's send window, found in the link's registry or created. The quick-reply menu
 * reruns its checks after its modal popup, before touching the viewer.
 */
#include "ui/chat/view_msg_dlg.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

#include "core/link.h"
#include "core/user_files.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/key_clicks.h"
#include "platform/gui/popup_menus.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/chat/contact_text.h"
#include "ui/chat/history_list_box.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/menu_entries.h"
#include "ui/widgets/rich_edit_ctrl_ex.h"

namespace {

// Quick-reply menu ids: n lines take 1000 to 1000+n-1, and the settings entry takes 1000+n.
constexpr int kFirstQuickReply = 1000;
constexpr int kGap = 4;

}  // namespace

CViewMsgDlg::CViewMsgDlg(ZynContact *contact, wxWindow *owner)
    : CMyDlg(owner, IDD_VIEW_MSG, wxString::FromUTF8("查看消息")),
      ZynWindow(WINDOW_VIEW_MSG, &contact->qid),
      contact(contact),
      model_(*mainWindow(), contact->qid, windowSlots().sessionRequest) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(MakeHeader(), 0, wxEXPAND | wxALL, kGap);
    body_ = new CRichEditCtrlEx(this, IDC_VIEW_BODY, wxDefaultPosition,
                                wxDLG_UNIT(this, wxSize(250, 120)), wxTE_READONLY);
    body_->SetAutoURLDetect(true);
    body_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    top->Add(body_, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    top->Add(MakeButtons(), 0, wxEXPAND | wxALL, kGap);
    history_ = new CHistoryListBox(this, IDC_CHAT_HISTORY_LIST);
    history_->SetMinSize(wxDLG_UNIT(this, wxSize(250, 90)));
    top->Add(history_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    // Hidden before SetSizerAndFit, so the first fit leaves no room for it.
    history_->Hide();
    SetSizerAndFit(top);
    ClickAtOnceFromKeys(this);

    PlaceBesideOwner();
    // The first message shows at once, and Next is set from what is still queued.
    ShowNextMsg();
}

wxSizer *CViewMsgDlg::MakeHeader() {
    // Four columns hold label, value, label, value, so each row has two fields. Columns 1 and 3
    // are the value columns made growable below.
    auto *grid = new wxFlexGridSizer(4, kGap, kGap * 2);
    auto field = [this, grid](const wxString &label, int id, const wxString &text) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto *value = new wxStaticText(this, id, text);
        grid->Add(value, 1, wxALIGN_CENTER_VERTICAL | wxEXPAND);
        return value;
    };
    field(wxString::FromUTF8("昵称:"), IDC_CHAT_NICK, textFromGbk(contact->nick));
    field("Email:", IDC_CHAT_EMAIL, textFromGbk(contact->email));
    field("Talvo:", IDC_CHAT_NUMBER, wxString::Format("%u", contact->qid.uin));
    // date_ and time_ are kept so ShowNextMsg can refill them for each message.
    date_ = field(wxString::FromUTF8("日期:"), IDC_VIEW_DATE, "");
    field("IP:", IDC_VIEW_IP, DottedIp(contact->ip));
    time_ = field(wxString::FromUTF8("时间:"), IDC_VIEW_TIME, "");
    field(wxString::FromUTF8("端口:"), IDC_VIEW_PORT, wxString::Format("%u", contact->port));
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);

    face_ = new CButtonST(this, IDC_VIEW_FACE);
    // Without theApp the face button shows no icon.
    if (theApp) {
        if (const wxIcon *icon = theApp->largeFaceIcons.GetIcon(FacePicture(contact->face, 0)))
            face_->SetIcon(*icon);
    }
    face_->Bind(wxEVT_BUTTON, &CViewMsgDlg::OnFace, this);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(grid, 1, wxEXPAND);
    auto *side = new wxBoxSizer(wxVERTICAL);
    side->Add(face_, 0, wxALIGN_CENTER_HORIZONTAL);
    side->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("按快捷键提取消息")), 0, wxTOP,
              kGap);
    row->Add(side, 0, wxLEFT, kGap * 2);
    return row;
}

wxSizer *CViewMsgDlg::MakeButtons() {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    // Buttons go left to right in call order. The stretch spacer added after the menu button
    // pushes Close and Next to the right end.
    auto button = [this, row](int id, const wxString &text,
                              void (CViewMsgDlg::*handler)(wxCommandEvent &), long style = 0) {
        auto *made = new wxButton(this, id, text, wxDefaultPosition, wxDefaultSize, style);
        made->Bind(wxEVT_BUTTON, handler, this);
        row->Add(made, 0, wxRIGHT, kGap);
        return made;
    };
    button(wxID_OK, wxString::FromUTF8("(&R)回讯息"), &CViewMsgDlg::OnReply)->SetDefault();
    button(IDC_CHAT_HISTORY, wxString::FromUTF8("(&H)聊天记录"), &CViewMsgDlg::OnHistory);
    button(IDC_VIEW_QUICK_REPLY, wxString::FromUTF8("(&S)快捷回复"), &CViewMsgDlg::OnQuickReply);
    quickMenu_ = button(IDC_VIEW_QUICK_MENU, "&V", &CViewMsgDlg::OnQuickReplyMenu, wxBU_EXACTFIT);
    row->AddStretchSpacer();
    button(wxID_CANCEL, wxString::FromUTF8("关闭"), &CViewMsgDlg::OnCancel);
    next_ = button(IDC_VIEW_NEXT, wxString::FromUTF8("下一条>>"), &CViewMsgDlg::OnNext);
    // Disabled until ShowNextMsg finds another message waiting.
    next_->Disable();
    return row;
}

void CViewMsgDlg::ShowNextMsg() {
    // When nothing is left, the current message stays shown and only Next is updated.
    if (std::unique_ptr<ZynMsg> msg = model_.next()) {
        date_->SetLabel(wxString::FromUTF8(ViewMsgModel::dateText(msg->when)));
        time_->SetLabel(wxString::FromUTF8(ViewMsgModel::timeText(msg->when)));
        // The body is emptied first so the new message does not follow the old one's text.
        body_->setText(wxString());
        body_->insertMsgText(*msg);
    }
    next_->Enable(model_.nextEnabled());
}

void CViewMsgDlg::EnableNextButton() {
    next_->Enable();
}

CSendMsgDlg *CViewMsgDlg::ReplyWindow() {
    ZynLink &link = mainWindow()->GetLink();
    // Looked up by type and the contact's qid, so an open send window for the contact is reused
    // rather than doubled.
    auto *window = dynamic_cast<CSendMsgDlg *>(link.findWindow(WINDOW_SEND_MSG, &contact->qid));
    if (window == nullptr) {
        window = new CSendMsgDlg(contact, GetOwner());
        // A new window opens at the viewer's place, which it takes over when the viewer closes.
        window->Move(GetPosition());
    }
    window->BringToFront();
    return window;
}

void CViewMsgDlg::OnReply(wxCommandEvent &) {
    ReplyWindow();
    close();
}

void CViewMsgDlg::QuickReply() {
    const std::string &text = mainWindow()->GetLink().options.quickReply;
    // An empty quick-reply option sends nothing and leaves the viewer open.
    if (text.empty()) return;
    // A send window still busy with another send keeps the viewer open.
    if (ReplyWindow()->SendText(textFromGbk(text))) close();
}

void CViewMsgDlg::OnQuickReply(wxCommandEvent &) {
    QuickReply();
}

void CViewMsgDlg::OnQuickReplyMenu(wxCommandEvent &) {
    std::vector<std::string> lines;
    loadQuickReplies(lines);
    ZynOption &options = mainWindow()->GetLink().options;
    wxMenu menu;
    for (size_t i = 0; i < lines.size(); ++i) {
        wxMenuItem *item = menu.AppendCheckItem(kFirstQuickReply + static_cast<int>(i),
                                                textFromGbk(menuLineText(lines[i])));
        // The line equal to the current option is checked; identical lines are all checked.
        item->Check(lines[i] == options.quickReply);
    }
    const int settings = kFirstQuickReply + static_cast<int>(lines.size());
    menu.Append(settings, StringFromId(IDS_QUICK_REPLY_SETTINGS));
    wxPoint below = quickMenu_->GetPosition() + wxPoint(0, quickMenu_->GetSize().y);
    // Copied before the popup, so the check after it reads nothing from the viewer until the
    // viewer is known to be registered still.
    const QID key = qid;
    const ZynWindow *self = this;
    int chosen = popupMenus().choose(this, menu, below);
    // The menu's loop may have run a log-off that closed the viewer.
    if (mainWindow() == nullptr ||
        mainWindow()->GetLink().findWindow(WINDOW_VIEW_MSG, &key) != self) {
        return;
    }
    // With 3 lines, 1003 opens the settings and 1001 picks lines[1]. Any other result, such as a
    // dismissed menu, does nothing.
    if (chosen == settings) {
        mainWindow()->ShowOptionDlg(1);
    } else if (chosen >= kFirstQuickReply && chosen < settings) {
        options.quickReply = lines[static_cast<size_t>(chosen - kFirstQuickReply)];
        // The choice is saved before sending, so it is kept even when the send window refuses the
        // text.
        saveOptions(options);
        QuickReply();
    }
}

void CViewMsgDlg::OnHistory(wxCommandEvent &) {
    // The history loads each time it is shown and is cleared when hidden, so reopening it reads
    // the records again.
    historyShown = !historyShown;
    if (historyShown) {
        history_->LoadHistory(contact->qid);
    } else {
        history_->ClearHistory();
    }
    history_->Show(historyShown);
    // Size hints are reset from the sizer before Fit, so the dialog both grows and shrinks with
    // the list.
    GetSizer()->SetSizeHints(this);
    Fit();
}

void CViewMsgDlg::OnNext(wxCommandEvent &) {
    ShowNextMsg();
}

void CViewMsgDlg::OnFace(wxCommandEvent &) {
    // A contact with uin 0 opens no detail window.
    if (contact->qid.uin != 0) windowSlots().viewDetail.open(contact->qid);
}

void CViewMsgDlg::OnCancel(wxCommandEvent &) {
    close();
}

void CViewMsgDlg::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}
