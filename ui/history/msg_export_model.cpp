#include "ui/history/msg_export_model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <list>
#include <memory>
#include <type_traits>

#include "core/history_reader.h"
#include "core/link.h"
#include "core/records.h"
#include "core/storage_journal.h"
#include "core/user_files.h"
#include "ui/history/msg_list_model.h"
#include "ui/widgets/local_time.h"

namespace {

constexpr std::string_view kDashLine = "--------------------------------------------------\n";

std::string PickEntry(const std::vector<std::string> &list, uint8_t code) {
    return code < list.size() ? list[code] : std::to_string(code);
}

bool SameFile(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool HasMsgs(const std::string &key) {
    std::list<std::unique_ptr<ZynMsg>> one;
    return loadKeyMsgs(key, one, 1);
}

// When this program started. A backup folder of ours older than that was left by a
// program that ended before it could remove it.
const timespec kProgramStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

constexpr std::string_view kBesidePrefix = ".talvo-backup-";
constexpr std::string_view kBesideFile = "backup.bak";

bool BeforeStart(const struct stat &info) {
    const timespec &at = info.st_mtim;
    return at.tv_sec < kProgramStart.tv_sec ||
           (at.tv_sec == kProgramStart.tv_sec && at.tv_nsec < kProgramStart.tv_nsec);
}

// Whether name is what a backup being written keeps in its folder: the file, and the
// journal the storage keeps beside it while it writes.
bool BesideFileName(const std::string &name) {
    return name == kBesideFile || name == journalPath(std::string(kBesideFile));
}

// Removes folder when it is one of ours left behind: named as we name them, ours, older
// than this program, and holding nothing but our half-written backup (older too).
// Anything else found there keeps it.
void RemoveIfLeftOver(const std::filesystem::path &folder) {
    const std::string name = folder.filename().string();
    if (name.size() != kBesidePrefix.size() + 6 || name.rfind(kBesidePrefix, 0) != 0) return;
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || !BeforeStart(info)) {
        return;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!BesideFileName(entry->path().filename()) ||
            ::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            !BeforeStart(info)) {
            return;
        }
    }
    if (error) return;
    const std::string file = (folder / kBesideFile).string();
    ::unlink(journalPath(file).c_str());
    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
}

