#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A message on its way to a user: what the relay packet carries.
struct StoredMessage {
    uint8_t type = 0;
    uint32_t sender = 0;
    std::string senderDomain;
    uint32_t when = 0;
    std::string text;
};

// Every user's messages not yet delivered. A message stays until the receiver's client
// acknowledged it, so neither a lost relay nor a restart loses it. With a folder, each
// user's waiting messages are one file `<uin>.messages` there.
class MessageStore {
public:
    // More would make one user's file a burden on every write.
    static constexpr size_t kMaxWaiting = 200;

    struct Entry {
        uint64_t id;
        StoredMessage message;
    };

    // In memory when folder is empty. Damaged files are reported on stderr and left
    // alone.
    explicit MessageStore(std::string folder = {});

    // The message's id, or 0 when the receiver has kMaxWaiting messages waiting or
    // they could not be stored.
    uint64_t keep(uint32_t receiver, const StoredMessage &message);
    // Oldest first.
    const std::vector<Entry> &waitingFor(uint32_t receiver) const;
    const StoredMessage *find(uint32_t receiver, uint64_t id) const;
    // Once delivered. False when the change could not be stored (the message would
    // come again after a restart).
    bool remove(uint32_t receiver, uint64_t id);

private:
    bool store(uint32_t receiver, const std::vector<Entry> &entries);

    std::string folder_;
    std::map<uint32_t, std::vector<Entry>> boxes_;
    uint64_t nextId_ = 1;
};

// The stored form of one user's waiting messages: u32 n, then for each byte type,
// u32 sender, sender's domain text, u32 time, text. Decoding takes bytes and a length and fails
// on anything short or out of place.
std::string encodeMessages(const std::vector<StoredMessage> &messages);
bool decodeMessages(const uint8_t *data, size_t length, std::vector<StoredMessage> &messages);
