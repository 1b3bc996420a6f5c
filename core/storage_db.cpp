#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "core/history_mark.h"
#include "core/history_reader.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/storage_journal.h"

namespace {

constexpr const char *kUserDb = "user.db";
constexpr const char *kMsgDb = "msg.db";

DBT keyEntry(const std::string &key) {
    DBT entry{};
    entry.data = const_cast<char *>(key.data());
    entry.size = static_cast<u_int32_t>(key.size());
    return entry;
}

DB *openHandle(const std::string &path, bool dup, u_int32_t flags) {
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return nullptr;
    if ((dup && db->set_flags(db, DB_DUP) != 0) ||
        db->open(db, nullptr, path.c_str(), nullptr, DB_HASH, flags, 0600) != 0) {
        db->close(db, 0);
        return nullptr;
    }
    return db;
}

// The name under which the library makes a file before renaming it into place.
std::string libraryCreationName(const std::string &path) {
    size_t slash = path.rfind('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "__db." + path.substr(name);
}

// The library makes a new database under a name of its own and renames it into place; a
// process killed before the rename leaves that file behind, and every later open then
// waits about 100 s for a creator that is gone, and fails. So a new database is made
// whole under a name of ours, then renamed into place, and leftovers of a creation cut
// short are removed first (the account folder is locked, so nobody else is making it).
bool createDatabase(const std::string &path, bool dup) {
    std::string creating = path + "-creating";
    ::unlink(libraryCreationName(path).c_str());
    ::unlink(libraryCreationName(creating).c_str());
    ::unlink(creating.c_str());
    DB *db = openHandle(creating, dup, DB_CREATE | DB_EXCL);
    if (db == nullptr) return false;
    if (db->close(db, 0) != 0 || ::rename(creating.c_str(), path.c_str()) != 0) {
        ::unlink(creating.c_str());
        return false;
    }
    return true;
}

bool fileExists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The history as this program last left it, from the sign-in's check to the close of the
// data folder's files (history_mark.h). Any open that finds it otherwise, or a close that
// does, means another hand was on it: nothing is marked.
class HistoryWatch {
public:
    void start(const std::string &path) {
        path_ = path;
        trusted_ = true;
        known_ = stateOf(path);
    }
    // Before this program opens path.
    void opening(const std::string &path) {
        if (watching(path) && !same(stateOf(path), known_)) trusted_ = false;
    }
    // After this program changed path, and closed or synced it.
    void wrote(const std::string &path) {
        if (watching(path)) known_ = stateOf(path);
    }
    // The data folder's files are closed: path is marked when it is as this program left
    // it, with no write of it to undo.
    void close() {
        if (path_.empty()) return;
        std::optional<struct stat> now = stateOf(path_);
        if (trusted_ && now && same(now, known_) && !fileExists(journalPath(path_))) {
            writeMark(path_, *now);
        }
        path_.clear();
    }

private:
    bool watching(const std::string &path) const { return !path_.empty() && path == path_; }
    static std::optional<struct stat> stateOf(const std::string &path) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return std::nullopt;
        return st;
    }
    static bool same(const std::optional<struct stat> &a, const std::optional<struct stat> &b) {
        return a && b ? sameState(*a, *b) : !a && !b;
    }

    std::string path_;
    bool trusted_ = false;
    std::optional<struct stat> known_;
};

HistoryWatch historyWatch;

// saveMsg keeps msg.db open from one save to the next, as a conversation stores message
// after message: each save then writes and syncs only its own pages, with no handle to
// open and close around them. Each save is journaled and synced before it returns, so a
// kill finds nothing more to undo than with a handle per operation; the journal file is
// kept too, invalidated after each save. Every other open closes the kept handle first,
// so that a file never has two handles and no handle sees pages another changed.
class KeptHistory {
public:
    ~KeptHistory() { release(); }

