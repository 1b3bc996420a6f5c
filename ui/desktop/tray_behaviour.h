#pragma once

#include <wx/icon.h>

#include <functional>
#include <memory>

#include "platform/event_timer.h"
#include "ui/desktop/tray_icon.h"

class ZynMsg;
class wxTopLevelWindow;

// What the tray needs of the main window.
class TrayOwner {
public:
    // Whether a user is loaded (own number not 0): the tray is dead without one.
    virtual bool UserLoaded() = 0;
    // The first message of the pending queue, null when the queue is empty.
    virtual const ZynMsg *FirstPendingMsg() = 0;
    // The picture the flash shows for msg in the on or off phase (the system-message
    // button shows it too); an empty icon when its group or contact is gone.
    virtual wxIcon FlashPicture(const ZynMsg &msg, bool on) = 0;
    // Brings the main window to the foreground and opens the status menu or the main
    // menu at the cursor, right- and bottom-aligned.
    virtual void ShowStatusMenu() = 0;
    virtual void ShowMainMenu() = 0;
    virtual void OpenNextMsg() = 0;

protected:
    ~TrayOwner() = default;
};

// The main window's tray icon at work: one click opens the status menu once the
// double-click time has passed without a second click, a double click opens the next
// message, a right click the main menu; the icon flashes the first waiting message;
// the window hides into the tray (or, with no tray on the desktop to come back from,
// is minimised).
class TrayBehaviour final : public TrayListener {
public:
    static constexpr int kTrayIconId = 1004;
    static constexpr int kFlashMs = 400;

    // makeTimer makes the flash timer, then the click timer (event timers when empty).
    TrayBehaviour(TrayIcon &icon, TrayOwner &owner, const TimerFactory &makeTimer = nullptr);

    void OnTrayNotify(int id, TrayMouse mouse) override;

    // The first message entered the empty queue / the queue became empty.
    void StartFlash();
    void StopFlash();
    // The user is unloaded: nothing of the tray keeps running.
    void OnUnload();

    // Hides window into the tray; minimises it when no tray shows the icon.
    void HideToTray(wxTopLevelWindow &window);
    // Whether the desktop shows our icon: it exists and a tray host is there.
    bool IconShown();

    Timer &flashTimer() { return *flash_; }
    Timer &clickTimer() { return *click_; }
    // Replaces the check for a tray host on the desktop (tests).
    void SetTrayHostCheck(std::function<bool()> check) { trayHostPresent_ = std::move(check); }

private:
    void OnFlashTick();
    void OnClickTick();

    TrayIcon &icon_;
    TrayOwner &owner_;
    std::unique_ptr<Timer> flash_;
    std::unique_ptr<Timer> click_;
    std::function<bool()> trayHostPresent_;
    bool flashOn_ = false;
};
