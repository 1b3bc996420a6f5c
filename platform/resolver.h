#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Blocking host-name look-up, used where the program waits for the answer (the
// default domain at login, proxy host names). IPv4 only.
class Resolver {
public:
    virtual ~Resolver() = default;
    // The first IPv4 address of host in host byte order, or nothing.
    virtual std::optional<uint32_t> resolveIPv4(const std::string &host) = 0;
};

// The resolver in use: the system's unless a test installed another.
Resolver &blockingResolver();
// Installs a resolver (tests); nullptr restores the system's. Not owned.
void setBlockingResolver(Resolver *resolver);

// Dotted-quad text of an address in host byte order.
std::string formatIPv4(uint32_t address);
