/*
 * Exercises the section-based settings file. open reads one section into entries, matching its
 * name without regard to case, and the read and write calls work only on those entries. flush
 * writes that section back into the file and leaves the other sections and lines as they were; if
 * the file cannot be read or written, the file stays as it was and the entries are kept. A fixture
 * gives each test its own temp folder. Encrypted values are stored as lowercase hex of whole
 * 8-byte blocks under a key the fixture sets, and read back with the same key.
 */
#include "core/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/des.h"

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so concurrent runs and
        // separate tests do not share a file.
        dir = std::filesystem::temp_directory_path() /
              ("profile_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        profile.fileName = (dir / "plugins.cfg").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the bytes as given, with no newline translation, so each test controls exact line
    // endings.
    void writeFile(const std::string &text) {
        std::ofstream(profile.fileName, std::ios::binary) << text;
    }
    std::string readFile() {
        std::ifstream in(profile.fileName, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir;
    ZynProfile profile;
};

// Header spaces are trimmed and the match ignores case. After flush the section is rewritten with
// " = " between key and value and one blank line after it, [other] stays byte for byte, and the
// entries are cleared.
TEST_F(ProfileFileTest, FindsSectionIgnoringCaseAndWritesItBackInFileSpelling) {
    writeFile("[ Viewer ]\nport=5900\n[other]\nx=1\n");
    profile.open("viewer");
    EXPECT_EQ(profile.section, "Viewer");
    EXPECT_EQ(profile.readInt("port", 0), 5900);
    profile.writeInt("port", 5901);
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readFile(), "[Viewer]\nport = 5901\n\n[other]\nx=1\n");
    EXPECT_TRUE(profile.entries.empty());
}

// Worked through: the line without '=' adds nothing, dup keeps its later value, and "=empty key"
// is stored under the empty key, giving four entries; the trailing tab and CR are trimmed along
// with the spaces.
TEST_F(ProfileFileTest, TrimsKeysAndValuesAndSplitsAtTheFirstEquals) {
    writeFile(
        "[s]\n"
        "  my key  =  some value \t\r\n"
        "formula = a=b\n"
        "no equals sign here\n"
        "dup = first\n"
        "dup = second\n"
        "=empty key\n");
    profile.open("S");
    EXPECT_STREQ(profile.readString("my key", nullptr), "some value");
    EXPECT_STREQ(profile.readString("formula", nullptr), "a=b");
    EXPECT_STREQ(profile.readString("dup", nullptr), "second");
    EXPECT_STREQ(profile.readString("", nullptr), "empty key");
    EXPECT_EQ(profile.entries.size(), 4u);
}

// "42abc" reads as its leading digits, an overflowing number saturates at INT_MAX, and a missing
// key returns the very default pointer passed in.
TEST_F(ProfileFileTest, ReadersFallBackToTheirDefaults) {
    writeFile("[s]\nnumber = 42abc\nhuge = 99999999999\nneg = -7\n");
    profile.open("s");
    const char *fallback = "fallback";
    EXPECT_EQ(profile.readString("absent", fallback), fallback);
    EXPECT_EQ(profile.readInt("absent", -3), -3);
    EXPECT_EQ(profile.readInt("number", 0), 42);
    EXPECT_EQ(profile.readInt("neg", 0), -7);
    EXPECT_EQ(profile.readInt("huge", 0), INT_MAX);
    std::string out = "stale";
    // A missing encrypted value clears the output instead of leaving the old text.
    profile.readEncrypted("absent", out);
    EXPECT_EQ(out, "");
}

// With no file the section keeps the spelling asked for; a header missing its ']' never matches,
// yet a later good header still does.
TEST_F(ProfileFileTest, MissingFileOrSectionOrBrokenHeaderGivesNoEntries) {
    profile.open("s");
    EXPECT_TRUE(profile.entries.empty());
    EXPECT_EQ(profile.section, "s");

    writeFile("[s\nkey = 1\n[t]\nkey = 2\n");
    profile.open("s");
    EXPECT_TRUE(profile.entries.empty());
    profile.open("t");
    EXPECT_EQ(profile.readInt("key", 0), 2);
}

// Keys come out in byte order, so 'B' (0x42) comes before 'a' (0x61) and 'z'. The three blank
// lines after [one] shrink to one, and the leading comment and the last section, which has no
// final newline, are kept.
TEST_F(ProfileFileTest, FlushReplacesTheFirstOfThreeSectionsInPlace) {
    writeFile(
        "; leading comment\n"
        "[one]\na = 1\n\n\n"
        "[two]\nb=2\n\n"
        "[three]\nc = 3");
    profile.open("one");
    profile.writeString("z", "last");
    profile.writeString("B", "upper sorts first");
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readFile(),
              "; leading comment\n"
              "[one]\nB = upper sorts first\na = 1\nz = last\n\n"
              "[two]\nb=2\n\n"
              "[three]\nc = 3");
}

