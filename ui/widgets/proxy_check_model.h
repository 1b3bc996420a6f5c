#pragma once

#include <functional>
#include <string>

#include "core/proxy.h"

// The proxy test of the network pages: SOCKS5 negotiates without a UDP socket (the
// TCP part only), HTTP opens a CONNECT tunnel to the server host. Each attempt
// reports exactly once: after a success the connection is dropped, so a close that
// follows can never be reported as a failure, and a new attempt silences the one
// before it.
class ProxyCheck final : public ProxyListener {
public:
    // Hears the outcome of each attempt once.
    using Outcome = std::function<void(bool ok)>;

    explicit ProxyCheck(Outcome outcome);
    ~ProxyCheck();
    ProxyCheck(const ProxyCheck &) = delete;
    ProxyCheck &operator=(const ProxyCheck &) = delete;

    // type: PROXY_SOCKS5 or PROXY_HTTP.
    void start(int type, const ProxyInfo &proxy, const std::string &serverHost);
    bool running() const { return running_; }

    void onEstablished(bool ok) override;

private:
    void stopBoth();

    Outcome outcome_;
    SocksProxy socks_;
    HttpProxy http_;
    bool running_ = false;
};
