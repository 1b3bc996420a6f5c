/*
 * FakeSessionView stands in for the main window in session tests. Each view callback appends one
 * text line to calls, such as "frame 2" or "lookUp host 7", so a test can check what was asked and
 * in what order. The questions the session puts are answered from fields the test sets beforehand:
 * repair for askRepair, and the passwords queue for askPasswordAgain. The onAsk hook runs at each
 * password prompt. fakeTimers hands the session FakeTimer objects from the test support in place
 * of real timers.
 */
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_timer.h"
#include "ui/main/main_session_model.h"

// Records what the session asked of the window; the password dialog answers from a
// script, and each time it opens the test's check runs.
class FakeSessionView : public MainSessionView {
public:
    void showStatus(uint32_t status) override {
        calls.push_back("status " + std::to_string(status));
    }
    void showLoggingIn() override { calls.push_back("loggingIn"); }
    void showLoginFrame(int frame) override { calls.push_back("frame " + std::to_string(frame)); }
    void showMain() override { calls.push_back("showMain"); }
    // Only the last token is kept. A second look-up overwrites the first, so a test answering with
    // lookUpToken answers the newest request.
    void lookUpHost(const std::string &host, uint64_t token) override {
        calls.push_back("lookUp " + host + " " + std::to_string(token));
        lookUpToken = token;
    }
    void cancelLookUp() override { calls.push_back("cancelLookUp"); }
    void showLoginRefused() override { calls.push_back("refused"); }
    void showAccountInUse() override { calls.push_back("inUse"); }
    // Answers with the scripted repair flag, which is false unless the test sets it.
    bool askRepair() override {
        calls.push_back("box534");
        return repair;
    }
    void showDamagedHistory(bool setAside, const std::string &keptPath,
                            uint64_t messages) override {
        // The line carries the mode and path, for example "historySalvaged /d/msg.db.damaged-2".
        // The message count goes to keptMessages instead of into the line.
        calls.push_back((setAside ? "historySetAside " : "historySalvaged ") + keptPath);
        keptMessages = messages;
    }
    void showSalvagedUserFile(const std::string &keptPath) override {
        calls.push_back("userFileSalvaged " + keptPath);
    }
    void showReaderMissing(const std::string &readerPath) override {
        calls.push_back("readerMissing " + readerPath);
    }
    // onAsk runs after "askPassword" is logged and before the queue is read, so it may still push
    // an answer. Each queued password is used once; an empty queue answers with no value.
    std::optional<std::string> askPasswordAgain(const QID &) override {
        calls.push_back("askPassword");
        if (onAsk) onAsk();
        if (passwords.empty()) return {};
        std::string next = passwords.front();
        passwords.pop_front();
        return next;
    }
    // For example, root "/t" and uin 10001 give "/t/10001/", always with a trailing slash.
    std::string userDir(const QID &qid) override {
        return root + "/" + std::to_string(qid.uin) + "/";
    }
    void applyOptions() override { calls.push_back("applyOptions"); }
    void releaseUser() override { calls.push_back("releaseUser"); }
    void afterNewAccountLogin(int mode) override {
        calls.push_back("newAccount " + std::to_string(mode));
    }
    void signInFailed() override { calls.push_back("failed"); }

    // Compares whole lines, so has("status 1") does not match a recorded "status 10".
    bool has(const std::string &call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::string root;
    // The token of the last look-up asked for.
    uint64_t lookUpToken = 0;
    bool repair = false;
    std::deque<std::string> passwords;
    std::function<void()> onAsk;
    std::vector<std::string> calls;
    uint64_t keptMessages = 0;
};

// Each timer the session creates wraps its action in a FakeTimer.
inline TimerFactory fakeTimers() {
    return [](std::function<void()> action) -> std::unique_ptr<Timer> {
        return std::make_unique<FakeTimer>(std::move(action));
    };
}
