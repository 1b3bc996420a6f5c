/*
 * Keeps accounts in a map by number and, when given a folder, mirrors each one to its own file in
 * the wire encoding. open makes the folder, loads every readable account file and sets the next
 * number past the highest file name seen. create and update write the file first and change the
 * map only after the write succeeds, so memory never holds an account the disk lacks.
 */
#include "server/account_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/packet.h"
#include "server/data_file.h"

namespace {

constexpr const char *kSuffix = ".account";

}  // namespace

std::string encodeAccount(const Account &account) {
    OutPacket out;
    out.writeU32(account.uin).writeString(account.password).writeU8(account.authMode);
    account.info.write(out);
    return std::string(reinterpret_cast<const char *>(out.getData()), out.getLength());
}

bool decodeAccount(const uint8_t *data, size_t length, Account &account) {
    // A text that does not parse reads as empty without moving on, so the only sure
    // sign of a whole record is that every byte was consumed exactly.
    InPacket in(data, length);
    Account parsed;
    in.readU32(parsed.uin).readString(parsed.password).readU8(parsed.authMode);
    parsed.info.read(in);
    std::string reencoded = encodeAccount(parsed);
    // Number 0 is never accepted as an account, even when its bytes round-trip.
    if (parsed.uin == 0 || reencoded.size() != length ||
        std::memcmp(reencoded.data(), data, length) != 0) {
        return false;
    }
    // account is assigned only here, so a failed decode leaves the caller's value as it was.
    account = std::move(parsed);
    return true;
}

std::unique_ptr<AccountStore> AccountStore::open(const std::string &folder, std::string &error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder holds every account's password: only the server's user may read it.
    fs::path target = fs::path(folder).lexically_normal();
    // e.g. "data/" keeps its slash and has an empty filename; its parent_path "data" is the folder
    // to make.
    if (!target.has_filename()) target = target.parent_path();  // written with a final '/'
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // mkdir is used for the last folder so it gets mode 0700; an existing folder is accepted as it
    // stands.
    if (!ec && ::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
    }
    if (ec || !fs::is_directory(folder, ec)) {
        error = "cannot use the data folder " + folder + ": " +
                (ec ? ec.message() : std::string("not a folder"));
        return nullptr;
    }
    auto store = std::make_unique<AccountStore>();
    store->folder_ = folder;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        uint32_t uin = numberOfFileName(name, kSuffix);
        if (uin == 0) continue;
        // After the last number the count stands at 0, spent: it never starts again.
        if (store->nextUin_ != 0 && uin >= store->nextUin_) store->nextUin_ = uin + 1;
        std::ifstream file(it->path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Account account;
        // A file longer than one packet buffer is not parsed, and the number inside must match the
        // file name.
        if (!file.bad() && bytes.size() <= OutPacket::kBufferSize &&
            decodeAccount(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), account) &&
            account.uin == uin) {
            store->accounts_[uin] = std::move(account);
        } else {
            std::cerr << "talvo-server: skipping damaged account file " << it->path().string()
                      << std::endl;
        }
    }
    // An error while listing the folder fails the whole open, even after some accounts were
    // loaded.
    if (ec) {
        error = "cannot read the data folder " + folder + ": " + ec.message();
        return nullptr;
    }
    return store;
}

const Account *AccountStore::find(uint32_t uin) const {
    auto it = accounts_.find(uin);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account *AccountStore::create(const std::string &password, uint8_t authMode,
                                    const InfoBlock &info) {
    if (nextUin_ == 0) return nullptr;  // every number is taken
    Account account;
    account.uin = nextUin_;
    account.password = password;
    account.authMode = authMode;
    account.info = info;
    // The number is taken only after the write, so a failed write leaves nextUin_ unchanged and
    // the next create tries the same number.
    if (!store(account)) return nullptr;
    // After 0xFFFFFFFF this wraps to 0, which marks the numbers as spent.
    ++nextUin_;
    return &(accounts_[account.uin] = std::move(account));
}

bool AccountStore::update(const Account &account) {
    // Only known numbers are updated.
    if (!find(account.uin) || !store(account)) return false;
    accounts_[account.uin] = account;
    return true;
}

bool AccountStore::store(const Account &account) {
    // A store in memory has nothing to write and always succeeds.
    if (folder_.empty()) return true;
    if (writeFileWhole(pathOf(account.uin), encodeAccount(account))) return true;
    std::cerr << "talvo-server: cannot write " << pathOf(account.uin) << ": "
              << std::strerror(errno) << std::endl;
    return false;
}

std::string AccountStore::pathOf(uint32_t uin) const {
    return folder_ + "/" + std::to_string(uin) + kSuffix;
}
