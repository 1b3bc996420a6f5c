/*
 * Tests LoginModel, the logic behind the login dialog with no window: listing recorded accounts,
 * filling the fields when an account is chosen, and accepting a typed number. Each test gets a
 * temporary program folder whose config subfolder holds the account list. A UserDir callback makes
 * and returns one folder per number under it. choose reads an account's stored options from its
 * own folder without moving the data folder. accept records the number and reports the changed
 * boxes through changedBoxes, and qid carries the default domain as FakeResolver answers it.
 */
#include "ui/main/login_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/history_reader.h"
#include "core/storage.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/main/seeded_account.h"

namespace {

namespace fs = std::filesystem;

class LoginModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        setConfigDir(program.path() + "/config/");
        fs::create_directories(program.path() + "/config");
        // talvo.test is the default domain the models are given; it resolves to the address the
        // qid checks expect.
        resolver.addresses["talvo.test"] = 0x0A000005;
    }

    std::string folderOf(uint32_t uin) const {
        return program.path() + "/" + std::to_string(uin) + "/";
    }

    // Creates the folder on every call, so even a number with nothing stored gets an empty folder,
    // as the 30003 check shows.
    LoginModel::UserDir userDir() {
        return [this](const QID &qid) {
            std::string dir = folderOf(qid.uin);
            fs::create_directories(dir);
            return dir;
        };
    }

    void seedAccount(uint32_t uin, uint32_t flags, const std::string &password) {
        ::seedAccount(folderOf(uin), uin, flags, password);
    }

    // Moves the data folder to the account's folder to read its options, and fails the test if
    // none are stored.
    uint32_t storedFlags(uint32_t uin) {
        setDataDir(folderOf(uin));
        ZynOption options;
        EXPECT_TRUE(loadOptions(options));
        return options.flags;
    }

    std::vector<uint32_t> recentAccounts() {
        std::vector<QID> accounts;
        loadAccounts(accounts);
        std::vector<uint32_t> numbers;
        for (const QID &qid : accounts) numbers.push_back(qid.uin);
        return numbers;
    }

    TempFolder program;
    FakeDataProtection protection;
    FakeResolver resolver;
};

TEST_F(LoginModelTest, ListsRecordedAccountsMostRecentFirstWithoutBlankLines) {
    // The config file holds numbers newest first, with an empty line that accounts() must skip.
    std::ofstream(program.path() + "/config/Talvo.cfg") << "20002\n\n10001\n";
    LoginModel model(userDir(), "talvo.test");
    EXPECT_EQ(model.accounts(), (std::vector<std::string>{"20002", "10001"}));

    fs::remove(program.path() + "/config/Talvo.cfg");
    // A missing file gives an empty list, not an error.
    EXPECT_TRUE(LoginModel(userDir(), "talvo.test").accounts().empty());
}

TEST_F(LoginModelTest, AChoiceShowsTheStoredBoxesAndOnlyARememberedPassword) {
    seedAccount(10001, OPT_SAVE_PASSWORD | OPT_LOGIN_INVISIBLE | OPT_SOUND, "secret");
    seedAccount(10002, OPT_SOUND, "other");
    LoginModel model(userDir(), "talvo.test");

    struct Case {
        std::string text;
        bool invisible, remember;
        std::string password;
    } cases[] = {
        {"10001", true, true, "secret"},
        {"10002", false, false, ""},
        {"10001 and words", true, true, "secret"},
    };
    // A distinct data folder shows that choose reads each account from its own folder and leaves
    // this one in place.
    setDataDir("/signed-in/");
    // Text after a leading number is ignored, so "10001 and words" fills the fields exactly as
    // "10001" does.
    for (const Case &c : cases) {
        auto fields = model.choose(c.text);
        ASSERT_TRUE(fields.has_value()) << c.text;
        EXPECT_EQ(fields->invisible, c.invisible) << c.text;
        EXPECT_EQ(fields->remember, c.remember) << c.text;
        EXPECT_EQ(fields->password, c.password) << c.text;
        // Read from its folder; the signed-in user keeps the data folder.
        EXPECT_EQ(dataDir(), "/signed-in/") << c.text;
        // qid takes the number leadingUin finds in the text, plus the resolved domain.
        EXPECT_EQ(model.qid(), QID(leadingUin(c.text), "10.0.0.5")) << c.text;
    }
}

TEST_F(LoginModelTest, AChoiceWithoutStoredOptionsOrNumberShowsNothing) {
    LoginModel model(userDir(), "talvo.test");
    // 30003 has no stored options, so there are no fields to show, yet qid still moves to it.
    EXPECT_FALSE(model.choose("30003").has_value());
    EXPECT_TRUE(fs::is_empty(folderOf(30003)));  // the folder is made, but nothing in it
    EXPECT_EQ(model.qid().uin, 30003u);

    // None of these texts names a number: empty, letters, 0, all zeros and a letter before the
    // digits; qid keeps 30003.
    for (const char *text : {"", "abc", "0", "0000", "x10001"}) {
        EXPECT_FALSE(model.choose(text).has_value()) << text;
        EXPECT_EQ(model.qid().uin, 30003u) << text;
    }
    EXPECT_FALSE(fs::exists(folderOf(0)));
}

