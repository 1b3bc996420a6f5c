/*
 * Exercises the plugin layer: a registry held both as a name map and as a list in registration
 * order, expansion of command templates, launching of programs without a shell, loading of
 * shared-library plugins, and .ini-described program plugins loaded through the link. Library
 * tests read fixture state through fixtureCall, which finds the already-loaded library by its
 * path. Program tests run a fixture that writes its arguments one per line to the file named by
 * TALVO_RECORDER_OUT, which RecorderTest sets per process and then polls for. Settings tests set a
 * DES password key first, because tool plugins keep encrypted values in a ZynProfile.
 */
#include "core/plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/des.h"
#include "core/link.h"
#include "core/profile.h"
#include "core/records.h"
#include "tests/support/fake_link_ui.h"

namespace {

// TALVO_FIXTURE_DIR is a string literal joined at compile time, and the trailing slash lets file
// names be appended directly.
const std::string kPluginDir = TALVO_FIXTURE_DIR "/plugins/";

template <typename Fn>
Fn fixtureCall(const std::string &library, const char *symbol) {
    // The program's own handle to the library: dlopen of a loaded path returns it again.
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // If the library is not loaded, RTLD_NOLOAD makes dlopen return null instead of loading it.
    // The test then fails here and the caller gets a null function pointer.
    EXPECT_NE(handle, nullptr) << library;
    // The symbol is cast to the function type the caller names, so that type must match what the
    // fixture exports.
    return handle ? reinterpret_cast<Fn>(dlsym(handle, symbol)) : nullptr;
}

// Builds a bare program plugin that carries only a name, which is all the registry tests need.
Plugin *makeExe(const std::string &name) {
    auto *plugin = new ExePlugin;
    plugin->name = name;
    return plugin;
}

class RegistryTest : public ::testing::Test {
protected:
    // Empties the registry after each test so that names registered here do not collide with the
    // next test.
    void TearDown() override { clearPlugins(); }
};

TEST_F(RegistryTest, KeepsTheFirstRecordOfANameInRegistrationOrder) {
    Plugin *first = makeExe("viewer");
    EXPECT_TRUE(registerPlugin(first));
    EXPECT_TRUE(registerPlugin(makeExe("Viewer")));  // names are case-sensitive
    // A second "viewer" is refused, and lookup keeps returning the first record.
    EXPECT_FALSE(registerPlugin(makeExe("viewer")));
    EXPECT_TRUE(registerPlugin(makeExe("chat")));

    EXPECT_EQ(findPlugin("viewer"), first);
    EXPECT_EQ(findPlugin("missing"), nullptr);
    // pluginList keeps registration order, and pluginMap holds one entry per accepted name.
    ASSERT_EQ(pluginList.size(), 3u);
    EXPECT_EQ(pluginList[0]->name, "viewer");
    EXPECT_EQ(pluginList[1]->name, "Viewer");
    EXPECT_EQ(pluginList[2]->name, "chat");
    EXPECT_EQ(pluginMap.size(), 3u);

    clearPlugins();
    EXPECT_TRUE(pluginMap.empty());
    EXPECT_TRUE(pluginList.empty());
}

TEST(BuildCommand, ExpandsWholeWordPlaceholders) {
    struct Case {
        const char *tmpl;
        const char *expected;
    } cases[] = {
        {"viewer -c %IP -x %%d", "viewer -c 10.0.0.5 -x %d"},
        {"viewer %ip:5900", "viewer ip:5900"},
        {"my%prog%ip --host=%ip", "my%prog%ip --host=10.0.0.5"},
        {"view %Ip\t%iP", "view 10.0.0.5\t10.0.0.5"},
        {"view %port %%%ip", "view port %10.0.0.5"},
        {"view -a %", "view -a "},
        {"view % x", "view  x"},
        {"viewer", "viewer"},
        {"", ""},
    };
    for (const Case &c : cases) {
        // out starts non-empty to show that the result replaces it rather than being appended.
        std::string out = "stale";
        EXPECT_TRUE(ExePlugin::buildCommand(out, c.tmpl, 0x0A000005)) << c.tmpl;
        EXPECT_EQ(out, c.expected) << c.tmpl;
    }
}

TEST(BuildCommand, RefusesALineLongerThan1023Bytes) {
    std::string out;
    // "v" then 63 placeholders of " %ip" growing to " 255.255.255.255" each: 1 + 63 * 16.
    std::string tmpl = "v";
    for (int i = 0; i < 63; ++i) tmpl += " %ip";
    EXPECT_TRUE(ExePlugin::buildCommand(out, tmpl, 0xFFFFFFFF));
    EXPECT_EQ(out.size(), 1009u);
    // Adding 14 bytes gives exactly 1023, which is still accepted. Adding 15 gives 1024, which is
    // refused and leaves out empty.
    EXPECT_TRUE(ExePlugin::buildCommand(out, tmpl + " 123456789ABCD", 0xFFFFFFFF));
    EXPECT_EQ(out.size(), 1023u);
    EXPECT_FALSE(ExePlugin::buildCommand(out, tmpl + " 123456789ABCDE", 0xFFFFFFFF));
    EXPECT_EQ(out, "");
    // A template already 1024 bytes long with nothing to expand is refused as well.
    EXPECT_FALSE(ExePlugin::buildCommand(out, std::string(1024, 'x'), 0));
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The output name carries the process id, and any leftover file is removed so that
        // waitForOutput cannot read stale text.
        output = std::filesystem::temp_directory_path() /
                 ("recorder_" + std::to_string(getpid()) + ".out");
        std::filesystem::remove(output);
        // The recorder fixture writes its arguments, one per line, to the file named here.
        setenv("TALVO_RECORDER_OUT", output.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TALVO_RECORDER_OUT");
        std::filesystem::remove(output);
    }
    std::string waitForOutput() {
        // Waits up to 500 * 10 ms = 5 s for the launched program to create the file, then reads
        // the whole file. If the file never appears, the result is empty.
        for (int i = 0; i < 500 && !std::filesystem::exists(output); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path output;
};

TEST_F(RecorderTest, RunsTheProgramWithItsWordsAsArgumentsAndNoShell) {
    std::string recorder = TALVO_FIXTURE_DIR "/arg_recorder";
    // Words are split on runs of spaces and tabs and passed on unchanged. $HOME, ;, backticks and
    // %d all reach the program literally, which shows that no shell ran.
    ASSERT_TRUE(ExePlugin::run(recorder + "  -c 10.0.0.5\t$HOME;touch x `id` %d"));
    EXPECT_EQ(waitForOutput(), "-c\n10.0.0.5\n$HOME;touch\nx\n`id`\n%d\n");
}

TEST_F(RecorderTest, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(ExePlugin::run(TALVO_FIXTURE_DIR "/no_such_program -x"));
    // A template made only of whitespace has no program word and is refused.
    EXPECT_FALSE(ExePlugin::run(" \t "));
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tool plugins read and write encrypted settings, so DES is set up with a key before any
        // library loads.
        desInit(0);
        desSetPasswordKey("tool pass");
    }
};

TEST_F(LibraryTest, LoadsASessionPluginWithItsFactory) {
    auto plugin = loadPluginLibrary(kPluginDir + "echo_session.so");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->type, PLUGIN_NET);
    EXPECT_EQ(plugin->name, "echo_session");
    EXPECT_EQ(plugin->displayName, "Echo");
    // A plugin without an icon has a null icon path.
    EXPECT_EQ(plugin->icon.path, nullptr);
    EXPECT_NE(static_cast<NetPlugin *>(plugin.get())->createSession, nullptr);
}

TEST_F(LibraryTest, RefusesWhatIsNotAPluginOfThisInterface) {
    EXPECT_EQ(loadPluginLibrary(kPluginDir + "wrong_abi.so"), nullptr);
    // RTLD_NOLOAD returning null shows that the refused library was not left loaded.
    EXPECT_EQ(dlopen((kPluginDir + "wrong_abi.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(loadPluginLibrary(kPluginDir + "recorder.ini"), nullptr);
    EXPECT_EQ(loadPluginLibrary(kPluginDir + "missing.so"), nullptr);
    // Without a slash, dlopen would search the library path; the loader refuses a bare name
    // instead.
    EXPECT_EQ(loadPluginLibrary("echo_session.so"), nullptr);  // a bare name is not searched
}

TEST_F(LibraryTest, ToolPluginKeepsAnEncryptedSettingThroughItsProfile) {
    std::string library = kPluginDir + "settings_tool.so";
    auto plugin = loadPluginLibrary(library);
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->type, PLUGIN_TOOL);
    EXPECT_EQ(plugin->displayName, "Settings tool");
    EXPECT_STREQ(plugin->icon.path, "settings_tool.png");
    auto *tool = static_cast<ToolPlugin *>(plugin.get());

    auto dir = std::filesystem::temp_directory_path() / ("tool_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ZynProfile profile;
    // Settings go to a file in a per-process temporary folder, which is removed at the end.
    profile.fileName = (dir / "plugins.cfg").string();
    TalvoLink link = {};

    // The profile section is named after the plugin. Nothing is stored yet, so the first init
    // records an empty secret and a count of 0.
    profile.open(plugin->name);
    tool->callInit(&link, profile);
    EXPECT_STREQ(fixtureCall<const char *(*)()>(library, "fixtureLastSecret")(), "");
    EXPECT_EQ(fixtureCall<int (*)()>(library, "fixtureLastCount")(), 0);
    EXPECT_EQ(fixtureCall<TalvoLink *(*)()>(library, "fixtureLastLink")(), &link);

    // Configure has the fixture store its secret encrypted and a count of 1. flush writes both to
    // the file, where the secret's plain text must not appear.
    tool->callConfigure(profile);
    ASSERT_TRUE(profile.flush());
    std::ifstream file(profile.fileName);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("open sesame"), std::string::npos);  // stored encrypted
    EXPECT_NE(text.str().find("count = 1\n"), std::string::npos);

    // Reopening under the upper-case name reaches the same stored values, which init then receives
    // decrypted.
    profile.open("SETTINGS_TOOL");
    tool->callInit(&link, profile);
    EXPECT_STREQ(fixtureCall<const char *(*)()>(library, "fixtureLastSecret")(),
                 "open sesame 12345");
    EXPECT_EQ(fixtureCall<int (*)()>(library, "fixtureLastCount")(), 1);

    // The count is taken before the call and compared after, so earlier calls in the same process
    // do not matter.
    int abouts = fixtureCall<int (*)()>(library, "fixtureAboutCalls")();
    tool->callAbout();
    EXPECT_EQ(fixtureCall<int (*)()>(library, "fixtureAboutCalls")(), abouts + 1);
    std::filesystem::remove_all(dir);
}

class LinkPluginTest : public RecorderTest {
protected:
    // Reuses the recorder output setup and adds a per-process folder for .ini files and profiles.
    void SetUp() override {
        RecorderTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("link_plugins_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The registry is cleared before the folder is removed, and then the recorder environment
        // is undone.
        clearPlugins();
        std::filesystem::remove_all(dir);
        RecorderTest::TearDown();
    }
    std::string writeIni(const std::string &title, const std::string &text) {
        std::string path = (dir / (title + ".ini")).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    FakeLinkUi ui;
    ZynLink link{ui};
    std::filesystem::path dir;
};

TEST_F(LinkPluginTest, IniDescribesAProgramBothSidesStartWithTheClientCommand) {
    ASSERT_TRUE(link.loadIniService(kPluginDir + "recorder.ini", "recorder"));
    auto *plugin = static_cast<ExePlugin *>(findPlugin("recorder"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->type, PLUGIN_EXE);
    EXPECT_EQ(plugin->displayName, "Argument recorder");
    EXPECT_EQ(plugin->icon.path, nullptr);
    // The server command holds "--server %ip", yet both launches below record the client command's
    // arguments.
    EXPECT_NE(plugin->serverCommand.find("--server %ip"), std::string::npos);

    ZynContact contact;
    contact.ip = 0x0A000005;
    ASSERT_TRUE(plugin->launchAcceptor(contact));
    EXPECT_EQ(waitForOutput(), "-c\n10.0.0.5\n-x\n%d\n");
    // Removing the first output makes waitForOutput wait for the second launch instead of reading
    // the old file.
    std::filesystem::remove(output);
    ASSERT_TRUE(plugin->launchRequester(contact));
    EXPECT_EQ(waitForOutput(), "-c\n10.0.0.5\n-x\n%d\n");
}

TEST_F(LinkPluginTest, IniDefaultsAndRefusals) {
    // With only a server line, the display name falls back to the title and the client command to
    // the server command. The link's profile then points at the .ini file.
    EXPECT_TRUE(
        link.loadIniService(writeIni("viewer", "[VIEWER]\nserver = viewer %ip\n"), "viewer"));
    auto *viewer = static_cast<ExePlugin *>(findPlugin("viewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->displayName, "viewer");
    EXPECT_EQ(viewer->clientCommand, "viewer %ip");
    EXPECT_EQ(link.profile.fileName, (dir / "viewer.ini").string());

    // Two refusals that register nothing: a description without a server line, and a file that
    // does not exist.
    EXPECT_FALSE(link.loadIniService(writeIni("noserver", "[noserver]\nclient = x\n"), "noserver"));
    EXPECT_FALSE(link.loadIniService((dir / "absent.ini").string(), "absent"));
    EXPECT_EQ(findPlugin("noserver"), nullptr);

    // A library and a description of the same title: the one registered first stays.
    ASSERT_TRUE(registerPlugin(loadPluginLibrary(kPluginDir + "echo_session.so").release()));
    // echo_session was registered first from its library, so a description with the same title is
    // refused. The library plugin stays, leaving two plugins.
    EXPECT_FALSE(link.loadIniService(writeIni("echo_session", "[echo_session]\nserver = x\n"),
                                     "echo_session"));
    EXPECT_EQ(findPlugin("echo_session")->type, PLUGIN_NET);
    EXPECT_EQ(pluginList.size(), 2u);
}

TEST_F(LinkPluginTest, LoginStartsToolPluginsWithTheAccountsSettings) {
    std::string library = kPluginDir + "settings_tool.so";
    ASSERT_TRUE(registerPlugin(loadPluginLibrary(library).release()));
    ASSERT_TRUE(registerPlugin(loadPluginLibrary(kPluginDir + "echo_session.so").release()));

    // Settings written under this account's key, then another key in force.
    desSetPasswordKey("account pw");
    ZynProfile settings;
    settings.fileName = (dir / "plugins.cfg").string();
    settings.open("settings_tool");
    settings.writeEncrypted("secret", "kept secret");
    settings.writeInt("count", 4);
    ASSERT_TRUE(settings.flush());
    desSetPasswordKey("someone else");

    link.myInfo.passwd = "account pw";
    link.initPlugins(dir.string());
    // initPlugins points the link's profile at plugins.cfg in the given folder and starts the tool
    // plugin with it.
    EXPECT_EQ(link.profile.fileName, (dir / "plugins.cfg").string());
    EXPECT_STREQ(fixtureCall<const char *(*)()>(library, "fixtureLastSecret")(), "kept secret");
    EXPECT_EQ(fixtureCall<int (*)()>(library, "fixtureLastCount")(), 4);
    TalvoLink *view = fixtureCall<TalvoLink *(*)()>(library, "fixtureLastLink")();
    ASSERT_NE(view, nullptr);
    // The view handed to the plugin refers back to this link.
    EXPECT_EQ(view->program, &link);
    // A null qid asks for the user's own info, while a uin with no contact yields null.
    const TalvoContactInfo *own = view->calls->getContactInfo(view, nullptr);
    ASSERT_NE(own, nullptr);
    TalvoQid stranger = {12345, ""};
    EXPECT_EQ(view->calls->getContactInfo(view, &stranger), nullptr);
}

TEST(ProfileViews, TruncateAnEncryptedValueToTheBufferAndReportItsLength) {
    desInit(0);
    desSetPasswordKey("views");
    ZynProfile profile;
    TalvoProfileWriter writer = profileWriterView(profile);
    // A 10-byte value is stored and returns 1, while a 121-byte value is refused and returns 0.
    EXPECT_EQ(writer.writeEncrypted(writer.program, "k", "0123456789"), 1);
    EXPECT_EQ(writer.writeEncrypted(writer.program, "long", std::string(121, 'x').c_str()), 0);
    TalvoProfileReader reader = profileReaderView(profile);
    char small[5];
    // readEncrypted reports the full length, 10, but copies only what fits the 5-byte buffer: four
    // characters and a closing zero.
    EXPECT_EQ(reader.readEncrypted(reader.program, "k", small, sizeof small), 10u);
    EXPECT_STREQ(small, "0123");
    // A key that was never stored reads as 0 and leaves an empty text.
    EXPECT_EQ(reader.readEncrypted(reader.program, "long", small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
}

TEST(FileTitle, DropsFolderAndExtension) {
    // Takes the last path component and drops only its last extension. Dots in folder names are
    // ignored, "c.tar.so" keeps "c.tar", and a name starting with a dot is kept whole.
    EXPECT_EQ(fileTitle("/opt/talvo/plugins/viewer.ini"), "viewer");
    EXPECT_EQ(fileTitle("/a.b/c.tar.so"), "c.tar");
    EXPECT_EQ(fileTitle("plain"), "plain");
    EXPECT_EQ(fileTitle("/x/.hidden"), ".hidden");
}

}  // namespace
