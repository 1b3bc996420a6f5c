/*
 * Tests the account store that keeps one file per account in a data folder. Each fixture test gets
 * a folder named after itself under TALVO_BINARY_DIR, emptied before and after the test, and
 * open() reads that folder into a new store. Ending a store's scope and calling open() again acts
 * as a server restart, so only what reached the files survives. Together the tests check that
 * numbering goes on past restarts and damaged files, that files and new folders get owner-only
 * modes, and that record decoding needs the exact length. The last test uses a store with no
 * folder.
 */
#include "server/account_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class AccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the test keeps tests apart; the remove_all clears anything a
        // crashed earlier run left behind.
        folder = fs::path(TALVO_BINARY_DIR) / "scratch" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<AccountStore> open() {
        // A failed open is recorded with the store's own error text and a null pointer is handed
        // back; ASSERT cannot be used here because the function returns a value.
        std::string error;
        auto store = AccountStore::open(folder.string(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    fs::path folder;
};

TEST_F(AccountStoreTest, ARestartedStoreKnowsItsAccountsAndGoesOnNumbering) {
    InfoBlock info;
    // These bytes are not UTF-8, so the check below shows the nick goes through the file byte for
    // byte.
    info.nick = "\xd5\xc5\xc8\xfd";  // GBK bytes kept as they are
    info.description = "hello";
    info.blood = 3;
    {
        // The store lives only inside this block, so the second open() sees nothing but what was
        // written to disk.
        auto store = open();
        ASSERT_NE(store->create("first", 0, info), nullptr);
        ASSERT_NE(store->create("second", 2, InfoBlock()), nullptr);
        // The account is copied, changed and handed to update(); finding the city after the reopen
        // shows update() wrote the file.
        Account changed = *store->find(10001);
        changed.info.city = "Anyplace";
        EXPECT_TRUE(store->update(changed));
    }
    auto store = open();
    ASSERT_EQ(store->size(), 2u);
    const Account *first = store->find(10001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->password, "first");
    EXPECT_EQ(first->info.nick, info.nick);
    EXPECT_EQ(first->info.description, "hello");
    EXPECT_EQ(first->info.blood, 3);
    EXPECT_EQ(first->info.city, "Anyplace");
    EXPECT_EQ(store->find(10002)->authMode, 2);
    // Two accounts came back from disk, so the next number is 10003 rather than a restart at the
    // first number.
    EXPECT_EQ(store->create("third", 0, InfoBlock())->uin, 10003u);
}

TEST_F(AccountStoreTest, AccountFilesAreReadableByTheOwnerOnly) {
    auto store = open();
    store->create("pw", 0, InfoBlock());
    struct stat st {};
    // The file is named after the uin, so the first account is 10001.account.
    ASSERT_EQ(::stat((folder / "10001.account").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AccountStoreTest, ADamagedFileIsSkippedAndItsNumberNeverGivenAgain) {
    {
        auto store = open();
        store->create("a", 0, InfoBlock());
        store->create("b", 0, InfoBlock());
    }
    // Ten bytes cannot hold a record, so 10002 fails to load; notes.txt does not have an account
    // file's name and must simply be ignored.
    fs::resize_file(folder / "10002.account", 10);
    std::ofstream(folder / "notes.txt") << "not an account";
    auto store = open();
    EXPECT_NE(store->find(10001), nullptr);
    EXPECT_EQ(store->find(10002), nullptr);
    // The damaged file's number still counts as used, so the new account gets 10003; the file
    // itself is left in place.
    EXPECT_EQ(store->create("c", 0, InfoBlock())->uin, 10003u);
    EXPECT_EQ(fs::file_size(folder / "10002.account"), 10u);  // left for a human to look at
}

// The last number there is spends them all, whatever order the folder lists its files
// in: a smaller number listed after it must not start the count again.
TEST_F(AccountStoreTest, AFileOfTheLastNumberLeavesNoNumberToGive) {
    // 4294967295 is the largest 32-bit value. It is written first and the smaller files after it;
    // all of them hold bytes that cannot be decoded, so only the names count, and create() has no
    // number left to give.
    fs::create_directories(folder);
    std::ofstream(folder / "4294967295.account") << "damaged";
    for (int uin = 10001; uin <= 10020; ++uin)
        std::ofstream(folder / (std::to_string(uin) + ".account")) << "damaged";
    auto store = open();
    EXPECT_EQ(store->create("pw", 0, InfoBlock()), nullptr);
}

TEST_F(AccountStoreTest, ANewDataFolderIsTheServerUsersAloneWhateverTheUmask) {
    // With umask 0 a folder made with a wide default mode would be open to everyone, so 0700 shows
    // the store sets the mode itself. The umask is restored before any ASSERT can leave the test
    // early; the trailing slash must also be accepted.
    const mode_t saved = ::umask(0);
    std::string error;
    auto store = AccountStore::open((folder / "data").string() + "/", error);
    ::umask(saved);
    ASSERT_TRUE(store) << error;
    struct stat info {};
    ASSERT_EQ(::stat((folder / "data").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(AccountStoreTest, AFolderThatCannotBeMadeIsAnError) {
    fs::create_directories(folder);
    // A plain file sits where the folder should be, so the folder cannot be made; the error has to
    // name the data folder.
    std::ofstream(folder / "file") << "x";
    std::string error;
    EXPECT_EQ(AccountStore::open((folder / "file").string(), error), nullptr);
    EXPECT_NE(error.find("data folder"), std::string::npos);
}

TEST(AccountCodingTest, DecodingRefusesEveryCutOfARecord) {
    Account account;
    account.uin = 10005;
    account.password = "pw";
    account.info.nick = "n";
    std::string bytes = encodeAccount(account);
    Account decoded;
    ASSERT_TRUE(
        decodeAccount(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), decoded));
    EXPECT_EQ(decoded.password, "pw");
    // Every cut from 0 to size-1 bytes must be refused, and so must one extra byte at the end, so
    // decoding accepts only the exact record length.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(
            decodeAccount(reinterpret_cast<const uint8_t *>(bytes.data()), length, decoded))
            << length;
    }
    bytes += '\0';
    EXPECT_FALSE(
        decodeAccount(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), decoded));
}

TEST(AccountStoreMemoryTest, WithoutAFolderNothingIsWritten) {
    // A store with no folder writes nothing but still numbers from kFirstUin; finding 10001 shows
    // kFirstUin is 10001.
    AccountStore store;
    EXPECT_EQ(store.create("pw", 0, InfoBlock())->uin, AccountStore::kFirstUin);
    EXPECT_NE(store.find(10001), nullptr);
}

}  // namespace
