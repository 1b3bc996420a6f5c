/*
 * Reads a base-10 long after trimming spaces and tabs from both ends.
 */
#include "ui/widgets/int_field_model.h"

#include <cerrno>
#include <cstdlib>

std::optional<long> readIntField(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    std::string trimmed = text.substr(begin, end - begin + 1);
    errno = 0;
    char *stop = nullptr;
    long value = std::strtol(trimmed.c_str(), &stop, 10);
    // errno catches values out of range. stop makes sure digits were read and nothing follows
    // them, so "12a" gives nothing.
    if (errno != 0 || stop == trimmed.c_str() || *stop != '\0') return std::nullopt;
    return value;
}