// A folder of our own beside target, for a backup made whole before it replaces target;
// removed with whatever is left in it. Those left beside it by a program that was killed
// meanwhile go first.
class BesideFolder {
public:
    explicit BesideFolder(const std::string &target) {
        std::filesystem::path parent = std::filesystem::path(target).parent_path();
        std::error_code error;
        for (std::filesystem::directory_iterator entry(parent.empty() ? "." : parent, error), end;
             !error && entry != end; entry.increment(error)) {
            RemoveIfLeftOver(entry->path());
        }
        std::string pattern = (parent / (std::string(kBesidePrefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    }
    ~BesideFolder() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    BesideFolder(const BesideFolder &) = delete;
    BesideFolder &operator=(const BesideFolder &) = delete;

    bool made() const { return !folder_.empty(); }
    std::string file() const { return folder_ + "/" + std::string(kBesideFile); }

private:
    std::string folder_;
};

// The file a backup chosen at path goes into: a link is followed to the file it names
// (which need not exist yet), so that the new backup replaces that file and the link
// stays. Empty when the links go round.
std::string WriteTarget(const std::string &path) {
    std::filesystem::path at(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(at, error)) return at.string();
        std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error) return {};
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return {};
}

}  // namespace

void TextExport::write(std::string_view text) {
    bytes_.reserve(bytes_.size() + text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n' && !afterCr_) bytes_ += '\r';
        bytes_ += c;
        afterCr_ = c == '\r';
    }
}

bool TextExport::saveTo(const std::string &path) const {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
    return std::fclose(file) == 0 && written;
}

void WriteMsgRecord(TextExport &file, const ZynMsg &msg, const std::string &name,
                    const ExportTexts &texts) {
    file.write(localTimeText(msg.when, "%Y-%m-%d"));
    file.write(" ");
    file.write(localTimeText(msg.when, "%H:%M:%S"));
    file.write("  ");
    file.write(name);
    file.write("\n");
    file.write(texts.msgText(msg));
    file.write("\n\n");
}

void WriteOwnerBlock(TextExport &file, const ZynLink &link, const MsgOwner &owner,
                     const ExportTexts &texts) {
    file.write(kDashLine);
    if (owner.system) {
        file.write(texts.partner + ":" + texts.system + "\n");
    } else {
        file.write(texts.partner + ":" + std::to_string(owner.qid.uin) + "(" +
                   OwnerName(link, owner.qid) + ")\n");
    }
    file.write(kDashLine);
    std::list<std::unique_ptr<ZynMsg>> msgs;
    loadKeyMsgs(owner.key, msgs, 0);
    MsgSenders senders(link, owner);
    for (const auto &msg : msgs) WriteMsgRecord(file, *msg, senders.of(*msg), texts);
    file.write("\n");
}

void WriteUserInfo(TextExport &file, const ContactInfo &contact, const ExportTexts &texts) {
    file.write(kDashLine);
    file.write(texts.partner + ":" + std::to_string(contact.qid.uin) + "(" + contact.nick + ")\n");
    file.write(kDashLine);
    const std::string values[] = {
        std::to_string(contact.qid.uin),
        contact.nick,
        std::to_string(contact.age),
        PickEntry(texts.genders, contact.gender),
        contact.country,
        contact.province,
        contact.city,
        contact.email,
        contact.address,
        contact.zipcode,
        contact.tel,
        contact.realName,
        PickEntry(texts.bloods, contact.blood),
        contact.college,
        contact.occupation,
        contact.homepage,
        contact.description,
    };
    static_assert(std::extent_v<decltype(values)> == std::tuple_size_v<decltype(texts.infoLabels)>);
    for (size_t i = 0; i < std::size(values); ++i) {
        file.write(texts.infoLabels[i] + " " + values[i] + "\n\n");
    }
    file.write("\n");
}

bool IsAccountDatabase(const std::string &path) {
    return SameFile(path, dataDir() + "msg.db") || SameFile(path, dataDir() + "user.db");
}

BackupResult BackupAll(const std::string &path) {
    if (IsAccountDatabase(path)) return BackupResult::Refused;
    std::vector<std::string> keys;
    if (!loadMsgKeys(keys)) return BackupResult::Failed;
    if (keys.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return BackupResult::Nothing;
    }
    const std::string target = WriteTarget(path);
    if (target.empty()) return BackupResult::Failed;
    BesideFolder beside(target);
    if (!beside.made()) return BackupResult::Failed;
    for (const std::string &key : keys) {
        if (!exportKeyMsgs(beside.file(), key)) return BackupResult::Failed;
    }
    if (std::rename(beside.file().c_str(), target.c_str()) != 0) return BackupResult::Failed;
    return BackupResult::Written;
}

BackupResult BackupOwners(const std::string &path, const std::vector<const MsgOwner *> &owners) {
    if (IsAccountDatabase(path)) return BackupResult::Refused;
    std::vector<std::string> keys;
    for (const MsgOwner *owner : owners) {
        if (HasMsgs(owner->key)) keys.push_back(owner->key);
    }
    if (keys.empty()) return BackupResult::Nothing;
    // The backup chosen to add to may be damaged, and the library trusts the pages it
    // walks: its pairs come from the checking reader, and the backup is written anew
    // beside it, its own pairs first in their order (appended, so a key's newest stays
    // first), then each owner's messages in front of those under its key. One rename
    // puts it in place when every key is written.
    const std::string target = WriteTarget(path);
    if (target.empty()) return BackupResult::Failed;
    std::vector<HistoryRecord> older;
    std::error_code ignored;
    if (std::filesystem::exists(target, ignored) &&
        readHistoryFile(target, older) != HistoryRead::Read) {
        return BackupResult::Unreadable;
    }
    BesideFolder beside(target);
    if (!beside.made()) return BackupResult::Failed;
    if (!older.empty() && !appendHistoryRecords(beside.file(), older)) {
        return BackupResult::Failed;
    }
    for (const std::string &key : keys) {
        if (!exportKeyMsgs(beside.file(), key)) return BackupResult::Failed;
    }
    if (std::rename(beside.file().c_str(), target.c_str()) != 0) return BackupResult::Failed;
    return BackupResult::Written;
}

void DeleteOwners(const std::vector<const MsgOwner *> &owners) {
    for (const MsgOwner *owner : owners) delKeyMsgs(owner->key);
}
