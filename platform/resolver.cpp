/*
 * Serves blocking IPv4 look-ups through a replaceable resolver, getaddrinfo-based by default, and
 * turns host-order addresses back into dotted-quad text.
 */
#include "platform/resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/replaceable.h"

namespace {

class SystemResolver : public Resolver {
public:
    std::optional<uint32_t> resolveIPv4(const std::string &host) override {
        addrinfo hints{};
        // Asking for AF_INET only makes the first result a sockaddr_in, which the cast below
        // relies on.
        hints.ai_family = AF_INET;
        addrinfo *found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
        uint32_t address = ntohl(reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr.s_addr);
        freeaddrinfo(found);
        return address;
    }
};

SystemResolver systemResolver;
Replaceable<Resolver> current(systemResolver);

}  // namespace

Resolver &blockingResolver() {
    return current.get();
}

void setBlockingResolver(Resolver *resolver) {
    current.replace(resolver);
}

std::string formatIPv4(uint32_t address) {
    in_addr in{htonl(address)};
    // Zeroed, so the returned text is empty if inet_ntop fails.
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}
