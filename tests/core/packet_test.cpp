/*
 * Checks the byte-level packet classes. OutPacket writes big-endian integers, length-prefixed
 * zero-terminated texts and raw bytes into a buffer of OutPacket::kBufferSize bytes. InPacket,
 * with its UDP and TCP header variants, reads them back through a cursor. The write tests fill a
 * packet to a chosen amount of remaining room and check that each value is written whole or not at
 * all. The read tests feed short or malformed byte runs and check the zero or empty results, where
 * the cursor ends up, and what overran() reports, while TcpOutPacket is sent over a local socket
 * pair to show its two-byte frame length on the wire.
 */
#include "core/packet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies exactly getLength() bytes from getData(), so comparisons see only what was written and
// nothing of the unused buffer.
Bytes bytesOf(const Packet &p) {
    return Bytes(p.getData(), p.getData() + p.getLength());
}

// Fills an out-packet until exactly `left` bytes of room remain.
void fillLeaving(OutPacket &p, size_t left) {
    // The filler size is worked out from the current length, so bytes already written count
    // against the room; with left 3 the packet ends at kBufferSize - 3.
    Bytes filler(OutPacket::kBufferSize - p.getLength() - left, 0xAA);
    p.writeData(filler.data(), filler.size());
    ASSERT_EQ(p.getLength(), OutPacket::kBufferSize - left);
}

TEST(OutPacket, WritesBigEndianIntegersTextsAndRawBytes) {
    OutPacket p;
    const uint8_t raw[] = {9, 8};
    // Writes chain because each returns the packet. A text is a big-endian length that counts its
    // closing zero, then the bytes, then that zero, so "hi" becomes 0,3,'h','i',0 and the empty
    // text becomes 0,1,0.
    p.writeU8(0x12).writeU16(0x3456).writeU32(0x789ABCDE).writeString("hi").writeString("");
    // The five-byte std::string is built with an explicit length so that the inner zero actually
    // reaches writeString.
    p.writeString(std::string("ab\0cd", 5)).writeData(raw, 2);
    EXPECT_THAT(bytesOf(p), ElementsAre(0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE,  //
                                        0, 3, 'h', 'i', 0,                         //
                                        0, 1, 0,                                   //
                                        0, 3, 'a', 'b', 0,  // cut at the inner zero
                                        9, 8));
}

TEST(OutPacket, ValueThatDoesNotFitIsSkippedWholeAndSmallerOnesStillGoIn) {
    OutPacket p;
    fillLeaving(p, 3);
    // With 3 bytes left, the four-byte integer is skipped, and so is "x", which needs 2+1+1 = 4.
    // The u16 and the first u8 then fill the last 3 bytes, and the final u8 finds no room.
    p.writeU32(0xFFFFFFFF).writeString("x").writeU16(0x0102).writeU8(0x03).writeU8(0x04);
    Bytes all = bytesOf(p);
    EXPECT_EQ(all.size(), OutPacket::kBufferSize);
    EXPECT_THAT(Bytes(all.end() - 3, all.end()), ElementsAre(0x01, 0x02, 0x03));
}

TEST(OutPacket, TextFitsOnlyWithItsLengthFieldAndZeroByte) {
    struct Case {
        size_t textLength;
        size_t room;
        bool fits;
    } cases[] = {
        {4093, OutPacket::kBufferSize, true},  // 2 + 4093 + 1 = 4096
        {4094, OutPacket::kBufferSize, false},
        {0, 3, true},
        {0, 2, false},
        {5, 8, true},
        {5, 7, false},
    };
    // Each text needs 2 length bytes, its characters and 1 closing zero. Five characters take 8
    // bytes, so 8 bytes of room fit and 7 do not; an empty text needs 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.textLength << " room " << c.room);
        OutPacket p;
        fillLeaving(p, c.room);
        size_t before = p.getLength();
        p.writeString(std::string(c.textLength, 'x'));
        // A text that does not fit leaves the length unchanged instead of writing part of itself.
        EXPECT_EQ(p.getLength(), before + (c.fits ? c.textLength + 3 : 0));
    }
}

