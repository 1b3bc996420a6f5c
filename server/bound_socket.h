#pragma once

#include <cstdint>
#include <string>

// A non-blocking socket bound to port on every address (0: a free port of the system's
// choice); a stream socket also listens. SOCK_DGRAM or SOCK_STREAM. Returns the
// descriptor and sets port to the port bound, or returns -1 with error saying why.
int openBoundSocket(int type, uint16_t &port, std::string &error);
