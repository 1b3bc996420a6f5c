// The readers of the test server's data folder and its group-type file: whatever the
// bytes, they refuse or read without reaching outside them, and what they read
// writes back to what was read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "server/contact_store.h"
#include "server/group_store.h"
#include "server/message_store.h"
#include "server/server_config.h"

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
    std::vector<GroupType> types;
    std::string error;
    parseGroupTypes(reinterpret_cast<const char *>(data), size, types, error);
    return 0;
}
