/*
 * Tests SodiumDataProtection, which turns a secret into a text record that starts with kMarker and
 * is sealed under a key file in a per-user folder, and its defaultKeyFolder lookup. Each test
 * builds an instance on a folder and goes through protect and unprotect. The key file is only made
 * by the first protect call: the folder ends at mode 0700 and the key at 0600, and a later
 * instance on the same folder reads the same key. Every failure shown here (wrong key, damaged
 * record, bad key file, loose permissions, no folder) comes back as an empty string, never as
 * clear text. Tests that change HOME or XDG_CONFIG_HOME put the old values back.
 */
#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

// Path where the tests expect the key file, so they can check its mode, its content and whether it
// exists.
std::string keyFile(const std::string &folder) {
    return folder + "/secret.key";
}

TEST(SodiumDataProtection, SealsUnderAPrivateKeyAndOpensAgain) {
    TempFolder temp;
    std::string folder = temp.path() + "/config/talvo";  // made on first use
    SodiumDataProtection protection(folder);
    const std::string secret = "pa\xC3\xFC ss";
    std::string stored = protection.protect(secret);
    // The marker prefix is what sets a sealed record apart from an older clear text, which
    // unprotect passes back unchanged.
    EXPECT_TRUE(stored.starts_with(SodiumDataProtection::kMarker));
    // No part of the clear text may show through in the sealed form.
    EXPECT_EQ(protection.protect("open-sesame-in-the-clear").find("sesame"), std::string::npos);
    EXPECT_EQ(stored.find('\0'), std::string::npos);  // must survive as a stored text
    EXPECT_NE(protection.protect(secret), stored);    // a fresh nonce each time
    EXPECT_EQ(protection.unprotect(stored), secret);

    struct stat info {};
    // The key file only exists once protect has run, and ASSERT stops here before a missing file's
    // info is read.
    ASSERT_EQ(stat(keyFile(folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A second instance has only the key file to go on, so this shows the key lasts beyond one
    // object.
    SodiumDataProtection laterRun(folder);
    EXPECT_EQ(laterRun.unprotect(stored), secret);

    // Records keep room for a secret by the size its stored form takes.
    for (size_t length : {1u, 2u, 3u, 16u, 128u})
        EXPECT_EQ(protection.protect(std::string(length, 's')).size(),
                  SodiumDataProtection::storedSize(length))
            << length;
}

// A text without the marker is taken as an older clear record and returned as given, and this
// includes the empty string.
TEST(SodiumDataProtection, ClearTextsOfOlderRecordsComeBackUnchanged) {
    TempFolder temp;
    SodiumDataProtection protection(temp.path());
    // The literal is split because a hex escape takes every hex digit after it, and d is one, so
    // writing it as one literal would change the first byte.
    for (const char *clear : {"", "secret",
                              "\x01"
                              "dp",
                              "\xC4\xE3"})
        EXPECT_EQ(protection.unprotect(clear), clear);
    // An empty secret gives an empty record, which is the same value that protect returns on
    // failure.
    EXPECT_EQ(protection.protect(""), "");
    // Reading clear texts makes no key.
    EXPECT_FALSE(std::filesystem::exists(keyFile(temp.path())));
}

// Opening a record with another folder's key, with no key, or from a damaged record yields an
// empty string rather than partial text.
TEST(SodiumDataProtection, OtherKeyOrDamageRevealsNothing) {
    TempFolder mine, theirs;
    SodiumDataProtection protection(mine.path());
    std::string stored = protection.protect("hunter2");
    SodiumDataProtection other(theirs.path());
    // This protect call is only made to create a key in the other folder.
    other.protect("x");  // another user's key exists
    EXPECT_EQ(other.unprotect(stored), "");
    SodiumDataProtection noKey(theirs.path() + "/none");
    EXPECT_EQ(noKey.unprotect(stored), "");

    std::string flipped = stored;
    // Choosing B only when the last character is already A makes sure the character really
    // changes.
    flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
    // The cases are the marker alone, the marker followed by text that is not a record, a record
    // cut short by 8 characters, and a record with its last character changed.
    const std::string damaged[] = {
        std::string(SodiumDataProtection::kMarker),
        std::string(SodiumDataProtection::kMarker) + "!!!!",
        stored.substr(0, stored.size() - 8),
        flipped,
    };
    for (const auto &text : damaged) EXPECT_EQ(protection.unprotect(text), "") << text;
}

// A key file of the wrong length is neither used nor replaced, and protect gives an empty string
// instead of falling back to clear text.
TEST(SodiumDataProtection, DamagedKeyFileIsKeptAndNothingIsStoredInClear) {
    TempFolder temp;
    { std::ofstream(keyFile(temp.path())) << "short"; }
    SodiumDataProtection protection(temp.path());
    EXPECT_EQ(protection.protect("hunter2"), "");
    std::ifstream in(keyFile(temp.path()));
    // Reads the whole file, where the braces build the end-of-stream iterator.
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "short");
}

TEST(SodiumDataProtection, UnwritableFolderStoresNothing) {
    // No folder can be made under /proc, so no key can be written and protect returns empty.
    SodiumDataProtection protection("/proc/talvo-no-such-folder");
    EXPECT_EQ(protection.protect("hunter2"), "");
}

// A key that anyone but its owner may reach, one in a folder others can write, or one owned by
// another user is refused for both protect and unprotect, and its mode is left alone.
TEST(SodiumDataProtection, KeyOthersCanReachIsNotUsed) {
    struct Case {
        const char *name;
        mode_t keyMode;
        mode_t folderMode;
        bool otherOwner;
        // clang-format off
    } cases[] = {
        {"private", 0600, 0700, false},           {"group reads the key", 0640, 0700, false},
        {"others write the key", 0602, 0700, false}, {"others write the folder", 0600, 0777, false},
        {"another user's key", 0600, 0700, true},
    };
    // clang-format on
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Handing a file to another user needs root, so without it that case is skipped.
        if (each.otherOwner && geteuid() != 0) continue;  // only root gives files away
        TempFolder temp;
        // A temporary instance makes the key at 0600 in a 0700 folder, and the case then loosens
        // one of the two.
        std::string stored = SodiumDataProtection(temp.path()).protect("hunter2");
        ASSERT_FALSE(stored.empty());
        ASSERT_EQ(chmod(keyFile(temp.path()).c_str(), each.keyMode), 0);
        ASSERT_EQ(chmod(temp.path().c_str(), each.folderMode), 0);
        if (each.otherOwner) {
            // Gives the key file to user and group 65534 so that it is no longer owned by the user
            // running the test.
            ASSERT_EQ(chown(keyFile(temp.path()).c_str(), 65534, 65534), 0);
        }
        // For example, the case "group reads the key" has key mode 0640, which is not 0600, so
        // usable is false: unprotect must give "" and protect must give an empty record.
        bool usable = each.keyMode == 0600 && each.folderMode == 0700 && !each.otherOwner;
        SodiumDataProtection later(temp.path());
        EXPECT_EQ(later.unprotect(stored), usable ? "hunter2" : "");
        EXPECT_EQ(later.protect("x").empty(), !usable);
        struct stat info {};
        ASSERT_EQ(stat(keyFile(temp.path()).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, each.keyMode);  // left as found
    }
}

// An absolute XDG_CONFIG_HOME gets /talvo appended. A relative one is ignored and the folder falls
// back to .config under the home directory.
TEST(DataProtection, DefaultFolderFollowsXdgConfigHome) {
    const char *saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer returned by getenv may no longer be valid after
    // setenv.
    std::string restore = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SodiumDataProtection::defaultKeyFolder(), "/tmp/cfg/talvo");
    setenv("XDG_CONFIG_HOME", "relative",
           1);  // not absolute: ignored, as the base-directory rules say
    // Only the suffix is checked, because the home directory depends on the machine.
    EXPECT_TRUE(SodiumDataProtection::defaultKeyFolder().ends_with("/.config/talvo"));
    if (saved)
        setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

namespace {

// With XDG_CONFIG_HOME unset, a HOME that is unset, empty or relative is passed over, and the home
// directory is taken from the password entry of the effective user.
TEST(DataProtection, WithoutHomeTheFolderComesFromThePasswordDatabase) {
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    // These flags are kept separately because an empty saved string cannot tell an unset variable
    // from one set to empty.
    bool hadHome = std::getenv("HOME"), hadXdg = std::getenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CONFIG_HOME");
    struct passwd *entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    // The cast gives the initializer list a single element type, and nullptr stands for HOME being
    // unset.
    for (const char *home : {static_cast<const char *>(nullptr), "", "relative"}) {
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(SodiumDataProtection::defaultKeyFolder(),
                  std::string(entry->pw_dir) + "/.config/talvo")
            << (home ? home : "unset");
    }
    if (hadHome) setenv("HOME", savedHome.c_str(), 1);
    if (hadXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

// With an empty folder, the key path would be /secret.key at the root, so the test checks that
// protect fails and leaves nothing there.
TEST(SodiumDataProtection, NoFolderNoKey) {
    SodiumDataProtection protection("");
    EXPECT_EQ(protection.protect("hunter2"), "");
    EXPECT_FALSE(std::filesystem::exists("/secret.key"));
}

}  // namespace
