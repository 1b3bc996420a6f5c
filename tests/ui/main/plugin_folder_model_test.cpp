/*
 * Checks LoadPlugins, which looks through the plugins folder under the given program path. It
 * registers loadable libraries and then .ini descriptions in pluginList, so each can be found by
 * name with findPlugin. It writes one skipped line on standard error for each file it refuses and
 * ignores other kinds of file.
 */
#include "ui/main/plugin_folder_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/link.h"
#include "core/plugin.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The fixture directory macro is a string literal, joined with "/plugins" at compile time.
const fs::path kFixtures = TALVO_FIXTURE_DIR "/plugins";

class LoadPluginsTest : public ::testing::Test {
protected:
    fs::path pluginsFolder() const { return fs::path(program.path()) / "plugins"; }

    void copyFixture(const std::string &name) {
        fs::create_directories(pluginsFolder());
        fs::copy_file(kFixtures / name, pluginsFolder() / name);
    }
    void write(const std::string &name, const std::string &text) {
        fs::create_directories(pluginsFolder());
        std::ofstream(pluginsFolder() / name) << text;
    }
    // What LoadPlugins wrote on standard error.
    std::string load() {
        ::testing::internal::CaptureStderr();
        LoadPlugins(program.path() + "/", link);
        return ::testing::internal::GetCapturedStderr();
    }

    TempFolder program;
    FakeLinkUi ui;
    // Declared after ui so that ui is built first, because link is constructed from it.
    ZynLink link{ui};
};

TEST_F(LoadPluginsTest, RegistersLibrariesThenDescriptionsAndReportsWhatItSkips) {
    copyFixture("echo_session.so");
    copyFixture("settings_tool.so");
    copyFixture("wrong_abi.so");
    copyFixture("recorder.ini");
    // One description names no program, and another shares a registered library's name; both are
    // expected to be skipped.
    write("broken.ini", "[broken]\nname = Names no program\n");
    write("echo_session.ini", "[echo_session]\nserver = echo\n");
    write("not_a_library.so", "plain text");
    write("notes.txt", "not looked at");

    std::string errors = load();

    std::vector<std::string> names;
    for (const auto &plugin : pluginList) names.push_back(plugin->name);
    // The libraries are listed before recorder, which comes only from a description.
    EXPECT_EQ(names, (std::vector<std::string>{"echo_session", "settings_tool", "recorder"}));
    const auto *echo = dynamic_cast<const NetPlugin *>(findPlugin("echo_session"));
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->displayName, "Echo");
    EXPECT_NE(echo->createSession, nullptr);
    const auto *tool = dynamic_cast<const ToolPlugin *>(findPlugin("settings_tool"));
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool->init, nullptr);
    EXPECT_EQ(findPlugin("recorder")->type, PLUGIN_EXE);

    // One line for each file not taken, naming it; nothing about other files.
    for (const char *skipped :
         {"wrong_abi.so", "not_a_library.so", "broken.ini", "echo_session.ini"}) {
        EXPECT_NE(errors.find(std::string("/plugins/") + skipped + " skipped"), std::string::npos)
            << skipped << " in:\n"
            << errors;
    }
    // Exactly four lines, so nothing is written for the files that were taken or for notes.txt.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 4) << errors;
    EXPECT_EQ(errors.find("notes.txt"), std::string::npos);
}

TEST_F(LoadPluginsTest, AnEmptyOrMissingFolderGivesNoPluginsAndNoComplaint) {
    // Loads once with no plugins folder, then once with an empty one.
    EXPECT_EQ(load(), "");
    fs::create_directories(pluginsFolder());
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(pluginList.empty());
}

}  // namespace
