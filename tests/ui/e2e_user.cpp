/*
 * Builds a test user that registers itself as the program's main window, then signs it in against
 * a test server. The constructor sets up the frame, the contact list with its five folders, the
 * bridge between link and sign-in events, and the incoming parts. signIn drives the session one
 * step at a time: connect, register, set the data folder, log in. Each step waits in the event
 * loop for the matching SignInEvents callback, up to five seconds. The destructor undoes the
 * set-up in reverse, so nothing is left pointing at the user.
 */
#include "tests/ui/e2e_user.h"

#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/gui/text_codec.h"
#include "tests/ui/harness.h"
#include "ui/app/zyn_app.h"

namespace {

constexpr std::chrono::seconds kPatience{5};

}  // namespace

E2eUser::E2eUser(const std::string &home, int clockScale) : clock(clockScale), home_(home) {
    frame = new wxFrame(nullptr, wxID_ANY, "Talvo", wxPoint(40, 40), wxSize(220, 420));
    list = new ZynetCtrl(frame, 1001);
    // Folder names come from string resources and are converted to GBK before they go into the
    // list model.
    for (int id : {104, 109, 551, 105, 106}) list->model().addFolder(textToGbk(StringFromId(id)));
    bridge.setLink(&link);
    bridge.setSignIn(this);
    setMainWindow(this);
    // The lambda counts each time the incoming parts ask for the main window to show; tests read
    // that count from mainShown.
    parts = std::make_unique<IncomingParts>(link, list->model(), *this, *this, bridge,
                                            [this] { ++mainShown; });
}

E2eUser::~E2eUser() {
    resend.stop();
    // Windows opened during the test are destroyed before the parts and the main-window
    // registration they may use. pumpPending lets those destroys take effect.
    for (wxWindow *window : wxTopLevelWindows) {
        if (window != frame) window->Destroy();
    }
    pumpPending();
    parts.reset();
    setMainWindow(nullptr);
    bridge.setSignIn(nullptr);
    frame->Destroy();
    pumpPending();
}

bool E2eUser::signIn(uint16_t port, const std::string &password, const std::string &nick) {
    // The session runs on the user's ScaledClock, so its time can run faster than real time.
    link.udpSession = std::make_unique<UdpSession>(&link, link.generator, clock);
    // Resends every 100 ms from here on, as the main window's timer does.
    resend.start(100);
    link.udpSession->connect("127.0.0.1", port);
    if (!pumpUntil([&] { return connected; }, kPatience)) return false;
    link.myInfo.passwd = password;
    link.myInfo.nick = nick;
    link.udpSession->registerNewUin(link.myInfo);
    // onNewUIN fills in the qid; an empty qid after five seconds means the registration got no
    // answer.
    if (!pumpUntil([&] { return !link.myInfo.qid.isEmpty(); }, kPatience)) return false;
    // The data folder is set only once the number is known, and before login.
    setDataDir(home_ + "/");
    link.udpSession->login(link.myInfo.passwd, STATUS_ONLINE);
    // loginError starts at -1 and takes onLoginReply's error code, so a nonzero code also fails
    // here once five seconds pass.
    if (!pumpUntil([&] { return loginError == 0; }, kPatience)) return false;
    link.myInfo.status = STATUS_ONLINE;
    return true;
}

std::unique_ptr<ZynMsg> E2eUser::TakePendingMsg(const QID *qid) {
    return parts->queue.TakePendingMsg(qid);
}

void E2eUser::PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) {
    parts->queue.PutBack(std::move(msg));
}

void E2eUser::resendUnacknowledged() {
    if (link.udpSession) link.udpSession->checkSendQueue();
}
