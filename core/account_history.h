#pragma once

#include <cstdint>
#include <string>

// The account's own databases (the data folder's user.db and msg.db) are checked by the
// checking reader (history_reader.h) before the program first opens them: a damaged one
// would otherwise crash, hang or fill the disk at every sign-in. A damaged file is
// rebuilt from what salvage reads; one that cannot be checked or rebuilt (the reader, or
// its salvage, died, stalled or passed a bound) is put aside under a free name. Only a
// reader that cannot be started changes nothing: that is a fault of the installation.
struct AccountFile {
    enum Outcome {
        Whole,       // nothing to tell (also: no such file)
        Salvaged,    // rebuilt; the damaged file was kept at keptPath
        SetAside,    // moved to keptPath; the account goes on without it
        NotChecked,  // the reader cannot be started; nothing was moved
    };
    Outcome outcome = Whole;
    std::string keptPath;
    uint64_t keptMessages = 0;  // salvaged: the pairs the rebuilt file holds (a history's messages)
};

// Call with the account folder entered (locked) and before anything opens the file. A
// history as this program left it at its last clean close is not checked again
// (history_mark.h); from here on the history is watched for that, unless no reader could
// check it.
AccountFile checkAccountHistory();
AccountFile checkAccountUserFile();

// What every path that starts a user checks, in this order: user.db, then msg.db (not
// tried when the reader could not be started for user.db).
struct AccountCheck {
    AccountFile user;
    AccountFile history;

    bool readerMissing() const {
        return user.outcome == AccountFile::NotChecked ||
               history.outcome == AccountFile::NotChecked;
    }
};
AccountCheck checkAccountFiles();
