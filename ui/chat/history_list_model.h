#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/qid.h"

class ZynLink;
class ZynMsg;

// The stored messages of one key as a list shows them, newest first: a contact's
// history beside the send window and the viewer, or the system messages. An entry is
// deleted as the record it shows, not by its position, which goes stale as soon as
// another message of the key is stored.
class HistoryListModel {
public:
    // The contact's history beside a conversation window shows this many.
    static constexpr int kContactEntries = 100;

    HistoryListModel();
    ~HistoryListModel();

    // Appends the contact's newest kContactEntries messages, newest first. False, adding
    // nothing, when the link does not know the contact.
    bool loadContact(const ZynLink &link, const QID &qid);
    // Appends every stored system message, newest first.
    void loadSystem();
    void clear();

    size_t size() const { return entries_.size(); }
    const ZynMsg &msg(size_t i) const { return *entries_[i]; }

    // Removes entry i and deletes its stored record (a failure is not reported).
    void remove(size_t i);
    // copy puts entry i on the clipboard; the entry is removed only when it did.
    bool cut(size_t i, const std::function<bool(const ZynMsg &)> &copy);
    // Removes every entry and deletes all messages of the key.
    void removeAll();

    // "(%Y-%m-%d %H:%M:%S)" in local time; empty when the time does not convert.
    static std::string headerTime(uint32_t when);

private:
    void load(const QID *key, int n);

    // The key of the entries; nullopt for the system messages.
    std::optional<QID> key_;
    std::vector<std::unique_ptr<ZynMsg>> entries_;
};