    // The open handle of path, opening it when the kept one is of another file or none,
    // or the file is no longer as the last save left it (replaced or written by another).
    DB *open(const std::string &path);
    // The journal of a save with the kept handle.
    KeptJournal &journal() { return journal_; }
    // The file as open found it.
    const struct stat &state() const { return seen_; }
    // A save went through: what the file looks like now.
    void saved() {
        if (::stat(path_.c_str(), &seen_) != 0) release();
        historyWatch.wrote(path_);
    }
    // Closes the handle with nothing written (it was synced after its last save), and lets
    // the journal go also when a failed save closed the handle: the open that follows
    // deletes the journal file, and later saves must not journal into the deleted file.
    void release() {
        if (db_ != nullptr) {
            WriteJournal journal(path_, &journal_);
            if (db_->close(db_, 0) == 0) journal.commit();
            db_ = nullptr;
        }
        journal_.discard();
    }
    // After a failed save the handle's pages differ from the file's: it is closed while
    // the save's journal is still active, so that whatever it writes is undone too.
    void discard() {
        if (db_ != nullptr) db_->close(db_, 0);
        db_ = nullptr;
    }

private:
    std::string path_;
    DB *db_ = nullptr;
    struct stat seen_ {};
    KeptJournal journal_;
};

KeptHistory keptHistory;

DB *openDatabase(const std::string &path, bool dup, bool create) {
    keptHistory.release();
    historyWatch.opening(path);
    recoverInterruptedWrite(path, dup);
    // The file is opened as it stands: it is there nearly always, and a look for it
    // first would cost every open a system call.
    DB *db = openHandle(path, dup, 0);
    if (db != nullptr || !create || fileExists(path) || !createDatabase(path, dup)) return db;
    historyWatch.wrote(path);
    return openHandle(path, dup, 0);
}

DB *KeptHistory::open(const std::string &path) {
    struct stat now;
    if (db_ != nullptr && path_ == path && ::stat(path.c_str(), &now) == 0 &&
        sameState(now, seen_)) {
        return db_;
    }
    db_ = openDatabase(path, true, true);
    path_ = path;
    if (db_ != nullptr && ::stat(path.c_str(), &seen_) != 0) release();
    return db_;
}

// A database opened by an operation that changes it: its page writes are journaled until
// it has closed, so that a crash in between leaves nothing half written.
class WritableDB {
public:
    WritableDB(const std::string &path, bool dup) : path_(path), db_(openDB(path, dup)) {
        if (db_ != nullptr) journal_.emplace(path);
    }
    ~WritableDB() { close(); }
    WritableDB(const WritableDB &) = delete;
    WritableDB &operator=(const WritableDB &) = delete;

    DB *get() const { return db_; }

    // True when the database closed cleanly; otherwise its changes are undone.
    bool close() {
        if (db_ == nullptr) return false;
        bool closed = db_->close(db_, 0) == 0;
        db_ = nullptr;
        if (closed) journal_->commit();
        journal_.reset();
        if (closed) historyWatch.wrote(path_);
        return closed;
    }

private:
    std::string path_;
    DB *db_;
    std::optional<WriteJournal> journal_;
};

// A cursor closed when it goes out of scope, before its database.
class Cursor {
public:
    explicit Cursor(DB *db) {
        if (db->cursor(db, nullptr, &cursor_, 0) != 0) cursor_ = nullptr;
    }
    ~Cursor() {
        if (cursor_ != nullptr) cursor_->close(cursor_);
    }
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    explicit operator bool() const { return cursor_ != nullptr; }
    bool get(DBT &key, DBT &data, u_int32_t flag) {
        return cursor_->get(cursor_, &key, &data, flag) == 0;
    }
    bool put(DBT &key, DBT &data, u_int32_t flag) {
        return cursor_->put(cursor_, &key, &data, flag) == 0;
    }
    bool del() { return cursor_->del(cursor_, 0) == 0; }
    int getStatus(DBT &key, DBT &data, u_int32_t flag) {
        return cursor_->get(cursor_, &key, &data, flag);
    }

private:
    DBC *cursor_ = nullptr;
};

// A batch of one key's values, fetched with DB_MULTIPLE into a buffer sized for about
// `wanted` values (0: as many as come).
class BulkValues {
public:
    explicit BulkValues(int wanted)
        : buffer_(wanted > 0 && wanted < 512 ? (wanted / 8 + 4) * 1024 : 64 * 1024) {}

    // DB_SET for the first batch, DB_NEXT_DUP for the following ones; false at the end.
    bool fetch(Cursor &cursor, DBT &key, u_int32_t flag) {
        for (;;) {
            data_ = DBT{};
            data_.data = buffer_.data();
            data_.ulen = static_cast<u_int32_t>(buffer_.size());
            data_.flags = DB_DBT_USERMEM;
            int status = cursor.getStatus(key, data_, flag | DB_MULTIPLE);
            if (status == DB_BUFFER_SMALL && data_.size > buffer_.size()) {
                // A value bigger than the buffer (a backup can hold anything).
                buffer_.resize((data_.size + 1023) / 1024 * 1024);
                continue;
            }
            if (status != 0) return false;
            DB_MULTIPLE_INIT(position_, &data_);
            return true;
        }
    }

