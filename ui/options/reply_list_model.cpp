/*
 * Holds one reply list and the index of the entry shown in the edit. Choose and add first store
 * the edit's text into the shown entry, so switching entries keeps what was typed; remove throws
 * it away.
 */
#include "ui/options/reply_list_model.h"

#include "core/user_files.h"

void ReplyListModel::load(std::vector<std::string> entries, const std::string &current) {
    entries_ = std::move(entries);
    // Falls back to the first entry when none equals current; an empty list gives -1.
    chosen_ = entries_.empty() ? -1 : 0;
    for (int i = 0; i < count(); ++i) {
        if (entries_[i] == current) {
            chosen_ = i;
            break;
        }
    }
}

std::string ReplyListModel::shownText() const {
    return chosen_ >= 0 ? entries_[chosen_] : std::string();
}

void ReplyListModel::store(const std::string &edited) {
    if (chosen_ >= 0) entries_[chosen_] = std::string(textListEntry(edited));
}

void ReplyListModel::choose(int index, const std::string &edited) {
    store(edited);
    chosen_ = index >= 0 && index < count() ? index : -1;
}

bool ReplyListModel::canAdd() const {
    return entries_.size() < kMaxTextListEntries;
}

void ReplyListModel::add(const std::string &edited) {
    store(edited);
    if (!canAdd()) return;
    entries_.emplace_back();
    chosen_ = count() - 1;
}

void ReplyListModel::remove() {
    if (chosen_ < 0) return;
    entries_.erase(entries_.begin() + chosen_);
    if (entries_.empty()) {
        chosen_ = -1;
    } else if (chosen_ > 0) {
        --chosen_;
    }
}
