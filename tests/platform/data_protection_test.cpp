#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

std::string keyFile(const std::string &folder) {
    return folder + "/secret.key";
}

TEST(SodiumDataProtection, SealsUnderAPrivateKeyAndOpensAgain) {
    TempFolder temp;
    std::string folder = temp.path() + "/config/talvo";  // made on first use
    SodiumDataProtection protection(folder);
    const std::string secret = "pa\xC3\xFC ss";
    std::string stored = protection.protect(secret);
    EXPECT_TRUE(stored.starts_with(SodiumDataProtection::kMarker));
    EXPECT_EQ(stored.find("pa"), std::string::npos);
    EXPECT_EQ(stored.find('\0'), std::string::npos);  // must survive as a stored text
    EXPECT_NE(protection.protect(secret), stored);    // a fresh nonce each time
    EXPECT_EQ(protection.unprotect(stored), secret);

    struct stat info {};
    ASSERT_EQ(stat(keyFile(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    SodiumDataProtection laterRun(folder);
    EXPECT_EQ(laterRun.unprotect(stored), secret);
}

TEST(SodiumDataProtection, ClearTextsOfOlderRecordsComeBackUnchanged) {
    TempFolder temp;
    SodiumDataProtection protection(temp.path());
    for (const char *clear : {"", "secret",
                              "\x01"
                              "dp",
                              "\xC4\xE3"})
        EXPECT_EQ(protection.unprotect(clear), clear);
    EXPECT_EQ(protection.protect(""), "");
    // Reading clear texts makes no key.
    EXPECT_FALSE(std::filesystem::exists(keyFile(temp.path())));
}

TEST(SodiumDataProtection, OtherKeyOrDamageRevealsNothing) {
    TempFolder mine, theirs;
    SodiumDataProtection protection(mine.path());
    std::string stored = protection.protect("hunter2");
    SodiumDataProtection other(theirs.path());
    other.protect("x");  // another user's key exists
    EXPECT_EQ(other.unprotect(stored), "");
    SodiumDataProtection noKey(theirs.path() + "/none");
    EXPECT_EQ(noKey.unprotect(stored), "");

    std::string flipped = stored;
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    const std::string damaged[] = {
        std::string(SodiumDataProtection::kMarker),
        std::string(SodiumDataProtection::kMarker) + "!!!!",
        stored.substr(0, stored.size() - 8),
        flipped,
    };
    for (const auto &text : damaged) EXPECT_EQ(protection.unprotect(text), "") << text;
}

TEST(SodiumDataProtection, DamagedKeyFileIsKeptAndNothingIsStoredInClear) {
    TempFolder temp;
    { std::ofstream(keyFile(temp.path())) << "short"; }
    SodiumDataProtection protection(temp.path());
    EXPECT_EQ(protection.protect("hunter2"), "");
    std::ifstream in(keyFile(temp.path()));
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "short");
}

TEST(SodiumDataProtection, UnwritableFolderStoresNothing) {
    SodiumDataProtection protection("/proc/talvo-no-such-folder");
    EXPECT_EQ(protection.protect("hunter2"), "");
}

TEST(DataProtection, DefaultFolderFollowsXdgConfigHome) {
    const char *saved = std::getenv("XDG_CONFIG_HOME");
    std::string restore = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SodiumDataProtection::defaultKeyFolder(), "/tmp/cfg/talvo");
    setenv("XDG_CONFIG_HOME", "relative",
           1);  // not absolute: ignored, as the base-directory rules say
    EXPECT_TRUE(SodiumDataProtection::defaultKeyFolder().ends_with("/.config/talvo"));
    if (saved)
        setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
