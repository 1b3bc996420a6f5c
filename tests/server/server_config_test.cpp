// What the server is told about itself: the group-type catalogue file and the
// options that name its domain and the other servers.

#include "server/server_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server/server_options.h"
#include "tests/support/temp_folder.h"

namespace {

// The sentinel entry shows whether a parse replaced the list; error is filled only when
// parseGroupTypes fails.
std::vector<GroupType> parsed(const std::string &text, std::string *error = nullptr) {
    std::vector<GroupType> types{{"untouched", "x", 1}};
    std::string reason;
    if (!parseGroupTypes(text.data(), text.size(), types, reason) && error) *error = reason;
    return types;
}

TEST(GroupTypesTest, LinesWithTheirMostMembers) {
    std::vector<GroupType> types =
        parsed("# plug-in\tname\tmembers\n\nchess\tChess\t2\r\n\tChat room\nfive\tFive\t5");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].pluginName, "chess");
    EXPECT_EQ(types[0].displayName, "Chess");
    EXPECT_EQ(types[0].maxMembers, 2);
    EXPECT_EQ(types[1].pluginName, "");
    EXPECT_EQ(types[1].maxMembers, 8);
    EXPECT_EQ(types[2].maxMembers, 5);
    // Display names in GBK are the bytes of the file.
    EXPECT_EQ(parsed("p\t\xC1\xC4\xCC\xEC")[0].displayName, "\xC1\xC4\xCC\xEC");
    // Empty text parses as success and replaces the sentinel with an empty list.
    EXPECT_TRUE(parsed("").empty());
}

// Clients show the names as GBK; a file written in UTF-8 is converted, one that is
// not UTF-8 is taken as GBK already.
TEST(GroupTypesTest, NamesReachClientsAsGbk) {
    const struct Case {
        const char *file;
        const char *displayName;
    } cases[] = {
        {"p\t\xE8\x81\x8A\xE5\xA4\xA9\xE5\xAE\xA4\n", "\xC1\xC4\xCC\xEC\xCA\xD2"},  // UTF-8
        {"\xEF\xBB\xBFp\t\xE8\x81\x8A\xE5\xA4\xA9\n", "\xC1\xC4\xCC\xEC"},          // with a mark
        {"p\t\xC1\xC4\xCC\xEC\n", "\xC1\xC4\xCC\xEC"},                              // GBK
        {"p\t\xC3\xA9\xF0\x9F\x98\x80", "\xA8\xA6\x94\x39\xFC\x36"},  // é and a four-byte character
        {"p\tChess", "Chess"},
    };
    // Each file holds a single entry whose plug-in name must stay "p" whatever happens to the
    // display name.
    for (const Case &c : cases) {
        std::string error;
        std::vector<GroupType> types = parsed(c.file, &error);
        ASSERT_EQ(types.size(), 1u) << error;
        EXPECT_EQ(types[0].pluginName, "p") << c.file;
        EXPECT_EQ(types[0].displayName, c.displayName) << c.file;
    }
}

TEST(GroupTypesTest, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        std::string text;
        const char *says;
    } cases[] = {
        {"ok\tOk\nnotab", "line 2: needs a plug-in name"},
        {"p\t", "line 1: the display name is empty"},
        {"p\tP\t9", "line 1: the most members must be 1 to 8"},
        {"p\tP\t0", "must be 1 to 8"},
        {"p\tP\t", "must be 1 to 8"},
        {std::string("p\tP\0x", 5), "holds a zero byte"},
        {std::string(256, 'p') + "\tP", "longer than 255 bytes"},
    };
    // On every refusal the message names the problem, and the list still holds only the sentinel.
    for (const Case &c : cases) {
        std::string error;
        std::vector<GroupType> types = parsed(c.text, &error);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.says << " / " << error;
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types[0].pluginName, "untouched");
    }
    // Names that fit a line each but not one packet together.
    std::string many;
    // Twenty lines of 200 + 200 bytes each: every line is within its limit, but together they come
    // to over 8000 bytes of names.
    for (int i = 0; i < 20; ++i)
        many += std::string(200, 'p') + "\t" + std::string(200, 'd') + "\n";
    std::string error;
    parsed(many, &error);
    EXPECT_NE(error.find("more than one packet holds"), std::string::npos) << error;
}

TEST(GroupTypesTest, LoadedFromAFile) {
    TempFolder folder;
    std::string path = folder.path() + "/types.txt";
    // The temporary ofstream is flushed and closed at the end of this statement, before
    // loadGroupTypes reads the file.
    std::ofstream(path) << "pair\tPair\t2\n";
    std::vector<GroupType> types;
    std::string error;
    ASSERT_TRUE(loadGroupTypes(path, types, error)) << error;
    EXPECT_EQ(types[0].pluginName, "pair");
    EXPECT_FALSE(loadGroupTypes(folder.path() + "/missing", types, error));
    // The error for a missing file includes its path.
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(ServerConfigOptionsTest, DomainOtherServersAndCatalogue) {
    ServerOptions options;
    std::string error;
    // The value is split at its first '=', so "b.example=x=y" gives domain "b.example" and
    // description "x=y".
    ASSERT_TRUE(parseServerOptions({"--domain", "here.example", "--server", "a.example=First",
                                    "--server", "b.example=x=y", "--group-types", "t.txt"},
                                   options, error))
        << error;
    EXPECT_EQ(options.domain, "here.example");
    ASSERT_EQ(options.otherServers.size(), 2u);
    EXPECT_EQ(options.otherServers[1].domain, "b.example");
    EXPECT_EQ(options.otherServers[1].description, "x=y");
    EXPECT_EQ(options.groupTypesFile, "t.txt");

    std::vector<std::string> nine;
    for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {"--server", "s=d"});
    // These are refused: an empty domain before '=', no '=' at all, a 117-byte domain, an empty
    // catalogue path, and nine --server options.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--server", "=nodomain"},
                                                 {"--server", "noequals"},
                                                 {"--domain", std::string(117, 'd')},
                                                 {"--group-types", ""},
                                                 nine}) {
        ServerOptions refused;
        EXPECT_FALSE(parseServerOptions(args, refused, error)) << args[1];
    }

    ServerConfig config;
    config.domain = "Here.Example";
    // An empty domain counts as this server's own and case is ignored, but a longer name that
    // merely starts with the domain does not match.
    EXPECT_TRUE(config.isOwnDomain(""));
    EXPECT_TRUE(config.isOwnDomain("here.EXAMPLE"));
    EXPECT_FALSE(config.isOwnDomain("here.example.org"));
}

}  // namespace
