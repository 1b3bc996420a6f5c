#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "tests/support/headless_process.h"

// One user of the end-to-end tests: a headless client process with the account it
// registered, and the waits that fail the test when an event does not come.
class TestClient {
public:
    // Under loss a request may take three sends, ten (scaled) seconds apart, and the
    // server's own packets ten real seconds a round.
    static constexpr int kWaitMs = 15000;

    TestClient(std::string name, uint16_t serverPort, std::vector<std::string> args = {})
        : name(std::move(name)), process(TALVO_HEADLESS_PATH, serverPort, std::move(args)) {}

    // The next line starting with prefix; fails the test when none comes.
    std::string expect(const std::string &prefix, int timeoutMs = kWaitMs) {
        std::string line = process.waitFor(prefix, timeoutMs);
        EXPECT_FALSE(line.empty()) << name << " never printed \"" << prefix << "\"\n"
                                   << process.transcript();
        return line;
    }
    void send(const std::string &command) { process.send(command); }
    uint32_t request(const std::string &command) { return process.request(command); }
    // The request's plain acknowledgement.
    void acknowledged(const std::string &command) {
        uint32_t seq = request(command);
        ASSERT_NE(seq, 0u) << command;
        expect("ack " + std::to_string(seq));
    }

    // Registers the account "pw-<name>" opens, with the name as its nick.
    void registerAccount(int auth = 0) {
        expect("onConnect 1");
        password = "pw-" + name;
        send("register " + password + " " + name + " " + std::to_string(auth));
        std::string line = expect("onNewUIN ");
        uin = line.empty() ? 0 : std::stoul(line.substr(9));
    }
    // Logs in; the own address as the server saw it (decimal), empty on failure.
    std::string login(int status = 0) {
        send("login " + id() + " " + password + " " + std::to_string(status));
        const std::string prefix = "onLoginReply 0 ";
        const std::string line = expect(prefix);
        return line.empty() ? line : line.substr(prefix.size());
    }
    std::string id() const { return std::to_string(uin); }
    static std::string addedNotice(const TestClient &by) {
        return "onRecvMsg " + std::to_string(MSG_ADDED) + " " + by.id() + " ";
    }
    // Both become friends, so each learns the other's addresses when online. Each takes
    // the other's "added you" notice (acknowledged as it is printed): one still on its
    // way when a client logs out waits on the server for that user's next sign-in.
    void befriend(TestClient &other) {
        send("friend " + other.id());
        other.send("friend " + id());
        request("add " + other.id());
        expect("onAddFriendReply " + other.id() + " 0");
        other.request("add " + id());
        other.expect("onAddFriendReply " + id() + " 0");
        other.expect(addedNotice(*this));
        expect(addedNotice(other));
    }

    std::string name;
    HeadlessProcess process;
    uint32_t uin = 0;
    std::string password;
};
