#pragma once

#include <wx/gdicmn.h>
#include <wx/icon.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/app/link_bridge.h"
#include "ui/app/main_command_ids.h"
#include "ui/app/main_window.h"
#include "ui/desktop/desktop_parts.h"
#include "ui/desktop/tray_icon.h"
#include "ui/incoming/pending_queue_model.h"
#include "ui/main/main_session_model.h"
#include "ui/widgets/caption_btn_dlg.h"
#include "ui/widgets/menu_entries.h"
#include "ui/widgets/out_bar_model.h"

// The main window's caption while no user is loaded.
inline constexpr const char *kNoUserCaption = "Talvo";

class AsyncHostLookup;
class CZynDlg;
class CButtonST;
class ContactCommands;
class ContactEventsModel;
class IncomingParts;
class ZynetCtrl;
class wxToolTip;

// The desktop behaviour of the main window (zyn_dlg_desktop.cpp).
std::unique_ptr<DesktopParts> MakeDesktopParts(CZynDlg &dlg);

// The program's main window: the contact list under the caption strip, the button rows,
// the tray icon, and the life of the signed-in user (sign-in, connection, status). It
// owns the link; the link's events reach it through the bridge.
class CZynDlg : public CCaptionBtnDlg,
                public MainWindow,
                public SignInEvents,
                public MainSessionView,
                public OutBarListener,
                public TrayListener,
                public PendingQueueView {
public:
    CZynDlg();
    ~CZynDlg() override;

    // Sign-in with the login dialog; false when the user declined.
    bool DoLogin();
    // Whether the user may be unloaded: true when no window holds unsent text, or the
    // user agrees to lose it (one question for all of it).
    bool MayDropUnsentText();
    // The registration wizard (through its hook); false when no user signed in by it.
    bool DoRegister();
    void ApplyOptions();
    void UnloadUser() { session_->unloadUser(); }
    void ShowMain();
    void SetOnline() { session_->setOnline(); }
    void SetAway() { session_->setAway(); }
    void SetInvisible() { session_->setInvisible(); }
    void SetOffline() { session_->setOffline(); }
    void SaveFolders() { session_->saveFolders(); }
    void NotifyOnline(ZynContact &contact);

    // Received messages and the unread queue (zyn_dlg_incoming.cpp).
    void QueueMsg(std::unique_ptr<ZynMsg> msg);
    void OpenContact(ZynContact &contact);
    void OnContactMessage();
    void OpenGroupChat(ZynGroup &group);
    void OnSysMsg();
    void OpenNextMsg();
    // A contact that is deleted takes its pending messages and jumping item along.
    void RemovePendingMsgs(const QID &qid);
    IncomingParts &incoming() { return *incoming_; }

    // The menus and the commands of the main window itself (zyn_dlg_menus.cpp); a menu
    // shows at a point of the window (wxDefaultPosition: at the pointer) and runs the
    // command chosen through the command routes.
    void ShowMainMenu(const wxPoint &at = wxDefaultPosition);
    void ShowStatusMenu(const wxPoint &at = wxDefaultPosition);
    void OnSearch();
    void OnMainChangeUser();
    void OnMainRegWizard();
    void OnStatusAway();
    void OnAutoReply(int command);

    // MainWindow
    ZynLink &GetLink() override { return *link_; }
    wxWindow *GetWindow() override { return this; }
    ZynContact *AddContact(const QID &qid, int folder) override;
    bool DeleteFriend(ZynContact &contact, int target);
    std::unique_ptr<ZynMsg> TakePendingMsg(const QID *qid) override;
    void PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) override;
    void ShowOptionDlg(int page) override;
    bool SessionRunning() override;
    std::vector<ContactFolder> GetContactFolders() const override;

    // SignInEvents
    void onConnect(bool ok) override;
    void onLoginReply(uint8_t error, uint32_t publicIp) override;
    void onNewUIN(const QID &qid) override;

    ZynetCtrl &contactList() { return *contactList_; }
    TrayIcon &trayIcon() { return trayIcon_; }
    MainSession &session() { return *session_; }
    CButtonST *button(int id) const;
    // The caption buttons, the close box, the main-menu and the status button.
    std::vector<wxRect> PartsInReach() const override;
    // Replaces the desktop parts (hot key, idle binding, skin); not null.
    void setDesktopParts(std::unique_ptr<DesktopParts> parts) { desktop_ = std::move(parts); }

    // The pictures of the system button, the tray and the status button.
    struct Icons {
        wxIcon sysMsg;
        wxIcon blank;
        std::array<wxIcon, 4> status;
    };
    const Icons &icons() const { return icons_; }

