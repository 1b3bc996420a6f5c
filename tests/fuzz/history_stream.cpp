// Arbitrary bytes as what the checking history reader wrote on its pipe, cut into pieces
// where byte 0 says. The parser never reads outside what it was given, it reads the same
// whatever the pieces, and a stream it takes as complete is exactly the frames of the
// records and kept paths it returned, the end frame and some progress and rebuilt frames
// (both of one size).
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
    HistoryStreamParser whole;
    whole.feed(data, size);
    check(whole.complete() == parser.complete() && whole.malformed() == parser.malformed());
    check(whole.records().size() == parser.records().size());
    check(whole.keptPaths() == parser.keptPaths() && whole.progress() == parser.progress());
    check(whole.rebuiltPairs() == parser.rebuiltPairs());
    if (!parser.complete()) return 0;
    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t framed = historyEndFrame(parser.records().size()).size();
    size_t at = 0;
    for (const HistoryRecord &r : parser.records()) {
        const std::string frame =
            historyRecordFrame(r.key.data(), r.key.size(), r.value.data(), r.value.size());
        at = input.find(frame, at);
        check(at != std::string::npos);
        at += frame.size();
        framed += frame.size();
    }
    for (const std::string &path : parser.keptPaths()) framed += historyKeptFrame(path).size();
    const size_t countFrame = historyProgressFrame(0).size();
    check(historyRebuiltFrame(0).size() == countFrame);
    check(framed <= size && (size - framed) % countFrame == 0);
    return 0;
}
