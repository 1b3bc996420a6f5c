/*
 * Turns tray mouse reports into owner actions. A one-shot click timer tells one left click from a
 * double click. A repeating flash timer switches the icon between the on and off pictures of the
 * first pending message. Unload stops both timers.
 */
#include "ui/desktop/tray_behaviour.h"

#include <wx/taskbar.h>
#include <wx/toplevel.h>

TrayBehaviour::TrayBehaviour(TrayIcon &icon, TrayOwner &owner, const TimerFactory &makeTimer)
    : icon_(icon), owner_(owner), trayHostPresent_([] { return wxTaskBarIcon::IsAvailable(); }) {
    const TimerFactory make = makeTimer ? makeTimer : eventTimers();
    flash_ = make([this] { OnFlashTick(); });
    click_ = make([this] { OnClickTick(); });
}

void TrayBehaviour::OnTrayNotify(int id, TrayMouse mouse) {
    // Reports under another id, or while no user is loaded, are dropped.
    if (id != kTrayIconId || !owner_.UserLoaded()) return;
    switch (mouse) {
        case TrayMouse::LeftDown:
            // The status menu opens only when the double-click time passes with no second click. A
            // double click stops this timer first, so the status menu never follows it.
            click_->startOnce(DoubleClickTime());
            break;
        case TrayMouse::RightUp:
            owner_.ShowMainMenu();
            break;
        case TrayMouse::LeftDoubleClick:
            click_->stop();
            owner_.OpenNextMsg();
            break;
    }
}

void TrayBehaviour::OnClickTick() {
    click_->stop();
    owner_.ShowStatusMenu();
}

void TrayBehaviour::StartFlash() {
    // Starting only when the timer is idle keeps repeated calls from restarting the 400 ms phase.
    if (!flash_->isRunning()) flash_->start(kFlashMs);
}

void TrayBehaviour::StopFlash() {
    flash_->stop();
}

void TrayBehaviour::OnFlashTick() {
    const ZynMsg *first = owner_.FirstPendingMsg();
    if (!first) {
        // Nothing waits any more: nothing to flash.
        flash_->stop();
        return;
    }
    flashOn_ = !flashOn_;
    // An empty icon from the owner leaves the tray showing the previous picture, because TrayIcon
    // shows nothing without a picture.
    icon_.setIcon(owner_.FlashPicture(*first, flashOn_));
}

void TrayBehaviour::OnUnload() {
    flash_->stop();
    click_->stop();
}

bool TrayBehaviour::IconShown() {
    return icon_.created() && icon_.taskBarIcon().IsIconInstalled() && trayHostPresent_();
}

void TrayBehaviour::HideToTray(wxTopLevelWindow &window) {
    // A hidden window comes back only through the tray icon or the hot key: with no
    // icon to click it stays in the task bar instead.
    if (IconShown()) {
        window.Hide();
    } else {
        window.Iconize(true);
    }
}
