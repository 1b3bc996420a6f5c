#pragma once

#include <cstddef>
#include <cstdint>

// Numbers of the client-server protocol shared by the client session and the test
// server. Every datagram starts with a 20-byte header, integers big-endian:
//   0 version, 2 reserved, 6 uin, 10 session id, 14 command, 16 seq,
//   18 check code (client to server) or ack seq (server to client).

constexpr uint16_t UDP_VERSION = 1;
constexpr size_t UDP_HEADER_SIZE = 20;
constexpr size_t UDP_MAX_DATAGRAM = 4096;

constexpr uint16_t UDP_ACK = 0x0001;
constexpr uint16_t UDP_NEW_UIN = 0x0002;
constexpr uint16_t UDP_LOGIN = 0x0004;
constexpr uint16_t UDP_LOGOUT = 0x0005;
constexpr uint16_t UDP_KEEPALIVE = 0x0006;

// Errors of the login reply.
constexpr uint8_t LOGIN_OK = 0;
constexpr uint8_t LOGIN_UNKNOWN_UIN = 1;
constexpr uint8_t LOGIN_WRONG_PASSWORD = 2;