TEST(OutPacket, RawBytesGoInOnlyWhenAllFit) {
    OutPacket p;
    fillLeaving(p, 4);
    Bytes five(5, 1), four(4, 2);
    // Five bytes against four of room are refused outright, and the following four-byte write
    // shows that the room was left untouched.
    p.writeData(five.data(), five.size());
    EXPECT_EQ(p.getLength(), OutPacket::kBufferSize - 4);
    p.writeData(four.data(), four.size());
    EXPECT_EQ(p.getLength(), OutPacket::kBufferSize);
}

TEST(UdpOutPacket, QueueFieldsStartAtZero) {
    UdpOutPacket p;
    EXPECT_EQ(p.attempts, 0);
    EXPECT_EQ(p.expire, 0);
    EXPECT_EQ(p.cmd, 0);
    EXPECT_EQ(p.seq, 0);
    EXPECT_EQ(p.getLength(), 0u);
}

class TcpOutPacketSend : public ::testing::Test {
protected:
    // A connected AF_UNIX stream pair stands in for a peer socket: what send() writes to fds[0] is
    // read from fds[1].
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    void TearDown() override {
        close(fds[0]);
        close(fds[1]);
    }
    Bytes receive() {
        uint8_t buf[8192];
        // A single recv of up to 8192 bytes. On error or end of stream it returns an empty vector,
        // so the expectations then fail on content.
        ssize_t n = recv(fds[1], buf, sizeof buf, 0);
        return n > 0 ? Bytes(buf, buf + n) : Bytes{};
    }
    int fds[2];
};

TEST_F(TcpOutPacketSend, TcpFrameCarriesItsLengthInFront) {
    TcpOutPacket p;
    // The two-byte frame length is reserved from the start, so getLength() already counts it.
    EXPECT_EQ(p.getLength(), 2u);  // the frame length is counted
    p.writeU16(1).writeU32(0).writeU16(0x0102).writeU32(123456).writeU8(7);
    // The body is 2+4+2+4+1 = 13 bytes, so send returns 15 with the prefix. The prefix holds
    // 0x000D, the body length without itself, and 123456 appears as 0x0001E240.
    EXPECT_EQ(p.send(fds[0]), 15);
    EXPECT_THAT(receive(),
                ElementsAre(0x00, 0x0D, 0, 1, 0, 0, 0, 0, 1, 2, 0x00, 0x01, 0xE2, 0x40, 7));
}

TEST_F(TcpOutPacketSend, FullTcpFrameIsSentInOnePiece) {
    TcpOutPacket p;
    // Fills all the room after the prefix with 4094 body bytes. This shows in the prefix as 0x0FFE
    // and arrives as a 4096-byte frame in a single recv.
    Bytes body(OutPacket::kBufferSize - 2, 0x5A);
    p.writeData(body.data(), body.size());
    EXPECT_EQ(p.send(fds[0]), 4096);
    Bytes got = receive();
    ASSERT_EQ(got.size(), 4096u);
    EXPECT_EQ(got[0], 0x0F);
    EXPECT_EQ(got[1], 0xFE);
}

TEST(TcpOutPacket, SendOnClosedSocketReportsTheError) {
    TcpOutPacket p;
    // An invalid descriptor makes send return -1 instead of a byte count.
    EXPECT_EQ(p.send(-1), -1);
}

TEST(InPacket, ReadsWhatOutPacketWrote) {
    OutPacket out;
    // Round trip through one buffer: the reader must undo each encoding in the same order,
    // including the empty text's 0,1,0.
    out.writeU32(0xDEADBEEF).writeString("\xC4\xE3\xBA\xC3").writeU16(65535).writeU8(0);
    out.writeString("").writeU8(200);
    InPacket in(out.getData(), out.getLength());
    uint32_t a;
    uint16_t b;
    uint8_t c, d;
    std::string s1, s2;
    in.readU32(a).readString(s1).readU16(b).readU8(c).readString(s2).readU8(d);
    EXPECT_EQ(a, 0xDEADBEEF);
    EXPECT_EQ(s1, "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(b, 65535);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(s2, "");
    EXPECT_EQ(d, 200);
}

TEST(InPacket, ShortReadYieldsZeroAndLeavesTheCursor) {
    const uint8_t data[] = {0x11, 0x22, 0x33};
    InPacket in(data, sizeof data);
    uint32_t wide = 1;
    uint16_t narrow = 0;
    uint8_t last = 0, past = 1;
    // The four-byte read needs 4 of 3 bytes, so it yields 0 and leaves the cursor at the start.
    // The u16 then reads 0x1122 and the u8 reads 0x33, while the last u8 runs past the end and
    // yields 0.
    in.readU32(wide).readU16(narrow).readU8(last).readU8(past);
    EXPECT_EQ(wide, 0u);
    EXPECT_EQ(narrow, 0x1122);
    EXPECT_EQ(last, 0x33);
    EXPECT_EQ(past, 0);
}

TEST(InPacket, MalformedTextReadsEmptyAndNextReadFollowsTheLengthField) {
    const struct Case {
        const char *name;
        Bytes data;
    } cases[] = {
        {"length 0", {0x00, 0x00, 0x41, 0x42}},
        {"length past the end", {0x00, 0x05, 0x41, 0x42, 0x00}},
        {"no closing zero", {0x00, 0x02, 0x41, 0x42}},
    };
    // A length of 0, a length beyond the remaining bytes, and a last byte that is not zero all
    // give an empty text. In each case the cursor moves only past the two length bytes, so the
    // next u8 reads 0x41.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InPacket in(c.data.data(), c.data.size());
        const char *text = nullptr;
        uint8_t next = 0;
        in.readString(text).readU8(next);
        // The const char * overload hands back a non-null empty text even for malformed input.
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(next, 0x41);
    }
}

