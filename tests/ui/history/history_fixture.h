#pragma once

#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/user_files.h"

// Stores messages one second apart and reads them back, oldest first.
class StoredHistory {
public:
    static ZynMsg Msg(const QID &qid, const std::string &text, uint8_t flags = MSG_FLAG_INCOMING,
                      uint8_t type = MSG_TEXT) {
        ZynMsg msg;
        msg.qid = qid;
        msg.text = text;
        msg.flags = flags;
        msg.type = type;
        return msg;
    }

    // Stores msg at the next second; false when the store failed.
    bool store(ZynMsg msg) {
        msg.when = when_++;
        return saveMsg(msg);
    }

    static std::vector<std::string> texts(const std::string &key) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadKeyMsgs(key, msgs, 0);
        std::vector<std::string> out;
        for (const auto &msg : msgs) out.push_back(msg->text);
        return out;
    }

private:
    // 2023-11-14 22:13:20 UTC.
    uint32_t when_ = 1700000000;
};

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}
