#pragma once

#include <wx/string.h>

#include <cstdint>

// An IPv4 address in host byte order in its dotted form.
inline wxString DottedIp(uint32_t ip) {
    return wxString::Format("%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF,
                            ip & 0xFF);
}