TEST_F(LoginModelTest, AnUnresolvedDefaultDomainKeepsTheDomainItHad) {
    seedAccount(10001, 0, "secret");
    // nowhere.test has no resolver entry, so the qid carries no domain.
    LoginModel unresolved(userDir(), "nowhere.test");
    unresolved.choose("10001");
    EXPECT_EQ(unresolved.qid(), QID(10001));

    LoginModel model(userDir(), "talvo.test");
    model.choose("10001");
    // Once the domain has resolved, the address is kept even though the resolver no longer
    // answers.
    resolver.addresses.clear();
    model.choose("10002");
    EXPECT_EQ(model.qid(), QID(10002, "10.0.0.5"));
}

TEST_F(LoginModelTest, OkRefusesATextThatNamesNoNumberAndRecordsNothing) {
    seedAccount(10001, 0, "secret");
    LoginModel model(userDir(), "talvo.test");
    model.choose("10001");
    // A leading space is refused by accept, along with an empty text, letters and 0.
    for (const char *text : {"", "abc", "0", " 10001"}) {
        EXPECT_FALSE(model.accept(text, true, true)) << text;
    }
    // Refused texts record nothing and store no boxes; 10001 keeps its seeded flags of 0.
    EXPECT_EQ(recentAccounts(), std::vector<uint32_t>{10001});
    EXPECT_FALSE(fs::exists(folderOf(0)));
    EXPECT_EQ(storedFlags(10001), 0u);
}

// The boxes are for the account that signs in, and only its sign-in, holding its
// folder, stores them: OK writes into no account's folder.
TEST_F(LoginModelTest, OkHandsTheBoxesOfTheAccountThatSignsInToTheSignIn) {
    seedAccount(10001, OPT_SOUND, "first");
    seedAccount(10002, OPT_SOUND | OPT_LOGIN_INVISIBLE, "second");
    LoginModel model(userDir(), "talvo.test");

    // The second account is chosen, then the first is typed with both boxes on.
    model.choose("10002");
    // The boxes are compared with 10001's stored OPT_SOUND: applyTo adds invisible and
    // save-password, while both folders keep what was seeded.
    ASSERT_TRUE(model.accept("10001", true, true));
    EXPECT_EQ(model.qid(), QID(10001, "10.0.0.5"));
    ASSERT_TRUE(model.changedBoxes().has_value());
    EXPECT_EQ(model.changedBoxes()->applyTo(OPT_SOUND),
              OPT_SOUND | OPT_LOGIN_INVISIBLE | OPT_SAVE_PASSWORD);
    EXPECT_EQ(storedFlags(10001), OPT_SOUND);
    EXPECT_EQ(storedFlags(10002), OPT_SOUND | OPT_LOGIN_INVISIBLE);
    // The accepted number 10001 becomes the most recent account.
    EXPECT_EQ(recentAccounts(), (std::vector<uint32_t>{10001, 10002}));

    // Only the remember box changed on the chosen account; then nothing changed.
    model.choose("10002");
    // 10002 is already invisible, so only the remember box differs from what it stores.
    ASSERT_TRUE(model.accept("10002", true, true));
    ASSERT_TRUE(model.changedBoxes().has_value());
    EXPECT_TRUE(model.changedBoxes()->remember);
    EXPECT_EQ(recentAccounts(), (std::vector<uint32_t>{10002, 10001}));
    // These boxes match 10002's stored flags, so no change is reported and nothing is written.
    ASSERT_TRUE(model.accept("10002", true, false));
    EXPECT_FALSE(model.changedBoxes().has_value());
    EXPECT_EQ(storedFlags(10002), OPT_SOUND | OPT_LOGIN_INVISIBLE);
}

TEST_F(LoginModelTest, OkWithANewNumberRecordsItWithoutMakingOptionsForIt) {
    seedAccount(10001, OPT_SOUND, "first");
    LoginModel model(userDir(), "talvo.test");
    model.choose("10001");
    // 40004 has no folder or options, yet accept records it at the front without writing any.
    ASSERT_TRUE(model.accept("40004", true, true));
    EXPECT_EQ(model.qid().uin, 40004u);
    EXPECT_EQ(recentAccounts(), (std::vector<uint32_t>{40004, 10001}));
    // Its missing options still make the main window offer the repair.
    setDataDir(folderOf(40004));
    ZynOption options;
    EXPECT_FALSE(loadOptions(options));
    EXPECT_EQ(storedFlags(10001), OPT_SOUND);
}

}  // namespace
