/*
 * Tests two stream pairs: the binary DB streams, with little-endian integers and texts counted by
 * a u16 length that includes a closing zero, and the text form streams, whose fields are joined by
 * 0xFF. Cases pin the capacity rules, where a binary value that doesn't fit is skipped and marks
 * the record unstorable and a text field that doesn't fit is dropped, and the reading rules for
 * short, malformed or over-long input.
 */
#include "core/db_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const DBOutStream &out) {
    return Bytes(out.data(), out.data() + out.size());
}

TEST(DBOutStream, EncodesLittleEndianAndCountedTexts) {
    DBOutStream out;
    out.writeU8(0xAB).writeU16(0x1234).writeU32(0xDEADBEEF).writeString("").writeString("ab");
    // "ab" is length 3 (two bytes and the zero) as 0x03 0x00, then a b 0x00; the empty text is
    // 0x01 0x00 0x00.
    EXPECT_EQ(bytesOf(out), (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0x01, 0x00, 0x00, 0x03,
                                   0x00, 'a', 'b', 0x00}));
}

TEST(DBOutStream, KeepsBytesOfCodePage936Unchanged) {
    DBOutStream out;
    out.writeString("\xC4\xE3\xBA\xC3");  // two GBK characters
    // Bytes pass through as they are: length 5 for four bytes and the zero.
    EXPECT_EQ(bytesOf(out), (Bytes{0x05, 0x00, 0xC4, 0xE3, 0xBA, 0xC3, 0x00}));
}

// Fills the stream so that exactly `left` bytes remain, then tries one value.
struct FitCase {
    size_t left;
    int width;          // 1, 2, 4, or 0 for a text
    size_t textLength;  // for a text
    bool written;
};

TEST(DBOutStream, WritesAValueOnlyWhenAllOfItFits) {
    const FitCase cases[] = {
        {0, 1, 0, false}, {1, 1, 0, true},  {1, 2, 0, false}, {2, 2, 0, true},  {3, 4, 0, false},
        {4, 4, 0, true},  {2, 0, 0, false}, {3, 0, 0, true},  {5, 0, 3, false}, {6, 0, 3, true},
    };
    for (const auto &c : cases) {
        DBOutStream out;
        // A text costs its length plus 3 (two length bytes and the zero), so this filler leaves
        // exactly c.left bytes.
        std::string filler(DBOutStream::kCapacity - c.left - 3, 'x');
        out.writeString(filler);
        ASSERT_EQ(out.size(), DBOutStream::kCapacity - c.left);
        switch (c.width) {
            case 1:
                out.writeU8(1);
                break;
            case 2:
                out.writeU16(1);
                break;
            case 4:
                out.writeU32(1);
                break;
            default:
                out.writeString(std::string(c.textLength, 't'));
                break;
        }
        // A 3-byte text needs 6 bytes, so it fits with 6 left and not with 5.
        size_t expected = c.width ? size_t(c.width) : c.textLength + 3;
        EXPECT_EQ(out.size(), DBOutStream::kCapacity - c.left + (c.written ? expected : 0))
            << "left " << c.left << " width " << c.width;
        // Whatever follows a skipped value would be read in its place.
        EXPECT_EQ(out.unstorable(), !c.written) << "left " << c.left << " width " << c.width;
    }
}

TEST(DBOutStream, SkippedValueLeavesTheRecordUnstorable) {
    DBOutStream out;
    // 4094 + 3 is 4097, one past the 4096 a record holds.
    out.writeString(std::string(4094, 'x'));  // never fits
    EXPECT_EQ(out.size(), 0u);
    EXPECT_TRUE(out.unstorable());
    out.writeString(std::string(4093, 'x'));  // a later value that fits does not mend it
    EXPECT_EQ(out.size(), 4096u);
    EXPECT_TRUE(out.unstorable());
    DBOutStream full;
    full.writeString(std::string(4093, 'x'));  // exactly fills the record
    EXPECT_FALSE(full.unstorable());
    DBOutStream partly;
    // 4093 bytes used, the u32 would need 4097 and is skipped, the u8 fits at 4094; the skip stays
    // recorded.
    partly.writeString(std::string(4090, 'x')).writeU32(7).writeU8(9);
    EXPECT_EQ(partly.size(), 4094u);
    EXPECT_TRUE(partly.unstorable());
    DBOutStream huge;
    // 70000 is more than the 65535 a u16 length can hold.
    huge.writeString(std::string(70000, 'x'));  // longer than a length field counts
    EXPECT_TRUE(huge.unstorable());
}

