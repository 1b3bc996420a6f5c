/*
 * Holds the loaded messages of one key as owned entries in display order: a contact's QID, or no
 * key for system messages. Stored records are deleted through that key. loadContact or loadSystem
 * sets the key, and remove, cut and removeAll use whichever key was set last.
 */
#include "ui/chat/history_list_model.h"

#include <list>

#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "ui/widgets/local_time.h"

HistoryListModel::HistoryListModel() = default;
HistoryListModel::~HistoryListModel() = default;

bool HistoryListModel::loadContact(const ZynLink &link, const QID &qid) {
    // The key is set before the lookup, so it changes even when false is returned.
    key_ = qid;
    if (link.findContact(qid) == nullptr) return false;
    load(&qid, kContactEntries);
    return true;
}

void HistoryListModel::loadSystem() {
    key_.reset();
    load(nullptr, 0);
}

void HistoryListModel::load(const QID *key, int n) {
    std::list<std::unique_ptr<ZynMsg>> msgs;
    loadMsgs(key, msgs, n);
    // Walking backwards reverses the order loadMsgs fills the list in; the entries go after any
    // already held.
    for (auto msg = msgs.rbegin(); msg != msgs.rend(); ++msg) entries_.push_back(std::move(*msg));
}

void HistoryListModel::clear() {
    entries_.clear();
}

void HistoryListModel::remove(size_t i) {
    if (i >= entries_.size()) return;
    delMsgRecord(key_ ? &*key_ : nullptr, *entries_[i]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool HistoryListModel::cut(size_t i, const std::function<bool(const ZynMsg &)> &copy) {
    // An index out of range or a failed copy leaves both the entry and its record in place.
    if (i >= entries_.size() || !copy(*entries_[i])) return false;
    remove(i);
    return true;
}

void HistoryListModel::removeAll() {
    entries_.clear();
    delMsgs(key_ ? &*key_ : nullptr);
}

std::string HistoryListModel::headerTime(uint32_t when) {
    return localTimeText(when, "(%Y-%m-%d %H:%M:%S)");
}
