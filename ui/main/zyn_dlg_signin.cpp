// The main window's sign-in: the login and password dialogs, the boxes, the server
// look-up and the replies of the server on the way in.
#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/message_box.h"
#include "ui/app/registration_hook.h"
#include "ui/app/zyn_app.h"
#include "ui/desktop/desktop_parts.h"
#include "ui/main/login_again_dlg.h"
#include "ui/main/login_dlg.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/string_table.h"

namespace {

constexpr int kDamagedAccountText = 534;
constexpr int kWrongPasswordText = 117;
constexpr int kAccountInUseText = 567;
constexpr int kHistorySalvagedText = 680;
constexpr int kHistorySetAsideText = 681;
constexpr int kUnsentTextQuestion = 684;
constexpr int kReaderMissingText = 730;
constexpr int kUserFileSalvagedText = 731;

}  // namespace

bool CZynDlg::DoLogin() {
    link_->registerMode = 0;
    QID qid;
    std::string password;
    std::optional<LoginBoxes> boxes;
    {
        CLoginDlg login(this);
        int result = login.ShowModal();
        if (result == IDC_LOGIN_REGISTER) return MayDropUnsentText() && DoRegister();
        if (result != IDOK) return false;
        qid = login.qid();
        password = login.password();
        boxes = login.changedBoxes();
    }
    // Asked while the user is still there, so that No keeps everything as it was.
    if (!MayDropUnsentText()) return false;
    switch (session_->signIn(qid, password, boxes)) {
        case SignInOutcome::SignedIn:
            return true;
        case SignInOutcome::Repair:
            link_->registerMode = 1;
            return DoRegister();
        case SignInOutcome::Declined:
        case SignInOutcome::InUse:
            break;
    }
    return false;
}

bool CZynDlg::MayDropUnsentText() {
    if (!link_->holdsUnsentText()) return true;
    return MessageBoxById(kUnsentTextQuestion, -1, this, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CZynDlg::askRepair() {
    return MessageBoxById(kDamagedAccountText, -1, this, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CZynDlg::ShowPathBox(int textId, const wxString &pattern, const std::string &path,
                          long style) {
    MessageBoxRequest request;
    request.owner = this;
    request.text = FormatWithText(pattern, wxString(path.c_str(), *wxConvFileName));
    request.type = MB_OK | style;
    request.textId = textId;
    messageBoxes().show(request);
}

void CZynDlg::showDamagedHistory(bool setAside, const std::string &keptPath,
                                 uint64_t keptMessages) {
    const int textId = setAside ? kHistorySetAsideText : kHistorySalvagedText;
    wxString pattern = StringFromId(textId);
    // The count first: the path, put in last, is never read as a pattern.
    if (!setAside) pattern = FormatWithText(pattern, wxString(std::to_string(keptMessages)));
    ShowPathBox(textId, pattern, keptPath, MB_ICONEXCLAMATION);
}

void CZynDlg::showSalvagedUserFile(const std::string &keptPath) {
    ShowPathBox(kUserFileSalvagedText, StringFromId(kUserFileSalvagedText), keptPath,
                MB_ICONEXCLAMATION);
}

void CZynDlg::showReaderMissing(const std::string &readerPath) {
    ShowPathBox(kReaderMissingText, StringFromId(kReaderMissingText), readerPath, MB_ICONSTOP);
}

std::optional<std::string> CZynDlg::askPasswordAgain(const QID &qid) {
    CLoginAgainDlg again(qid, this);
    if (again.ShowModal() != IDOK) return {};
    return again.password();
}

void CZynDlg::showAccountInUse() {
    MessageBoxById(kAccountInUseText, -1, this, MB_OK | MB_ICONEXCLAMATION);
}

void CZynDlg::showLoginRefused() {
    // The reply's handling returns first, so the datagram is acknowledged and the
    // session keeps running while the box is up.
    CallAfter([this] { MessageBoxById(kWrongPasswordText, -1, this, MB_OK | MB_ICONSTOP); });
}

std::string CZynDlg::userDir(const QID &qid) {
    return std::string(theApp->GetUserDir(qid).fn_str());
}

void CZynDlg::lookUpHost(const std::string &host, uint64_t token) {
    lookUpToken_ = token;
    hostLookup_->start(host);
}

void CZynDlg::cancelLookUp() {
    lookUpToken_ = 0;
    hostLookup_->cancel();
}

void CZynDlg::onConnect(bool ok) {
    session_->onConnect(ok);
}

void CZynDlg::onLoginReply(uint8_t error, uint32_t publicIp) {
    bool signedIn = session_->loggingIn() && error == 0;
    bool afterWizard = session_->newAccountMode >= 0;
    session_->onLoginReply(error, publicIp);
    // An account whose own profile the server never sent asks for it at every login,
    // not only right after the wizard.
    if (signedIn && !afterWizard) registrationHooks().afterLogin(*link_);
}

void CZynDlg::signInFailed() {
    // Hidden with no tray icon to click, the program would run on with nothing on the
    // screen: the main window shows, offline, to sign in again or quit from.
    if (!IsShown() && !desktop_->trayShown()) ShowMain();
}

void CZynDlg::afterNewAccountLogin(int) {
    registrationHooks().afterLogin(*link_);
}

void CZynDlg::onNewUIN(const QID &qid) {
    link_->myInfo.qid = qid;
}
