#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files of the server's data folder. Each record is one file, written whole under a
// temporary name and renamed into place (mode 0600), so a crash leaves either the old
// or the new record, never half of one.
bool writeFileWhole(const std::string &path, const std::string &bytes);
// False when the file cannot be read or holds more than maxBytes.
bool readFileWhole(const std::string &path, size_t maxBytes, std::string &bytes);
// True when the file is gone afterwards (also when it never was there).
bool removeFile(const std::string &path);

// The number in a file name `<number><suffix>`, or 0.
uint32_t numberOfFileName(const std::string &name, const std::string &suffix);
// The numbers of the folder's files named `<number><suffix>`, in ascending order.
std::vector<uint32_t> numberedFiles(const std::string &folder, const std::string &suffix);

// The encoding of the stored records: integers big-endian, a text as a u16 length
// counting its terminating zero byte, the bytes and the zero byte, as on the wire, but
// without the 4096-byte bound of a packet.
class RecordWriter {
public:
    RecordWriter &u8(uint8_t value);
    RecordWriter &u16(uint16_t value);
    RecordWriter &u32(uint32_t value);
    // Up to the first zero byte. A text longer than a length field can count makes
    // the whole record unusable (ok() turns false).
    RecordWriter &text(const std::string &value);

    bool ok() const { return ok_; }
    const std::string &bytes() const { return bytes_; }

private:
    std::string bytes_;
    bool ok_ = true;
};

// Reads a stored record. Every read fails once one has failed (too few bytes, a text
// without its zero byte), so a caller checks ok() and atEnd() once at the end.
class RecordReader {
public:
    RecordReader(const uint8_t *data, size_t length) : data_(data), length_(length) {}

    RecordReader &u8(uint8_t &value);
    RecordReader &u16(uint16_t &value);
    RecordReader &u32(uint32_t &value);
    RecordReader &text(std::string &value);

    bool ok() const { return ok_; }
    bool atEnd() const { return cursor_ == length_; }

private:
    bool take(size_t count, const uint8_t *&bytes);

    const uint8_t *data_;
    size_t length_;
    size_t cursor_ = 0;
    bool ok_ = true;
};
