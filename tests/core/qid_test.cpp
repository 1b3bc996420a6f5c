/*
 * Checks how QID reads and writes its uin@domain text. parse must accept a nonzero 32-bit number,
 * optionally followed by a domain after the first '@'. It must refuse empty, zero, overflowing or
 * non-digit numbers. Further cases cover the domain length cap, round trips through toString,
 * domain equality and setHost with a fake and the system resolver.
 */
#include "core/qid.h"

#include <gtest/gtest.h>

#include "tests/support/fake_resolver.h"

namespace {

// One parse expectation. uin and domain are checked only when ok is true, so refused rows carry
// zeros.
struct ParseCase {
    const char *text;
    bool ok;
    uint32_t uin;
    const char *domain;
};

TEST(QidParse, Table) {
    const ParseCase cases[] = {
        {"10001", true, 10001, ""},
        {"10001@", true, 10001, ""},
        {"10001@Mail.Example.COM", true, 10001, "Mail.Example.COM"},
        {"4294967295@x", true, 4294967295u, "x"},
        {"007", true, 7, ""},
        {"0000000000000000010001", true, 10001, ""},  // leading zeros are no overflow
        {"1@a@b", true, 1, "a@b"},
        {"", false, 0, ""},
        {"@host", false, 0, ""},
        {"0", false, 0, ""},
        {"000@host", false, 0, ""},
        // Past 32 bits: refused, never wrapped to another user's number.
        {"4294967296", false, 0, ""},
        {"4294967297", false, 0, ""},
        {"4294967297@other.example", false, 0, ""},
        {"99999999999999999999999", false, 0, ""},
        {"123a", false, 0, ""},
        {"123 ", false, 0, ""},
        {"-5", false, 0, ""},
    };
    for (const auto &c : cases) {
        // Each case starts from 99 and "old", so a passing case shows parse overwrote both fields,
        // even with an empty domain.
        QID qid(99, "old");
        EXPECT_EQ(qid.parse(c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(qid.uin, c.uin) << c.text;
            EXPECT_EQ(qid.domain, c.domain) << c.text;
        }
    }
}

// The ten-digit maximum uin, '@' and a domain of exactly kMaxDomainLength bytes must stay below
// 128 bytes of text. A domain one byte longer must be refused.
TEST(QidParse, DomainLimitKeepsTextFormWithin128Bytes) {
    const std::string longest(QID::kMaxDomainLength, 'd');
    QID qid;
    ASSERT_TRUE(qid.parse("4294967295@" + longest));
    EXPECT_LT(qid.toString().size(), 128u);
    EXPECT_FALSE(qid.parse("1@" + longest + "d"));
}

TEST(QidText, FormAndRoundTrip) {
    EXPECT_EQ(QID(10001).toString(), "10001");
    EXPECT_EQ(QID(10001, "host.example").toString(), "10001@host.example");
    EXPECT_EQ(QID(10001, "h").formatUin(), "10001");
    // Domain is compared on its own as well because QID equality ignores letter case, and the
    // mixed-case "A.b" must survive the round trip byte for byte.
    for (const QID &qid : {QID(1), QID(4294967295u, "A.b"), QID(42, "10.0.0.1")}) {
        QID back;
        ASSERT_TRUE(back.parse(qid.toString()));
        EXPECT_EQ(back, qid);
        EXPECT_EQ(back.domain, qid.domain);
    }
}

TEST(QidEquality, IgnoresAsciiCaseOfDomainOnly) {
    EXPECT_EQ(QID(5, "Host.EXAMPLE"), QID(5, "host.example"));
    EXPECT_NE(QID(5, "host"), QID(6, "host"));
    // A missing domain never equals a non-empty one.
    EXPECT_NE(QID(5), QID(5, "host"));
    EXPECT_NE(QID(5, "host"), QID(5, "hostx"));
    // Bytes outside ASCII letters (code page 936 lead bytes) compare exactly.
    EXPECT_NE(QID(5, "\xC4\xE3"), QID(5, "\xE4\xE3"));
}

TEST(QidSetHost, TakesFirstAddressOrKeepsEverything) {
    FakeResolver resolver;
    resolver.addresses["server.test"] = 0x7F000001;
    QID qid(7, "previous");
    // A failed lookup must leave both uin and domain as they were.
    EXPECT_FALSE(qid.setHost(10001, "unknown.test"));
    EXPECT_EQ(qid, QID(7, "previous"));
    EXPECT_TRUE(qid.setHost(10001, "server.test"));
    EXPECT_EQ(qid.uin, 10001u);
    EXPECT_EQ(qid.domain, "127.0.0.1");
    // setHostText takes the leading digits of its text, so "20002abc" gives 20002, which parse
    // would refuse.
    EXPECT_TRUE(qid.setHostText("20002abc", "server.test"));
    EXPECT_EQ(qid.uin, 20002u);
}

// No fake is installed here, so an address literal must come back from the system resolver as the
// same dotted text.
TEST(QidSetHost, SystemResolverHandlesLiterals) {
    QID qid;
    ASSERT_TRUE(qid.setHost(1, "192.168.1.20"));
    EXPECT_EQ(qid.domain, "192.168.1.20");
}

}  // namespace

// readUinField gives a value only for a plain nonzero decimal that fits in 32 bits. Empty text,
// zero, a leading space, trailing letters and overflow all give nullopt.
TEST(QidTest, NumberFieldsReadOnlyWhenTheyNameAnAccountOrGroup) {
    const struct {
        const char *text;
        std::optional<uint32_t> uin;
        // clang-format off
    } cases[] = {
        {"10001", 10001u}, {"4294967295", 4294967295u}, {"", std::nullopt},
        {"0", std::nullopt}, {"12a", std::nullopt},     {" 12", std::nullopt},
        {"4294967296", std::nullopt}, {"99999999999", std::nullopt},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(readUinField(c.text), c.uin) << c.text;
}