protected:
    void DrawCaptionBtn(wxDC &dc, const wxRect &rect, int index, bool pressed) override;
    void OnCaptionBtnClicked(int index) override;
    void OnShutDown() override;
    bool MayShutDown() override { return MayDropUnsentText(); }

private:
    // The parts OnInitDialog makes: buttons, contact list, plug-ins.
    void OnInitDialog();
    void BuildButtons();
    void LayoutControls();
    void LoadStatusIcons();
    void ShowContactPopup(const ZynContact &contact, int textId);
    void ShowPluginPopup(const Picture &icon, const std::string &text, int seconds);
    void ShowStatusOnButton(const wxIcon &icon);

    // MainSessionView
    void showStatus(uint32_t status) override;
    void showLoggingIn() override;
    void showLoginFrame(int frame) override;
    void showMain() override { ShowMain(); }
    void lookUpHost(const std::string &host, uint64_t token) override;
    void cancelLookUp() override;
    void showLoginRefused() override;
    void showAccountInUse() override;
    bool askRepair() override;
    void showDamagedHistory(bool setAside, const std::string &keptPath,
                            uint64_t keptMessages) override;
    void showSalvagedUserFile(const std::string &keptPath) override;
    void showReaderMissing(const std::string &readerPath) override;
    // Box textId, its text pattern with the file path put in.
    void ShowPathBox(int textId, const wxString &pattern, const std::string &path, long style);
    std::optional<std::string> askPasswordAgain(const QID &qid) override;
    std::string userDir(const QID &qid) override;
    void applyOptions() override { ApplyOptions(); }
    void releaseUser() override;
    void afterNewAccountLogin(int mode) override;
    void signInFailed() override;

    // OutBarListener: the commands on the list come with their own part.
    void onItemRenamed(int objType, int index, const std::string &text) override;
    void onItemDragged(int index, int folder) override;
    void onFolderChanging(int folder) override;
    void onItemClick(int index) override;
    void onItemDoubleClick(int index) override;
    void onRightButtonDown(int type, int index) override;

    // TrayListener: handed to the desktop parts (zyn_dlg_desktop.cpp).
    void OnTrayNotify(int id, TrayMouse mouse) override;

    // The buttons run their commands through the command routes; without a user loaded
    // only those that need none.
    void BindCommandButtons();
    void RunChosen(int command);
    // The command chosen from menu (0 for none), what needs a user greyed while none is
    // loaded.
    int ChooseCommand(MenuEntries menu, const wxPoint &at = wxDefaultPosition);

    // The incoming parts on the bridge, and the system button.
    void MakeIncomingParts();
    // PendingQueueView
    void startTrayFlash() override;
    void stopTrayFlash() override;
    void restoreSysMsgButton() override;

    Icons icons_;
    std::unique_ptr<ZynLink> link_;
    ZynetCtrl *contactList_ = nullptr;
    TrayIcon trayIcon_;
    std::unique_ptr<MainSession> session_;
    std::unique_ptr<ContactEventsModel> contactEvents_;
    std::unique_ptr<IncomingParts> incoming_;
    std::unique_ptr<ContactCommands> contactCommands_;
    std::unique_ptr<AsyncHostLookup> hostLookup_;
    std::unique_ptr<DesktopParts> desktop_;
    // The look-up the answer in flight belongs to.
    uint64_t lookUpToken_ = 0;
    // The notice that was last shown; the pop-up borrows it until it closes.
    wxIcon popupIcon_;
};
