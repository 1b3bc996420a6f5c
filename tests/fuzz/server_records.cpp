// The readers of the test server's data folder, its group-type file and its tunnel
// stream: whatever the bytes, they refuse or read without reaching outside them, and
// what they read writes back to what was read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "server/account_store.h"
#include "server/contact_store.h"
#include "server/group_store.h"
#include "server/message_store.h"
#include "server/server_config.h"
#include "server/tunnel_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<QID> contacts;
    std::set<uint32_t> asked;
    if (decodeContactList(data, size, contacts, asked)) {
        // The requests are a set, so the bytes may differ; what they say may not.
        std::string again = encodeContactList(contacts, asked);
        std::vector<QID> contactsAgain;
        std::set<uint32_t> askedAgain;
        if (!decodeContactList(reinterpret_cast<const uint8_t *>(again.data()), again.size(),
                               contactsAgain, askedAgain) ||
            contactsAgain != contacts || askedAgain != asked) {
            std::abort();
        }
    }
    std::vector<StoredMessage> messages;
    if (decodeMessages(data, size, messages) &&
        encodeMessages(messages) != std::string(reinterpret_cast<const char *>(data), size)) {
        std::abort();
    }
    Group group;
    if (decodeGroup(data, size, group) &&
        encodeGroup(group) != std::string(reinterpret_cast<const char *>(data), size)) {
        std::abort();
    }
    Account account;
    if (decodeAccount(data, size, account) &&
        encodeAccount(account) != std::string(reinterpret_cast<const char *>(data), size)) {
        std::abort();
    }
    // Frames are taken in order and whole; what is left is less than one frame.
    size_t framed = 0;
    const size_t used = takeTunnelFrames(data, size, [&](const uint8_t *frame, size_t length) {
        if (frame != data + framed + 2) std::abort();
        framed += 2 + length;
    });
    if (used != framed || used > size ||
        (size - used >= 2 &&
         size - used - 2 >= static_cast<size_t>(data[used] << 8 | data[used + 1])))
        std::abort();
    std::vector<GroupType> types;
    std::string error;
    parseGroupTypes(reinterpret_cast<const char *>(data), size, types, error);
    return 0;
}