    bool next(const void *&value, u_int32_t &size) {
        void *data = nullptr;
        DB_MULTIPLE_NEXT(position_, &data_, data, size);
        if (position_ == nullptr) return false;
        value = data != nullptr ? data : "";
        return true;
    }

private:
    std::vector<uint8_t> buffer_;
    DBT data_{};
    void *position_ = nullptr;
};

bool sameFile(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether a stored message value reads back as the record shown: compared as this
// program writes them, so that a value written with bytes of its own (an older writer,
// an imported backup) still matches the message read from it.
bool sameRecord(const DBT &stored, const DBOutStream &shown) {
    ZynMsg msg;
    DBInStream in(static_cast<const uint8_t *>(stored.data), stored.size);
    msg.load(in);
    DBOutStream written;
    msg.save(written);
    return written.size() == shown.size() &&
           std::memcmp(written.data(), shown.data(), shown.size()) == 0;
}

}  // namespace

std::string historyKey(const QID *qid) {
    return qid != nullptr ? qid->toString() : kSysMsgKey;
}

DB *openDB(const std::string &path, bool dup) {
    return openDatabase(path, dup, true);
}

DB *openDataDB(const std::string &name, bool dup) {
    std::string path = dataPath(name);
    return path.empty() ? nullptr : openDB(path, dup);
}

void closeDataFiles() {
    keptHistory.release();
    historyWatch.close();
}

void watchHistory() {
    const std::string path = dataPath(kMsgDb);
    if (path.empty()) return;
    removeMark(path);
    historyWatch.start(path);
}

bool putRecord(const DBSerialize &record, DB *db, const std::string &key) {
    DBOutStream out;
    record.save(out);
    if (out.unstorable()) return false;
    Cursor cursor(db);
    if (!cursor) return false;
    DBT keyDbt = keyEntry(key);
    DBT data{};
    data.data = const_cast<uint8_t *>(out.data());
    data.size = static_cast<u_int32_t>(out.size());
    return cursor.put(keyDbt, data, DB_KEYFIRST);
}

bool saveRecord(const std::string &file, bool dup, const std::string &key,
                const DBSerialize &record) {
    if (dataDir().empty()) return false;
    WritableDB db(dataDir() + file, dup);
    if (db.get() == nullptr) return false;
    bool stored = putRecord(record, db.get(), key);
    return db.close() && stored;
}

namespace {

// A database of the data folder as it stands, without duplicates: one that is not there
// holds no records, and reading makes none.
DB *openStoredDataDB(const std::string &name) {
    std::string path = dataPath(name);
    return path.empty() ? nullptr : openDatabase(path, false, false);
}

bool readRecord(DB *db, const std::string &key, DBSerialize &record) {
    DBT keyDbt = keyEntry(key);
    DBT data{};
    bool found = db->get(db, nullptr, &keyDbt, &data, 0) == 0;
    if (found) {
        DBInStream in(static_cast<const uint8_t *>(data.data), data.size);
        record.load(in);
    }
    db->close(db, 0);
    return found;
}

}  // namespace

bool loadRecord(const std::string &file, const std::string &key, DBSerialize &record) {
    DB *db = openStoredDataDB(file);
    return db != nullptr && readRecord(db, key, record);
}

bool peekAccount(const std::string &folder, ZynOption &options, ZynUser &user) {
    const std::string path = folder + kUserDb;
    struct stat st;
    if (folder.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        fileExists(journalPath(path))) {
        return false;
    }
    std::vector<HistoryRecord> records;
    if (readHistoryFile(path, records, StoredKind::Account) != HistoryRead::Read) return false;
    auto find = [&records](const char *key) {
        return std::find_if(records.begin(), records.end(),
                            [key](const HistoryRecord &record) { return record.key == key; });
    };
    auto load = [](const HistoryRecord &record, DBSerialize &into) {
        DBInStream in(reinterpret_cast<const uint8_t *>(record.value.data()), record.value.size());
        into.load(in);
    };
    auto stored = find(kOptionsKey);
    if (stored == records.end()) return false;
    load(*stored, options);
    stored = find(kUserKey);
    if (stored != records.end()) load(*stored, user);
    return true;
}

bool delRecord(const std::string &file, bool dup, const std::string &key) {
    if (dataDir().empty()) return false;
    WritableDB db(dataDir() + file, dup);
    if (db.get() == nullptr) return false;
    DBT keyDbt = keyEntry(key);
    bool deleted = db.get()->del(db.get(), nullptr, &keyDbt, 0) == 0;
    return db.close() && deleted;
}

bool ownProfilePending(const std::string &userFolder) {
    if (userFolder.empty()) return false;
    struct stat info {};
    return ::stat((userFolder + kProfilePendingFile).c_str(), &info) == 0;
}

void setOwnProfilePending(const std::string &userFolder, bool pending) {
    if (userFolder.empty()) return;
    const std::string path = userFolder + kProfilePendingFile;
    if (!pending) {
        ::unlink(path.c_str());
        return;
    }
    if (std::FILE *mark = std::fopen(path.c_str(), "w")) std::fclose(mark);
}

bool saveUser(const ZynUser &user) {
    return saveRecord(kUserDb, false, kUserKey, user);
}
bool loadUser(ZynUser &user) {
    return loadRecord(kUserDb, kUserKey, user);
}
bool saveOptions(const ZynOption &options) {
    return saveRecord(kUserDb, false, kOptionsKey, options);
}
bool loadOptions(ZynOption &options) {
    return loadRecord(kUserDb, kOptionsKey, options);
}
bool saveFolders(const DBSerialize &folders) {
    return saveRecord(kUserDb, false, kFoldersKey, folders);
}
bool loadFolders(DBSerialize &folders) {
    return loadRecord(kUserDb, kFoldersKey, folders);
}
bool saveContact(const ZynContact &contact) {
    return saveRecord(kUserDb, false, contact.qid.toString(), contact);
}
bool delContact(const QID &qid) {
    return delRecord(kUserDb, false, qid.toString());
}

bool loadContacts(std::vector<std::unique_ptr<ZynContact>> &contacts) {
    DB *db = openStoredDataDB(kUserDb);
    if (db == nullptr) return false;
    bool opened = false;
    {
        Cursor cursor(db);
        opened = static_cast<bool>(cursor);
        DBT key{}, data{};
        while (opened && cursor.get(key, data, DB_NEXT)) {
            QID qid;
            if (!qid.parse(std::string_view(static_cast<const char *>(key.data), key.size))) {
                continue;
            }
            auto contact = std::make_unique<ZynContact>();
            contact->qid = std::move(qid);
            DBInStream in(static_cast<const uint8_t *>(data.data), data.size);
            contact->load(in);
            contacts.push_back(std::move(contact));
        }
    }
    db->close(db, 0);
    return opened;
}

bool saveMsg(const ZynMsg &msg) {
    std::string path = dataPath(kMsgDb);
    if (path.empty()) return false;
    DB *db = keptHistory.open(path);
    if (db == nullptr) return false;
    WriteJournal journal(path, &keptHistory.journal(), &keptHistory.state());
    if (putRecord(msg, db, msg.isSysMsg() ? kSysMsgKey : msg.qid.toString()) &&
        db->sync(db, 0) == 0) {
        journal.commit();
        keptHistory.saved();
        return true;
    }
    keptHistory.discard();
    return false;
}

bool loadMsgs(const QID *qid, std::list<std::unique_ptr<ZynMsg>> &msgs, int n) {
    return loadKeyMsgs(historyKey(qid), msgs, n);
}

namespace {

// The key's values, newest first, handed to take until it returns false. They are
// fetched many at a time (in the order stepping through them one by one would give
// them), which spares a search of the duplicate tree for each; wanted sizes the batches.
// False when the key has none.
template <typename Take>
bool eachKeyValue(DB *db, const std::string &key, int wanted, Take take) {
    Cursor cursor(db);
    DBT keyDbt = keyEntry(key);
    BulkValues values(wanted);
    bool more = cursor && values.fetch(cursor, keyDbt, DB_SET);
    const bool found = more;
    while (more) {
        const void *value;
        u_int32_t size;
        while (values.next(value, size)) {
            if (!take(value, size)) return found;
        }
        more = values.fetch(cursor, keyDbt, DB_NEXT_DUP);
    }
    return found;
}

}  // namespace

bool loadKeyMsgs(const std::string &key, std::list<std::unique_ptr<ZynMsg>> &msgs, int n) {
    DB *db = openDataDB(kMsgDb, true);
    if (db == nullptr) return false;
    bool found = eachKeyValue(db, key, n, [&msgs, &n](const void *value, u_int32_t size) {
        auto msg = std::make_unique<ZynMsg>();
        DBInStream in(static_cast<const uint8_t *>(value), size);
        msg->load(in);
        msgs.push_front(std::move(msg));
        return n <= 0 || --n > 0;
    });
    db->close(db, 0);
    return found;
}

uint64_t readKeyValues(DB *db, const std::string &key, int wanted) {
    uint64_t count = 0;
    eachKeyValue(db, key, wanted, [&count, wanted](const void *, u_int32_t) {
        ++count;
        return wanted <= 0 || count < static_cast<uint64_t>(wanted);
    });
    return count;
}

bool delMsgs(const QID *qid) {
    return delKeyMsgs(historyKey(qid));
}

bool delKeyMsgs(const std::string &key) {
    return delRecord(kMsgDb, true, key);
}

namespace {

// Deletes the first value of the key, newest first, that chosen picks by its position
// and bytes; false, deleting nothing, when it picks none.
bool delFirstMsg(const std::string &key, const std::function<bool(int, const DBT &)> &chosen) {
    if (dataDir().empty()) return false;
    WritableDB db(dataDir() + kMsgDb, true);
    if (db.get() == nullptr) return false;
    bool deleted = false;
    {
        Cursor cursor(db.get());
        DBT keyDbt = keyEntry(key);
        DBT data{};
        bool more = cursor && cursor.get(keyDbt, data, DB_SET);
        for (int position = 0; more; ++position, more = cursor.get(keyDbt, data, DB_NEXT_DUP)) {
            if (!chosen(position, data)) continue;
            deleted = cursor.del();
            break;
        }
    }
    return db.close() && deleted;
}

}  // namespace

bool delMsg(const QID *qid, int n) {
    int wanted = std::max(n, 0);
    return delFirstMsg(historyKey(qid),
                       [wanted](int position, const DBT &) { return position == wanted; });
}

bool delMsgRecord(const QID *qid, const ZynMsg &msg) {
    return delKeyMsgRecord(historyKey(qid), msg);
}

bool delKeyMsgRecord(const std::string &key, const ZynMsg &msg) {
    DBOutStream shown;
    msg.save(shown);
    return delFirstMsg(key, [&shown](int, const DBT &stored) { return sameRecord(stored, shown); });
}

bool loadMsgKeys(std::vector<std::string> &keys) {
    DB *db = openDataDB(kMsgDb, true);
    if (db == nullptr) return false;
    bool opened = false;
    {
        Cursor cursor(db);
        opened = static_cast<bool>(cursor);
        DBT key{}, data{};
        while (opened && cursor.get(key, data, DB_NEXT_NODUP)) {
            keys.emplace_back(static_cast<const char *>(key.data), key.size);
        }
    }
    db->close(db, 0);
    return opened;
}

bool exportMsgs(const std::string &path, const QID *qid) {
    return exportKeyMsgs(path, historyKey(qid));
}

bool exportKeyMsgs(const std::string &path, const std::string &key) {
    // Exporting into the history itself would only store every message twice.
    if (sameFile(path, dataDir() + kMsgDb)) return false;
    std::list<std::unique_ptr<ZynMsg>> msgs;
    if (!loadKeyMsgs(key, msgs, 0)) return false;
    WritableDB backup(path, true);
    if (backup.get() == nullptr) return false;
    bool stored = true;
    for (const auto &msg : msgs) {
        stored = putRecord(*msg, backup.get(), key);
        if (!stored) break;
    }
    return backup.close() && stored;
}

bool appendHistoryRecords(const std::string &path, const std::vector<HistoryRecord> &records) {
    WritableDB db(path, true);
    if (db.get() == nullptr) return false;
    bool stored = true;
    for (const HistoryRecord &record : records) {
        DBT key = keyEntry(record.key);
        DBT data{};
        data.data = const_cast<char *>(record.value.data());
        data.size = static_cast<u_int32_t>(record.value.size());
        stored = db.get()->put(db.get(), nullptr, &key, &data, 0) == 0;
        if (!stored) break;
    }
    return db.close() && stored;
}

bool importMsgs(const std::string &path) {
    std::string historyPath = dataPath(kMsgDb);
    if (historyPath.empty()) return false;
    // The history read into itself would grow while it is walked.
    if (sameFile(path, historyPath)) return false;
    // A chosen file is read, never written, and only by the checking reader: the library
    // trusts a file's pages as it verifies and walks them, so a damaged one could crash
    // or hang this process. Nothing is added unless the whole file was read.
    std::vector<HistoryRecord> records;
    if (readHistoryFile(path, records) != HistoryRead::Read) return false;
    return appendHistoryRecords(historyPath, records);
}
