/*
 * Keeps each user's undelivered messages in memory, one box per receiver, and with a folder
 * mirrors every box into that user's file. The constructor loads every numbered file at start,
 * skipping damaged ones, and numbers their entries from the same counter keep uses. keep builds
 * the changed box as a copy and writes it before swapping it in, so a failed write leaves memory
 * as it was; remove changes memory first and writes afterwards. Ids are unique within a run but
 * assigned afresh at each start, so only this run's ids mean anything.
 */
#include "server/message_store.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "server/data_file.h"

namespace {

constexpr const char *kSuffix = ".messages";
// Each message came in one datagram.
constexpr size_t kMaxFileBytes = MessageStore::kMaxWaiting * 4096;

// Lets waitingFor return a reference for a receiver that has no box.
const std::vector<MessageStore::Entry> kNoMessages;

}  // namespace

std::string encodeMessages(const std::vector<StoredMessage> &messages) {
    RecordWriter out;
    out.u32(static_cast<uint32_t>(messages.size()));
    for (const StoredMessage &message : messages) {
        out.u8(message.type).u32(message.sender).text(message.senderDomain);
        out.u32(message.when).text(message.text);
    }
    // An empty result is how store learns encoding failed.
    return out.ok() ? out.bytes() : std::string();
}

bool decodeMessages(const uint8_t *data, size_t length, std::vector<StoredMessage> &messages) {
    RecordReader in(data, length);
    std::vector<StoredMessage> parsed;
    uint32_t count = 0;
    in.u32(count);
    // Each message takes at least 15 bytes, so a larger count is damage, not a list.
    if (!in.ok() || count > length / 15) return false;
    // Stops at the first failed read; the check below then rejects the whole file.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        StoredMessage message;
        in.u8(message.type).u32(message.sender).text(message.senderDomain);
        in.u32(message.when).text(message.text);
        parsed.push_back(std::move(message));
    }
    // Trailing bytes also reject the file, and messages is left untouched on any failure.
    if (!in.ok() || !in.atEnd()) return false;
    messages = std::move(parsed);
    return true;
}

MessageStore::MessageStore(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    for (uint32_t receiver : numberedFiles(folder_, kSuffix)) {
        std::string path = folder_ + "/" + std::to_string(receiver) + kSuffix;
        std::string bytes;
        std::vector<StoredMessage> messages;
        if (!readFileWhole(path, kMaxFileBytes, bytes) ||
            !decodeMessages(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                            messages)) {
            std::cerr << "talvo-server: skipping damaged messages " << path << std::endl;
            continue;
        }
        std::vector<Entry> &box = boxes_[receiver];
        // Ids follow file order, so the oldest gets the smallest.
        for (StoredMessage &message : messages) box.push_back({nextId_++, std::move(message)});
    }
}

uint64_t MessageStore::keep(uint32_t receiver, const StoredMessage &message) {
    // A copy, so a full box or failed write changes nothing in memory.
    std::vector<Entry> changed = waitingFor(receiver);
    if (changed.size() >= kMaxWaiting) return 0;
    changed.push_back({nextId_, message});
    // On failure nextId_ does not advance and the same id goes to the next message.
    if (!store(receiver, changed)) return 0;
    boxes_[receiver] = std::move(changed);
    // Ids start at 1, so 0 can mean failure.
    return nextId_++;
}

const std::vector<MessageStore::Entry> &MessageStore::waitingFor(uint32_t receiver) const {
    auto it = boxes_.find(receiver);
    return it == boxes_.end() ? kNoMessages : it->second;
}

const StoredMessage *MessageStore::find(uint32_t receiver, uint64_t id) const {
    for (const Entry &entry : waitingFor(receiver)) {
        if (entry.id == id) return &entry.message;
    }
    return nullptr;
}

bool MessageStore::remove(uint32_t receiver, uint64_t id) {
    auto it = boxes_.find(receiver);
    // A receiver with no box has nothing to remove, and that counts as stored.
    if (it == boxes_.end()) return true;
    // An id not in the box removes nothing, but the file is still rewritten.
    std::erase_if(it->second, [id](const Entry &entry) { return entry.id == id; });
    bool stored = store(receiver, it->second);
    // The box goes from memory even when deleting its file failed.
    if (it->second.empty()) boxes_.erase(it);
    return stored;
}

bool MessageStore::store(uint32_t receiver, const std::vector<Entry> &entries) {
    if (folder_.empty()) return true;
    std::string path = folder_ + "/" + std::to_string(receiver) + kSuffix;
    if (entries.empty()) {
        // A failed removal falls through to the error report.
        if (removeFile(path)) return true;
    } else {
        std::vector<StoredMessage> messages;
        for (const Entry &entry : entries) messages.push_back(entry.message);
        std::string bytes = encodeMessages(messages);
        if (!bytes.empty() && writeFileWhole(path, bytes)) return true;
    }
    // errno here comes from whichever step failed.
    std::cerr << "talvo-server: cannot write " << path << ": " << std::strerror(errno) << std::endl;
    return false;
}
