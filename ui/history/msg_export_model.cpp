#include "ui/history/msg_export_model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <type_traits>

#include "core/history_reader.h"
#include "core/link.h"
#include "core/records.h"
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

// A folder of our own beside path, for a backup made whole before it replaces path;
// removed with whatever is left in it.
class BesideFolder {
public:
    explicit BesideFolder(const std::string &path) {
        std::filesystem::path target(path);
        std::string pattern = (target.parent_path() / ".talvo-backup-XXXXXX").string();
        if (target.parent_path().empty()) pattern = ".talvo-backup-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    }
    ~BesideFolder() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    BesideFolder(const BesideFolder &) = delete;
    BesideFolder &operator=(const BesideFolder &) = delete;

    bool made() const { return !folder_.empty(); }
    std::string file() const { return folder_ + "/backup.bak"; }

private:
    std::string folder_;
};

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
    BesideFolder beside(path);
    if (!beside.made()) return BackupResult::Failed;
    for (const std::string &key : keys) {
        if (!exportKeyMsgs(beside.file(), key)) return BackupResult::Failed;
    }
    if (std::rename(beside.file().c_str(), path.c_str()) != 0) return BackupResult::Failed;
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
    std::vector<HistoryRecord> older;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) &&
        readHistoryFile(path, older) != HistoryRead::Read) {
        return BackupResult::Unreadable;
    }
    BesideFolder beside(path);
    if (!beside.made()) return BackupResult::Failed;
    if (!older.empty() && !appendHistoryRecords(beside.file(), older)) {
        return BackupResult::Failed;
    }
    for (const std::string &key : keys) {
        if (!exportKeyMsgs(beside.file(), key)) return BackupResult::Failed;
    }
    if (std::rename(beside.file().c_str(), path.c_str()) != 0) return BackupResult::Failed;
    return BackupResult::Written;
}

void DeleteOwners(const std::vector<const MsgOwner *> &owners) {
    for (const MsgOwner *owner : owners) delKeyMsgs(owner->key);
}
