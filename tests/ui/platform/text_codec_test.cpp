/*
 * Checks the code page 936 conversions. textFromGbk decodes bytes into wx text, putting U+FFFD
 * where bytes form no character; textToGbk encodes back, using four-byte forms for characters
 * outside the two-byte range; cutGbk trims a byte string to a byte limit without splitting a
 * character.
 */
#include "platform/gui/text_codec.h"

#include <gtest/gtest.h>

namespace {

wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

// U+FFFD, the Unicode replacement character.
const wxString kReplacement(wxUniChar(0xFFFD));

}  // namespace

TEST(TextCodec, DecodesCodePage936AndReplacesWhatIsNoCharacter) {
    struct Case {
        std::string bytes;
        wxString expected;
    } cases[] = {
        {"\xC4\xE3\xBA\xC3 ok", utf8("你好 ok")},
        {"\x81\x30\x81\x30", wxString(wxUniChar(0x80))},  // four-byte form
        {"\x80"
         "abc",
         kReplacement + "abc"},
        {"\xFF", kReplacement},
        {"ab\xC4", "ab" + kReplacement},     // cut off after a lead byte
        {"\x81\x30", kReplacement + "0"},    // an unfinished four-byte form
        {"\xC4\x20x", kReplacement + " x"},  // a lead byte before ASCII
        {std::string("a\0b", 3), wxString("a", 1) + wxUniChar(0) + "b"},
    };
    // Every case decodes to at least one character, so a bad byte shows as a replacement rather
    // than vanishing.
    for (const Case &c : cases) {
        wxString decoded = textFromGbk(c.bytes);
        EXPECT_EQ(decoded, c.expected) << c.bytes;
        EXPECT_FALSE(decoded.empty());
    }
    // A null pointer decodes to empty text.
    EXPECT_EQ(textFromGbk(static_cast<const char *>(nullptr)), "");
}

TEST(TextCodec, EncodesEveryTypableCharacterAndRoundTrips) {
    struct Case {
        const char *text;
        std::string bytes;
    } cases[] = {
        {"你好", "\xC4\xE3\xBA\xC3"}, {"€", "\xA2\xE3"},         {"ä", "\x81\x30\x8A\x31"},
        {"한", "\x83\x36\x84\x33"},   {"😀", "\x94\x39\xFC\x36"}, {"plain", "plain"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(textToGbk(utf8(c.text)), c.bytes) << c.text;
        EXPECT_EQ(textFromGbk(c.bytes), utf8(c.text)) << c.text;
    }
    wxString loneSurrogate = "a";
    loneSurrogate += wxUniChar(0xD800);
    // A lone surrogate has no encoded form and becomes "?".
    EXPECT_EQ(textToGbk(loneSurrogate), "a?");
}

TEST(TextCodec, CutsLimitedTextsOnCharacterBoundaries) {
    const std::string text = "ab\xC4\xE3\xBA\xC3";  // ab你好
    // The limit counts bytes: 6 keeps a, b and both two-byte characters, 5 drops the split second
    // one, and 3 drops the split first one, leaving "ab".
    EXPECT_EQ(cutGbk(text, 100), text);
    EXPECT_EQ(cutGbk(text, 6), text);
    EXPECT_EQ(cutGbk(text, 5), "ab\xC4\xE3");
    EXPECT_EQ(cutGbk(text, 3), "ab");
    EXPECT_EQ(cutGbk(text, 0), "");
    const std::string emoji = "a\x94\x39\xFC\x36";
    // A four-byte character goes whole or not at all, so 4 bytes keep only the "a".
    EXPECT_EQ(cutGbk(emoji, 4), "a");
    EXPECT_EQ(cutGbk(emoji, 5), emoji);
    EXPECT_EQ(cutGbk("\xFF\xFF", 1), "\xFF");  // a stray byte counts alone
}
