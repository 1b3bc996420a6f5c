#pragma once

#include <list>
#include <memory>

#include "core/records.h"
#include "core/user_files.h"

// How many messages the history holds under the party's key.
inline int storedCount(const QID &qid) {
    std::list<std::unique_ptr<ZynMsg>> msgs;
    loadMsgs(&qid, msgs, 0);
    return static_cast<int>(msgs.size());
}
