/*
 * Runs one proxy test at a time over the SOCKS and HTTP helpers, both of which report back through
 * onEstablished; running_ gates that callback so each attempt reaches outcome_ once.
 */
#include "ui/widgets/proxy_check_model.h"

#include "core/records.h"

ProxyCheck::ProxyCheck(Outcome outcome) : outcome_(std::move(outcome)) {
    socks_.setListener(this);
    http_.setListener(this);
}

ProxyCheck::~ProxyCheck() {
    stopBoth();
}

void ProxyCheck::stopBoth() {
    running_ = false;
    socks_.stop();
    http_.stop();
}

void ProxyCheck::start(int type, const ProxyInfo &proxy, const std::string &serverHost) {
    stopBoth();
    // Set after stopBoth, which clears it, so the new attempt's report is heard.
    running_ = true;
    if (type == PROXY_HTTP) {
        http_.start(serverHost, proxy);
    } else {
        socks_.start(proxy, -1);
    }
}

void ProxyCheck::onEstablished(bool ok) {
    if (!running_) return;
    // The test is over either way; nothing of this attempt may report again.
    stopBoth();
    outcome_(ok);
}
