/*
 * Decides the registration wizard's flow: where Next and Back lead in each mode, which buttons
 * show, and how each server reply moves the Finish page between waiting, success and failure.
 * Activating the Finish page opens an attempt. onConnect then sends the first request through
 * RegServer, and each reply either sends the next request or settles the display. seq_ holds the
 * last returned sequence number, so onTimeout ignores older requests. done_ records that enough
 * has arrived for the account to be kept.
 */
#include "ui/register/reg_wizard_model.h"

#include "res/strings.h"

namespace {

constexpr int kWaitTitle = 110;      // "请等待"
constexpr int kWaitText = 111;       // "正在注册Talvo号"
constexpr int kNewNumberText = 113;  // "您的Talvo号是%s，按完成以完成注册。"
constexpr int kServerErrorText = 114;
constexpr int kWrongPassword = 117;
constexpr int kDoneTitle = 151;
constexpr int kFailedTitle = 152;
constexpr int kNoSuchUser = 177;
constexpr int kDownloadedText = 182;
constexpr uint8_t kErrorWrongPassword = 2;

}  // namespace

int RegWizardModel::nextPage(int page) const {
    switch (page) {
        case REG_PAGE_MODE:
            // An existing number skips the three profile pages: Mode leads straight to Network,
            // and Back from Network returns to Mode.
            return mode == REG_MODE_EXISTING ? REG_PAGE_NETWORK : REG_PAGE_BASIC;
        case REG_PAGE_BASIC:
            return REG_PAGE_COMM;
        case REG_PAGE_COMM:
            return REG_PAGE_MISC;
        case REG_PAGE_MISC:
            return REG_PAGE_NETWORK;
        case REG_PAGE_NETWORK:
            return REG_PAGE_FINISH;
        default:
            return page;
    }
}

int RegWizardModel::backPage(int page) const {
    switch (page) {
        case REG_PAGE_BASIC:
            return REG_PAGE_MODE;
        case REG_PAGE_COMM:
            return REG_PAGE_BASIC;
        case REG_PAGE_MISC:
            return REG_PAGE_COMM;
        case REG_PAGE_NETWORK:
            return mode == REG_MODE_EXISTING ? REG_PAGE_MODE : REG_PAGE_MISC;
        case REG_PAGE_FINISH:
            return REG_PAGE_NETWORK;
        default:
            return page;
    }
}

void RegWizardModel::activate(int page) {
    if (page == REG_PAGE_MODE) {
        buttons_ = REG_NEXT;
    } else if (page == REG_PAGE_FINISH) {
        // Each visit restarts the attempt. The number is cleared, Finish is disabled, and the page
        // stays busy until a reply or a time-out settles it.
        qid_.uin = 0;
        show(RegDisplay::Waiting, REG_DISABLEDFINISH);
        busy_ = true;
    } else {
        buttons_ = REG_BACK | REG_NEXT;
    }
}

void RegWizardModel::onConnect(bool ok) {
    if (!ok) {
        showFailure();
        return;
    }
    seq_ = mode == REG_MODE_NEW ? server_.registerNewUin() : server_.login(uin, password);
}

void RegWizardModel::onNewUIN(const QID &qid) {
    qid_ = qid;
    busy_ = false;
    // A zero number shows the server error. The buttons stay as activate left them, so Finish
    // remains disabled.
    if (qid.uin == 0) {
        show(RegDisplay::ServerError, buttons_);
        return;
    }
    done_ = true;
    show(RegDisplay::NewNumber, REG_FINISH);
    // Once a number is given, Cancel is disabled, so the wizard can only be finished.
    cancelEnabled_ = false;
}

void RegWizardModel::onLoginReply(uint8_t error) {
    if (error == 0) {
        seq_ = server_.getContactList();
        return;
    }
    loginError_ = error;
    busy_ = false;
    show(RegDisplay::LoginRefused, REG_BACK | REG_DISABLEDFINISH);
}

void RegWizardModel::onContactListReply() {
    // done_ is set before the remote list is requested. If that request then times out, onTimeout
    // still shows success with the first list.
    done_ = true;
    seq_ = server_.getRemoteContactList();
}

void RegWizardModel::onDomainReply(const std::string &domain) {
    domain_ = domain;
    showSuccess();
    server_.logout();
}

void RegWizardModel::onTimeout(uint32_t seq) {
    // Example: a login went out as 7 and an earlier request 5 times out; since 5 differs from 7,
    // nothing changes.
    if (seq != seq_) return;
    if (done_) {
        showSuccess();
    } else {
        showFailure();
    }
}

void RegWizardModel::showFailure() {
    busy_ = false;
    show(RegDisplay::Failed, REG_BACK | REG_DISABLEDFINISH);
}

void RegWizardModel::showSuccess() {
    busy_ = false;
    show(RegDisplay::Downloaded, REG_FINISH);
}

void RegWizardModel::show(RegDisplay display, int buttons) {
    display_ = display;
    buttons_ = buttons;
}

int RegWizardModel::titleId() const {
    switch (display_) {
        case RegDisplay::Waiting:
            return kWaitTitle;
        case RegDisplay::NewNumber:
        case RegDisplay::Downloaded:
            return kDoneTitle;
        case RegDisplay::None:
            return -1;
        default:
            return kFailedTitle;
    }
}

int RegWizardModel::textId() const {
    switch (display_) {
        case RegDisplay::Waiting:
            return kWaitText;
        case RegDisplay::NewNumber:
            return kNewNumberText;
        case RegDisplay::ServerError:
            return kServerErrorText;
        case RegDisplay::LoginRefused:
            // Error 2 selects the wrong-password text; any other non-zero error shows the
            // no-such-user text.
            return loginError_ == kErrorWrongPassword ? kWrongPassword : kNoSuchUser;
        case RegDisplay::Failed:
            return IDS_TIMED_OUT;
        case RegDisplay::Downloaded:
            return kDownloadedText;
        default:
            return -1;
    }
}
