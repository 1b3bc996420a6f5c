/*
 * Helpers for the data folder. Files are written whole, through a temporary file that is renamed
 * into place. Reads are whole and bounded. Files named by a number can be found and listed.
 * RecordWriter appends big-endian fields to a byte string, and RecordReader reads them back in the
 * same order through take, which moves a cursor and keeps the first failure.
 */
#include "server/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

bool writeFileWhole(const std::string &path, const std::string &bytes) {
    // The temporary sits beside the target, so rename replaces the target in one step.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as failure, so only a file holding every byte is renamed into place.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // fsync and close still run after a failed write, so the descriptor is closed, and && keeps an
    // earlier failure.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    // Saved so that the caller's errno names the failing step, not unlink.
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

bool readFileWhole(const std::string &path, size_t maxBytes, std::string &bytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // The second bound also catches a file that grew between the size check and the read.
    if (ec || size > maxBytes) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && bytes.size() <= maxBytes;
}

bool removeFile(const std::string &path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

uint32_t numberOfFileName(const std::string &name, const std::string &suffix) {
    // A name that is only the suffix has no digits and gives 0.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    std::string digits = name.substr(0, name.size() - suffix.size());
    // Ten digits cannot overflow stoull; 4294967296 passes here and is refused by the bound below.
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    unsigned long long value = std::stoull(digits);
    return value > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(value);
}

std::vector<uint32_t> numberedFiles(const std::string &folder, const std::string &suffix) {
    namespace fs = std::filesystem;
    std::vector<uint32_t> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        uint32_t number = numberOfFileName(it->path().filename().string(), suffix);
        if (number != 0) numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

RecordWriter &RecordWriter::u8(uint8_t value) {
    bytes_.push_back(static_cast<char>(value));
    return *this;
}

RecordWriter &RecordWriter::u16(uint16_t value) {
    // High byte first: 0x1234 appends 0x12, then 0x34.
    return u8(static_cast<uint8_t>(value >> 8)).u8(static_cast<uint8_t>(value));
}

RecordWriter &RecordWriter::u32(uint32_t value) {
    return u16(static_cast<uint16_t>(value >> 16)).u16(static_cast<uint16_t>(value));
}

RecordWriter &RecordWriter::text(const std::string &value) {
    // strlen stops at the first zero byte, so "ab\0cd" is stored as "ab" with length 3.
    size_t length = std::strlen(value.c_str());
    if (length + 1 > 0xFFFF) {
        ok_ = false;
        return *this;
    }
    u16(static_cast<uint16_t>(length + 1));
    bytes_.append(value.data(), length);
    return u8(0);
}

bool RecordReader::take(size_t count, const uint8_t *&bytes) {
    // Comparing the remainder rather than cursor_ + count cannot overflow.
    if (!ok_ || length_ - cursor_ < count) {
        ok_ = false;
        return false;
    }
    bytes = data_ + cursor_;
    cursor_ += count;
    return true;
}

RecordReader &RecordReader::u8(uint8_t &value) {
    const uint8_t *bytes = nullptr;
    // After a failure every read yields 0, and ok() stays false.
    value = take(1, bytes) ? bytes[0] : 0;
    return *this;
}

RecordReader &RecordReader::u16(uint16_t &value) {
    const uint8_t *bytes = nullptr;
    value = take(2, bytes) ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : 0;
    return *this;
}

RecordReader &RecordReader::u32(uint32_t &value) {
    const uint8_t *bytes = nullptr;
    value = take(4, bytes)
                ? static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]
                : 0;
    return *this;
}

RecordReader &RecordReader::text(std::string &value) {
    uint16_t length = 0;
    const uint8_t *bytes = nullptr;
    value.clear();
    // A stored text always ends with its zero byte and holds no other.
    if (!u16(length).ok() || length == 0 || !take(length, bytes) || bytes[length - 1] != 0 ||
        std::memchr(bytes, 0, length - 1) != nullptr) {
        ok_ = false;
        return *this;
    }
    // The terminator is dropped: length 3 over 'a', 'b', 0 gives "ab".
    value.assign(reinterpret_cast<const char *>(bytes), length - 1);
    return *this;
}
