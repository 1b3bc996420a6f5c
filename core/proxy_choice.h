#pragma once

#include "core/records.h"

// What selectedProxy gives when the options ask for no proxy.
constexpr int kProxyNone = -1;

// The proxy the options select, one rule for the server session and peer sessions:
// none without OPT_USE_PROXY, HTTP for its type, and SOCKS5 for any other stored type,
// so that a type this program does not know never sends traffic around the proxy.
inline int selectedProxy(const ZynOption &options) {
    if (!(options.flags & OPT_USE_PROXY)) return kProxyNone;
    return options.proxyType == PROXY_HTTP ? PROXY_HTTP : PROXY_SOCKS5;
}
