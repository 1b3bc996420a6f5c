// Arbitrary message text cut into plain runs and face codes, and arbitrary typing
// checked for a just-completed code. The pieces put back together are the text; no
// two plain runs touch; every face is a whole code where it stood; and no "/" left in
// a plain run begins a code. Input: byte 0 is the caret for the typed-code check, the
// rest the text as code page 936 bytes, as a message carries it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gui/text_codec.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/widgets/emotion_codes_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const long caret = data[0];
    const wxString text = textFromGbk(reinterpret_cast<const char *>(data + 1), size - 1);

    const std::vector<FacePiece> pieces = splitFaceCodes(text);
    wxString joined;
    bool lastWasText = false;
    for (const FacePiece &piece : pieces) {
        const size_t at = joined.length();
        if (piece.face < 0) {
            check(!piece.text.empty() && !lastWasText);
            for (size_t i = piece.text.find('/'); i != wxString::npos;
                 i = piece.text.find('/', i + 1))
                check(matchEmotion(text, at + i) < 0);
            joined += piece.text;
        } else {
            check(piece.face < kEmotionCodeCount && piece.text.empty());
            check(matchEmotion(text, at) == piece.face);
            joined += emotionCode(piece.face);
        }
        lastWasText = piece.face < 0;
    }
    check(joined == text);

    if (const auto typed = findTypedCode(text, caret)) {
        // The "/" lies before the character just typed, with no blank after it.
        check(typed->start >= 0 && typed->start <= caret - 2);
        check(matchEmotion(text, static_cast<size_t>(typed->start)) == typed->face);
        check(text.substr(typed->start, caret - 1 - typed->start).Find(' ') == wxNOT_FOUND);
    }
    return 0;
}
