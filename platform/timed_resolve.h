#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The installed blocking resolver's answer (platform/resolver.h), or nothing when it
// has not answered within timeout. For look-ups the user waits for: on a network
// without a name server a system look-up can hang for many seconds. A look-up that
// runs over finishes on its own thread and its answer is dropped.
std::optional<uint32_t> resolveIPv4Within(const std::string &host,
                                          std::chrono::milliseconds timeout);
