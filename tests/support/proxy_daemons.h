#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/temp_folder.h"

// A real proxy on 127.0.0.1 for one test: dante (SOCKS5) or tinyproxy (HTTP
// CONNECT), started from the config templates in tests/proxy/ on a free port, and
// stopped by its pid when the object goes.
class ProxyDaemon {
public:
    // method "none", or "username" (checked against the system's accounts). The
    // template is one of tests/proxy/.
    static std::unique_ptr<ProxyDaemon> startDante(
        const std::string &method, const std::string &templateName = "danted.conf.in");
    // With a user name, the proxy asks for Basic authorisation with these.
    static std::unique_ptr<ProxyDaemon> startTinyproxy(const std::string &user = "",
                                                       const std::string &password = "");
    ~ProxyDaemon();

    uint16_t port() const { return port_; }
    // What the daemon wrote, for a failure message.
    std::string output() const;

private:
    ProxyDaemon() = default;
    bool launch(const std::string &templateName, const std::string &confName,
                const std::string &methodOrAuth, const char *const *argv);

    TempFolder folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// A throwaway system account (for dante's username method); needs root. Its name
// is the stem and this process's id, so runs in parallel never share one; it is
// removed when the object goes, and so are accounts of the same stem whose runs
// were killed before they could remove theirs.
class SystemAccount {
public:
    SystemAccount(const std::string &stem, const std::string &password);
    ~SystemAccount();
    bool ok() const { return ok_; }
    const std::string &name() const { return name_; }

private:
    std::string name_;
    bool ok_ = false;
};

// A TCP port on 127.0.0.1 that nothing listened on a moment ago.
uint16_t freeTcpPort();
