#include "core/history_reader.h"

#include <unistd.h>

#include <algorithm>

#include "platform/child_process.h"

namespace {

std::string readerPath;
int timeLimitMs = kHistoryReaderTimeLimitMs;

std::string besideThisProgram() {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return kHistoryReaderName;
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + kHistoryReaderName;
}

const std::string &reader() {
    if (readerPath.empty()) readerPath = besideThisProgram();
    return readerPath;
}

}  // namespace

void setHistoryReaderPath(const std::string &path) {
    readerPath = path;
}

void setHistoryReaderTimeLimit(int milliseconds) {
    timeLimitMs = milliseconds;
}

HistoryRead readHistoryFile(const std::string &path, std::vector<HistoryRecord> &records) {
    HistoryStreamParser stream;
    ChildEnd end =
        runChild(reader(), {kHistoryReadCommand, path}, timeLimitMs,
                 [&stream](const uint8_t *data, size_t size) { stream.feed(data, size); });
    if (end.exited && end.exitCode == kHistoryReaderDamaged) return HistoryRead::Damaged;
    if (!end.exited || end.exitCode != 0 || !stream.complete()) return HistoryRead::Failed;
    records = std::move(stream.records());
    return HistoryRead::Read;
}

HistoryCheck checkHistoryFile(const std::string &path, HistoryCheckReport *report) {
    // A report is a few lines; more is no report of ours.
    constexpr size_t kMaxReport = 16384;
    std::string out;
    ChildEnd end = runChild(reader(), {kHistoryCheckCommand, path}, timeLimitMs,
                            [&out](const uint8_t *data, size_t size) {
                                out.append(reinterpret_cast<const char *>(data),
                                           std::min(size, kMaxReport - out.size()));
                            });
    if (report != nullptr) {
        *report =
            parseHistoryCheckReport(reinterpret_cast<const uint8_t *>(out.data()), out.size());
    }
    if (!end.exited) return HistoryCheck::Failed;
    if (end.exitCode == 0) return HistoryCheck::Whole;
    if (end.exitCode == kHistoryReaderSalvaged) return HistoryCheck::Salvaged;
    return HistoryCheck::Failed;
}
