#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/db_stream.h"
#include "core/history_stream.h"
#include "core/qid.h"

class ZynUser;
class ZynOption;
class ZynContact;
class ZynMsg;

// Everything kept about one account lives in its user folder: user.db (own record,
// options, contact-list layout, one record per contact) and msg.db (the history, each
// party's messages newest first), a few small files, and history backups wherever the
// user puts them. The list of recent accounts lives in the config folder.
//
// Every database operation opens its database, works, closes its cursors and the
// database before it returns, with one exception: saveMsg leaves msg.db open, synced,
// for the next save, and any other open closes it first. One thread calls them all. This header
// names no database type, so windows may include it; storage.h adds the database handles.

// Folders end with '/'; file names without a folder are relative to the data folder.
// An empty data folder is none (no user is loaded): every operation on a file of the data
// folder then fails or finds nothing, and touches no file anywhere.
void setDataDir(const std::string &path);
void setConfigDir(const std::string &path);
const std::string &dataDir();
const std::string &configDir();
// The path of a file of the data folder; empty when there is none.
std::string dataPath(const std::string &name);

// Keys in user.db and msg.db besides the text forms of contacts' keys.
inline constexpr const char *kUserKey = "index_user";
inline constexpr const char *kOptionsKey = "index_options";
inline constexpr const char *kFoldersKey = "index_group";
inline constexpr const char *kSysMsgKey = "index_sysmsg";

bool saveRecord(const std::string &file, bool dup, const std::string &key,
                const DBSerialize &record);
// True when the key was found; the record then loads from its (first) value. A missing
// file is not made.
bool loadRecord(const std::string &file, const std::string &key, DBSerialize &record);
// True when the key existed; all its values go.
bool delRecord(const std::string &file, bool dup, const std::string &key);

// The mark of an account whose own profile has not come from the server yet (an
// existing number set up on this computer): until it goes, the blank profile is never
// uploaded.
inline constexpr const char *kProfilePendingFile = "profile.pending";
bool ownProfilePending(const std::string &userFolder);
// Sets or takes away the mark; with no folder (no user), nothing.
void setOwnProfilePending(const std::string &userFolder, bool pending);

// Another account's options and own record, read from its folder without entering it.
// That account may be open in another program, so its user.db is only read, never
// created, and a write of that program still in progress (a journal beside the file) is
// neither undone nor read. The file is read by the checking reader (history_reader.h), as
// the library trusts the pages it walks. False, leaving both untouched, when the options
// are not found: no file, no regular file, a journal, or a file the reader does not read
// whole. The own record loads when it is found too.
bool peekAccount(const std::string &folder, ZynOption &options, ZynUser &user);

// user.db. Loads make no user.db: a folder without one holds no account until a save
// makes it.
bool saveUser(const ZynUser &user);
bool loadUser(ZynUser &user);
bool saveOptions(const ZynOption &options);
bool loadOptions(ZynOption &options);
bool saveFolders(const DBSerialize &folders);
bool loadFolders(DBSerialize &folders);
bool saveContact(const ZynContact &contact);
bool delContact(const QID &qid);
// Appends a new contact for every key of user.db that parses as a contact key. False
// only when the database or its cursor does not open.
bool loadContacts(std::vector<std::unique_ptr<ZynContact>> &contacts);

