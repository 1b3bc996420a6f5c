/*
 * Holds each user's contact list and the set of numbers they asked to add, and with a folder
 * writes each owner's pair to <owner>.contacts. Every change is made on a copy, written, and only
 * then put in place, so a failed write leaves memory as it was and the caller sees
 * Change::NotStored or false. The constructor loads all readable files; damaged ones are reported
 * on stderr and left out.
 */
#include "server/contact_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "server/data_file.h"

namespace {

constexpr const char *kSuffix = ".contacts";
// A contact file above 1 MiB is not read at all.
constexpr size_t kMaxFileBytes = 1 << 20;
// Beyond this many pending requests, the lowest number gives way to the new one.
constexpr size_t kMaxRequests = 1000;

// Shared empty list that contactsOf returns for owners without a list, so the reference it hands
// out stays valid.
const std::vector<QID> kNoContacts;

}  // namespace

std::string encodeContactList(const std::vector<QID> &contacts, const std::set<uint32_t> &asked) {
    RecordWriter out;
    out.u32(static_cast<uint32_t>(contacts.size()));
    for (const QID &contact : contacts) out.u32(contact.uin).text(contact.domain);
    out.u32(static_cast<uint32_t>(asked.size()));
    for (uint32_t uin : asked) out.u32(uin);
    // An empty result stands for a writer failure; store treats it as not written.
    return out.ok() ? out.bytes() : std::string();
}

bool decodeContactList(const uint8_t *data, size_t length, std::vector<QID> &contacts,
                       std::set<uint32_t> &asked) {
    RecordReader in(data, length);
    std::vector<QID> parsedContacts;
    std::set<uint32_t> parsedAsked;
    uint32_t count = 0;
    in.u32(count);
    // Each entry takes at least 7 bytes, so a count beyond that is damage, not a list.
    if (!in.ok() || count > length / 7) return false;
    // e.g. a 70-byte file can claim at most 10 contacts.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        QID contact;
        in.u32(contact.uin).text(contact.domain);
        if (contact.uin == 0) return false;
        parsedContacts.push_back(std::move(contact));
    }
    in.u32(count);
    // Requested numbers take 4 bytes each; unlike contacts, a 0 among them is not rejected.
    if (!in.ok() || count > length / 4) return false;
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        uint32_t uin = 0;
        in.u32(uin);
        parsedAsked.insert(uin);
    }
    // Bytes left after the last entry also fail, and the outputs are set only on success.
    if (!in.ok() || !in.atEnd()) return false;
    contacts = std::move(parsedContacts);
    asked = std::move(parsedAsked);
    return true;
}

ContactStore::ContactStore(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    for (uint32_t owner : numberedFiles(folder_, kSuffix)) {
        std::string path = folder_ + "/" + std::to_string(owner) + kSuffix;
        std::string bytes;
        List list;
        if (readFileWhole(path, kMaxFileBytes, bytes) &&
            decodeContactList(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                              list.contacts, list.asked)) {
            lists_[owner] = std::move(list);
        } else {
            std::cerr << "talvo-server: skipping damaged contact list " << path << std::endl;
        }
    }
}

const std::vector<QID> &ContactStore::contactsOf(uint32_t owner) const {
    auto it = lists_.find(owner);
    return it == lists_.end() ? kNoContacts : it->second.contacts;
}

bool ContactStore::has(uint32_t owner, const QID &contact) const {
    const std::vector<QID> &contacts = contactsOf(owner);
    return std::find(contacts.begin(), contacts.end(), contact) != contacts.end();
}

// Scans every list, so the cost grows with the number of owners.
std::vector<uint32_t> ContactStore::watchersOf(uint32_t uin) const {
    std::vector<uint32_t> watchers;
    QID wanted(uin);
    for (const auto &[owner, list] : lists_) {
        if (std::find(list.contacts.begin(), list.contacts.end(), wanted) != list.contacts.end()) {
            watchers.push_back(owner);
        }
    }
    return watchers;
}

ContactStore::Change ContactStore::add(uint32_t owner, const QID &contact) {
    // A contact already present counts as done without a write.
    if (has(owner, contact)) return Change::Done;
    // operator[] makes an empty list for a new owner; the copy is what gets changed and written.
    List changed = lists_[owner];
    if (changed.contacts.size() >= kMaxContacts) return Change::Full;
    changed.contacts.push_back(contact);
    if (!store(owner, changed)) return Change::NotStored;
    lists_[owner] = std::move(changed);
    return Change::Done;
}

bool ContactStore::remove(uint32_t owner, const QID &contact) {
    if (!has(owner, contact)) return true;
    List changed = lists_[owner];
    std::erase(changed.contacts, contact);
    if (!store(owner, changed)) return false;
    lists_[owner] = std::move(changed);
    return true;
}

bool ContactStore::recordRequest(uint32_t owner, uint32_t target) {
    List changed = lists_[owner];
    if (changed.asked.count(target)) return true;
    // The set is ordered, so begin() is the lowest number asked for; e.g. 10001 goes before 10500.
    if (changed.asked.size() >= kMaxRequests) changed.asked.erase(changed.asked.begin());
    changed.asked.insert(target);
    if (!store(owner, changed)) return false;
    lists_[owner] = std::move(changed);
    return true;
}

bool ContactStore::takeRequest(uint32_t owner, uint32_t target) {
    auto it = lists_.find(owner);
    // Returns false when no such request was recorded; the in-memory set loses the request before
    // the write.
    if (it == lists_.end() || it->second.asked.erase(target) == 0) return false;
    // When the write fails the file keeps the request: at worst it is answered twice.
    store(owner, it->second);
    return true;
}

bool ContactStore::store(uint32_t owner, const List &list) {
    if (folder_.empty()) return true;
    std::string path = folder_ + "/" + std::to_string(owner) + kSuffix;
    std::string bytes = encodeContactList(list.contacts, list.asked);
    // Empty bytes from a failed encoding count as a failed write.
    if (!bytes.empty() && writeFileWhole(path, bytes)) return true;
    std::cerr << "talvo-server: cannot write " << path << ": " << std::strerror(errno) << std::endl;
    return false;
}
