// Arbitrary bytes as what the checking history reader wrote on its pipe, cut into pieces
// where byte 0 says. The parser never reads outside what it was given, and a stream it
// takes as complete is exactly the frames of the records it returned.
#include "core/history_stream.h"

#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] == 0 ? size : data[0];
    ++data;
    --size;
    HistoryStreamParser parser;
    for (size_t at = 0; at < size; at += piece) parser.feed(data + at, std::min(piece, size - at));
    check(!(parser.complete() && parser.malformed()));
    if (!parser.complete()) return 0;
    std::string again;
    for (const HistoryRecord &r : parser.records()) {
        again += historyRecordFrame(r.key.data(), r.key.size(), r.value.data(), r.value.size());
    }
    again += historyEndFrame(parser.records().size());
    check(again == std::string(reinterpret_cast<const char *>(data), size));
    return 0;
}
