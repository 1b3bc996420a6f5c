#pragma once

#include <cstdint>
#include <string>

#include "core/qid.h"

// The registration wizard's pages, named by their layouts' resource ids.
enum : int {
    REG_PAGE_MODE = 116,
    REG_PAGE_BASIC = 117,
    REG_PAGE_COMM = 684,
    REG_PAGE_MISC = 213,
    REG_PAGE_NETWORK = 118,
    REG_PAGE_FINISH = 119,
};

enum : int { REG_MODE_NEW = 0, REG_MODE_EXISTING = 1 };

// The wizard buttons as a mask, the values of the wizard sheet's PSWIZB_ codes.
enum : int { REG_BACK = 1, REG_NEXT = 2, REG_FINISH = 4, REG_DISABLEDFINISH = 8 };

// What the Finish page asks of the server session; each request returns the sequence
// number it went out with.
class RegServer {
public:
    virtual uint32_t registerNewUin() = 0;
    virtual uint32_t login(uint32_t uin, const std::string &password) = 0;
    virtual uint32_t getContactList() = 0;
    virtual uint32_t getRemoteContactList() = 0;
    virtual void logout() = 0;

protected:
    ~RegServer() = default;
};

// The states the Finish page shows.
enum class RegDisplay { None, Waiting, NewNumber, ServerError, LoginRefused, Failed, Downloaded };

// The decisions of the registration wizard: where Next and Back lead in each mode, the
// wizard buttons and Cancel, and what each server reply or time-out changes. Replies
// update the Finish page's display and the buttons whichever page is shown; a time-out
// counts only for the request now pending.
class RegWizardModel {
public:
    explicit RegWizardModel(RegServer &server) : server_(server) {}

    int mode = REG_MODE_NEW;
    // Typed on the Mode page, for the existing-number login.
    uint32_t uin = 0;
    std::string password;

    // The page Next or Back leads to from page in this mode.
    int nextPage(int page) const;
    int backPage(int page) const;
    // A page became the active one: the buttons it sets. The Finish page starts a new
    // attempt (the waiting display, the wizard's number 0).
    void activate(int page);

    // The server's answers and the connection's outcome.
    void onConnect(bool ok);
    void onNewUIN(const QID &qid);
    void onLoginReply(uint8_t error);
    void onContactListReply();
    void onDomainReply(const std::string &domain);
    // A request timed out; only the pending one counts.
    void onTimeout(uint32_t seq);
    // The look-up failed, the connection could not be made, or the wait ran out.
    void showFailure();

    int buttons() const { return buttons_; }
    bool cancelEnabled() const { return cancelEnabled_; }
    RegDisplay display() const { return display_; }
    bool busy() const { return busy_; }
    // The string-table ids of the Finish page's group box and text.
    int titleId() const;
    int textId() const;
    bool done() const { return done_; }
    uint32_t seq() const { return seq_; }
    // The number the server gave (new number) and the domain of the remote list.
    const QID &qid() const { return qid_; }
    const std::string &domain() const { return domain_; }

private:
    void showSuccess();
    void show(RegDisplay display, int buttons);

    RegServer &server_;
    int buttons_ = 0;
    bool cancelEnabled_ = true;
    RegDisplay display_ = RegDisplay::None;
    int loginError_ = 0;
    bool busy_ = false;
    bool done_ = false;
    uint32_t seq_ = 0;
    QID qid_;
    std::string domain_;
};
