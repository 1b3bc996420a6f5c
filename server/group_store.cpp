/*
 * Keeps groups in memory by number. With a folder, it writes each group as a record file when the
 * group is made and loads the files back at start. A password is stored as the hex of a random
 * salt followed by a PBKDF2-SHA256 hash. create hashes it, and passwordMatches hashes the typed
 * password with the stored salt and compares the results. Decoding rejects hash text of the wrong
 * shape, and members are never stored, so a loaded group starts with none.
 */
#include "server/group_store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "server/data_file.h"

namespace {

constexpr const char *kSuffix = ".group";
// A larger file fails readFileWhole and is skipped as damaged.
constexpr size_t kMaxFileBytes = 4096;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr int kIterations = 10000;
constexpr char kHex[] = "0123456789abcdef";

std::string toHex(const unsigned char *bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0xF]);
    }
    return text;
}

bool fromHex(const std::string &text, std::vector<unsigned char> &bytes) {
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        // strchr also matches the terminating zero of kHex, so a zero character is checked
        // separately below. Upper-case digits are refused.
        const char *high = std::strchr(kHex, text[i]);
        const char *low = std::strchr(kHex, text[i + 1]);
        if (!text[i] || !text[i + 1] || !high || !low) return false;
        // "a3" gives 10 << 4 | 3 = 0xa3.
        bytes.push_back(static_cast<unsigned char>((high - kHex) << 4 | (low - kHex)));
    }
    return true;
}

bool derive(const std::string &password, const unsigned char *salt, unsigned char *hash) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltBytes,
                             kIterations, EVP_sha256(), kHashBytes, hash) == 1;
}

// Salt and hash, in hex; empty when the password is empty or hashing failed.
std::string hashPassword(const std::string &password) {
    unsigned char salt[kSaltBytes], hash[kHashBytes];
    if (password.empty() || RAND_bytes(salt, kSaltBytes) != 1 || !derive(password, salt, hash)) {
        return {};
    }
    // 16 salt bytes and 32 hash bytes give 96 hex characters.
    return toHex(salt, kSaltBytes) + toHex(hash, kHashBytes);
}

bool wellFormedHash(const std::string &text) {
    std::vector<unsigned char> bytes;
    // The empty text stands for a group without password.
    return text.empty() || (fromHex(text, bytes) && bytes.size() == kSaltBytes + kHashBytes);
}

}  // namespace

std::string encodeGroup(const Group &group) {
    RecordWriter out;
    out.u32(group.id).u16(group.type).text(group.name).text(group.passwordHash);
    return out.ok() ? out.bytes() : std::string();
}

bool decodeGroup(const uint8_t *data, size_t length, Group &group) {
    RecordReader in(data, length);
    Group parsed;
    in.u32(parsed.id).u16(parsed.type).text(parsed.name).text(parsed.passwordHash);
    // Id 0 is refused because numbering starts at 1.
    if (!in.ok() || !in.atEnd() || parsed.id == 0 || !wellFormedHash(parsed.passwordHash)) {
        return false;
    }
    group = std::move(parsed);
    return true;
}

GroupStore::GroupStore(std::string folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    for (uint32_t id : numberedFiles(folder_, kSuffix)) {
        // Files 3 and 7 make the next number 8, whatever their content.
        if (id >= nextId_) nextId_ = id + 1;
        std::string path = folder_ + "/" + std::to_string(id) + kSuffix;
        std::string bytes;
        Group group;
        if (readFileWhole(path, kMaxFileBytes, bytes) &&
            decodeGroup(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), group) &&
            group.id == id) {
            groups_[id] = std::move(group);
        } else {
            std::cerr << "talvo-server: skipping damaged group " << path << std::endl;
        }
    }
}

Group *GroupStore::create(uint16_t type, const std::string &name, const std::string &password) {
    // nextId_ wraps to 0 once 0xFFFFFFFF has been given out.
    if (nextId_ == 0) return nullptr;  // every number is taken
    Group group;
    group.id = nextId_;
    group.type = type;
    group.name = name;
    group.passwordHash = hashPassword(password);
    // A password that could not be hashed fails the creation rather than leave the group open.
    if (!password.empty() && group.passwordHash.empty()) return nullptr;
    if (!folder_.empty()) {
        std::string path = folder_ + "/" + std::to_string(group.id) + kSuffix;
        std::string bytes = encodeGroup(group);
        if (bytes.empty() || !writeFileWhole(path, bytes)) {
            std::cerr << "talvo-server: cannot write " << path << ": " << std::strerror(errno)
                      << std::endl;
            return nullptr;
        }
    }
    // The number is used up only after the file is written, so after a failed write the next
    // create tries the same number.
    ++nextId_;
    // The pointer stays valid while the group stays in the map, since map elements do not move.
    return &(groups_[group.id] = std::move(group));
}

Group *GroupStore::find(uint32_t id) {
    auto it = groups_.find(id);
    return it == groups_.end() ? nullptr : &it->second;
}

std::vector<Group *> GroupStore::groupsOf(uint32_t uin) {
    std::vector<Group *> found;
    for (auto &[id, group] : groups_) {
        if (std::find(group.members.begin(), group.members.end(), uin) != group.members.end()) {
            found.push_back(&group);
        }
    }
    return found;
}

bool GroupStore::passwordMatches(const Group &group, const std::string &password) {
    // A group without password lets anyone in, whatever they type.
    if (group.passwordHash.empty()) return true;
    std::vector<unsigned char> stored;
    unsigned char hash[kHashBytes];
    if (!fromHex(group.passwordHash, stored) || stored.size() != kSaltBytes + kHashBytes ||
        !derive(password, stored.data(), hash)) {
        return false;
    }
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(hash, stored.data() + kSaltBytes, kHashBytes) == 0;
}
