/*
 * Tests the helpers behind the registration wizard's data. checkBasic judges the Basic page.
 * copyRegData fills a ZynUser and the options from the wizard pages for a new number, or from just
 * the number, password and domain for an existing one.
 */
#include "ui/register/reg_data_model.h"

#include <gtest/gtest.h>

#include "ui/register/reg_wizard_model.h"

TEST(RegDataModel, BasicPageNeedsNickAndMatchingPasswords) {
    RegProfile p;
    p.nick = "n";
    // The password is raw multibyte bytes. Cutting the confirm field to its first two bytes must
    // read as a mismatch, which shows the check compares bytes.
    p.password = "\xc3\xdc\xc2\xeb";  // GBK bytes compare as bytes
    p.confirm = p.password;
    EXPECT_EQ(checkBasic(p), BasicCheck::Ok);
    p.confirm = "\xc3\xdc";
    EXPECT_EQ(checkBasic(p), BasicCheck::Mismatch);
    p.nick.clear();
    EXPECT_EQ(checkBasic(p), BasicCheck::Missing);
    p.nick = "n";
    // Here the confirm field differs too, yet the result is Missing, so an empty required field is
    // reported before a mismatch.
    p.password.clear();
    EXPECT_EQ(checkBasic(p), BasicCheck::Missing);
}

TEST(RegDataModel, NewNumberTakesThePagesAndTheServersNumber) {
    RegProfile p;
    p.face = 7;
    p.nick = "nick";
    // The age is kept to its low 8 bits: 300 & 0xFF is 44.
    p.age = 300;  // low 8 bits
    p.gender = 1;
    p.password = "secret";
    p.blood = 2;
    p.city = "city";
    p.description = "hello";
    RegNetwork net;
    net.host = "server.example";
    net.useProxy = true;
    net.proxyType = 1;
    net.proxies[1].host = "proxy";
    net.proxies[1].port = 3128;
    ZynUser user;
    user.auth = AUTH_VERIFY;
    ZynOption options;
    // In new mode the number comes from the QID argument and the password from the profile, so the
    // 555 and "typed" arguments do not reach the user.
    copyRegData(REG_MODE_NEW, QID(10001, "d"), 555, "typed", "", p, net, user, &options);
    EXPECT_EQ(user.qid.toString(), "10001@d");
    EXPECT_EQ(user.face, 7);
    EXPECT_EQ(user.age, 300 & 0xFF);
    EXPECT_EQ(user.nick, "nick");
    EXPECT_EQ(user.gender, 1);
    EXPECT_EQ(user.blood, 2);
    EXPECT_EQ(user.city, "city");
    // A new number gets a fixed homepage and port 8000, although neither the profile nor net sets
    // them.
    EXPECT_EQ(user.homepage, "http://");
    EXPECT_EQ(user.description, "hello");
    EXPECT_EQ(user.passwd, "secret");
    EXPECT_EQ(user.auth, AUTH_VERIFY);  // not touched
    EXPECT_EQ(options.host, "server.example");
    EXPECT_EQ(options.port, 8000);
    EXPECT_TRUE(options.flags & OPT_USE_PROXY);
    EXPECT_EQ(options.proxyType, 1);
    EXPECT_EQ(options.proxies[1].port, 3128);

    net.useProxy = false;
    // A second call with useProxy false clears the proxy bit, so each call rewrites the bit rather
    // than only setting it.
    copyRegData(REG_MODE_NEW, QID(10001), 0, "", "", p, net, user, &options);
    EXPECT_FALSE(options.flags & OPT_USE_PROXY);
}

TEST(RegDataModel, ExistingNumberGetsABlankProfileWithAValidFace) {
    ZynUser user;
    user.nick = "someone else";  // whoever was signed in before
    user.face = 40;
    RegProfile untouched;  // face -1: the Basic page was never shown
    // In existing mode the number 20002, the password and the domain come from the arguments. A
    // null options pointer is accepted.
    copyRegData(REG_MODE_EXISTING, QID(0), 20002, "pw", "remote.example", untouched, RegNetwork(),
                user, nullptr);
    EXPECT_EQ(user.qid.toString(), "20002@remote.example");
    EXPECT_EQ(user.passwd, "pw");
    // The unset face -1 becomes 0, and the earlier user's nick and homepage are cleared, not kept.
    EXPECT_EQ(user.face, 0);  // never 255
    EXPECT_EQ(user.nick, "");
    EXPECT_EQ(user.homepage, "");
}
