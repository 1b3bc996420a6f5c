#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>

// The far end of a peer session, on the test's own loopback sockets, driven by pumping
// the event loop the session runs on. Bytes are plain strings.
class FakePeer {
public:
    // Listens at ip (host order) on a free port, or on port.
    explicit FakePeer(uint32_t ip = INADDR_LOOPBACK, uint16_t port = 0);
    // Calls ip:port from the address from (host order); the session is the accepting side.
    static std::unique_ptr<FakePeer> dial(uint32_t from, uint32_t ip, uint16_t port);
    ~FakePeer();
    FakePeer(const FakePeer &) = delete;
    FakePeer &operator=(const FakePeer &) = delete;

    uint16_t port() const { return port_; }
    // True once a caller was taken (waiting up to timeoutMs); always true for a dialler.
    bool accepted(int timeoutMs = 2000);
    // Exactly count bytes, or what came before time ran out.
    std::string read(size_t count, int timeoutMs = 2000);
    // The packet of the next frame (without its length), or what came of it.
    std::string readFrame(int timeoutMs = 2000);
    // Bytes that arrived and were not read yet, without pumping.
    size_t available() const;
    // True when nothing arrives for ms.
    bool silent(int ms = 100);
    void write(const std::string &bytes);
    // True once the other side closed the connection.
    bool closedByOtherSide(int timeoutMs = 2000);
    void hangUp();

private:
    struct Dialler {};
    explicit FakePeer(Dialler) {}

    int listenFd_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
};

// The peer protocol's encodings, for building and checking bytes.
namespace peer_bytes {
std::string u8(uint32_t value);
std::string u16(uint32_t value);
std::string u32(uint32_t value);
// A u16 length counting the zero byte, the bytes, the zero byte.
std::string text(const std::string &value);
// The 13-byte header (version 1, reserved 0, cmd, uin, face) and the body.
std::string packet(uint16_t cmd, uint32_t uin, const std::string &body = {}, uint8_t face = 0);
// A u16 length and the packet.
std::string frame(const std::string &packet);
// The u32 at offset at of bytes (0 when it is not all there).
uint32_t readU32(const std::string &bytes, size_t at);
}  // namespace peer_bytes

// A received peer packet taken apart.
struct PeerPacket {
    explicit PeerPacket(const std::string &bytes);
    uint16_t cmd = 0;
    uint32_t uin = 0;
    uint8_t face = 0;
    std::string body;
};
