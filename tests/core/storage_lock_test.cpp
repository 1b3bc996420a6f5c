#include "core/storage_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/records.h"
#include "core/storage.h"
#include "core/storage_journal.h"
#include "tests/support/temp_folder.h"

namespace {

// What another program gets when it signs in to folder. The child lets go of the lock it
// inherited first: the lock itself stays with the parent.
UserFolderResult otherProgramEnters(const std::string &folder) {
    pid_t child = fork();
    if (child == 0) {
        leaveUserFolder();
        _exit(static_cast<int>(enterUserFolder(folder)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<UserFolderResult>(WEXITSTATUS(status))
                             : UserFolderResult::Unavailable;
}

class UserFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        first = temp.path() + "/1001/";
        second = temp.path() + "/1002/";
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
    }
    void TearDown() override { leaveUserFolder(); }

    TempFolder temp;
    std::string first, second;
};

TEST_F(UserFolderLockTest, SecondProgramOnTheSameAccountIsRefusedUntilTheFirstLeaves) {
    ASSERT_EQ(enterUserFolder(first), UserFolderResult::Entered);
    EXPECT_EQ(dataDir(), first);
    EXPECT_EQ(otherProgramEnters(first), UserFolderResult::InUse);
    EXPECT_EQ(otherProgramEnters(second), UserFolderResult::Entered);

    // Signing in again, or as another account, in the same program.
    EXPECT_EQ(enterUserFolder(first), UserFolderResult::Entered);
    EXPECT_EQ(enterUserFolder(second), UserFolderResult::Entered);
    EXPECT_EQ(dataDir(), second);
    EXPECT_EQ(otherProgramEnters(first), UserFolderResult::Entered);
    EXPECT_EQ(otherProgramEnters(second), UserFolderResult::InUse);

    leaveUserFolder();
    EXPECT_EQ(otherProgramEnters(second), UserFolderResult::Entered);
}

TEST_F(UserFolderLockTest, RefusalKeepsTheDataFolderAndTheLockHeld) {
    ASSERT_EQ(enterUserFolder(first), UserFolderResult::Entered);
    EXPECT_EQ(enterUserFolder(temp.path() + "/missing/"), UserFolderResult::Unavailable);
    EXPECT_EQ(dataDir(), first);
    EXPECT_EQ(otherProgramEnters(first), UserFolderResult::InUse);
}

// Leaving closes the history kept open between saves before another program may enter,
// and leaves no data folder: nothing is written anywhere until a folder is entered.
TEST_F(UserFolderLockTest, LeavingClosesTheFolderAndLeavesNoDataFolder) {
    ASSERT_EQ(enterUserFolder(first), UserFolderResult::Entered);
    ZynMsg msg;
    msg.qid = QID(2002);
    msg.text = "kept open";
    ASSERT_TRUE(saveMsg(msg));
    EXPECT_TRUE(std::filesystem::exists(journalPath(first + "msg.db")));

    leaveUserFolder();
    EXPECT_TRUE(dataDir().empty());
    EXPECT_FALSE(std::filesystem::exists(journalPath(first + "msg.db"))) << "history closed";
    EXPECT_EQ(otherProgramEnters(first), UserFolderResult::Entered);
    const auto before = std::filesystem::last_write_time(first + "msg.db");
    EXPECT_FALSE(saveMsg(msg));
    ZynOption options;
    EXPECT_FALSE(saveOptions(options));
    EXPECT_EQ(std::filesystem::last_write_time(first + "msg.db"), before);
    EXPECT_FALSE(std::filesystem::exists(first + "user.db"));
}

TEST_F(UserFolderLockTest, LockOfAProgramThatDiedIsFree) {
    pid_t holder = fork();
    if (holder == 0) {
        // The parent's probe below may hold the lock for a moment: wait it out.
        while (enterUserFolder(first) != UserFolderResult::Entered) usleep(1000);
        pause();
        _exit(0);
    }
    while (otherProgramEnters(first) != UserFolderResult::InUse) usleep(1000);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(enterUserFolder(first), UserFolderResult::Entered);
}

}  // namespace
