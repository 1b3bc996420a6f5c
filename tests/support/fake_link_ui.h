/*
 * Stands in for the user interface in link tests. Each callback appends one readable line to
 * calls, starting with the callback's name and followed by its arguments, so a test can compare
 * the whole sequence of what the link showed. Messages handed over by onRecvMsg and onRecvGroupMsg
 * are kept in messages. keepsMessages sets what onRecvMsg and onWebMessage answer.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link_ui.h"
#include "core/records.h"

// Records what the link told the user interface, as readable lines and the objects
// that were handed over.
class FakeLinkUi : public LinkUi {
public:
    Picture getFaceIcon(int face, int status) override {
        Picture picture;
        // Gives each face and status pair a path of its own. For example, face 3 with status 2
        // gives face/173.png, because 3 + 2 × 85 = 173.
        picture.path = "face/" + std::to_string(face + status * 85) + ".png";
        return picture;
    }
    void popupMsg(const Picture &icon, const std::string &text, int seconds) override {
        log("popupMsg " + icon.path + " " + text + " " + std::to_string(seconds));
    }
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override {
        // qid is read before the pointer is moved into messages, since after the move msg is
        // empty.
        log("onRecvMsg " + msg->qid.toString());
        messages.push_back(std::move(msg));
        // The message is stored whatever keepsMessages says; only the answer changes.
        return keepsMessages;
    }
    void onNewUIN(const QID &qid) override { log("onNewUIN " + qid.toString()); }
    void onContactListReply(const std::vector<QID> &contacts) override {
        // Only the number of contacts is logged, so tests compare counts, not entries.
        log("onContactListReply " + std::to_string(contacts.size()));
    }
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override {
        log("onRemoteContactListReply " + domain + " " + std::to_string(contacts.size()));
    }
    void onLoginReply(uint8_t error, uint32_t publicIp) override {
        log("onLoginReply " + std::to_string(error) + " " + std::to_string(publicIp));
    }
    void onUserInfo(const ZynInfo &info) override { log("onUserInfo " + info.qid.toString()); }
    void onMyInfo() override { log("onMyInfo"); }
    void onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port, uint32_t realIp,
                      bool fromList) override {
        // fromList adds a trailing " list"; otherwise the line ends with realIp.
        log("onUserOnline " + qid.toString() + " " + std::to_string(status) + " " +
            std::to_string(ip) + " " + std::to_string(port) + " " + std::to_string(realIp) +
            (fromList ? " list" : ""));
    }
    void onUserOffline(const QID &qid) override { log("onUserOffline " + qid.toString()); }
    void onStatusChanged(const QID &qid, uint32_t status) override {
        log("onStatusChanged " + qid.toString() + " " + std::to_string(status));
    }
    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override {
        // The results are only counted and are left with the caller.
        log("onSearchResult " + std::to_string(results.size()));
    }
    void onAddFriendReply(const QID &qid, uint8_t result) override {
        log("onAddFriendReply " + qid.toString() + " " + std::to_string(result));
    }
    void onConnect(bool ok) override { log(ok ? "onConnect true" : "onConnect false"); }
    void onServerListReply(const std::vector<ServerInfo> &) override { log("onServerListReply"); }
    void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) override {
        log("onGroupListReply " + std::to_string(groups.size()));
    }
    void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) override {
        // Only whether a group came back is logged.
        log(group ? "onSearchGroupReply found" : "onSearchGroupReply none");
    }
    void onCreateGroupReply(uint32_t groupId) override {
        log("onCreateGroupReply " + std::to_string(groupId));
    }
    void onEnterGroupReply(uint32_t groupId, uint16_t error) override {
        log("onEnterGroupReply " + std::to_string(groupId) + " " + std::to_string(error));
    }
    void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) override {
        // Logged by group id. The message is kept as onRecvMsg's is, but nothing is answered.
        log("onRecvGroupMsg " + std::to_string(msg->groupId));
        messages.push_back(std::move(msg));
    }
    bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when) override {
        log("onWebMessage " + std::to_string(uin) + " " + text + " " + std::to_string(when));
        // Answers the same way onRecvMsg does.
        return keepsMessages;
    }
    void exitGroup(ZynGroup &) override { log("exitGroup"); }

    void log(std::string line) { calls.push_back(std::move(line)); }

    // One line per callback, in call order.
    std::vector<std::string> calls;
    // What onRecvMsg and onWebMessage answer: false stands for a history that cannot
    // be written.
    bool keepsMessages = true;
    // Owns every message received through either message callback, in arrival order.
    std::vector<std::unique_ptr<ZynMsg>> messages;
};
