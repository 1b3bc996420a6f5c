#pragma once

#include <cstdint>
#include <string>

// The account's own history (the data folder's msg.db) is checked by the checking reader
// (history_reader.h) before the program first reads it: a damaged one would otherwise
// crash the program at every start. A damaged history is rebuilt from what salvage
// reads; one that cannot be checked or rebuilt (the reader, or its salvage, died or ran
// past its time) is put aside, and the account starts with an empty history.
struct AccountHistory {
    enum Outcome {
        Whole,     // nothing to tell
        Salvaged,  // rebuilt; the damaged file was kept at keptPath
        SetAside,  // moved to keptPath; the history starts empty
    };
    Outcome outcome = Whole;
    std::string keptPath;
    uint64_t keptMessages = 0;  // salvaged: the messages the rebuilt history holds
};

// Call with the account folder entered (locked) and before anything reads msg.db. A
// history as this program left it at its last clean close is not checked again
// (history_mark.h); from here on the history is watched for that.
AccountHistory checkAccountHistory();
