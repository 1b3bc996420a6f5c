/*
 * Checks the plain helpers behind the own profile sheet, each called directly with no window or
 * server. checkPasswordChange returns 0 or the text id of the fault it finds. fillOwnRecord copies
 * a profile into the own record. pluginSettingsMayBeEncrypted looks at stored plugin settings
 * text.
 */
#include "ui/contacts/password_change_model.h"

#include <gtest/gtest.h>

TEST(CheckPasswordChange, RefusesWhatCouldNotSignInAgain) {
    struct Case {
        bool change;
        const char *oldPassword;
        const char *newPassword;
        const char *confirm;
        // The expected return: 0 when the change passes, otherwise the text constant the sheet
        // would show.
        int fault;
    } cases[] = {
        {false, "", "", "", 0},  // no change: nothing compared
        {false, "wrong", "a", "b", 0},
        {true, "secret", "new", "new", 0},
        {true, "Secret", "new", "new", kWrongPasswordText},
        {true, "", "new", "new", kWrongPasswordText},
        {true, "secret", "", "", kEmptyPasswordText},  // once sent, and no sign-in after
        {true, "secret", "new", "nex", kPasswordMismatchText},
        {true, "secret", "\xD6\xD0", "\xD6\xD0", 0},  // two-byte characters compare whole
    };
    for (const Case &c : cases) {
        PasswordChange change{c.change, c.oldPassword, c.newPassword, c.confirm};
        // The stored password here is "secret", so the comparison is exact and case matters:
        // "Secret" and "" both count as wrong.
        EXPECT_EQ(checkPasswordChange(change, "secret"), c.fault)
            << c.change << " " << c.oldPassword << " " << c.newPassword << " " << c.confirm;
    }
}

TEST(FillOwnRecord, TakesTheProfileButKeepsTheKeyAndThePasswordUnlessChanged) {
    ZynUser record;
    record.qid = QID(10001, "10.0.0.1");
    record.passwd = "old";
    ContactInfo profile;
    profile.qid = QID(99);
    profile.nick = "nick";
    profile.age = 200;
    profile.description = std::string(5000, 'd');
    // The profile's qid differs on purpose, and the record keeps its own. With the change
    // unchecked, passwd stays "old" even though the new and confirm fields match.
    fillOwnRecord(record, profile, AUTH_VERIFY, PasswordChange{false, "old", "new", "new"});
    EXPECT_EQ(record.qid, QID(10001, "10.0.0.1"));
    EXPECT_EQ(record.nick, "nick");
    EXPECT_EQ(record.age, 200);
    // The 5000-character description is cut to 2048 characters.
    EXPECT_EQ(record.description.size(), 2048u);
    EXPECT_EQ(record.auth, AUTH_VERIFY);
    EXPECT_EQ(record.passwd, "old");
    fillOwnRecord(record, profile, AUTH_ANYONE, PasswordChange{true, "old", "new", "new"});
    EXPECT_EQ(record.passwd, "new");
}

TEST(PluginSettingsMayBeEncrypted, AnyValueCountsSinceNoneIsMarked) {
    // Empty text, a bare section and a key without a value give false. Any key with a value gives
    // true, whatever its section.
    EXPECT_FALSE(pluginSettingsMayBeEncrypted(""));
    EXPECT_FALSE(pluginSettingsMayBeEncrypted("[tool]\n"));
    EXPECT_FALSE(pluginSettingsMayBeEncrypted("[tool]\nkey = \n"));
    EXPECT_TRUE(pluginSettingsMayBeEncrypted("[tool]\nsecret = 0a4ae15e6f029f45\n"));
    EXPECT_TRUE(pluginSettingsMayBeEncrypted("[a]\n[b]\nplain = 3\n"));
}