TEST(DBInStream, ReadsWhatTheOutStreamWrote) {
    DBOutStream out;
    out.writeU8(200)
        .writeU16(65535)
        .writeU32(4000000000u)
        .writeString("\xC4\xE3 hi")
        .writeString("");
    DBInStream in(out.data(), out.size());
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    std::string s1, s2;
    in.readU8(b).readU16(w).readU32(d).readString(s1).readString(s2);
    EXPECT_EQ(b, 200);
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(d, 4000000000u);
    EXPECT_EQ(s1, "\xC4\xE3 hi");
    EXPECT_EQ(s2, "");
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(DBInStream, ShortIntegersReadAsZeroAndLeaveTheCursor) {
    const uint8_t data[] = {0x11, 0x22, 0x33};
    // Three bytes can't hold a u32, so it reads 0 and consumes nothing; the u16 then reads 0x11
    // 0x22 little-endian.
    DBInStream in(data, sizeof data);
    uint32_t d = 99;
    in.readU32(d);
    EXPECT_EQ(d, 0u);
    EXPECT_EQ(in.remaining(), 3u);
    uint16_t w = 0;
    uint8_t b = 0;
    in.readU16(w).readU8(b);
    EXPECT_EQ(w, 0x2211);
    EXPECT_EQ(b, 0x33);
    in.readU8(b);
    EXPECT_EQ(b, 0);
}

struct TextCase {
    const char *name;
    Bytes data;
    const char *text;
    size_t remainingAfter;
};

TEST(DBInStream, TextRules) {
    // A text needs its length bytes, that many bytes present, and a zero last; otherwise it reads
    // empty and only the two length bytes are consumed (5 - 2 = 3). Inside, the text ends at its
    // first zero.
    const TextCase cases[] = {
        {"empty text", {0x01, 0x00, 0x00, 0xAA}, "", 1},
        {"length 0", {0x00, 0x00, 0xAA}, "", 1},
        {"normal", {0x03, 0x00, 'h', 'i', 0x00}, "hi", 0},
        {"stops at first zero", {0x04, 0x00, 'h', 0x00, 'i', 0x00}, "h", 0},
        {"length past end", {0x05, 0x00, 'h', 'i', 0x00}, "", 3},
        {"last byte not zero", {0x02, 0x00, 'h', 'i', 0x00}, "", 3},
        {"no length", {0x03}, "", 1},
    };
    for (const auto &c : cases) {
        DBInStream in(c.data.data(), c.data.size());
        // "stale" shows the output is overwritten even when the text is refused.
        std::string text = "stale";
        in.readString(text);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(in.remaining(), c.remainingAfter) << c.name;
    }
}

TEST(TextOutStream, JoinsFieldsWithSeparatorAndEndsWithZero) {
    TextOutStream out;
    out.writeString("abc").writeString("Arial").writeU32(12).writeU32(255).writeU32(1);
    EXPECT_EQ(out.text(),
              "abc\xFF"
              "Arial\xFF"
              "12\xFF"
              "255\xFF"
              "1");
    EXPECT_EQ(TextOutStream().text(), "");
    TextOutStream leadingEmpty;
    leadingEmpty.writeString("").writeString("x");
    EXPECT_EQ(leadingEmpty.text(), "\xFFx");
    TextOutStream big;
    big.writeU32(4294967295u);
    EXPECT_EQ(big.text(), "4294967295");
}

TEST(TextOutStream, DropsAFieldThatDoesNotFitWhole) {
    TextOutStream out;
    out.writeString(std::string(1000, 'a'));  // 1001 bytes with its zero
    out.writeString(std::string(30, 'b'));    // would need 1032: dropped
    out.writeString(std::string(23, 'c'));    // 1001 + 24 = 1025: dropped
    out.writeString(std::string(22, 'd'));    // exactly 1024
    out.writeString("");                      // nothing left, even for a zero
    EXPECT_EQ(out.text(), std::string(1000, 'a') + "\xFF" + std::string(22, 'd'));
    TextOutStream single;
    // 1024 bytes plus the zero is 1025, one over, so the only field is dropped; 1023 just fits.
    single.writeString(std::string(1024, 'z'));
    EXPECT_EQ(single.text(), "");
    single.writeString(std::string(1023, 'z'));
    EXPECT_EQ(single.text().size(), 1023u);
}

TEST(TextInStream, ReadsFieldsAndPastTheEnd) {
    // Fields: "abc", "", "12", "x7", "300".
    std::string form =
        "abc\xFF\xFF"
        "12\xFF"
        "x7\xFF"
        "300";
    TextInStream in(form);
    std::string a, empty, after;
    uint32_t twelve = 0, notNumber = 9, past = 9;
    uint8_t cut = 0;
    in.readString(a).readString(empty).readU32(twelve).readU32(notNumber).readU8(cut);
    in.readString(after).readU32(past);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(twelve, 12u);
    EXPECT_EQ(notNumber, 0u);
    // 300 read as a u8 keeps its low byte, 44.
    EXPECT_EQ(cut, 300 & 0xFF);
    // Past the last field a text reads empty and a number 0.
    EXPECT_EQ(after, "");
    EXPECT_EQ(past, 0u);
}

TEST(TextInStream, NumbersReadLikeAtol) {
    const std::pair<const char *, uint32_t> cases[] = {
        {"42", 42},          {"  42", 42}, {"+7", 7}, {"12ab", 12},
        {"-1", 0xFFFFFFFFu}, {"", 0},      {"ab", 0}, {"4294967295", 4294967295u},
    };
    for (const auto &[text, expected] : cases) {
        TextInStream in(text, std::strlen(text));
        uint32_t value = 1;
        in.readU32(value);
        EXPECT_EQ(value, expected) << text;
    }
    TextInStream in16("70000", 5);
    uint16_t v16 = 0;
    in16.readU16(v16);
    // Truncated to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(v16, 70000 & 0xFFFF);
}

TEST(TextInStream, StopsAtZeroAndAt1024Bytes) {
    // The zero ends the form, so "two" is never read.
    const char withZero[] = "one\0two";
    TextInStream in(withZero, sizeof withZero - 1);
    std::string first, second;
    in.readString(first).readString(second);
    EXPECT_EQ(first, "one");
    EXPECT_EQ(second, "");

    std::string longText(2000, 'q');
    TextInStream cut(longText);
    std::string field;
    cut.readString(field);
    // The field is cut at 1024 bytes, and the rest is not read as a next field.
    EXPECT_EQ(field.size(), 1024u);
    cut.readString(field);
    EXPECT_EQ(field, "");
}

TEST(TextForm, RoundTripsThroughBothStreams) {
    TextOutStream out;
    // Form fields round-trip, GBK bytes included.
    out.writeString("\xC4\xE3\xBA\xC3 /wx").writeString("Song").writeU32(9).writeU32(0x00FF00);
    std::string text = out.text();
    TextInStream in(text);
    std::string msg, font;
    uint8_t size = 0;
    uint32_t color = 0;
    in.readString(msg).readString(font).readU8(size).readU32(color);
    EXPECT_EQ(msg, "\xC4\xE3\xBA\xC3 /wx");
    EXPECT_EQ(font, "Song");
    EXPECT_EQ(size, 9);
    EXPECT_EQ(color, 0x00FF00u);
}

}  // namespace
