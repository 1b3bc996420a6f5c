/*
 * Appends one message to the transcript. It writes a header line with the name and time in the
 * caller's colour, then the body in its own font. For a relayed incoming message it adds a note in
 * the header format. It ends with a line break, with the body's last paragraph and what follows
 * indented.
 */
#include "ui/chat/rich_msg_view.h"

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/gtk_rich_text.h"
#include "ui/chat/transcript_model.h"

namespace {

// Twips are twentieths of a point, so the indent is 10 points.
constexpr int kBodyIndentTwips = 200;
constexpr int kRelayedNoteId = 127;

}  // namespace

void CRichMsgView::appendMsg(const ZynMsg &msg, COLORREF colour, const ZynLink &link) {
    appendMsg(msg, colour, textFromGbk(senderNick(link, msg)));
}

void CRichMsgView::appendMsg(const ZynMsg &msg, COLORREF colour, const wxString &name) {
    GtkRichText &text = rich();
    CharFormat header = GetDefaultCharFormat();
    // The header keeps the default face and size but takes the given colour, with no bold, italic
    // or underline.
    header.mask = CFM_EFFECTS_SIZE_FACE_COLOR;
    header.color = colour;
    header.effects = 0;

    long start = text.length();
    text.select(start, start);
    text.replaceSelection(toControlLineEnds(transcriptHeader(name, msg.when)));
    // Formatting runs from the old end to the new one, so only the header is coloured.
    text.applyFormat(header, start, text.length());

    insertMsgText(msg);
    // The body's last paragraph and what follows it are indented; a body of several
    // lines keeps its earlier lines where the header starts.
    long indentFrom = text.lineAround(text.length()).first;

    if ((msg.flags & MSG_FLAG_INCOMING) && (msg.flags & MSG_FLAG_RELAYED)) {
        long note = text.length();
        text.select(note, note);
        text.replaceSelection("\n" + StringFromId(kRelayedNoteId));
        text.applyFormat(header, note, text.length());
    }
    long end = text.length();
    text.select(end, end);
    text.replaceSelection("\n");
    text.indentParagraphs(indentFrom, text.length(), kBodyIndentTwips);
    scrollToEnd();
}
