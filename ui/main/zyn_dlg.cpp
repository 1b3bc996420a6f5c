#include "ui/main/zyn_dlg.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <iterator>

#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/menu_ids.h"
#include "platform/gui/message_box.h"
#include "res/pictures.h"
#include "res/strings.h"
#include "ui/app/history_notice_model.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_commands.h"
#include "ui/incoming/incoming_parts.h"
#include "ui/main/contact_events_model.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/plugin_folder_model.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/owned_window.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

// The size the window opens at, in pixels: within the 95 to 340 pixels of width the
// window may take, wide enough for the status text beside its picture.
constexpr int kOpenWidth = 180;
constexpr int kOpenHeight = 480;
constexpr int kSmallIcon = 16;
constexpr int kHistoryNotWrittenText = 592;

struct ButtonSpec {
    int id;
    int x, w, h;  // dialog units; the rows are placed from the window's bottom
    const char *text;
    int iconId;  // 0: none; -1: the system-message icon
    int tipId;   // -1: the tip is the text of tip
    const char *tip;
};

constexpr ButtonSpec kButtons[] = {
    {IDC_ABOUT, 0, 14, 14, "", IDI_ABOUT, IDS_ABOUT, nullptr},
    {ID_MAIN_WEBCODE, 16, 14, 14, "", IDI_WEB_CODE, -1, "获取网页代码"},
    {IDC_SEARCH, 32, 29, 14, "", IDI_FIND_FRIENDS, IDS_FIND_FRIENDS, nullptr},
    {IDC_WEBSITE, 0, 14, 14, "", IDI_HOME_PAGE, IDS_HOME_PAGE, nullptr},
    {IDC_SYSMSG, 16, 46, 14, "消 息", -1, IDS_SYSTEM_MSGS, nullptr},
    {IDC_MAIN_MENU, 0, 39, 14, "Talvo", 0, IDS_MAIN_MENU, nullptr},
    {IDC_STATUS, 41, 21, 14, "离线", 0, IDS_CHANGE_STATUS, nullptr},
};

}  // namespace

CZynDlg::CZynDlg()
    : CCaptionBtnDlg(2, nullptr, IDD_ZYN_DIALOG, wxString::FromUTF8(kNoUserCaption), wxDefaultSize),
      link_(std::make_unique<ZynLink>(theApp->linkBridge)),
      desktop_(MakeDesktopParts(*this)) {
    icons_.blank = LoadIconResource(IDI_BLANK, kSmallIcon);
    icons_.sysMsg = LoadIconResource(IDI_SYSTEM_MSGS, kSmallIcon);
    LoadStatusIcons();
    MakeOrdinaryWindow(*this);
    OnInitDialog();
    session_ = std::make_unique<MainSession>(*link_, contactList_->model(), *this, realTimers());
    contactEvents_ = std::make_unique<ContactEventsModel>(
        *link_, contactList_->model(), *session_,
        [this](const ZynContact &contact, int textId) { ShowContactPopup(contact, textId); },
        [this](const Picture &icon, const std::string &text, int seconds) {
            ShowPluginPopup(icon, text, seconds);
        });
    hostLookup_ = std::make_unique<AsyncHostLookup>(
        [this](std::optional<uint32_t> address) { session_->onHostFound(lookUpToken_, address); });

    LinkBridge &bridge = theApp->linkBridge;
    bridge.setLink(link_.get());
    bridge.setSignIn(this);
    bridge.setContacts(contactEvents_.get());
    MakeIncomingParts();
    contactCommands_ = std::make_unique<ContactCommands>(
        *link_, contactList_->model(), this, [this] { SaveFolders(); },
        [this](const QID &qid) { RemovePendingMsgs(qid); });
    setMainWindow(this);
    historyNotice().setShow([this] {
        CallAfter([this] {
            MessageBoxById(kHistoryNotWrittenText, IDS_ERROR, this, MB_OK | MB_ICONERROR);
        });
    });
}

