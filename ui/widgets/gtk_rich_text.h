#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <utility>

#include "ui/widgets/char_format_model.h"

class wxImageList;
class wxTextCtrl;
typedef struct _GtkTextView GtkTextView;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextTag GtkTextTag;
typedef struct _GdkPixbuf GdkPixbuf;

// The GTK text view under a multi-line wxTextCtrl, as the rich-text controls use it:
// positions in characters, where a picture takes one; face pictures that keep their
// face index; fonts, colours, links and indents as text tags. GTK stays behind this
// class: nothing else includes its headers.
class GtkRichText {
public:
    explicit GtkRichText(wxTextCtrl &control);
    ~GtkRichText();
    GtkRichText(const GtkRichText &) = delete;
    GtkRichText &operator=(const GtkRichText &) = delete;

    long length() const;
    long caret() const;
    std::pair<long, long> selection() const;
    void select(long from, long to);
    void deleteRange(long from, long to);

    void deleteSelection();
    // Puts text ("\n" line ends), or face's picture drawn on background, at pos without
    // moving the caret or the selection (a transcript takes many insertions per message,
    // and GTK lays the caret's line out again each time the caret moves); returns the
    // position after what went in.
    long insertAt(long pos, const wxString &text);
    long insertFaceAt(long pos, int face, const wxColour &background, const wxImageList *pictures);

    // The characters from..to, a picture as U+FFFC.
    wxString slice(long from, long to) const;
    // The face index of the picture at pos; kNoFace for a picture of no face,
    // kNoPicture for text.
    static constexpr int kNoFace = -1;
    static constexpr int kNoPicture = -2;
    int faceAt(long pos) const;
    // The start of the line that holds pos, and of the next one (or the end).
    std::pair<long, long> lineAround(long pos) const;

    // Fonts: the members of format's mask, on from..to.
    void applyFormat(const CharFormat &format, long from, long to);
    void markLink(long from, long to);
    bool isLinkAt(long pos) const;
    std::pair<long, long> linkAround(long pos) const;
    void indentParagraphs(long from, long to, int twips);

    // A format every insertion takes, under any tag the text gets after; the whole
    // text takes it at once when it changes.
    void setBaseFormat(const CharFormat &format);

    // Scrolls as little as shows the end of the text.
    void scrollToEnd();
    // The character at a point of the text window (pixels); -1 where no text is.
    long positionAt(int x, int y) const;

    // At most limit characters (a picture is one), whatever inserts them: typing,
    // an input method, pasting or the program. 0: no limit.
    void setLimit(long limit) { limit_ = limit; }
    long limit() const { return limit_; }

    // Mouse buttons pressed on the text, with the character under the pointer (-1
    // outside the text); true when handled, so the view does nothing more.
    using ButtonHandler = std::function<bool(int button, long position)>;
    void setButtonHandler(ButtonHandler handler) { buttonHandler_ = std::move(handler); }
    // The keyboard's menu request (the Menu key, Shift+F10); true when handled, so
    // GTK's own menu stays shut.
    using MenuKeyHandler = std::function<bool()>;
    void setMenuKeyHandler(MenuKeyHandler handler) { menuKeyHandler_ = std::move(handler); }

    GtkTextView *view() const { return view_; }
    GtkTextBuffer *buffer() const { return buffer_; }

private:
    GtkTextTag *formatTag(const CharFormat &format);
    GtkTextTag *linkTag();
    GtkTextTag *indentTag(int twips);
    void raiseLinkTag();
    void insertLimited(void *location, const char *text, int bytes);
    static void onInsert(GtkTextBuffer *, void *location, const char *text, int bytes, void *self);
    static void onInsertAfter(GtkTextBuffer *, void *location, const char *text, int bytes,
                              void *self);
    static void onInsertPixbuf(GtkTextBuffer *, void *location, GdkPixbuf *, void *self);
    static int onButtonPress(void *view, void *event, void *self);
    static int onPopupMenu(void *view, void *self);

    GtkTextView *view_;
    GtkTextBuffer *buffer_;
    GtkTextTag *baseTag_ = nullptr;
    GtkTextTag *linkTag_ = nullptr;
    std::map<wxString, GtkTextTag *> formatTags_;
    std::map<int, GtkTextTag *> indentTags_;
    std::map<std::pair<unsigned, int>, GdkPixbuf *> pictures_;
    long limit_ = 0;
    ButtonHandler buttonHandler_;
    MenuKeyHandler menuKeyHandler_;
    unsigned long insertHandler_ = 0;
};
