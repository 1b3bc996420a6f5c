// Arbitrary bytes as what the checking reader's check wrote on its output. The parser
// never reads outside what it was given, and what it read is written back as a report
// that reads the same.
#include "core/history_check_report.h"

#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const HistoryCheckReport read = parseHistoryCheckReport(data, size);
    check(read.keptPath.find('\n') == std::string::npos, "a kept path holds a line feed");
    const std::string again = formatHistoryCheckReport(read);
    const HistoryCheckReport reread =
        parseHistoryCheckReport(reinterpret_cast<const uint8_t *>(again.data()), again.size());
    check(reread.keptPath == read.keptPath && reread.messages == read.messages,
          "a written report reads back otherwise");
    return 0;
}
