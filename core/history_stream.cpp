/*
 * Encodes and decodes the frames the reader writes. Each frame is one tag byte followed by
 * little-endian fields. A record carries a 32-bit key length, the key, a 32-bit value length and
 * the value. End, progress and rebuilt frames carry one 64-bit number, and kept carries a 32-bit
 * length and a path. HistoryStreamParser buffers fed bytes in pending_ and takes whole frames from
 * start_ on. It stops for good at the end frame or at the first malformed frame.
 */
#include "core/history_stream.h"

#include <algorithm>

namespace {

constexpr char kRecordTag = 'R';
constexpr char kEndTag = 'E';
constexpr char kProgressTag = 'P';
constexpr char kKeptTag = 'K';
constexpr char kRebuiltTag = 'S';

void appendU32(std::string &out, uint32_t value) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void appendU64(std::string &out, uint64_t value) {
    appendU32(out, static_cast<uint32_t>(value));
    appendU32(out, static_cast<uint32_t>(value >> 32));
}

uint64_t readLittleEndian(const std::string &bytes, size_t at, int width) {
    uint64_t value = 0;
    // Starts at the highest byte so each shift moves the bytes read so far up; this undoes
    // appendU32 and appendU64.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

}  // namespace

std::string historyRecordFrame(const void *key, size_t keySize, const void *value,
                               size_t valueSize) {
    std::string frame;
    frame.reserve(9 + keySize + valueSize);
    frame.push_back(kRecordTag);
    appendU32(frame, static_cast<uint32_t>(keySize));
    frame.append(static_cast<const char *>(key), keySize);
    appendU32(frame, static_cast<uint32_t>(valueSize));
    frame.append(static_cast<const char *>(value), valueSize);
    return frame;
}

std::string historyEndFrame(uint64_t records) {
    std::string frame(1, kEndTag);
    appendU64(frame, records);
    return frame;
}

std::string historyProgressFrame(uint64_t bytesGoneThrough) {
    std::string frame(1, kProgressTag);
    appendU64(frame, bytesGoneThrough);
    return frame;
}

std::string historyRebuiltFrame(uint64_t pairs) {
    std::string frame(1, kRebuiltTag);
    appendU64(frame, pairs);
    return frame;
}

std::string historyKeptFrame(const std::string &path) {
    std::string frame(1, kKeptTag);
    appendU32(frame, static_cast<uint32_t>(path.size()));
    return frame + path;
}

bool HistoryStreamParser::feed(const uint8_t *data, size_t size) {
    if (malformed_) return false;
    // Any byte after the end frame makes the stream malformed.
    if (ended_ && size > 0) {
        malformed_ = true;
        return false;
    }
    pending_.append(reinterpret_cast<const char *>(data), size);
    // Takes frames until one is incomplete; the partial frame stays in pending_ for the next feed.
    while (!malformed_ && !ended_ && takeFrame()) {
    }
    // Bytes that followed the end frame in the same chunk.
    if (ended_ && start_ != pending_.size()) malformed_ = true;
    // What was taken is dropped now and then, not after every frame.
    if (start_ > (1u << 16) && start_ * 2 > pending_.size()) {
        pending_.erase(0, start_);
        start_ = 0;
    }
    return !malformed_;
}

bool HistoryStreamParser::takeFrame() {
    const size_t left = pending_.size() - start_;
    if (left < 1) return false;
    const char tag = pending_[start_];
    if (tag == kEndTag) {
        // Fixed-size frames, a tag plus 8 bytes, wait until all 9 bytes are there.
        if (left < 9) return false;
        const uint64_t count = readLittleEndian(pending_, start_ + 1, 8);
        start_ += 9;
        ended_ = true;
        // The end frame's count must equal the records received, so a cut-off stream cannot pass
        // as complete.
        if (count != records_.size()) malformed_ = true;
        return true;
    }
    if (tag == kProgressTag) {
        if (left < 9) return false;
        // max keeps progress from going down when a lower figure arrives.
        progress_ = std::max(progress_, readLittleEndian(pending_, start_ + 1, 8));
        start_ += 9;
        return true;
    }
    if (tag == kRebuiltTag) {
        if (left < 9) return false;
        rebuiltPairs_ = readLittleEndian(pending_, start_ + 1, 8);
        start_ += 9;
        return true;
    }
    if (tag != kRecordTag && tag != kKeptTag) {
        malformed_ = true;
        return false;
    }
    if (left < 5) return false;
    const uint64_t keySize = readLittleEndian(pending_, start_ + 1, 4);
    // Lengths are capped before waiting for the data, so a bogus length cannot make the parser
    // buffer without end.
    if (keySize > kMaxItem) {
        malformed_ = true;
        return false;
    }
    if (tag == kKeptTag) {
        if (left < 5 + keySize) return false;
        keptPaths_.emplace_back(pending_, start_ + 5, keySize);
        start_ += 5 + keySize;
        return true;
    }
    // A record needs the key plus the value's 4-byte length before the value's size is known.
    if (left < 5 + keySize + 4) return false;
    const uint64_t valueSize = readLittleEndian(pending_, start_ + 5 + keySize, 4);
    if (valueSize > kMaxItem) {
        malformed_ = true;
        return false;
    }
    // Example: a key of 3 and a value of 10 need 1 + 4 + 3 + 4 + 10 = 22 bytes, which is 9 + 3 +
    // 10.
    if (left < 9 + keySize + valueSize) return false;
    HistoryRecord record;
    record.key.assign(pending_, start_ + 5, keySize);
    record.value.assign(pending_, start_ + 9 + keySize, valueSize);
    records_.push_back(std::move(record));
    start_ += 9 + keySize + valueSize;
    return true;
}
