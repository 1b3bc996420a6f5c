// Arbitrary files in the test server's data folder, read as a restarted server reads
// its accounts. Input: records of a u32 big-endian number, a u16 big-endian length and
// that many bytes, each written as the file `<number>.account` (a later record of the
// same number replaces the file). The folder always opens; a file becomes an account
// exactly when it is a whole record of its own number, and then it is that record;
// and no number of a file, read or not, is given out again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "core/packet.h"
#include "server/account_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Account files are written with fsync: memory-backed where there is such a place.
// One folder for the run, gone when the run ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const std::filesystem::path base =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
        path_ = (base / "talvo-accounts-XXXXXX").string();
        check(mkdtemp(path_.data()) != nullptr);
        // Every input names damaged files; saying so each time would drown the run.
        std::cerr.rdbuf(nullptr);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

void writeFile(const std::string &path, const std::string &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    check(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    check(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ScratchFolder scratch;
    const std::string &folder = scratch.path();
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());

    std::map<uint32_t, std::string> files;
    for (size_t at = 0; at + 6 <= size;) {
        const uint32_t number = static_cast<uint32_t>(data[at]) << 24 | data[at + 1] << 16 |
                                data[at + 2] << 8 | data[at + 3];
        const size_t length = std::min<size_t>(data[at + 4] << 8 | data[at + 5], size - at - 6);
        at += 6;
        files[number].assign(reinterpret_cast<const char *>(data + at), length);
        at += length;
    }
    for (const auto &[number, bytes] : files)
        writeFile(folder + "/" + std::to_string(number) + ".account", bytes);

    std::string error;
    std::unique_ptr<AccountStore> store = AccountStore::open(folder, error);
    check(store != nullptr);
    size_t taken = 0;
    uint32_t highest = AccountStore::kFirstUin - 1;
    for (const auto &[number, bytes] : files) {
        if (number == 0) continue;  // "0.account" names no account
        highest = std::max(highest, number);
        Account parsed;
        const bool whole =
            bytes.size() <= OutPacket::kBufferSize &&
            decodeAccount(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), parsed) &&
            parsed.uin == number;
        const Account *account = store->find(number);
        check((account != nullptr) == whole);
        if (account) {
            check(encodeAccount(*account) == bytes);
            ++taken;
        }
    }
    check(store->size() == taken);

    const Account *created = store->create("pw", 0, InfoBlock());
    if (highest == UINT32_MAX) {
        check(created == nullptr);
    } else {
        check(created != nullptr && created->uin == highest + 1);
    }
    return 0;
}
