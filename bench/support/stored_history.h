#pragma once

#include <wx/string.h>

#include "core/records.h"
#include "core/storage.h"
#include "platform/gui/text_codec.h"

// Stores count messages of the party in the data folder's msg.db, alternately received
// and sent, each a line of Chinese text with a face code, a second apart.
inline void storeHistory(const QID &party, int count) {
    // Written in one go: a save per message would sync each time.
    DB *db = openDataDB("msg.db", true);
    for (int n = 0; n < count; ++n) {
        ZynMsg msg;
        msg.qid = party;
        msg.flags = n % 2 ? MSG_FLAG_INCOMING : 0;
        msg.when = 1577887389 + static_cast<uint32_t>(n);
        msg.text =
            textToGbk(wxString::Format(wxString::FromUTF8("第%d条消息，你好/:)今天怎么样？"), n));
        msg.fontName = "DejaVu Sans";
        msg.fontSize = 10;
        putRecord(msg, db, party.toString());
    }
    db->close(db, 0);
}
