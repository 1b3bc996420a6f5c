#pragma once

#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "ui/widgets/char_format_model.h"

class GtkRichText;
class ZynMsg;

// The text control of messages: face codes shown as their pictures and read back as
// codes, message bodies in the sender's font, links that open when clicked. The input
// box, the viewers' panes and the transcripts are of this class.
//
// It is a multi-line wxTextCtrl whose GTK text view it drives directly: pictures in the
// text carry their face index, and fonts and links are text tags. Positions count
// characters, a picture as one.
class CRichEditCtrlEx : public wxTextCtrl {
public:
    CRichEditCtrlEx(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
                    const wxSize &size = wxDefaultSize, long style = 0);
    ~CRichEditCtrlEx() override;

    // Marks links in the text inserted from now on, and opens one when clicked.
    bool SetAutoURLDetect(bool detect);

    // Inserts at the selection, replacing it, with every face code as its picture.
    void insertText(const wxString &text);
    // The whole text replaced.
    void setText(const wxString &text);
    void insertEmotion(int face);
    // The text with every picture written as its code, line ends as "\r\n".
    wxString getTextWithCodes() const;
    // The same as a message carries it, in code page 936; a character that page
    // lacks is kept in the larger code the core reads as well, never dropped.
    std::string getMessageText() const;
    // Appends a message body in the message's font (when it names one).
    void insertMsgText(const ZynMsg &msg);
    // Scrolls as little as shows the end of the text.
    void scrollToEnd();
    // The same once the events waiting now are handled: a run of appends scrolls once
    // (each scroll makes GTK lay out the text up to the end before it paints).
    void scrollToEndSoon();
    // A left click at a character: true when it was on a link (opened when the link
    // opener may open it; refused links open nothing).
    bool OnLink(long position);

    // At most chars characters (a picture is one), typed, pasted or inserted.
    void SetLimitChars(long chars);
    long GetTextLength() const;
    long GetCaret() const;
    void SelectRange(long from, long to);
    std::pair<long, long> GetSelectionRange() const;

    // The format new text takes and the whole text shows (the format the message
    // carries from the input box), and what a transcript's headers start from.
    const CharFormat &GetDefaultCharFormat() const { return defaultFormat_; }
    virtual void SetDefaultCharFormat(const CharFormat &format);

protected:
    GtkRichText &rich() const { return *rich_; }
    // Text with its codes as pictures, and a message body in its font, put in at pos
    // without moving the caret; they return the position after what went in.
    long insertTextAt(long pos, const wxString &text);
    long insertMsgTextAt(long pos, const ZynMsg &msg);
    // A mouse button pressed on the text; true when handled.
    virtual bool OnButtonDown(int button, long position);
    // The keyboard asks for the context menu; true when handled.
    virtual bool OnMenuKey() { return false; }

private:
    std::unique_ptr<GtkRichText> rich_;
    bool detectLinks_ = false;
    bool scrollPending_ = false;
    CharFormat defaultFormat_;
};
