#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A group on the server. Its members are the users in it now; they leave when they
// exit or go offline, so only the group itself is stored.
struct Group {
    uint32_t id = 0;
    uint16_t type = 0;
    std::string name;
    // Empty for a group without password; else a salted PBKDF2 hash, so the data
    // folder never holds the password itself.
    std::string passwordHash;
    std::vector<uint32_t> members;  // in the order they entered
};

// The groups made on this server, numbered from 1. With a folder, each group is one
// file `<id>.group` there.
class GroupStore {
public:
    // In memory when folder is empty. Damaged files are reported on stderr and their
    // numbers are not given out again.
    explicit GroupStore(std::string folder = {});

    // Null when the group could not be stored.
    Group *create(uint16_t type, const std::string &name, const std::string &password);
    Group *find(uint32_t id);
    // Every group in number order.
    std::map<uint32_t, Group> &all() { return groups_; }
    // The groups uin is a member of.
    std::vector<Group *> groupsOf(uint32_t uin);

    static bool passwordMatches(const Group &group, const std::string &password);

private:
    std::string folder_;
    std::map<uint32_t, Group> groups_;
    uint32_t nextId_ = 1;
};

// The stored form of a group: u32 id, u16 type, name text, password-hash text.
// Decoding takes bytes and a length and fails on anything short or left over.
std::string encodeGroup(const Group &group);
bool decodeGroup(const uint8_t *data, size_t length, Group &group);
