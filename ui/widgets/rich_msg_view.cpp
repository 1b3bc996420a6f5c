#include "ui/widgets/rich_msg_view.h"

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/widgets/gtk_rich_text.h"
#include "ui/widgets/string_table.h"
#include "ui/widgets/transcript_model.h"

namespace {

constexpr int kBodyIndentTwips = 200;

}  // namespace

void CRichMsgView::appendMsg(const ZynMsg &msg, COLORREF colour, const ZynLink &link) {
    appendMsg(msg, colour, textFromGbk(senderNick(link, msg)));
}

void CRichMsgView::appendMsg(const ZynMsg &msg, COLORREF colour, const wxString &name) {
    // A transcript is the program's to fill: nobody listens for each piece of a message.
    EventsSuppressor quiet(this);
    GtkRichText &text = rich();
    // The default format's face and size are the text's own already (the control's
    // font, or the base format under every insertion): the header sets only its colour
    // and clears the effects.
    CharFormat header;
    header.mask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    header.color = colour;

    long start = text.length();
    long end = text.insertAt(start, toControlLineEnds(transcriptHeader(name, msg.when)));
    text.applyFormat(header, start, end);

    end = insertMsgTextAt(end, msg);
    // The body's last paragraph and what follows it are indented; a body of several
    // lines keeps its earlier lines where the header starts.
    long indentFrom = text.lineAround(end).first;

    if ((msg.flags & MSG_FLAG_INCOMING) && (msg.flags & MSG_FLAG_RELAYED)) {
        long note = end;
        end = text.insertAt(note, "\n" + StringFromId(IDS_RELAYED_NOTE));
        text.applyFormat(header, note, end);
    }
    end = text.insertAt(end, "\n");
    text.indentParagraphs(indentFrom, end, kBodyIndentTwips);
    text.select(end, end);
    scrollToEndSoon();
}
