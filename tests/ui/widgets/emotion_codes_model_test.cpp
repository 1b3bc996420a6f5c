/*
 * Checks the table of fifty face codes and the three readers built on it. matchEmotion names the
 * code that starts at a given position, and splitFaceCodes cuts a text into plain runs and face
 * pieces. findTypedCode finds the code at the nearest slash before a caret. Positions and carets
 * count characters, not bytes, which the Chinese cases check.
 */
#include "ui/widgets/emotion_codes_model.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Source literals are UTF-8 bytes, and decoding them makes each Chinese character one position, as
// the expected indexes below assume.
wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

// A piece list written short: text runs as they are, faces as "#14".
wxString describe(const std::vector<FacePiece> &pieces) {
    wxString out;
    for (const FacePiece &piece : pieces) {
        // A negative face marks a text piece, so for "/:)hello" the pieces are face 14 and then
        // the run "hello", written "[#14][hello]".
        out += piece.face >= 0 ? wxString::Format("[#%d]", piece.face) : "[" + piece.text + "]";
    }
    return out;
}

}  // namespace

TEST(EmotionCodes, FiftyCodesOfThreeToFiveBytesNoneAPrefixOfAnother) {
    for (int i = 0; i < kEmotionCodeCount; ++i) {
        size_t length = std::strlen(emotionCodes[i]);
        EXPECT_EQ(emotionCodes[i][0], '/') << i;
        EXPECT_GE(length, 3u) << i;
        EXPECT_LE(length, 5u) << i;
        for (int j = 0; j < kEmotionCodeCount; ++j) {
            if (i != j) {
                // strncmp over the first length bytes of code i returns 0 only when code j begins
                // with all of code i, so a zero here would let one code hide another.
                EXPECT_NE(std::strncmp(emotionCodes[i], emotionCodes[j], length), 0)
                    << i << " " << j;
            }
        }
    }
    EXPECT_EQ(ID_FACE_LAST - ID_FACE_FIRST + 1, 50);
    EXPECT_EQ(ID_FACE_LAST, 10049);
}

TEST(EmotionCodes, EveryCodeMatchesItsOwnIndexAloneAndFollowedByText) {
    for (int i = 0; i < kEmotionCodeCount; ++i) {
        wxString code = emotionCode(i);
        EXPECT_EQ(matchEmotion(code, 0), i) << code;
        // Starting at 1 skips the leading x, and the trailing abc must not stop the match.
        EXPECT_EQ(matchEmotion("x" + code + "abc", 1), i) << code;
        // One character short never matches anything.
        EXPECT_EQ(matchEmotion(code.substr(0, code.length() - 1), 0), -1) << code;
    }
    EXPECT_EQ(emotionCode(-1), "");
    EXPECT_EQ(emotionCode(50), "");
}

TEST(EmotionCodes, NoFalseMatches) {
    const char *texts[] = {"/",    "/:",  "a/b",   "/<QQ", "/<Q>", "//",
                           "/ :)", "/:-", "/<Y3>", "/<o>", "/:d",  "中/文"};
    for (const char *text : texts) {
        wxString t = utf8(text);
        for (size_t pos = 0; pos < t.length(); ++pos) {
            EXPECT_EQ(matchEmotion(t, pos), -1) << text << " at " << pos;
        }
    }
}

// Matching runs left to right, and a matched code takes its characters from what follows. In
// "/:-/:)", face 1 is "/:-/", as the typed-code cases show, so it uses the slash that would have
// begun "/:)", and ":)" stays text.
TEST(EmotionCodes, TextSplitsIntoTextRunsAndFaces) {
    struct Case {
        const char *text;
        const char *pieces;
    } cases[] = {
        {"/:)", "[#14]"},
        {"/:)hello", "[#14][hello]"},
        {"hello/:)", "[hello][#14]"},
        {"/:O/<11>", "[#0][#49]"},
        {"x你/:)", "[x你][#14]"},
        {"//:)", "[/][#14]"},    // the slash in front stays a slash
        {"/:-/:)", "[#1][:)]"},  // code 1 is taken whole
        {"/:)a", "[#14][a]"},    // a code that goes on matches
        {"/<QQ>", "[#19]"},
        {"/<Q>", "[/<Q>]"},
        {"a/b / /:", "[a/b / /:]"},
        {"", ""},
        {"中文/<OK>中文/:D\r\n第二行", "[中文][#46][中文][#13][\r\n第二行]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(describe(splitFaceCodes(utf8(c.text))), utf8(c.pieces)) << c.text;
    }
}

// Worked example: in "x你/:)" the caret after the code is at 5, and the slash is character 2 (x is
// 0, 你 is 1), so start is 2. Counting UTF-8 bytes would give 4.
TEST(EmotionCodes, TypedCodesCountCharactersNotBytes) {
    struct Case {
        const char *line;
        long caret;
        long start;  // -1: nothing to convert
        int face;
    } cases[] = {
        {"/:)", 3, 0, 14},
        {"/:", 2, -1, -1},  // nothing is complete yet
        {"/", 1, -1, -1},
        {"x你/:)", 5, 2, 14},  // Chinese before the code
        {"你好你好你好/<OK>", 11, 6, 46},
        {"/ :)", 4, -1, -1},  // a blank stops the scan
        {"/:-/", 4, 0, 1},
        {"/:-", 3, -1, -1},
        {"/:) more text", 2, 0, 14},  // the code may run past the caret
        {"/:)/:D", 6, 3, 13},         // the nearest slash only
        {"ab/:)cd", 7, 2, 14},        // more characters typed after the code
    };
    for (const Case &c : cases) {
        auto found = findTypedCode(utf8(c.line), c.caret);
        if (c.start < 0) {
            EXPECT_FALSE(found) << c.line;
        } else {
            ASSERT_TRUE(found) << c.line;
            EXPECT_EQ(found->start, c.start) << c.line;
            EXPECT_EQ(found->face, c.face) << c.line;
        }
    }
}