CZynDlg::~CZynDlg() {
    historyNotice().setShow(nullptr);
    LinkBridge &bridge = theApp->linkBridge;
    bridge.setSignIn(nullptr);
    bridge.setContacts(nullptr);
    if (mainWindow() == this) setMainWindow(nullptr);
    contactCommands_.reset();
    // The list points at the link's contacts; it goes first, as a child window would
    // only go after the link.
    if (contactList_) contactList_->model().listener = nullptr;
    hostLookup_.reset();
    session_->unloadUser();
    bridge.setLink(nullptr);
    incoming_.reset();
    contactEvents_.reset();
    session_.reset();
    contactList_->Destroy();
    contactList_ = nullptr;
    link_.reset();
}

void CZynDlg::LoadStatusIcons() {
    // Pictures of online, offline, away and invisible, grey as their transparent colour.
    const int ids[4] = {163, 164, 165, 161};
    for (int i = 0; i < 4; ++i) {
        wxBitmap bitmap = LoadBitmapResource(ids[i]);
        if (bitmap.GetWidth() != kSmallIcon || bitmap.GetHeight() != kSmallIcon) {
            wxImage image = bitmap.ConvertToImage();
            bitmap = wxBitmap(image.Scale(kSmallIcon, kSmallIcon, wxIMAGE_QUALITY_NEAREST));
        }
        icons_.status[i].CopyFromBitmap(bitmap);
    }
}

void CZynDlg::OnInitDialog() {
    SetClientSize(kOpenWidth, kOpenHeight);
    BuildButtons();
    contactList_ =
        new ZynetCtrl(this, IDC_CONTACT_LIST, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    contactList_->model().listener = this;
    contactList_->model().findLinkContact = [this](const QID &qid) {
        return link_->findContact(qid);
    };
    BindCommandButtons();
    LayoutControls();
    // Sized by the user or docked at an edge: list and buttons follow.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        LayoutControls();
    });
    LoadPlugins(std::string(theApp->programDir.utf8_str()), *link_);
    contactList_->SetFocus();
    Centre();
}

void CZynDlg::BuildButtons() {
    for (const ButtonSpec &spec : kButtons) {
        auto *button = new CButtonST(this, CommandToMenuId(spec.id), wxString::FromUTF8(spec.text));
        if (spec.iconId == -1) {
            button->SetIcon(icons_.sysMsg);
        } else if (spec.iconId > 0) {
            button->LoadIcons(kSmallIcon, spec.iconId);
        }
        if (spec.tipId >= 0) {
            button->SetTooltipText(spec.tipId);
        } else {
            button->SetTooltipText(wxString::FromUTF8(spec.tip));
        }
    }
    ShowStatusOnButton(icons_.status[STATUS_OFFLINE]);
}

void CZynDlg::LayoutControls() {
    // Three rows at the bottom; in each the last button takes the rest of the width,
    // and the contact list the space between the caption strip and the rows.
    const int rows[3][3] = {{IDC_MAIN_MENU, IDC_STATUS, 0},
                            {IDC_WEBSITE, IDC_SYSMSG, 0},
                            {IDC_ABOUT, ID_MAIN_WEBCODE, IDC_SEARCH}};
    const wxSize client = GetClientSize();
    int y = client.y;
    for (const auto &row : rows) {
        for (int i = 0; i < 3 && row[i]; ++i) {
            const ButtonSpec &spec =
                *std::find_if(std::begin(kButtons), std::end(kButtons),
                              [&](const ButtonSpec &b) { return b.id == row[i]; });
            const int x = ConvertDialogToPixels(wxPoint(spec.x, 0)).x;
            wxSize size = ConvertDialogToPixels(wxSize(spec.w, spec.h));
            bool last = i == 2 || !row[i + 1];
            // A window shrunk to its docking strip leaves no room: nothing may go below
            // 0, which wx would read as "the default size".
            if (last) size.x = std::max(0, client.x - x);
            if (i == 0) y -= size.y;
            button(spec.id)->SetSize(x, y, size.x, size.y);
        }
        y -= 2;
    }
    contactList_->SetSize(0, kCaptionHeight, std::max(0, client.x),
                          std::max(0, y - kCaptionHeight));
}

CButtonST *CZynDlg::button(int id) const {
    // The web-code command is numbered above what wx takes as an id.
    return dynamic_cast<CButtonST *>(FindWindow(CommandToMenuId(id)));
}

