#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

// The faces a message text carries as short codes ("/:)"); on screen each code is its
// picture. The index of a code is the index of its picture in the emoticon list.
constexpr int kEmotionCodeCount = 50;
extern const char *const emotionCodes[kEmotionCodeCount];

// The commands of the face picker: one per face, exactly.
constexpr int ID_FACE_FIRST = 10000;
constexpr int ID_FACE_LAST = ID_FACE_FIRST + kEmotionCodeCount - 1;

// The code of a face; empty for an index that is no face.
wxString emotionCode(int face);

// The face whose code begins at text[pos] (a "/"), or -1. The text may go on after the
// code; a text that ends inside a code does not match it.
int matchEmotion(const wxString &text, size_t pos);

// A text cut into runs of plain text and faces, in order: a piece is either text
// (face -1) or one face (text empty). A "/" that begins no code stays text, and a code
// is taken whole, so its last character begins nothing.
struct FacePiece {
    wxString text;
    int face = -1;
};
std::vector<FacePiece> splitFaceCodes(const wxString &text);

// A code the user has just completed by typing: line is the caret's line, caret the
// caret's offset in it, both in characters. Looks left from the character before the
// one just typed for the nearest "/" with no blank between; the code found there may
// run up to the line's end.
struct TypedCode {
    long start;  // offset of the "/" in the line
    int face;
};
std::optional<TypedCode> findTypedCode(const wxString &line, long caret);
