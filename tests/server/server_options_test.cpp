/*
 * Checks the server's command-line parsing and its fault injector. parseServerOptions fills a
 * ServerOptions from an argument list, or returns false and leaves a message in its error string.
 * FaultInjector decides how many copies of each datagram go out, from a loss probability, a
 * duplication probability and a seed. The tests compare every parsed field with its default and
 * with the value given, match each refusal by a fragment of its message, and check that two
 * injectors with the same seed draw the same sequence.
 */
#include "server/server_options.h"

#include <gtest/gtest.h>

#include "server/fault_injector.h"

namespace {

TEST(ServerOptionsTest, DefaultsAndEveryOption) {
    ServerOptions options;
    std::string error;
    // An empty argument list must succeed and leave every field at its default.
    ASSERT_TRUE(parseServerOptions({}, options, error));
    EXPECT_EQ(options.port, 8000);
    EXPECT_EQ(options.httpPort, -1);
    EXPECT_TRUE(options.dataFolder.empty());
    EXPECT_FALSE(options.verbose);
    EXPECT_EQ(options.listenAddress, 0x7F000001u) << "loopback unless told otherwise";
    EXPECT_EQ(options.maxRegistrationsPerSecond, 100u);
    EXPECT_EQ(options.maxSessionsNotLoggedIn, 4096u);

    // One command line sets every option at once. The error string is streamed so that a refusal
    // shows its reason in the failure.
    ASSERT_TRUE(
        parseServerOptions({"--port", "0", "--http-port", "4443", "--data", "/tmp/x", "--loss",
                            "0.3", "--dup", "0.2", "--seed", "42", "--verbose", "--listen",
                            "0.0.0.0", "--max-registrations", "5", "--max-waiting-sessions", "64"},
                           options, error))
        << error;
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.httpPort, 4443);
    EXPECT_EQ(options.dataFolder, "/tmp/x");
    EXPECT_DOUBLE_EQ(options.loss, 0.3);
    EXPECT_DOUBLE_EQ(options.dup, 0.2);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.listenAddress, 0u);
    EXPECT_EQ(options.maxRegistrationsPerSecond, 5u);
    EXPECT_EQ(options.maxSessionsNotLoggedIn, 64u);
}

TEST(ServerOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port takes"},
        {{"--port", "-1"}, "--port takes"},
        {{"--port", "80x"}, "--port takes"},
        {{"--http-port", "65536"}, "--http-port takes"},
        {{"--loss", "1.5"}, "--loss takes a probability"},
        {{"--dup", "nan"}, "--dup takes a probability"},
        {{"--loss", ""}, "--loss takes"},
        {{"--seed", "4294967296"}, "--seed takes"},
        {{"--data", ""}, "--data needs a folder"},
        {{"8000"}, "unknown option 8000"},
        {{"--listen", "localhost"}, "--listen takes an IPv4 address"},
        {{"--listen", "1.2.3"}, "--listen takes"},
        {{"--max-registrations", "-3"}, "--max-registrations takes"},
        {{"--max-waiting-sessions", "0"}, "--max-waiting-sessions takes"},
    };
    for (const Case &c : cases) {
        ServerOptions options;
        std::string error;
        // Each case gets a fresh ServerOptions and error string, so nothing parsed in one case
        // shows up in the next. The expected text is only a prefix of the full message, found
        // anywhere in it.
        EXPECT_FALSE(parseServerOptions(c.args, options, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(FaultInjectorTest, ProbabilitiesAtTheEndsAndASeedThatRepeats) {
    // At probabilities 0 and 1 the outcome cannot depend on the draw: loss 1 always gives 0
    // copies, and dup 1 always gives 2 copies.
    FaultInjector clean(0, 0, 1), lossy(1, 0, 1), doubling(0, 1, 1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(clean.copies(), 1);
        EXPECT_EQ(lossy.copies(), 0);
        EXPECT_EQ(doubling.copies(), 2);
    }
    FaultInjector a(0.3, 0.2, 7), b(0.3, 0.2, 7);
    int counts[3] = {};
    for (int i = 0; i < 10000; ++i) {
        int copies = a.copies();
        // The same probabilities and the same seed must give the same answer draw by draw.
        ASSERT_EQ(copies, b.copies());
        ++counts[copies];
    }
    // With loss 0.3, about 3000 of 10000 datagrams are dropped. A duplicate needs the datagram to
    // survive loss first, so 0.7 × 0.2 × 10000 gives about 1400 doubled, each count within 300.
    EXPECT_NEAR(counts[0], 3000, 300);
    EXPECT_NEAR(counts[2], 0.7 * 0.2 * 10000, 300);
}

}  // namespace
