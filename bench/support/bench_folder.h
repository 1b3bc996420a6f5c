#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

// The scratch folder of one benchmark program (in the temp folder unless told), named
// with the process id so that runs side by side never share one.
inline std::filesystem::path benchFolder(
    const std::string &benchmark,
    const std::filesystem::path &in = std::filesystem::temp_directory_path()) {
    return in / ("talvo_bench_" + benchmark + "_" + std::to_string(getpid()));
}