std::vector<wxRect> CZynDlg::PartsInReach() const {
    std::vector<wxRect> parts = CCaptionBtnDlg::PartsInReach();
    for (int id : {IDC_MAIN_MENU, IDC_STATUS})
        if (CButtonST *row = button(id)) parts.push_back(row->GetScreenRect());
    return parts;
}

void CZynDlg::DrawCaptionBtn(wxDC &dc, const wxRect &rect, int index, bool pressed) {
    wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    if (pressed) {
        std::swap(light, dark);
        std::swap(face, shadow);
    }
    wxRect r = rect;
    auto frame = [&dc](const wxRect &box, const wxColour &topLeft, const wxColour &bottomRight) {
        dc.SetPen(wxPen(topLeft));
        dc.DrawLine(box.GetLeft(), box.GetBottom(), box.GetLeft(), box.GetTop());
        dc.DrawLine(box.GetLeft(), box.GetTop(), box.GetRight(), box.GetTop());
        dc.SetPen(wxPen(bottomRight));
        dc.DrawLine(box.GetRight(), box.GetTop(), box.GetRight(), box.GetBottom());
        dc.DrawLine(box.GetRight(), box.GetBottom(), box.GetLeft() - 1, box.GetBottom());
    };
    frame(r, light, dark);
    r.Deflate(1);
    frame(r, pressed ? shadow : face, pressed ? face : shadow);
    r.Deflate(1);
    wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(fill));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(r);
    int shift = pressed ? 1 : 0;
    int midX = rect.GetLeft() + rect.GetWidth() / 2 + shift;
    int midY = rect.GetTop() + rect.GetHeight() / 2 + shift;
    dc.SetPen(wxPen(text));
    dc.DrawLine(r.GetLeft() + shift, midY, r.GetRight() - 1 + shift, midY);
    if (index == 1) dc.DrawLine(midX, r.GetTop() + shift, midX, r.GetBottom() + shift);
}

void CZynDlg::OnCaptionBtnClicked(int index) {
    desktop_->captionButtonClicked(index);
}

void CZynDlg::OnShutDown() {
    // The window is deleted only later, and the server's datagrams already on their way
    // would meet a user who is gone: a message from a friend would then make a stranger
    // of it and store a contact list that holds nobody else, and would be stored and
    // acknowledged to a session that has ended, so that it comes again at the next
    // sign-in. Unread, it waits in the server's mailbox.
    link_->udpSession->stopReceiving();
    // The logout command goes out while the window still stands.
    session_->unloadUser();
}

void CZynDlg::ShowMain() {
    if (IsIconized()) Iconize(false);
    Show();
    Raise();
}

void CZynDlg::onFolderChanging(int) {
    link_->options.playSound(SOUND_FOLDER);
}

ZynContact *CZynDlg::AddContact(const QID &qid, int folder) {
    return session_->addContact(qid, folder);
}

bool CZynDlg::DeleteFriend(ZynContact &contact, int target) {
    return contactCommands_->DeleteFriend(contact, target);
}

void CZynDlg::onItemRenamed(int objType, int index, const std::string &text) {
    contactCommands_->onItemRenamed(objType, index, text);
}

void CZynDlg::onItemDragged(int index, int folder) {
    contactCommands_->onItemDragged(index, folder);
}

std::vector<ContactFolder> CZynDlg::GetContactFolders() const {
    std::vector<ContactFolder> folders;
    if (contactList_ == nullptr) return folders;
    const ZynetModel &list = contactList_->model();
    for (int folder = 0; folder < list.getFolderCount(); ++folder) {
        ContactFolder &shown = folders.emplace_back();
        list.getFolderName(folder, shown.name);
        for (int item = 0; item < list.getItemCount(folder); ++item) {
            if (const ZynContact *contact = list.getContact(folder, item))
                shown.contacts.push_back(contact);
        }
    }
    return folders;
}

bool CZynDlg::SessionRunning() {
    return session_->resendTimer().isRunning();
}

void CZynDlg::ShowOptionDlg(int page) {
    // The sheet has saved the options when it closes with OK.
    if (windowSlots().optionSheet.run(this, *link_, page)) ApplyOptions();
}

// The default main-window step of the start-up: the hidden window and its sign-in.
bool StartMainWindow() {
    auto *main = new CZynDlg();
    if (main->DoLogin()) return true;
    main->Destroy();
    return false;
}
