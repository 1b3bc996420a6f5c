/*
 * Makes a multiline rich wxTextCtrl into a message text control whose editing goes through a
 * GtkRichText helper. On insertion, text with emotion codes is split into pictures and plain
 * pieces, and getTextWithCodes turns the pictures back into codes, so a round trip keeps the
 * codes. With link detection on, inserted links are marked and a left click on one opens it.
 * defaultFormat_ holds the default character format and is pushed to the helper as its base
 * format.
 */
#include "ui/chat/rich_edit_ctrl_ex.h"

#include "core/records.h"
#include "platform/gui/colorref.h"
#include "platform/gui/link_opener.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/emotion_codes_model.h"
#include "ui/chat/gtk_rich_text.h"
#include "ui/chat/transcript_model.h"

namespace {

CharFormat formatOfFont(const wxFont &font, const wxColour &colour) {
    CharFormat format;
    format.mask = CFM_EFFECTS_SIZE_FACE_COLOR;
    format.faceName = font.GetFaceName();
    // Points become twentieths of a point, rounded, so 10.5 pt gives 210.
    format.height = static_cast<int32_t>(font.GetFractionalPointSize() * 20 + 0.5);
    format.color = colourToRef(colour);
    // Any weight from bold upwards counts as bold.
    if (font.GetWeight() >= wxFONTWEIGHT_BOLD) format.effects |= CFE_BOLD;
    if (font.GetStyle() == wxFONTSTYLE_ITALIC) format.effects |= CFE_ITALIC;
    if (font.GetUnderlined()) format.effects |= CFE_UNDERLINE;
    return format;
}

}  // namespace

CRichEditCtrlEx::CRichEditCtrlEx(wxWindow *parent, wxWindowID id, const wxPoint &pos,
                                 const wxSize &size, long style)
    : wxTextCtrl(parent, id, wxString(), pos, size, style | wxTE_MULTILINE | wxTE_RICH2),
      rich_(std::make_unique<GtkRichText>(*this)),
      defaultFormat_(formatOfFont(GetFont(), GetForegroundColour())) {
    // Button presses and the menu key reach the virtual handlers, so a subclass such as CMsgEdit
    // can take them over.
    rich_->setButtonHandler(
        [this](int button, long position) { return OnButtonDown(button, position); });
    rich_->setMenuKeyHandler([this] { return OnMenuKey(); });
}

CRichEditCtrlEx::~CRichEditCtrlEx() = default;

bool CRichEditCtrlEx::SetAutoURLDetect(bool detect) {
    // Only the flag changes: text already inserted keeps its link marks, or its lack of them.
    detectLinks_ = detect;
    return true;
}

long CRichEditCtrlEx::insertTextAt(long pos, const wxString &text) {
    const wxImageList *pictures = theApp ? theApp->EmoticonList() : nullptr;
    long start = pos;
    // Each piece goes in where the previous one ended, so pos ends as the end of the whole
    // insertion.
    for (const FacePiece &piece : splitFaceCodes(text)) {
        if (piece.face >= 0) {
            pos = rich_->insertFaceAt(pos, piece.face, GetBackgroundColour(), pictures);
        } else {
            // Line ends are converted to the control's form before insertion.
            pos = rich_->insertAt(pos, toControlLineEnds(piece.text));
        }
    }
    if (detectLinks_) {
        // Only the text just inserted is scanned, and the link offsets are relative to it, so
        // start is added back.
        for (const LinkRange &link : findLinks(rich_->slice(start, pos))) {
            rich_->markLink(start + static_cast<long>(link.start),
                            start + static_cast<long>(link.start + link.length));
        }
    }
    return pos;
}

void CRichEditCtrlEx::insertText(const wxString &text) {
    // The selection is replaced, and the caret is left after the inserted text.
    rich_->deleteSelection();
    long end = insertTextAt(rich_->caret(), text);
    rich_->select(end, end);
}

void CRichEditCtrlEx::setText(const wxString &text) {
    // Selecting everything first makes the insertion replace the whole text.
    rich_->select(0, rich_->length());
    insertText(text);
}

