#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The proxy's side of a dialogue, on the test's own sockets on 127.0.0.1: it
// accepts one client and reads and writes its bytes, pumping the event loop the
// client runs on while it waits.
class FakeProxy {
public:
    FakeProxy();
    ~FakeProxy();
    FakeProxy(const FakeProxy &) = delete;
    FakeProxy &operator=(const FakeProxy &) = delete;

    uint16_t port() const;
    // True once a client connected.
    bool accepted();
    // Exactly count bytes from the client, or what came before time ran out.
    std::string expect(size_t count);
    // Everything up to and including the empty line of an HTTP request.
    std::string expectRequest();
    void reply(const std::string &bytes);
    // True once every byte of the replies has left for the client: only then does an
    // empty receive queue on the client's side mean that it took them all.
    bool replySent() const;
    // True once the client closed its end.
    bool clientClosed();
    void hangUp();

private:
    int listenFd_ = -1;
    int fd_ = -1;
    std::string pending_;
};
