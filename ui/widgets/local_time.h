#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A message time (seconds since 1970, UTC) in local time with a strftime format; empty
// when the time does not convert.
inline std::string localTimeText(uint32_t when, const char *format) {
    std::time_t time = when;
    std::tm local{};
    char text[64] = "";
    if (localtime_r(&time, &local) != nullptr) std::strftime(text, sizeof(text), format, &local);
    return text;
}
