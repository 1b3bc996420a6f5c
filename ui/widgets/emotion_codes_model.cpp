/*
 * Converts between face indexes and their short codes, and finds codes inside text. matchEmotion
 * is the one matcher. splitFaceCodes calls it at each "/" to cut a whole text into pieces, and
 * findTypedCode calls it at the "/" it finds left of the caret, so both follow the same table
 * order and take codes only whole.
 */
#include "ui/widgets/emotion_codes_model.h"

#include <cstring>

const char *const emotionCodes[kEmotionCodeCount] = {
    "/:O",   "/:-/", "/:*",  "/>:",   "/8-)",  "/:(",  "/:$",   "/:-X",  "/:-Z",  "/:'(",
    "/:-|",  "/:@",  "/:P",  "/:D",   "/:)",   "/<D>", "/<J>",  "/<H>",  "/<M>",  "/<QQ>",
    "/<MM>", "/<L>", "/<S>", "/<K>",  "/<T>",  "/<$>", "/<O>",  "/<&>",  "/<B>",  "/<F>",
    "/<U>",  "/<V>", "/<W>", "/<Y1>", "/<Y2>", "/<%>", "/<@@>", "/<X>",  "/<I>",  "/<G>",
    "/<!!>", "/<~>", "/<C>", "/<Z>",  "/<*>",  "/<)>", "/<OK>", "/<NO>", "/<00>", "/<11>",
};

wxString emotionCode(int face) {
    if (face < 0 || face >= kEmotionCodeCount) return wxString();
    return wxString::FromAscii(emotionCodes[face]);
}

int matchEmotion(const wxString &text, size_t pos) {
    // Every code begins with "/", which is checked here, so the comparison below starts at k = 1.
    // The first code in table order that fits wholly is returned.
    if (pos >= text.length() || text[pos] != '/') return -1;
    for (int i = 0; i < kEmotionCodeCount; ++i) {
        const char *code = emotionCodes[i];
        size_t length = std::strlen(code);
        if (pos + length > text.length()) continue;
        size_t k = 1;
        while (k < length && text[pos + k] == wxUniChar(code[k])) ++k;
        if (k == length) return i;
    }
    return -1;
}

std::vector<FacePiece> splitFaceCodes(const wxString &text) {
    std::vector<FacePiece> pieces;
    size_t start = 0;
    size_t p = text.find('/');
    while (p != wxString::npos) {
        int face = matchEmotion(text, p);
        if (face < 0) {
            p = text.find('/', p + 1);
            continue;
        }
        if (p > start) pieces.push_back({text.substr(start, p - start), -1});
        pieces.push_back({wxString(), face});
        // Scanning resumes after the whole code. In "a/:)b" the face ends at offset 4, and "b"
        // follows as text.
        start = p + std::strlen(emotionCodes[face]);
        p = text.find('/', start);
    }
    if (start < text.length()) pieces.push_back({text.substr(start), -1});
    return pieces;
}

std::optional<TypedCode> findTypedCode(const wxString &line, long caret) {
    // caret - 1 is the character just typed, so the scan starts one before it. For "hi /:)" with
    // caret 6 it reads offset 4, finds "/" at 3 and returns {3, 14}.
    long n = caret - 2;
    if (n < 0 || n >= static_cast<long>(line.length())) return std::nullopt;
    while (line[n] != '/') {
        if (line[n] == ' ') return std::nullopt;
        if (--n < 0) return std::nullopt;
    }
    int face = matchEmotion(line, static_cast<size_t>(n));
    if (face < 0) return std::nullopt;
    return TypedCode{n, face};
}