TEST(InPacket, TextPointerPointsIntoThePacketAndObjectIsCutAtInnerZero) {
    const uint8_t data[] = {0x00, 0x03, 'o', 'k', 0x00, 0x00, 0x04, 'a', 0x00, 'b', 0x00};
    InPacket in(data, sizeof data);
    const char *p = nullptr;
    std::string s = "old";
    // The pointer overload returns the address just after the length field, inside data itself.
    // The std::string overload, given length 4 for a,0,b,0, stops at the first zero and replaces
    // "old" with "a".
    in.readString(p).readString(s);
    EXPECT_EQ(p, reinterpret_cast<const char *>(data + 2));
    EXPECT_STREQ(p, "ok");
    EXPECT_EQ(s, "a");
}

TEST(InPacket, LengthFieldCutShortReadsEmptyWithoutMoving) {
    const uint8_t data[] = {0x07};
    InPacket in(data, sizeof data);
    std::string s = "old";
    uint8_t next = 0;
    // One byte cannot hold the two-byte length, so the text becomes empty, replacing "old". The
    // cursor stays put, so the next u8 reads that same byte, 0x07.
    in.readString(s).readU8(next);
    EXPECT_EQ(s, "");
    EXPECT_EQ(next, 0x07);
}

TEST(InPacket, OverranTellsThatAReadFoundItsValueMissing) {
    const struct Case {
        const char *name;
        Bytes data;
        bool overran;
    } cases[] = {
        {"all there", {0x00, 0x02, 'a', 0x00, 0x01, 0x02, 0x03}, false},
        {"malformed text, bytes there", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
        {"text longer than the bytes", {0x00, 0x09, 'a', 0x00, 0x01, 0x02, 0x03}, true},
        {"integer cut short", {0x00, 0x02, 'a', 0x00, 0x01, 0x02}, true},
        {"length field missing", {}, true},
    };
    // overran() is set only when a read lacked bytes. A zero-length text whose bytes are present
    // does not set it. A length of 9 over 5 bytes does, as do a u16 with one byte left and an
    // empty buffer.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InPacket in(c.data.data(), c.data.size());
        std::string text;
        uint8_t byte = 0;
        uint16_t word = 0;
        in.readString(text).readU8(byte).readU16(word);
        EXPECT_EQ(in.overran(), c.overran);
    }
}

Bytes udpHeader() {
    // The 20 header bytes are u16 version, u32 reserved, u32 uin, u32 session id, u16 cmd, u16 seq
    // and u16 ackseq, in that order.
    return {0x00, 0x01,              // version
            0x77, 0x00, 0x00, 0x09,  // reserved
            0x00, 0x01, 0x86, 0xA0,  // uin 100000
            0xCA, 0xFE, 0xBA, 0xBE,  // session id
            0x00, 0x10,              // cmd
            0x12, 0x34,              // seq
            0xAB, 0xCD};             // ackseq
}