void CRichEditCtrlEx::insertEmotion(int face) {
    // Face numbers outside the code table are ignored.
    if (face < 0 || face >= kEmotionCodeCount) return;
    const wxImageList *pictures = theApp ? theApp->EmoticonList() : nullptr;
    rich_->deleteSelection();
    long end = rich_->insertFaceAt(rich_->caret(), face, GetBackgroundColour(), pictures);
    rich_->select(end, end);
}

wxString CRichEditCtrlEx::getTextWithCodes() const {
    wxString text = rich_->slice(0, rich_->length());
    wxString result;
    result.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        // U+FFFC, the object replacement character, marks an embedded picture; one that is not a
        // face picture is kept as it is.
        int face =
            text[i] == 0xFFFC ? rich_->faceAt(static_cast<long>(i)) : GtkRichText::kNoPicture;
        if (face == GtkRichText::kNoPicture) {
            result += text[i];
        } else {
            result += emotionCode(face);
        }
    }
    // Line ends are turned back into the message form.
    return toMessageLineEnds(result);
}

std::string CRichEditCtrlEx::getMessageText() const {
    return textToGbk(getTextWithCodes());
}

long CRichEditCtrlEx::insertMsgTextAt(long pos, const ZynMsg &msg) {
    long end = insertTextAt(pos, textFromGbk(msg.text));
    // The stored face name is cut to kFaceNameBytes before decoding; when msgBodyFormat yields no
    // format, the inserted text keeps the default one.
    auto format = msgBodyFormat(textFromGbk(cutGbk(msg.fontName, kFaceNameBytes)), msg.fontSize,
                                msg.fontColor, msg.fontStyle);
    if (format) rich_->applyFormat(*format, pos, end);
    return end;
}

// The program's insertions reach a read-only view as well, so its editable state is
// left alone: switching it makes GTK lay out the whole text again.
void CRichEditCtrlEx::insertMsgText(const ZynMsg &msg) {
    rich_->deleteSelection();
    insertMsgTextAt(rich_->caret(), msg);
    // The caret goes to the end of the whole text, not to the end of the insertion.
    long end = rich_->length();
    rich_->select(end, end);
}

void CRichEditCtrlEx::scrollToEnd() {
    rich_->scrollToEnd();
}

void CRichEditCtrlEx::scrollToEndSoon() {
    // While a scroll is pending, further calls add nothing, so a burst of appends scrolls only
    // once.
    if (scrollPending_) return;
    scrollPending_ = true;
    // A pending call dies with the window.
    CallAfter([this] {
        scrollPending_ = false;
        scrollToEnd();
    });
}

bool CRichEditCtrlEx::OnLink(long position) {
    // A click counts as a link click only with detection on and a link under it.
    if (!detectLinks_ || !rich_->isLinkAt(position)) return false;
    auto [from, to] = rich_->linkAround(position);
    wxString target = linkTarget(rich_->slice(from, to));
    // Links come from other people's messages: only web and mail links ever open.
    if (isOpenableLink(target)) linkOpener().open(target);
    // True even when the target is not opened, so the click counts as handled.
    return true;
}

void CRichEditCtrlEx::SetLimitChars(long chars) {
    rich_->setLimit(chars);
}

long CRichEditCtrlEx::GetTextLength() const {
    return rich_->length();
}

long CRichEditCtrlEx::GetCaret() const {
    return rich_->caret();
}

void CRichEditCtrlEx::SelectRange(long from, long to) {
    rich_->select(from, to);
}

std::pair<long, long> CRichEditCtrlEx::GetSelectionRange() const {
    return rich_->selection();
}

void CRichEditCtrlEx::SetDefaultCharFormat(const CharFormat &format) {
    defaultFormat_ = format;
    rich_->setBaseFormat(format);
}

bool CRichEditCtrlEx::OnButtonDown(int button, long position) {
    // Only button 1 can open a link; every other press is left unhandled.
    return button == 1 && OnLink(position);
}