// msg.db. A null key selects the system messages. Position 0 is the newest message.
// The key of qid's history: its text form, kSysMsgKey for null.
std::string historyKey(const QID *qid);
bool saveMsg(const ZynMsg &msg);
// The newest n messages (all when n <= 0) put in front of msgs, so that they end oldest
// first. False when the key has no messages or the database does not open.
bool loadMsgs(const QID *qid, std::list<std::unique_ptr<ZynMsg>> &msgs, int n);
bool delMsgs(const QID *qid);
// False, deleting nothing, when there is no message at position n.
bool delMsg(const QID *qid, int n);
// Deletes the first message of the key that is stored as msg would be (the same record
// bytes once read back: records with identical bytes are interchangeable). Lists of the
// history delete through it because a position goes stale as soon as a message arrives.
// False, deleting nothing, when the key holds no such message.
bool delMsgRecord(const QID *qid, const ZynMsg &msg);
// The same on a key exactly as msg.db holds it: an imported backup may bring keys that are
// no QID's text form ("007", "abc"), and they are reached only this way.
bool loadKeyMsgs(const std::string &key, std::list<std::unique_ptr<ZynMsg>> &msgs, int n);
bool delKeyMsgs(const std::string &key);
bool delKeyMsgRecord(const std::string &key, const ZynMsg &msg);
// Every distinct key of msg.db, in the database's order.
bool loadMsgKeys(std::vector<std::string> &keys);

// Backups: databases of msg.db's kind anywhere. Exporting puts the key's messages in
// front of those the backup already holds under it; importing appends every pair of the
// backup behind msg.db's messages of its key.
bool exportMsgs(const std::string &path, const QID *qid);
bool exportKeyMsgs(const std::string &path, const std::string &key);
// The pairs (as the checking reader hands them) appended in their order behind what the
// database at path, made of msg.db's kind when missing, holds under their keys.
bool appendHistoryRecords(const std::string &path, const std::vector<HistoryRecord> &records);
bool importMsgs(const std::string &path);

// A record as a file of the data folder (at most 4096 bytes); an unstorable one leaves
// the file as it was.
bool saveToFile(const std::string &name, const DBSerialize &record);
// False, leaving the record untouched, when the file cannot be opened.
bool loadFromFile(const std::string &name, DBSerialize &record);
// The same with a path of any folder.
bool saveToPath(const std::string &path, const DBSerialize &record);
bool loadFromPath(const std::string &path, DBSerialize &record);

// Bounds of the account's text files, so that a huge or endless file (a link to a device,
// megabytes of empty lines) can neither stall the program nor fill its memory. A list is
// read only up to them, and as each is written back from what was read, a longer file
// loses the rest at its next write.
// A reply list: entries, each at most one 127-byte piece of a line.
inline constexpr size_t kMaxTextListEntries = 100;
// The recent accounts: lines, and bytes of their text (line feeds not counted); a line
// still going at the byte bound is left out.
inline constexpr size_t kMaxRecentAccounts = 1000;
inline constexpr size_t kMaxRecentAccountsBytes = 64 * 1024;

// Text lists: one entry per line of a file of the data folder. A line is read in pieces
// of at most 127 bytes, each piece an entry, so the writer cuts what would not come back
// the same: an entry ends before its first line break or zero byte, and at most
// kMaxTextListEntry bytes are kept, cut between whole characters (code page 936); at most
// kMaxTextListEntries entries are written.
inline constexpr size_t kMaxTextListEntry = 126;
// What of a text the writer keeps as its entry, so an editor can hold the same.
std::string_view textListEntry(std::string_view text);
// Only a regular file (or a link to one) is written.
void saveTextList(const std::vector<std::string> &list, const std::string &name);
// Appends the file's first kMaxTextListEntries entries; a missing file, or one that is
// not a regular file, leaves the list as it is.
void loadTextList(const std::string &name, std::vector<std::string> &list);
void saveQuickReplies(const std::vector<std::string> &list);
void loadQuickReplies(std::vector<std::string> &list);
void saveAutoReplies(const std::vector<std::string> &list);
void loadAutoReplies(std::vector<std::string> &list);

// Recent accounts (the config folder's "Talvo.cfg"): the given account moves to the top,
// or is added there; every other line read is kept, trimmed, in its order, and the list
// is written back with at most kMaxRecentAccounts lines. A list that exists but cannot be
// read (or is not a regular file) is left as it is.
void addAccount(const QID &qid);
// Appends one key per line read (number only; a blank line gives number 0).
void loadAccounts(std::vector<QID> &accounts);

// Skips leading white space and cuts trailing white space in place.
char *trim(char *line);
