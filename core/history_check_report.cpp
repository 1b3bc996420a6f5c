/*
 * Writes and reads the check's report as lines of text. formatHistoryCheckReport emits a kept line
 * only for a non-empty path and a messages line only for a count above zero.
 * parseHistoryCheckReport splits the bytes at each '\n' and takes only the first line of each
 * kind.
 */
#include "core/history_check_report.h"

#include <string_view>

namespace {

constexpr std::string_view kKept = "kept ";
constexpr std::string_view kMessages = "messages ";

bool parseCount(std::string_view digits, uint64_t &count) {
    if (digits.empty()) return false;
    uint64_t value = 0;
    for (char c : digits) {
        // The bound is tested before each multiply, so value * 10 + 9 can never wrap; a number
        // near the top of the range fails instead.
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    count = value;
    return true;
}

}  // namespace

std::string formatHistoryCheckReport(const HistoryCheckReport &report) {
    std::string out;
    if (!report.keptPath.empty()) out.append(kKept).append(report.keptPath).push_back('\n');
    if (report.messages > 0) {
        out.append(kMessages).append(std::to_string(report.messages)).push_back('\n');
    }
    return out;
}

HistoryCheckReport parseHistoryCheckReport(const uint8_t *data, size_t size) {
    HistoryCheckReport report;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    bool keptSeen = false, messagesSeen = false;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without '\n' is still taken, since npos empties rest and ends the loop after
        // it.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!keptSeen && line.substr(0, kKept.size()) == kKept) {
            keptSeen = true;
            report.keptPath.assign(line.substr(kKept.size()));
        } else if (!messagesSeen && line.substr(0, kMessages.size()) == kMessages) {
            messagesSeen = true;
            // A count that fails to parse leaves messages at 0 but still marks the kind as seen,
            // so a later messages line is ignored.
            parseCount(line.substr(kMessages.size()), report.messages);
        }
    }
    return report;
}
