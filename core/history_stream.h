#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The records of a history file as the checking reader (talvo-history-reader) hands them
// over a pipe: one frame per pair, in the file's own order, then an end frame with the
// number of pairs sent, which only a reader that walked the whole file writes.
//
//   record: 'R', key length (u32), key bytes, value length (u32), value bytes
//   end:    'E', number of records (u64)
//
// Integers are little-endian. A pipe may cut the stream anywhere, so the parser takes it
// in pieces.

struct HistoryRecord {
    std::string key;
    std::string value;
};

std::string historyRecordFrame(const void *key, size_t keySize, const void *value,
                               size_t valueSize);
std::string historyEndFrame(uint64_t records);

class HistoryStreamParser {
public:
    // A key or value longer than this is no record of ours: the stream is malformed.
    static constexpr uint32_t kMaxItem = 16u << 20;

    // The next bytes of the stream. False once it is malformed (it then stays so): an
    // unknown frame, an item over the limit, an end frame whose count differs from the
    // records seen, or anything after the end frame.
    bool feed(const uint8_t *data, size_t size);

    // The end frame came and matched; nothing was malformed.
    bool complete() const { return ended_ && !malformed_; }
    bool malformed() const { return malformed_; }
    // The records whole so far, in stream order.
    std::vector<HistoryRecord> &records() { return records_; }

private:
    // Takes one frame from the front of pending_, if whole; false when it needs more.
    bool takeFrame();

    std::string pending_;
    size_t start_ = 0;
    std::vector<HistoryRecord> records_;
    bool ended_ = false;
    bool malformed_ = false;
};
