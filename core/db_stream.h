#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class DBOutStream;
class DBInStream;

// Everything kept in the per-user databases writes itself into a record stream and
// reads itself back. Records carry no tags or versions: the reader must know the kind.
class DBSerialize {
public:
    virtual void save(DBOutStream &out) const = 0;
    virtual void load(DBInStream &in) = 0;
    virtual ~DBSerialize() = default;
};

// One stored record: at most 4096 bytes. Integers are little-endian; a text is a u16
// length counting its terminating zero, the bytes and the zero. A value that does not
// fit whole is skipped and the cursor stays; the record is then unstorable: without
// that value every field behind it would be read from the wrong place.
class DBOutStream {
public:
    static constexpr size_t kCapacity = 4096;

    DBOutStream &writeU8(uint8_t value);
    DBOutStream &writeU16(uint16_t value);
    DBOutStream &writeU32(uint32_t value);
    // Writes the bytes up to the first zero byte, if any.
    DBOutStream &writeString(std::string_view text);

    const uint8_t *data() const { return buffer_.data(); }
    size_t size() const { return cursor_; }

    // A record that cannot be stored as it stands (a value too long for the record, a
    // secret that could not be protected) marks its stream, and nothing of a marked
    // stream is stored: the value stored before stays.
    void markUnstorable() { unstorable_ = true; }
    bool unstorable() const { return unstorable_; }

private:
    // Whether n more bytes fit; a value that does not marks the record unstorable.
    bool fits(size_t n);

    std::array<uint8_t, kCapacity> buffer_{};
    size_t cursor_ = 0;
    bool unstorable_ = false;
};

// Reads a stored record in place; the bytes belong to the caller and must outlive the
// stream. Reading never fails: what is missing reads as 0 or the empty text. The readers
// are inline: a history of many messages is decoded field by field.
class DBInStream {
public:
    DBInStream(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    // When fewer bytes than the width are left, the value is 0 and the cursor stays.
    DBInStream &readU8(uint8_t &value);
    DBInStream &readU16(uint16_t &value);
    DBInStream &readU32(uint32_t &value);
    // A text is taken only when its length is at least 1, all its bytes are there and
    // the last is zero; otherwise it is empty and the cursor stays behind the length.
    DBInStream &readString(std::string &text);

    size_t remaining() const { return size_ - cursor_; }
    // Takes every byte left, as it stands.
    DBInStream &readRest(std::vector<uint8_t> &bytes) {
        bytes.assign(data_ + cursor_, data_ + size_);
        cursor_ = size_;
        return *this;
    }

private:
    template <typename Integer>
    DBInStream &readInteger(Integer &value);

    const uint8_t *data_;
    size_t size_;
    size_t cursor_ = 0;
};

inline DBInStream &DBInStream::readU8(uint8_t &value) {
    return readInteger(value);
}

inline DBInStream &DBInStream::readU16(uint16_t &value) {
    return readInteger(value);
}

inline DBInStream &DBInStream::readU32(uint32_t &value) {
    return readInteger(value);
}

// Works on a local copy of the cursor and stores the value once: the value is often a
// byte, which the compiler must assume may alias the stream, and every store through it
// would otherwise reload the stream's fields.
template <typename Integer>
inline DBInStream &DBInStream::readInteger(Integer &value) {
    size_t at = cursor_;
    Integer read = 0;
    if (size_ - at >= sizeof read) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&read, data_ + at, sizeof read);
        } else {
            for (size_t i = sizeof read; i-- > 0;)
                read = static_cast<Integer>(read << 8 | data_[at + i]);
        }
        cursor_ = at + sizeof read;
    }
    value = read;
    return *this;
}

inline DBInStream &DBInStream::readString(std::string &text) {
    uint16_t counted = 0;
    readU16(counted);
    size_t at = cursor_;
    if (counted == 0 || counted > size_ - at || data_[at + counted - 1] != 0) {
        text.clear();
        return *this;
    }
    cursor_ = at + counted;
    if (counted == 1) {
        text.clear();
        return *this;
    }
    // The last byte is zero, so the text's length is found within the counted bytes.
    const char *bytes = reinterpret_cast<const char *>(data_ + at);
    text.assign(bytes, std::strlen(bytes));
    return *this;
}

// The compact text form: fields joined by the byte 0xFF, numbers as decimal text, the
// whole ended by one zero byte, at most 1024 bytes with that zero. A field that does
// not fit is dropped whole and what was written stays a complete text.
class TextOutStream {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr uint8_t kSeparator = 0xFF;

    // Writes the bytes up to the first zero byte, if any.
    TextOutStream &writeString(std::string_view field);
    TextOutStream &writeU32(uint32_t value);

    // The text written so far, without its terminating zero.
    std::string text() const;

private:
    std::array<char, kCapacity> buffer_{};
    size_t cursor_ = 0;
};

// Reads the fields of a text form from a copy of at most 1024 bytes of it (ending at
// its first zero byte). Reads past the last field give empty fields and 0.
class TextInStream {
public:
    TextInStream(const void *data, size_t size);
    explicit TextInStream(std::string_view text) : TextInStream(text.data(), text.size()) {}

    TextInStream &readString(std::string &field);
    // Numbers are read as the C library's atol reads them: leading blanks, a sign,
    // digits; anything else reads as 0. The result is cut to the width asked for.
    TextInStream &readU32(uint32_t &value);
    TextInStream &readU16(uint16_t &value);
    TextInStream &readU8(uint8_t &value);

private:
    std::string_view nextField();

    std::array<char, TextOutStream::kCapacity> copy_{};
    size_t size_ = 0;
    size_t cursor_ = 0;
};
