/*
 * Tests ProxyEditModel, which keeps one proxy record per type behind a single set of text fields.
 * selectType stores the fields just shown for the type being left and returns what was kept for
 * the new one. save refuses port texts that are empty, not numeric, negative or over 65535,
 * leaving the stored record as it was.
 */
#include "ui/widgets/proxy_edit_model.h"

#include <gtest/gtest.h>

TEST(ProxyEditModel, SwitchingTypesKeepsWhatWasTypedForEach) {
    ProxyEditModel model;
    ProxyFields shown = model.selectType(PROXY_SOCKS5, ProxyFields());
    EXPECT_EQ(shown.port, "1080");
    EXPECT_EQ(shown.host, "");

    ProxyFields socks{"socks.host", "1081", "u", "p", true};
    // HTTP has nothing typed yet, so it shows its default port with resolve off, not what SOCKS5
    // had.
    shown = model.selectType(PROXY_HTTP, socks);
    EXPECT_EQ(shown.port, "8080");
    EXPECT_FALSE(shown.resolve);

    ProxyFields http{"http.host", "3128", "", "", false};
    shown = model.selectType(PROXY_SOCKS5, http);
    EXPECT_EQ(shown.host, "socks.host");
    EXPECT_EQ(shown.port, "1081");
    EXPECT_EQ(shown.user, "u");
    EXPECT_EQ(shown.passwd, "p");
    EXPECT_TRUE(shown.resolve);
    EXPECT_EQ(model.record(PROXY_HTTP).host, "http.host");
    EXPECT_EQ(model.record(PROXY_HTTP).port, 3128);
}

TEST(ProxyEditModel, APortThatDoesNotReadIsNotStored) {
    ProxyEditModel model;
    model.selectType(PROXY_SOCKS5, ProxyFields());
    for (const char *bad : {"", "12x", "65536", "-1"}) {
        EXPECT_FALSE(model.save(ProxyFields{"h", bad, "", "", false})) << bad;
        EXPECT_EQ(model.record(PROXY_SOCKS5).port, 1080);
    }
    EXPECT_TRUE(model.save(ProxyFields{"h", "65535", "", "", false}));
    EXPECT_EQ(model.record(PROXY_SOCKS5).port, 65535);
}

TEST(ProxyEditModel, StartsFromStoredRecords) {
    // Index 1 holds the HTTP record, as the HTTP selection below shows.
    ProxyInfo stored[2];
    stored[1].host = "stored";
    stored[1].port = 8888;
    ProxyEditModel model(stored);
    EXPECT_EQ(model.selectType(PROXY_HTTP, ProxyFields()).host, "stored");
    EXPECT_EQ(model.record(PROXY_SOCKS5).port, 0);
}
