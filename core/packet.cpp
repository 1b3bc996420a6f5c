/*
 * Encodes and decodes the wire fields of both protocols: writers put big-endian integers and
 * length-counted texts into the fixed buffer of an out-packet, and readers take them from bytes an
 * in-packet only borrows. A writer skips a value that does not fit, while a reader that runs short
 * yields 0 or the empty text and marks the packet overrun, so neither goes past its bytes. Before
 * sending, a client-server request gets its check code and a padded, block-encrypted body, and a
 * peer packet gets its frame length. The in-packet constructors read their headers through
 * HeaderReader and leave the cursor on the body.
 */
#include "core/packet.h"

#include <sys/socket.h>

#include <cstring>

#include "core/des.h"
#include "core/random.h"

namespace {

// Most significant byte first; putU32 with 0x01020304 stores 01 02 03 04, and getU32 turns those
// four bytes back into 0x01020304.
void putU16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void putU32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint16_t getU16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t getU32(const uint8_t *p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Where a failed text read points, so a reader always gets a non-null, zero-terminated pointer.
const char kEmptyText[] = "";

}  // namespace

OutPacket &OutPacket::writeString(const std::string &text) {
    return writeString(text.c_str());
}

// n counts the zero byte: "ab" gives n = 3 and writes 00 03 61 62 00, moving the cursor by 5.
OutPacket &OutPacket::writeString(const char *text) {
    size_t n = std::strlen(text) + 1;
    // Length field and all n bytes go in together or not at all.
    if (n > 0xFFFF || 2 + n > room()) return *this;
    putU16(buffer_ + cursor_, static_cast<uint16_t>(n));
    std::memcpy(buffer_ + cursor_ + 2, text, n);
    cursor_ += 2 + n;
    return *this;
}

OutPacket &OutPacket::writeU32(uint32_t value) {
    if (room() < 4) return *this;
    putU32(buffer_ + cursor_, value);
    cursor_ += 4;
    return *this;
}

OutPacket &OutPacket::writeU16(uint16_t value) {
    if (room() < 2) return *this;
    putU16(buffer_ + cursor_, value);
    cursor_ += 2;
    return *this;
}

OutPacket &OutPacket::writeU8(uint8_t value) {
    if (room() < 1) return *this;
    buffer_[cursor_++] = value;
    return *this;
}

// A zero count copies nothing and leaves the cursor, so bytes may then be null.
OutPacket &OutPacket::writeData(const void *bytes, size_t count) {
    if (count > room()) return *this;
    if (count > 0) std::memcpy(buffer_ + cursor_, bytes, count);
    cursor_ += count;
    return *this;
}

// An empty body needs neither check code nor encryption and counts as success. A 13-byte body is
// padded to 16; since 4076 bytes are free after the header and padding rounds up to 8, the padded
// body can be at most 4072.
bool UdpOutPacket::encrypt(Random &rng) {
    if (cursor_ <= kHeaderSize) return true;
    size_t n = cursor_ - kHeaderSize;
    size_t padded = (n + 7) / 8 * 8;
    if (padded > kBufferSize - kHeaderSize) return false;

    uint8_t *body = buffer_ + kHeaderSize;
    // The server decrypts and checks that body byte i equals the plain byte sent here.
    size_t i = static_cast<size_t>(rng.next() & 0xFF) % n;
    // Header bytes 18 and 19 lie before the body, so they stay plain when the body is encrypted
    // below.
    buffer_[18] = static_cast<uint8_t>(i);
    buffer_[19] = body[i];

    // The padding is zeroed explicitly rather than left to whatever the buffer held at those
    // places.
    std::memset(body + n, 0, padded - n);
    cursor_ = kHeaderSize + padded;
    for (size_t off = 0; off < padded; off += 8) desEncrypt(body + off);
    return true;
}

// The length leaves out the prefix itself: a cursor of 15 stores 13.
void TcpOutPacket::storeFrameLength() {
    putU16(buffer_, static_cast<uint16_t>(cursor_ - kFrameLengthSize));
}

ssize_t TcpOutPacket::send(int fd) {
    storeFrameLength();
    // MSG_NOSIGNAL makes a write to a peer that has gone return an error instead of raising
    // SIGPIPE, which would end the process.
    return ::send(fd, buffer_, cursor_, MSG_NOSIGNAL);
}

InPacket &InPacket::readString(std::string &text) {
    const char *p = nullptr;
    readString(p);
    text.assign(p);
    return *this;
}

// Only a length of at least 1 that fits what is left and ends on a zero byte yields the text: 00
// 03 61 62 00 gives "ab" and moves the cursor by 5. A length of 0, or one whose last byte is not
// zero, leaves the empty text with the cursor just after the length field and does not mark the
// packet overrun; only a length past the end does.
InPacket &InPacket::readString(const char *&text) {
    text = kEmptyText;
    uint16_t n = 0;
    readU16(n);
    if (n >= 1 && n <= left() && data_[cursor_ + n - 1] == 0) {
        text = reinterpret_cast<const char *>(data_ + cursor_);
        cursor_ += n;
    } else if (n > left()) {
        overran_ = true;
    }
    return *this;
}

InPacket &InPacket::readU32(uint32_t &value) {
    value = 0;
    if (!has(4)) return *this;
    value = getU32(data_ + cursor_);
    cursor_ += 4;
    return *this;
}

InPacket &InPacket::readU16(uint16_t &value) {
    value = 0;
    if (!has(2)) return *this;
    value = getU16(data_ + cursor_);
    cursor_ += 2;
    return *this;
}

InPacket &InPacket::readU8(uint8_t &value) {
    value = 0;
    if (!has(1)) return *this;
    value = data_[cursor_++];
    return *this;
}

bool InPacket::has(size_t count) {
    if (left() >= count) return true;
    overran_ = true;
    return false;
}

const uint8_t *ZynInPacket::getRemaining(size_t &count) const {
    count = left();
    return data_ + cursor_;
}

namespace {

// Reads header fields in order while they are whole. A short header must not let a
// later, narrower field take the bytes of an earlier one that did not fit, so after
// the first missing field the rest stay 0.
class HeaderReader {
public:
    explicit HeaderReader(ZynInPacket &packet) : packet_(packet) {}