// When the file does not end in a newline, one is added before the appended header; a missing file
// is created holding only the new section.
TEST_F(ProfileFileTest, FlushAppendsANewSectionAfterTheLastLine) {
    writeFile("[one]\na = 1");
    profile.open("new");
    profile.writeString("k", "v");
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readFile(), "[one]\na = 1\n[new]\nk = v\n\n");

    std::filesystem::remove(profile.fileName);
    profile.open("fresh");
    profile.writeInt("n", -12);
    ASSERT_TRUE(profile.flush());
    EXPECT_EQ(readFile(), "[fresh]\nn = -12\n\n");
}

TEST_F(ProfileFileTest, UnwritableFileIsLeftWholeAndEntriesKept) {
    if (geteuid() == 0) {
        // Root writes anywhere: make the target a folder, which no rename can replace.
        std::filesystem::create_directories(dir / "blocked.cfg" / "x");
        profile.fileName = (dir / "blocked.cfg").string();
        profile.open("s");
        profile.writeString("k", "v");
        EXPECT_FALSE(profile.flush());
        EXPECT_EQ(profile.entries.size(), 1u);
        EXPECT_TRUE(std::filesystem::is_directory(dir / "blocked.cfg" / "x"));
        return;
    }
    writeFile("[s]\nold = 1\n");
    // The file itself stays writable and only its folder is locked, so the failing flush shows the
    // write needs to create something in the folder; the old text survives and both entries stay
    // in memory.
    chmod(dir.c_str(), 0500);
    profile.open("s");
    profile.writeString("new", "2");
    EXPECT_FALSE(profile.flush());
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(readFile(), "[s]\nold = 1\n");
    EXPECT_EQ(profile.entries.size(), 2u);
}

TEST_F(ProfileFileTest, FileThatCannotBeReadIsNotReplaced) {
    // Its other sections are unknown: writing only the open one would lose them.
    profile.open("s");
    profile.writeString("k", "v");
    if (geteuid() == 0) {
        // Root reads every file; a link that leads nowhere cannot be read but can be replaced.
        std::filesystem::create_symlink("plugins.cfg", profile.fileName);
        EXPECT_FALSE(profile.flush());
        EXPECT_TRUE(std::filesystem::is_symlink(profile.fileName));
    } else {
        writeFile("[other]\nkeep = 1\n\n[s]\nold = 1\n");
        // Mode 0200 lets the owner write but not read.
        chmod(profile.fileName.c_str(), 0200);
        EXPECT_FALSE(profile.flush());
        chmod(profile.fileName.c_str(), 0600);
        EXPECT_EQ(readFile(), "[other]\nkeep = 1\n\n[s]\nold = 1\n");
    }
    EXPECT_EQ(profile.entries.size(), 1u);
}

