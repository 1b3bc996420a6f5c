// The talvo-server program's command line: what it says and how it ends.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/server_process.h"

namespace {

TEST(ServerProgramTest, BadCommandLineEndsWithAReasonAndTheUsage) {
    // Runs the built server binary with a probability above 1. Exit code 2 goes with a refused
    // command line, and the output must hold both the reason and the usage line.
    ServerProcess server(TALVO_SERVER_PATH, {"--loss", "2"});
    EXPECT_EQ(server.waitForExit(), 2);
    std::string output = server.output();
    EXPECT_NE(output.find("--loss takes a probability from 0 to 1, not 2"), std::string::npos)
        << output;
    EXPECT_NE(output.find("usage: talvo-server"), std::string::npos);
}

TEST(ServerProgramTest, PortInUseEndsWithAReason) {
    // The first server starts with no options and its chosen port is read back. The second asks
    // for that same port and must end with exit code 1 and the system's bind error text.
    ServerProcess first(TALVO_SERVER_PATH, {});
    ASSERT_TRUE(first.waitUntilListening()) << first.output();
    ServerProcess second(TALVO_SERVER_PATH, {"--port", std::to_string(first.port())});
    EXPECT_EQ(second.waitForExit(), 1);
    EXPECT_NE(second.output().find("cannot listen on UDP port " + std::to_string(first.port()) +
                                   ": Address already in use"),
              std::string::npos)
        << second.output();
}

TEST(ServerProgramTest, UnusableDataFolderEndsWithAReason) {
    // A plain file where a folder is expected makes the data folder unusable. The file is removed
    // at the end so a rerun starts without it.
    std::filesystem::path file = std::filesystem::path(TALVO_BINARY_DIR) / "server_program_file";
    {
        std::FILE *f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    ServerProcess server(TALVO_SERVER_PATH, {"--data", file.string()});
    EXPECT_EQ(server.waitForExit(), 1);
    EXPECT_NE(server.output().find("cannot use the data folder"), std::string::npos)
        << server.output();
    std::filesystem::remove(file);
}

}  // namespace