    // The field's size picks the reader, so 4-byte and 2-byte fields read as such and any other
    // size reads one byte.
    template <typename T>
    HeaderReader &operator>>(T &field) {
        if (!whole_) return *this;
        size_t before = unread();
        if constexpr (sizeof(T) == 4) {
            packet_.readU32(field);
        } else if constexpr (sizeof(T) == 2) {
            packet_.readU16(field);
        } else {
            packet_.readU8(field);
        }
        // A failed read leaves the cursor where it was, so an unchanged count of unread bytes
        // means the field was not there.
        whole_ = unread() < before;
        return *this;
    }

    bool whole() const { return whole_; }

private:
    size_t unread() const {
        size_t count = 0;
        packet_.getRemaining(count);
        return count;
    }

    ZynInPacket &packet_;
    bool whole_ = true;
};

}  // namespace

UdpInPacket::UdpInPacket(const uint8_t *data, size_t length) : ZynInPacket(data, length) {
    HeaderReader header(*this);
    // Fields of 2, 4, 4, 4, 2, 2 and 2 bytes make up the 20-byte header.
    header >> version >> reserved >> uin >> sessionId >> cmd >> seq >> ackseq;
    // With the cursor at the end, any body read finds nothing left and marks the packet overrun.
    if (!header.whole()) cursor_ = length_;
}

TcpInPacket::TcpInPacket(const uint8_t *data, size_t length) : ZynInPacket(data, length) {
    HeaderReader header(*this);
    // Fields of 2, 4, 2, 4 and 1 bytes make up the 13-byte header.
    header >> version >> reserved >> cmd >> uin >> face;
    if (!header.whole()) cursor_ = length_;
}
