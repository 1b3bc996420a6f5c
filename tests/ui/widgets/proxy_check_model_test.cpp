// The network pages' proxy test against real proxies on loopback: dante for SOCKS5,
// tinyproxy for HTTP CONNECT. Needs root (a throwaway account for dante's username
// method, and port 443 for the tunnel's far end); skipped otherwise. Runs in a network
// namespace of its own (tests/support/own_network.sh).

#include "ui/widgets/proxy_check_model.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/socket_layer.h"
#include "tests/support/event_loop.h"
#include "tests/support/proxy_daemons.h"

namespace {

const std::string kUser = "talvorg" + std::to_string(getpid());
const char kPassword[] = "Reg-pr0xy";

ProxyInfo proxyAt(uint16_t port, const std::string &user = "", const std::string &passwd = "") {
    ProxyInfo info;
    info.host = "127.0.0.1";
    info.port = port;
    info.user = user;
    info.passwd = passwd;
    return info;
}

// Something on 127.0.0.1:443 for the tunnel to reach; closes what it accepts when asked.
class Port443Listener {
public:
    Port443Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(443);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
              listen(fd_, 4) == 0;
    }
    ~Port443Listener() { close(fd_); }
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

class ProxyCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root for the proxies' accounts and ports";
        startEventLoop();
    }
    void TearDown() override { closeAllSockets(); }

    // Runs one test and waits until it reported, then a little longer for late words.
    void runCheck(int type, const ProxyInfo &proxy) {
        check.start(type, proxy, "127.0.0.1");
        pumpUntil([&] { return !heard.empty(); }, 15000);
        pumpFor(100);
    }

    std::vector<bool> heard;
    ProxyCheck check{[this](bool ok) { heard.push_back(ok); }};
};

}  // namespace

TEST_F(ProxyCheckTest, SocksSuccessIsReportedOnceEvenWhenTheProxyGoesAway) {
    SystemAccount account("talvorg", kPassword);
    ASSERT_TRUE(account.ok() && account.name() == kUser) << "no throwaway account";
    auto dante = ProxyDaemon::startDante("username");
    ASSERT_TRUE(dante) << "danted did not start";
    runCheck(PROXY_SOCKS5, proxyAt(dante->port(), kUser, kPassword));
    dante.reset();  // the proxy closes every connection it had
    pumpFor(300);
    EXPECT_EQ(heard, std::vector<bool>{true});

    heard.clear();
    dante = ProxyDaemon::startDante("username");
    ASSERT_TRUE(dante) << "danted did not start again";
    runCheck(PROXY_SOCKS5, proxyAt(dante->port(), kUser, "wrong"));
    EXPECT_EQ(heard, std::vector<bool>{false}) << dante->output();
}

TEST_F(ProxyCheckTest, HttpTunnelToTheServerHostIsReportedOnce) {
    Port443Listener far;
    ASSERT_TRUE(far.ok()) << "port 443 is taken";
    auto tinyproxy = ProxyDaemon::startTinyproxy(kUser, kPassword);
    ASSERT_TRUE(tinyproxy) << "tinyproxy did not start";
    runCheck(PROXY_HTTP, proxyAt(tinyproxy->port(), kUser, kPassword));
    tinyproxy.reset();
    pumpFor(300);
    EXPECT_EQ(heard, std::vector<bool>{true});

    heard.clear();
    tinyproxy = ProxyDaemon::startTinyproxy(kUser, kPassword);
    ASSERT_TRUE(tinyproxy) << "tinyproxy did not start again";
    runCheck(PROXY_HTTP, proxyAt(tinyproxy->port(), kUser, "wrong"));
    EXPECT_EQ(heard, std::vector<bool>{false}) << tinyproxy->output();
}

TEST_F(ProxyCheckTest, ANewTestSilencesTheOneBefore) {
    auto dante = ProxyDaemon::startDante("none");
    ASSERT_TRUE(dante) << "danted did not start";
    check.start(PROXY_SOCKS5, proxyAt(dante->port()), "127.0.0.1");
    runCheck(PROXY_SOCKS5, proxyAt(dante->port()));
    EXPECT_EQ(heard, std::vector<bool>{true});
}
