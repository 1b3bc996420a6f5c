#pragma once

#include <db.h>

#include <cstdint>
#include <string>

#include "core/db_stream.h"
#include "core/user_files.h"

// The database handles under the user files, for the core's own storage code.

// A hash database without an environment, created with mode 0600 when missing; with dup
// its values are unsorted duplicates. Null when it cannot be opened (missing folder,
// damaged file, a file of another kind). A write that was cut short by a crash is undone
// first (see storage_journal.h); a missing file is made whole under "<path>-creating" and
// renamed into place, so a crash while making it leaves no file that blocks later opens.
DB *openDB(const std::string &path, bool dup);
// Null when there is no data folder.
DB *openDataDB(const std::string &name, bool dup);
// Closes what stays open of the data folder's files between operations (the history).
void closeDataFiles();

// How many of key's values there are, read as loadKeyMsgs reads them, wanting that many
// (all for 0 or less): the checking reader reads a history the way the program will.
uint64_t readKeyValues(DB *db, const std::string &key, int wanted);

// Stores the record's bytes under key as the key's first value (DB_KEYFIRST): it replaces
// the value without duplicates, and becomes the newest with them. Leaves db open. A
// record that marks its stream unstorable stores nothing and gives false.
bool putRecord(const DBSerialize &record, DB *db, const std::string &key);
