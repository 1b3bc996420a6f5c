#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

class Random;

// Wire encodings shared by the client-server and the peer protocol: integers are
// big-endian, a text is a u16 length counting its terminating zero byte, the bytes,
// then the zero byte (the empty text is 00 01 00). Text bytes are never converted.

class Packet {
public:
    virtual ~Packet() = default;
    virtual const uint8_t *getData() const = 0;
    virtual size_t getLength() const = 0;
};

// Builds a packet in a fixed buffer. A value that does not fit whole into the room
// left is skipped and the cursor stays, so a later, smaller value may still go in.
class OutPacket : public Packet {
public:
    static constexpr size_t kBufferSize = 4096;

    OutPacket() = default;

    const uint8_t *getData() const override { return buffer_; }
    size_t getLength() const override { return cursor_; }

    // Goes through the zero-terminated writer, so an inner zero byte ends the text.
    virtual OutPacket &writeString(const std::string &text);
    virtual OutPacket &writeString(const char *text);
    virtual OutPacket &writeU32(uint32_t value);
    virtual OutPacket &writeU16(uint16_t value);
    virtual OutPacket &writeU8(uint8_t value);
    virtual OutPacket &writeData(const void *bytes, size_t count);

protected:
    explicit OutPacket(size_t start) : cursor_(start) {}
    size_t room() const { return kBufferSize - cursor_; }

    uint8_t buffer_[kBufferSize] = {};
    size_t cursor_ = 0;
};

class ZynOutPacket : public OutPacket {
protected:
    using OutPacket::OutPacket;
};

// A client-server request; the first 20 bytes are the header the session writes.
class UdpOutPacket : public ZynOutPacket {
public:
    static constexpr size_t kHeaderSize = 20;

    UdpOutPacket() = default;

    // Adds the check code to the header, pads the body with zero bytes to a multiple
    // of 8 and encrypts each 8-byte block on its own with the key in force. Returns
    // false and changes nothing when the padded body would not fit the buffer (a body
    // longer than 4072 bytes), so the sender can report the request as failed.
    bool encrypt(Random &rng);

    // Bookkeeping of the send queue.
    int attempts = 0;
    int64_t expire = 0;
    uint16_t cmd = 0;
    uint16_t seq = 0;
};

// A peer packet. The first two bytes are kept for the frame length, which send fills.
class TcpOutPacket : public ZynOutPacket {
public:
    static constexpr size_t kFrameLengthSize = 2;

    TcpOutPacket() : ZynOutPacket(kFrameLengthSize) {}

    // Stores the frame length in the prefix, so that getData() holds the whole frame.
    void storeFrameLength();
    // Stores the frame length and makes one send of the whole frame. Returns what
    // send returned; the caller keeps any unsent tail.
    ssize_t send(int fd);
};

// Reads a packet it does not own. A read that finds fewer bytes left than it needs
// yields 0 (or the empty text) and leaves the cursor where it was, so no read ever
// reaches outside the bytes it was given; overran() tells that it happened.
class InPacket : public Packet {
public:
    InPacket(const uint8_t *data, size_t length) : data_(data), length_(length) {}

    const uint8_t *getData() const override { return data_; }
    size_t getLength() const override { return length_; }

    // Copies the text up to its first zero byte.
    virtual InPacket &readString(std::string &text);
    // Points into the packet's bytes (valid as long as they are), or to an empty text.
    virtual InPacket &readString(const char *&text);
    virtual InPacket &readU32(uint32_t &value);
    virtual InPacket &readU16(uint16_t &value);
    virtual InPacket &readU8(uint8_t &value);

    // True once a read found its value missing or cut short: a counted list stops
    // there instead of making entries of bytes that never came.
    bool overran() const { return overran_; }

protected:
    size_t left() const { return length_ - cursor_; }
    // False, and the packet marked overrun, when fewer than count bytes are left.
    bool has(size_t count);

    const uint8_t *data_;
    size_t length_;
    size_t cursor_ = 0;
    bool overran_ = false;
};

class ZynInPacket : public InPacket {
public:
    using InPacket::InPacket;

    virtual uint16_t getCmd() const = 0;
    // The unread bytes; the cursor does not move.
    virtual const uint8_t *getRemaining(size_t &count) const;
};

// A received client-server datagram. The constructor reads the 20-byte header and
// leaves the cursor on the first body byte. When the datagram is shorter than the
// header, the fields it does not hold read as 0 and no body remains.
class UdpInPacket : public ZynInPacket {
public:
    static constexpr size_t kHeaderSize = 20;

    UdpInPacket(const uint8_t *data, size_t length);

    uint16_t getCmd() const override { return cmd; }

    uint16_t version = 0;
    uint32_t reserved = 0;
    uint32_t uin = 0;
    uint32_t sessionId = 0;
    uint16_t cmd = 0;
    uint16_t seq = 0;
    uint16_t ackseq = 0;
};

// One peer frame without its length prefix. The constructor reads the 13-byte
// header; a frame shorter than that is handled as a short datagram is.
class TcpInPacket : public ZynInPacket {
public:
    static constexpr size_t kHeaderSize = 13;

    TcpInPacket(const uint8_t *data, size_t length);

    uint16_t getCmd() const override { return cmd; }

    uint16_t version = 0;
    uint32_t reserved = 0;
    uint16_t cmd = 0;
    uint32_t uin = 0;
    uint8_t face = 0;
};
