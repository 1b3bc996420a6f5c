/*
 * Writes and reads the two stored forms: binary records and the 0xFF-separated text form. Each
 * writer checks the room before a value, so a value goes in whole or not at all. The text writer
 * leaves its buffer a complete zero-ended text after every field. The text reader works on its own
 * bounded copy, so reads past the last field just give empty fields.
 */
#include "core/db_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Both forms end a text with one zero byte, so a text is cut at its first zero.
std::string_view upToZero(std::string_view text) {
    size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

}  // namespace

bool DBOutStream::fits(size_t n) {
    // Compares against the room left instead of adding n to the cursor, which stays within
    // kCapacity, so a huge n cannot wrap around.
    if (n <= kCapacity - cursor_) return true;
    markUnstorable();
    return false;
}

DBOutStream &DBOutStream::writeU8(uint8_t value) {
    if (fits(1)) buffer_[cursor_++] = value;
    return *this;
}

DBOutStream &DBOutStream::writeU16(uint16_t value) {
    if (fits(2)) {
        // Low byte first, as with every integer of a record.
        buffer_[cursor_++] = static_cast<uint8_t>(value);
        buffer_[cursor_++] = static_cast<uint8_t>(value >> 8);
    }
    return *this;
}

DBOutStream &DBOutStream::writeU32(uint32_t value) {
    if (fits(4)) {
        for (int shift = 0; shift < 32; shift += 8)
            buffer_[cursor_++] = static_cast<uint8_t>(value >> shift);
    }
    return *this;
}

DBOutStream &DBOutStream::writeString(std::string_view text) {
    text = upToZero(text);
    // The count takes the zero too: "ab" counts 3 and takes 5 bytes with its length.
    size_t counted = text.size() + 1;
    // A record is smaller than a u16 can count, so any text that fits has its length.
    static_assert(kCapacity <= 0xFFFF);
    // The whole value is checked first, so a length is never written without its text.
    if (!fits(2 + counted)) return *this;
    writeU16(static_cast<uint16_t>(counted));
    std::memcpy(buffer_.data() + cursor_, text.data(), text.size());
    cursor_ += text.size();
    buffer_[cursor_++] = 0;
    return *this;
}

TextOutStream &TextOutStream::writeString(std::string_view field) {
    field = upToZero(field);
    size_t n = field.size() + 1;
    // n counts this field's zero, which a later field turns into its separator, so the form's 1024
    // bytes include the final zero.
    if (n > kCapacity - cursor_) return *this;
    // Each field is written with a zero after it, and the next field turns that zero into the
    // separator: "12" then "ab" leaves '1','2',0xFF,'a','b',0 with the cursor at 6.
    if (cursor_ > 0) buffer_[cursor_ - 1] = static_cast<char>(kSeparator);
    std::memcpy(buffer_.data() + cursor_, field.data(), field.size());
    buffer_[cursor_ + field.size()] = '\0';
    cursor_ += n;
    return *this;
}

TextOutStream &TextOutStream::writeU32(uint32_t value) {
    return writeString(std::to_string(value));
}

std::string TextOutStream::text() const {
    // Drops the final zero; a stream with nothing written gives the empty text.
    return cursor_ == 0 ? std::string() : std::string(buffer_.data(), cursor_ - 1);
}

TextInStream::TextInStream(const void *data, size_t size) {
    // Copies at most 1024 bytes, up to the first zero, so the caller's bytes need not outlive the
    // stream.
    std::string_view text(static_cast<const char *>(data), std::min(size, copy_.size()));
    text = upToZero(text);
    std::memcpy(copy_.data(), text.data(), text.size());
    size_ = text.size();
}

std::string_view TextInStream::nextField() {
    if (cursor_ >= size_) return {};
    std::string_view rest(copy_.data() + cursor_, size_ - cursor_);
    size_t end = rest.find(static_cast<char>(TextOutStream::kSeparator));
    if (end == std::string_view::npos) end = rest.size();
    // Steps over the separator; the last field has none, so the cursor stops at size_ and later
    // reads return empty.
    cursor_ += std::min(end + 1, rest.size());
    return rest.substr(0, end);
}

TextInStream &TextInStream::readString(std::string &field) {
    field.assign(nextField());
    return *this;
}

TextInStream &TextInStream::readU32(uint32_t &value) {
    std::string field(nextField());
    // strtol gives atol's result without atol's undefined overflow.
    long number = std::strtol(field.c_str(), nullptr, 10);
    // The cast keeps the low 32 bits: "-1" reads as 4294967295.
    value = static_cast<uint32_t>(number);
    return *this;
}

TextInStream &TextInStream::readU16(uint16_t &value) {
    uint32_t number = 0;
    readU32(number);
    // Cut to the low 16 bits: "70000" reads as 4464.
    value = static_cast<uint16_t>(number);
    return *this;
}

TextInStream &TextInStream::readU8(uint8_t &value) {
    uint32_t number = 0;
    readU32(number);
    value = static_cast<uint8_t>(number);
    return *this;
}
