#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

// A proxy on this machine at the port, with the user name and password given (none by
// default).
inline ProxyInfo proxyAt(uint16_t port, const std::string &user = "",
                         const std::string &passwd = "") {
    ProxyInfo info;
    info.host = "127.0.0.1";
    info.port = port;
    info.user = user;
    info.passwd = passwd;
    return info;
}
