#pragma once

#include <wx/frame.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link.h"
#include "platform/event_timer.h"
#include "tests/support/scaled_clock.h"
#include "ui/app/link_bridge.h"
#include "ui/app/main_window.h"
#include "ui/incoming/incoming_parts.h"
#include "ui/incoming/pending_queue_model.h"
#include "ui/widgets/zynet_ctrl.h"

// A signed-in user for end-to-end tests of windows against the test server: a link on the
// program's bridge, the five folders of a contact list in a frame, and the incoming parts
// as the main window holds them. It stands in for the main window while it lives.
class E2eUser : public SignInEvents, public MainWindow, public PendingQueueView {
public:
    // clockScale: how much faster than real time the session's clock runs, so that a
    // stopped server times out within a test's patience.
    explicit E2eUser(const std::string &home, int clockScale = 1);
    virtual ~E2eUser();

    // Connects, registers with password and nick (code page 936) and signs in online;
    // false when the server did not let it.
    bool signIn(uint16_t port, const std::string &password, const std::string &nick);

    // MainWindow
    ZynLink &GetLink() override { return link; }
    wxWindow *GetWindow() override { return frame; }
    ZynContact *AddContact(const QID &, int) override { return nullptr; }
    std::unique_ptr<ZynMsg> TakePendingMsg(const QID *qid) override;
    void PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) override;
    void ShowOptionDlg(int) override {}
    std::vector<ContactFolder> GetContactFolders() const override { return {}; }

    // SignInEvents
    void onConnect(bool ok) override { connected = ok; }
    void onLoginReply(uint8_t error, uint32_t) override { loginError = error; }
    void onNewUIN(const QID &qid) override { link.myInfo.qid = qid; }
    void onContactListReply(const std::vector<QID> &) override {}
    void onRemoteContactListReply(const std::string &, const std::vector<QID> &) override {}

    // PendingQueueView
    void startTrayFlash() override { flashing = true; }
    void stopTrayFlash() override { flashing = false; }
    void restoreSysMsgButton() override {}

    ScaledClock clock;
    wxFrame *frame;
    ZynetCtrl *list;
    LinkBridge bridge;
    ZynLink link{bridge};
    std::unique_ptr<IncomingParts> parts;
    // Resends what the server has not acknowledged, as the main window's timer does.
    EventTimer resend{[this] { resendUnacknowledged(); }};
    bool connected = false;
    int loginError = -1;
    bool flashing = false;
    // How often the incoming parts asked for the main window to show.
    int mainShown = 0;

protected:
    E2eUser(const E2eUser &) = delete;
    E2eUser &operator=(const E2eUser &) = delete;

private:
    void resendUnacknowledged();

    std::string home_;
};
