#pragma once

#include <string>

// One program at a time per account. The storage journal undoes, on open, a write it
// finds cut short; a second program opening the same user folder would undo the pages a
// live one is writing. So an account's folder is locked while the account is signed in,
// and a second program signing in to it is refused.
enum class UserFolderResult {
    Entered,      // the folder is locked and is now the data folder
    InUse,        // another program has this account signed in
    Unavailable,  // the folder cannot be opened or locked (missing, no rights)
};

// Locks folder (ending with '/') and makes it the data folder (setDataDir), leaving the
// folder entered before. Entering the folder already held keeps its lock. Refused, the
// data folder and the lock held stay as they were.
UserFolderResult enterUserFolder(const std::string &folder);
// Closes what is open of the data folder's files, leaves no data folder set, then
// releases the lock of the folder entered: nothing writes into it any more.
void leaveUserFolder();