TEST(UdpInPacket, ReadsTheHeaderAndLeavesTheBody) {
    Bytes d = udpHeader();
    d.insert(d.end(), {0x00, 0x02, 'x', 0x00});
    UdpInPacket in(d.data(), d.size());
    EXPECT_EQ(in.version, 1);
    EXPECT_EQ(in.reserved, 0x77000009u);
    EXPECT_EQ(in.uin, 100000u);
    EXPECT_EQ(in.sessionId, 0xCAFEBABEu);
    EXPECT_EQ(in.cmd, 0x10);
    EXPECT_EQ(in.getCmd(), 0x10);
    EXPECT_EQ(in.seq, 0x1234);
    EXPECT_EQ(in.ackseq, 0xABCD);
    size_t count = 0;
    const uint8_t *rest = in.getRemaining(count);
    // getRemaining points into the caller's buffer just past the 20 header bytes and reports how
    // many bytes are left. Once the text is read, the count drops to 0.
    EXPECT_EQ(rest, d.data() + 20);
    EXPECT_EQ(count, 4u);
    std::string s;
    in.readString(s);
    EXPECT_EQ(s, "x");
    in.getRemaining(count);
    EXPECT_EQ(count, 0u);
}

TEST(UdpInPacket, ShortDatagramKeepsMissingFieldsZeroAndHasNoBody) {
    Bytes full = udpHeader();
    // Each length cuts inside a different field. A field is filled only when all its bytes are
    // present, and even with 19 bytes ackseq still lacks one. A short header reports no body.
    for (size_t len : {0, 1, 5, 13, 19}) {
        SCOPED_TRACE(len);
        UdpInPacket in(full.data(), len);
        EXPECT_EQ(in.version, len >= 2 ? 1 : 0);
        EXPECT_EQ(in.reserved, len >= 6 ? 0x77000009u : 0u);
        EXPECT_EQ(in.uin, len >= 10 ? 100000u : 0u);
        EXPECT_EQ(in.sessionId, len >= 14 ? 0xCAFEBABEu : 0u);
        // Never a later field filled from the bytes of an earlier one (with 5 bytes,
        // cmd would otherwise take 0x7700 from the reserved field).
        EXPECT_EQ(in.cmd, len >= 16 ? 0x10 : 0);
        EXPECT_EQ(in.seq, len >= 18 ? 0x1234 : 0);
        EXPECT_EQ(in.ackseq, 0);
        size_t count = 99;
        in.getRemaining(count);
        EXPECT_EQ(count, 0u);
    }
}

TEST(TcpInPacket, ReadsThePeerHeader) {
    // The peer TCP header is u16 version, u32 reserved, u16 cmd, u32 uin (0x2710 is 10000) and u8
    // face, followed by the body byte 0xEE.
    const uint8_t d[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x03, 0x00, 0x00, 0x27, 0x10, 0x05, 0xEE};
    TcpInPacket in(d, sizeof d);
    EXPECT_EQ(in.version, 1);
    EXPECT_EQ(in.reserved, 0u);
    EXPECT_EQ(in.cmd, 3);
    EXPECT_EQ(in.getCmd(), 3);
    EXPECT_EQ(in.uin, 10000u);
    EXPECT_EQ(in.face, 5);
    size_t count = 0;
    EXPECT_THAT(Bytes(in.getRemaining(count), d + sizeof d), ElementsAre(0xEE));
    EXPECT_EQ(count, 1u);

    // Twelve bytes end before face. The complete fields keep their values, face stays 0, and no
    // body is reported.
    TcpInPacket cut(d, 12);
    EXPECT_EQ(cut.cmd, 3);
    EXPECT_EQ(cut.uin, 10000u);
    EXPECT_EQ(cut.face, 0);
    cut.getRemaining(count);
    EXPECT_EQ(count, 0u);
}

TEST(OutPacket, TcpPacketHasTwoBytesLessRoom) {
    TcpOutPacket p;
    // The text follows the two-byte frame prefix, so the largest one is 4091: 2 prefix + 2 length
    // + 4091 + 1 zero = 4096. One byte more is refused and the length stays 2; the written length
    // field is 0x0FFC, which is 4092 with the zero.
    std::string longest(4091, 'x');  // 2 + 2 + 4091 + 1 = 4096
    p.writeString(longest + "y");
    EXPECT_EQ(p.getLength(), 2u);
    p.writeString(longest);
    EXPECT_EQ(p.getLength(), OutPacket::kBufferSize);
    EXPECT_THAT(Bytes(p.getData() + 2, p.getData() + 4), ElementsAreArray({0x0F, 0xFC}));
}

}  // namespace
