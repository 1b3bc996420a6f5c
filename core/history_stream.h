#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the checking reader (talvo-history-reader) hands over a pipe: for a read, one
// frame per pair of the file, in the file's own order, then an end frame with the number
// of pairs sent, which only a reader that walked the whole file writes. Any command may
// also write, before the end, progress frames (so that a reader busy with a long file is
// told from one that hangs), the names of damaged originals it kept aside and, once a
// check rebuilt the file, how many pairs the rebuilt file holds.
//
//   record:   'R', key length (u32), key bytes, value length (u32), value bytes
//   progress: 'P', the bytes of pairs gone through so far (u64): what a read of them
//             would have sent
//   kept:     'K', path length (u32), path bytes
//   rebuilt:  'S', the pairs the rebuilt file holds (u64)
//   end:      'E', number of records (u64)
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
std::string historyProgressFrame(uint64_t bytesGoneThrough);
std::string historyKeptFrame(const std::string &path);
std::string historyRebuiltFrame(uint64_t pairs);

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
    // The largest progress reported so far.
    uint64_t progress() const { return progress_; }
    // The kept originals named so far, in stream order.
    const std::vector<std::string> &keptPaths() const { return keptPaths_; }
    // The pairs of the rebuilt file, as the last rebuilt frame said; 0 when none came.
    uint64_t rebuiltPairs() const { return rebuiltPairs_; }

private:
    // Takes one frame from the front of pending_, if whole; false when it needs more.
    bool takeFrame();

    std::string pending_;
    size_t start_ = 0;
    std::vector<HistoryRecord> records_;
    uint64_t progress_ = 0;
    std::vector<std::string> keptPaths_;
    uint64_t rebuiltPairs_ = 0;
    bool ended_ = false;
    bool malformed_ = false;
};