TEST_F(ProfileFileTest, FlushKeepsTheFileMode) {
    writeFile("[s]\n");
    chmod(profile.fileName.c_str(), 0640);
    profile.open("s");
    // The rewritten file must keep 0640 rather than take the mode of a newly made file.
    ASSERT_TRUE(profile.flush());
    struct stat info;
    ASSERT_EQ(stat(profile.fileName.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Worked example: 1030 'a's split into a 1023-byte piece with no newline and the remaining 7 plus
// their newline; every line keeps its newline, and the final unterminated "c" is still returned.
TEST(ProfileLines, LongLinesAreReadInPiecesOf1023Bytes) {
    std::string text = std::string(1030, 'a') + "\nb\nc";
    auto lines = splitProfileLines(text.data(), text.size());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 1023u);
    EXPECT_EQ(lines[1], "aaaaaaa\n");
    EXPECT_EQ(lines[2], "b\n");
    EXPECT_EQ(lines[3], "c");
}

class EncryptedValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        desInit(0);
        useKey("secret12");
    }
    // Copies at most 8 key bytes; a shorter key is padded with zero bytes.
    static void useKey(const char *key) {
        unsigned char bytes[8] = {};
        memcpy(bytes, key, strnlen(key, 8));
        desSetKey(bytes);
    }
    ZynProfile profile;
};

// Two hex digits per byte in whole 8-byte blocks: 1 byte takes one block (16 digits), exactly 8
// bytes still one, 9 bytes two (32), the longest allowed text 15 blocks (240 digits), and empty
// text none.
TEST_F(EncryptedValueTest, PadsToWholeBlocksInLowercaseHexAndReadsBack) {
    struct Case {
        std::string plain;
        size_t hexDigits;
    } cases[] = {{"", 0},
                 {"1", 16},
                 {"12345678", 16},
                 {"123456789", 32},
                 {std::string(kMaxEncryptedText, 'x'), 240}};
    for (const Case &c : cases) {
        ASSERT_TRUE(profile.writeEncrypted("k", c.plain.c_str()));
        std::string stored = profile.readString("k", "");
        EXPECT_EQ(stored.size(), c.hexDigits) << c.plain;
        EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
        std::string out;
        profile.readEncrypted("k", out);
        EXPECT_EQ(out, c.plain);
    }
}

TEST_F(EncryptedValueTest, ATooLongValueIsLeftOut) {
    // One byte over the limit is refused and no entry is written.
    EXPECT_FALSE(profile.writeEncrypted("k", std::string(kMaxEncryptedText + 1, 'x').c_str()));
    EXPECT_TRUE(profile.entries.empty());
}

TEST_F(EncryptedValueTest, AnotherKeyReadsGarbageAndOddInputDecodesUnchecked) {
    // A different key still decodes without error; only the resulting bytes differ.
    profile.writeEncrypted("k", "password");
    std::string stored = profile.readString("k", "");
    useKey("other");
    std::string out;
    profile.readEncrypted("k", out);
    EXPECT_NE(out, "password");

    useKey("secret12");
    // A lone last digit and a short last block add nothing; no complete block gives empty.
    profile.writeString("k", (stored + "abc").c_str());
    profile.readEncrypted("k", out);
    EXPECT_EQ(out, "password");
    // 14 digits make 7 bytes, short of one whole block.
    profile.writeString("k", "0123456789abcd");
    profile.readEncrypted("k", out);
    EXPECT_EQ(out, "");
    // Only the first 512 digits are decoded.
    std::string longHex = encryptProfileValue(std::string(256, 'y')) + stored;
    profile.writeString("k", longHex.c_str());
    profile.readEncrypted("k", out);
    EXPECT_EQ(out, std::string(256, 'y'));
}

TEST_F(EncryptedValueTest, SurvivesAFlushAndReopen) {
    // This fixture has no folder of its own, so the test makes one and removes it at the end.
    auto dir = std::filesystem::temp_directory_path() / ("profile_enc_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    profile.fileName = (dir / "plugins.cfg").string();
    profile.open("tool");
    profile.writeEncrypted("password", "pa55 word");
    ASSERT_TRUE(profile.flush());
    ZynProfile again;
    again.fileName = profile.fileName;
    // Another case in the section name still finds the value that was flushed to disk.
    again.open("TOOL");
    std::string out;
    again.readEncrypted("password", out);
    EXPECT_EQ(out, "pa55 word");
    std::filesystem::remove_all(dir);
}

}  // namespace
