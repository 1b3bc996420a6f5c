#pragma once

#include <cstdint>
#include <string>

// 127.0.0.1 in host order: the server listens there unless told otherwise.
constexpr uint32_t kLoopbackAddress = 0x7F000001u;

// A non-blocking socket bound to port on address (host order; 0 for every address)
// (port 0: a free port of the system's choice); a stream socket also listens.
// SOCK_DGRAM or SOCK_STREAM. Returns the descriptor and sets port to the port bound,
// or returns -1 with error saying why.
int openBoundSocket(int type, uint32_t address, uint16_t &port, std::string &error);
