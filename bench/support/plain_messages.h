#pragma once

#include <db.h>

#include <cstdint>
#include <string>

#include "core/records.h"

// Stores count short text messages of the party uin under its key in the open history
// db, alternately received and sent, a second apart, each behind those already there.
inline void putMessages(DB *db, uint32_t uin, int count) {
    const std::string key = std::to_string(uin);
    for (int serial = 0; serial < count; ++serial) {
        ZynMsg msg;
        msg.type = MSG_TEXT;
        msg.flags = serial % 2 == 0 ? MSG_FLAG_INCOMING : 0;
        msg.qid = QID(uin);
        msg.when = 1700000000 + static_cast<uint32_t>(serial);
        msg.text = "message " + std::to_string(serial) + " with some words in it /:) and more";
        msg.fontName = "Sans";
        msg.fontSize = 10;
        DBOutStream out;
        msg.save(out);
        DBT k{}, d{};
        k.data = const_cast<char *>(key.data());
        k.size = static_cast<u_int32_t>(key.size());
        d.data = const_cast<uint8_t *>(out.data());
        d.size = static_cast<u_int32_t>(out.size());
        db->put(db, nullptr, &k, &d, 0);
    }
}
