// The main window as a desktop object: dragged by any free spot, docked and slid at the
// screen edges, hidden into the tray, woken by the hot key, away when the user is idle,
// and dressed in a skin. Each job is a part of its own; this file hands them the window.
#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "ui/app/zyn_app.h"
#include "ui/desktop/dock_slider.h"
#include "ui/desktop/idle_watch.h"
#include "ui/desktop/msg_hot_key.h"
#include "ui/desktop/skin_menu.h"
#include "ui/desktop/tray_behaviour.h"
#include "ui/desktop/window_mover.h"
#include "ui/incoming/pending_queue_model.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/main_tool_tip.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/zynet_ctrl.h"

class ZynDlgDesktop final : public DesktopParts,
                            public TrayOwner,
                            public IdleOwner,
                            public SkinOwner {
public:
    explicit ZynDlgDesktop(CZynDlg &dlg)
        : dlg_(dlg),
          slider_(dlg, [&dlg] { return (dlg.GetLink().options.flags & OPT_TASKBAR_STYLE) != 0; }),
          mover_(
              dlg, [&dlg](const wxPoint &point) { return IsFreeSpot(dlg, point); }, &slider_),
          tray_(dlg.trayIcon(), *this),
          idle_(*this, theApp->programDir.ToStdString()),
          hotKey_([this] { OnHotKey(); }),
          skins_(*this, theApp->programDir) {
        dlg.SetSizeHints(wxSize(DockModel::kMinWidth, DockModel::kMinHeight),
                         wxSize(DockModel::kMaxWidth, -1));
        UpdateMainToolTip(dlg, 0);
        // wx cannot ask for a tip's text when it opens, so the count the server last
        // reported is put in as the pointer comes over the window.
        dlg.Bind(wxEVT_ENTER_WINDOW, [&dlg](wxMouseEvent &event) {
            const UdpSession *session = dlg.GetLink().udpSession.get();
            UpdateMainToolTip(dlg, session ? session->onlineCount : 0);
            event.Skip();
        });
    }

    // DesktopParts. The idle check keeps running while signed out (it does nothing
    // then), so automatic away works again after the next sign-in.
    void bindIdle(const ZynOption &options) override { idle_.ApplyOptions(options); }
    void bindHotKey(const ZynOption *options) override {
        if (options) {
            hotKey_.Register(*options, &dlg_);
        } else {
            hotKey_.Unregister();
        }
    }
    // Not on applying options: the tray flashes exactly while messages wait.
    void unloadUser() override {
        hotKey_.Unregister();
        tray_.OnUnload();
    }
    void applySkin(const std::string &name) override { skins_.UseNamed(name); }
    void captionButtonClicked(int index) override {
        if (index == 0) tray_.HideToTray(dlg_);
        if (index == 1) skins_.Choose();
    }

    bool trayShown() override { return tray_.IconShown(); }
    void startTrayFlash() override { tray_.StartFlash(); }
    void stopTrayFlash() override { tray_.StopFlash(); }

    void trayNotify(int id, TrayMouse mouse) override { tray_.OnTrayNotify(id, mouse); }

private:
    // Not the caption strip's buttons and close box: they keep their own presses.
    static bool IsFreeSpot(CZynDlg &dlg, const wxPoint &point) {
        return dlg.CaptionBtnFromPoint(dlg.ClientToScreen(point)) < 0 &&
               !CCaptionBtnDlg::CloseBoxRect(dlg.GetSize().x).Contains(point);
    }

    // The hot key and the tray's double click open the next message; with nothing
    // waiting they bring the window back, slid in for a while when it is docked out of
    // sight.
    void OnHotKey() {
        if (firstPendingMsg(dlg_.GetLink())) {
            dlg_.OpenNextMsg();
        } else if (!slider_.SlideInToStay()) {
            dlg_.ShowMain();
        }
    }

    // TrayOwner
    bool UserLoaded() override { return dlg_.GetLink().myInfo.qid.uin != 0; }
    const ZynMsg *FirstPendingMsg() override { return firstPendingMsg(dlg_.GetLink()); }
    wxIcon FlashPicture(const ZynMsg &msg, bool on) override {
        PendingIcon which = pendingIconOf(dlg_.GetLink(), msg);
        if (which.kind == PendingIcon::System) {
            const wxIcon &picture = on ? dlg_.icons().sysMsg : dlg_.icons().blank;
            if (CButtonST *button = dlg_.button(IDC_SYSMSG)) button->SetIcon(picture);
            return picture;
        }
        if (!on) return dlg_.icons().blank;
        const wxIcon *picture = nullptr;
        if (which.kind == PendingIcon::Group) picture = theApp->GetGroupIcon(which.group);
        if (which.kind == PendingIcon::Face) picture = theApp->GetSmallFaceIcon(which.face, 0);
        return picture ? *picture : wxIcon();
    }
    // The window comes forward first: a menu needs a window on the screen to open from.
    void ShowStatusMenu() override {
        dlg_.ShowMain();
        dlg_.ShowStatusMenu();
    }
    void ShowMainMenu() override {
        dlg_.ShowMain();
        dlg_.ShowMainMenu();
    }
    void OpenNextMsg() override { OnHotKey(); }

    // IdleOwner
    uint32_t OwnStatus() override { return dlg_.GetLink().myInfo.status; }
    const ZynOption &Options() override { return dlg_.GetLink().options; }
    void RunIdleCommand(IdleCommand command) override {
        switch (command) {
            case IdleCommand::SetOnline:
                dlg_.SetOnline();
                break;
            case IdleCommand::SetOffline:
                dlg_.SetOffline();
                break;
            case IdleCommand::SetAway:
                dlg_.SetAway();
                break;
            case IdleCommand::SetInvisible:
                dlg_.SetInvisible();
                break;
            case IdleCommand::None:
                break;
        }
    }

    // SkinOwner
    wxTopLevelWindow &SkinWindow() override { return dlg_; }
    ZynOption &SkinOptions() override { return dlg_.GetLink().options; }
    void UseSkin(const SkinBitmaps *skin) override {
        dlg_.contactList().skin = skin;
        dlg_.contactList().Refresh();
    }
    void SaveOptions() override { saveOptions(dlg_.GetLink().options); }
    void ShowMain() override { dlg_.ShowMain(); }

    CZynDlg &dlg_;
    DockSlider slider_;
    WindowMover mover_;
    TrayBehaviour tray_;
    IdleWatch idle_;
    MsgHotKey hotKey_;
    SkinMenu skins_;
};

std::unique_ptr<DesktopParts> MakeDesktopParts(CZynDlg &dlg) {
    return std::make_unique<ZynDlgDesktop>(dlg);
}

void CZynDlg::OnTrayNotify(int id, TrayMouse mouse) {
    desktop_->trayNotify(id, mouse);
}
