#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "server/info_block.h"

struct Account {
    uint32_t uin = 0;
    // The server needs it in clear: it is the key of the user's request bodies.
    std::string password;
    uint8_t authMode = 0;
    InfoBlock info;
};

// The registered users. With a folder, each account is one file `<uin>.account`
// there (written whole and renamed into place, mode 0600), so a restarted server
// knows its users; without one, accounts live as long as the process.
class AccountStore {
public:
    static constexpr uint32_t kFirstUin = 10001;  // 10000 is the server's own sender

    // In memory.
    AccountStore() = default;
    // Durable in folder (made when missing). Null with a reason in error when the
    // folder cannot be used. Unreadable account files are reported on stderr and
    // left alone; their numbers are never given out again.
    static std::unique_ptr<AccountStore> open(const std::string &folder, std::string &error);

    const Account *find(uint32_t uin) const;
    // Gives the next free number to a new account. Null when it could not be stored.
    const Account *create(const std::string &password, uint8_t authMode, const InfoBlock &info);
    // Stores a changed account; false when it could not be written.
    bool update(const Account &account);
    size_t size() const { return accounts_.size(); }
    // Empty for a store in memory; the other records of the server live beside it.
    const std::string &folder() const { return folder_; }
    // Every account in number order.
    const std::map<uint32_t, Account> &all() const { return accounts_; }

private:
    bool store(const Account &account);
    std::string pathOf(uint32_t uin) const;

    std::string folder_;
    std::map<uint32_t, Account> accounts_;
    uint32_t nextUin_ = kFirstUin;
};

// The stored form of an account, in the wire's encoding: u32 uin, password text,
// byte authorisation mode, INFO block. Parsing takes bytes and a length and fails
// on anything short or out of place.
std::string encodeAccount(const Account &account);
bool decodeAccount(const uint8_t *data, size_t length, Account &account);
