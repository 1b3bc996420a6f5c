/*
 * Drives the GtkTextView and buffer under a multi-line wxTextCtrl, using character offsets that
 * iterAt turns into GtkTextIters. Formatting is done with tags kept in caches: format tags keyed
 * by formatKey, indent tags keyed by twips, and one lazily made link tag and one base tag. After
 * each new tag the link tag is lifted to top priority, so links keep their look. The base tag sits
 * at priority 0 and is put on every insertion by onInsertAfter. Face pictures are pixbufs cached
 * per background colour and face, each tagged with face+1 so faceAt can read the index back.
 * Buffer and view signals enforce the character limit and pass button presses and the menu key to
 * the installed handlers.
 */
#include "ui/widgets/gtk_rich_text.h"

#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include "platform/gui/colorref.h"
#include "ui/widgets/pictures.h"

namespace {

// The face index + 1 rides on each picture, so text read back knows its code.
constexpr const char *kFaceKey = "talvo-face";

GtkTextIter iterAt(GtkTextBuffer *buffer, long pos) {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(buffer, &iter, static_cast<gint>(pos));
    return iter;
}

GdkPixbuf *makeFacePixbuf(int face, const wxColour &background, const wxImageList *pictures) {
    // A face the list cannot draw gets a 20x20 placeholder.
    int width = 20;
    int height = 20;
    bool drawable = pictures && face >= 0 && face < pictures->GetImageCount();
    if (drawable) pictures->GetSize(face, width, height);
    // The bitmap has no alpha, so the background is painted first and the face's transparent parts
    // take its colour; this is why the cache key includes the background.
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        if (drawable) {
            const_cast<wxImageList *>(pictures)->Draw(face, dc, 0, 0, wxIMAGELIST_DRAW_TRANSPARENT);
        } else {
            dc.DrawBitmap(PlaceholderBitmap(width, height), 0, 0);
        }
    }
    wxImage image = bitmap.ConvertToImage();
    // The pixbuf has no alpha channel: 3 bytes per pixel, like wxImage data.
    GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    const unsigned char *rgb = image.GetData();
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar *pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Rows are copied one by one because the pixbuf's rowstride may pad past width*3, while
    // wxImage rows are packed; for example, width 20 gives 60 bytes per source row.
    for (int y = 0; y < height; ++y) {
        memcpy(pixels + y * stride, rgb + y * width * 3, static_cast<size_t>(width) * 3);
    }
    // Stored as face+1 because a pixbuf without this data reads back as 0; faceAt then subtracts 1
    // and gets kNoFace (-1).
    g_object_set_data(G_OBJECT(pixbuf), kFaceKey, GINT_TO_POINTER(face + 1));
    return pixbuf;
}

int pixelsOfTwips(int twips) {
    // 1440 twips make an inch; for example, 720 twips at 96 pixels per inch gives 48 pixels.
    return twips * wxGetDisplayPPI().y / 1440;
}

void setTagFormat(GtkTextTag *tag, const CharFormat &format) {
    if (format.mask & CFM_FACE) {
        g_object_set(tag, "family", static_cast<const char *>(format.faceName.utf8_str()), nullptr);
    }
    if (format.mask & CFM_SIZE) {
        // height is divided by 20 to get points; for example, 200 gives 10 pt.
        g_object_set(tag, "size-points", format.height / 20.0, nullptr);
    }
    if (format.mask & CFM_BOLD) {
        g_object_set(tag, "weight",
                     (format.effects & CFE_BOLD) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL,
                     nullptr);
    }
    if (format.mask & CFM_ITALIC) {
        g_object_set(tag, "style",
                     (format.effects & CFE_ITALIC) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL,
                     nullptr);
    }
    if (format.mask & CFM_UNDERLINE) {
        g_object_set(
            tag, "underline",
            (format.effects & CFE_UNDERLINE) ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE,
            nullptr);
    }
    if ((format.mask & CFM_COLOR) && !(format.effects & CFE_AUTOCOLOR)) {
        GdkRGBA rgba{colorRefRed(format.color) / 255.0, colorRefGreen(format.color) / 255.0,
                     colorRefBlue(format.color) / 255.0, 1.0};
        g_object_set(tag, "foreground-rgba", &rgba, nullptr);
    } else if (format.mask & CFM_COLOR) {
        g_object_set(tag, "foreground-set", FALSE, nullptr);
    }
}

wxString formatKey(const CharFormat &f) {
    // The mask is part of the key, so equal values under different masks get separate tags.
    return wxString::Format("%x|%x|%d|%x|", f.mask, f.effects, f.height, f.color) + f.faceName;
}

}  // namespace

GtkRichText::GtkRichText(wxTextCtrl &control)
    : view_(GTK_TEXT_VIEW(control.GetConnectWidget())), buffer_(gtk_text_view_get_buffer(view_)) {
    // Connected before the default handler, so an over-long insertion can be stopped or cut before
    // it lands.
    g_signal_connect(buffer_, "insert-text", G_CALLBACK(onInsert), this);
    g_signal_connect(buffer_, "insert-pixbuf", G_CALLBACK(onInsertPixbuf), this);
    // Runs after the default handler, when the location iter points just past the inserted text.
    insertHandler_ =
        g_signal_connect_after(buffer_, "insert-text", G_CALLBACK(onInsertAfter), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(onButtonPress), this);
    g_signal_connect(view_, "popup-menu", G_CALLBACK(onPopupMenu), this);
}

GtkRichText::~GtkRichText() {
    // Disconnected first so no callback runs with a dangling self; then the cache's own reference
    // to each pixbuf is dropped.
    g_signal_handlers_disconnect_by_data(buffer_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    for (auto &entry : pictures_) g_object_unref(entry.second);
}

long GtkRichText::length() const {
    return gtk_text_buffer_get_char_count(buffer_);
}

long GtkRichText::caret() const {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_mark(buffer_, &iter, gtk_text_buffer_get_insert(buffer_));
    return gtk_text_iter_get_offset(&iter);
}

std::pair<long, long> GtkRichText::selection() const {
    GtkTextIter start;
    GtkTextIter end;
    // With nothing selected, both ends are the caret.
    gtk_text_buffer_get_selection_bounds(buffer_, &start, &end);
    return {gtk_text_iter_get_offset(&start), gtk_text_iter_get_offset(&end)};
}

void GtkRichText::select(long from, long to) {
    GtkTextIter start = iterAt(buffer_, from);
    GtkTextIter end = iterAt(buffer_, to);
    // The first iter is the insertion mark, so the caret ends at `to` and the selection bound at
    // `from`.
    gtk_text_buffer_select_range(buffer_, &end, &start);
}

void GtkRichText::deleteRange(long from, long to) {
    GtkTextIter start = iterAt(buffer_, from);
    GtkTextIter end = iterAt(buffer_, to);
    gtk_text_buffer_delete(buffer_, &start, &end);
}

void GtkRichText::deleteSelection() {
    gtk_text_buffer_delete_selection(buffer_, FALSE, TRUE);
}

long GtkRichText::insertAt(long pos, const wxString &text) {
    if (text.empty()) return pos;
    wxScopedCharBuffer utf8 = text.utf8_str();
    GtkTextIter iter = iterAt(buffer_, pos);
    gtk_text_buffer_insert(buffer_, &iter, utf8.data(), static_cast<gint>(utf8.length()));
    // GTK moves iter to the end of what was inserted, so this is the position after the text.
    return gtk_text_iter_get_offset(&iter);
}

long GtkRichText::insertFaceAt(long pos, int face, const wxColour &background,
                               const wxImageList *pictures) {
    // The background is baked into the pixels, so it is part of the key along with the face.
    auto key = std::make_pair(static_cast<unsigned>(colourToRef(background)), face);
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        found = pictures_.emplace(key, makeFacePixbuf(face, background, pictures)).first;
    }
    long before = length();
    GtkTextIter iter = iterAt(buffer_, pos);
    gtk_text_buffer_insert_pixbuf(buffer_, &iter, found->second);
    // Uses the length change rather than +1, so a picture refused by the limit returns pos
    // unchanged.
    return pos + (length() - before);
}

wxString GtkRichText::slice(long from, long to) const {
    GtkTextIter start = iterAt(buffer_, from);
    GtkTextIter end = iterAt(buffer_, to);
    // Hidden characters are included so offsets match; each picture comes back as U+FFFC.
    gchar *text = gtk_text_buffer_get_slice(buffer_, &start, &end, TRUE);
    wxString result = wxString::FromUTF8(text);
    g_free(text);
    return result;
}

int GtkRichText::faceAt(long pos) const {
    GtkTextIter iter = iterAt(buffer_, pos);
    GdkPixbuf *pixbuf = gtk_text_iter_get_pixbuf(&iter);
    if (!pixbuf) return kNoPicture;
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pixbuf), kFaceKey)) - 1;
}

std::pair<long, long> GtkRichText::lineAround(long pos) const {
    GtkTextIter start = iterAt(buffer_, pos);
    // end stops at the line's end-of-line characters, or at the buffer end on the last line, not
    // after them.
    gtk_text_iter_set_line_offset(&start, 0);
    GtkTextIter end = start;
    if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
    return {gtk_text_iter_get_offset(&start), gtk_text_iter_get_offset(&end)};
}

GtkTextTag *GtkRichText::formatTag(const CharFormat &format) {
    wxString key = formatKey(format);
    auto found = formatTags_.find(key);
    if (found != formatTags_.end()) return found->second;
    // An anonymous tag with no properties until setTagFormat sets the masked ones.
    GtkTextTag *tag = gtk_text_buffer_create_tag(buffer_, nullptr, nullptr);
    setTagFormat(tag, format);
    formatTags_.emplace(key, tag);
    // A new tag takes the highest priority, so the link tag is lifted above it again.
    raiseLinkTag();
    return tag;
}

void GtkRichText::applyFormat(const CharFormat &format, long from, long to) {
    GtkTextIter start = iterAt(buffer_, from);
    GtkTextIter end = iterAt(buffer_, to);
    gtk_text_buffer_apply_tag(buffer_, formatTag(format), &start, &end);
}

GtkTextTag *GtkRichText::linkTag() {
    if (!linkTag_) {
        linkTag_ = gtk_text_buffer_create_tag(buffer_, nullptr, "underline", PANGO_UNDERLINE_SINGLE,
                                              "foreground", "#0000FF", nullptr);
    }
    return linkTag_;
}

// A link looks like one whatever font its text has.
void GtkRichText::raiseLinkTag() {
    if (!linkTag_) return;
    GtkTextTagTable *table = gtk_text_buffer_get_tag_table(buffer_);
    // Table size minus one is the highest priority a tag can hold.
    gtk_text_tag_set_priority(linkTag_, gtk_text_tag_table_get_size(table) - 1);
}

void GtkRichText::markLink(long from, long to) {
    GtkTextIter start = iterAt(buffer_, from);
    GtkTextIter end = iterAt(buffer_, to);
    gtk_text_buffer_apply_tag(buffer_, linkTag(), &start, &end);
}

bool GtkRichText::isLinkAt(long pos) const {
    // Before the first markLink there is no link tag, so nothing counts as a link.
    if (!linkTag_ || pos < 0) return false;
    GtkTextIter iter = iterAt(buffer_, pos);
    return gtk_text_iter_has_tag(&iter, linkTag_);
}

std::pair<long, long> GtkRichText::linkAround(long pos) const {
    if (!isLinkAt(pos)) return {pos, pos};
    GtkTextIter start = iterAt(buffer_, pos);
    GtkTextIter end = start;
    // backward_to_tag_toggle from a link's first character would jump to an earlier toggle, so it
    // is only used when pos is inside the link.
    if (!gtk_text_iter_starts_tag(&start, linkTag_)) {
        gtk_text_iter_backward_to_tag_toggle(&start, linkTag_);
    }
    // The next toggle after pos is where the link ends.
    gtk_text_iter_forward_to_tag_toggle(&end, linkTag_);
    return {gtk_text_iter_get_offset(&start), gtk_text_iter_get_offset(&end)};
}

GtkTextTag *GtkRichText::indentTag(int twips) {
    auto found = indentTags_.find(twips);
    if (found != indentTags_.end()) return found->second;
    GtkTextTag *tag =
        gtk_text_buffer_create_tag(buffer_, nullptr, "left-margin", pixelsOfTwips(twips), nullptr);
    indentTags_.emplace(twips, tag);
    raiseLinkTag();
    return tag;
}

void GtkRichText::indentParagraphs(long from, long to, int twips) {
    GtkTextIter start = iterAt(buffer_, from);
    GtkTextIter end = iterAt(buffer_, to);
    gtk_text_buffer_apply_tag(buffer_, indentTag(twips), &start, &end);
}

void GtkRichText::setBaseFormat(const CharFormat &format) {
    if (!baseTag_) {
        baseTag_ = gtk_text_buffer_create_tag(buffer_, nullptr, nullptr);
        // Priority 0 puts it under every other tag, even those made earlier.
        gtk_text_tag_set_priority(baseTag_, 0);
    }
    setTagFormat(baseTag_, format);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer_, &start, &end);
    // The whole existing text takes the changed base format at once.
    gtk_text_buffer_apply_tag(buffer_, baseTag_, &start, &end);
}

void GtkRichText::scrollToEnd() {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer_, &end);
    GtkTextMark *mark = gtk_text_buffer_get_mark(buffer_, "talvo-end");
    if (!mark) {
        // One named mark is made once and then moved to the end on each call.
        mark = gtk_text_buffer_create_mark(buffer_, "talvo-end", &end, FALSE);
    } else {
        gtk_text_buffer_move_mark(buffer_, mark, &end);
    }
    // A margin of 0 with no alignment scrolls only as far as needed to show the mark.
    gtk_text_view_scroll_to_mark(view_, mark, 0.0, FALSE, 0.0, 0.0);
}

long GtkRichText::positionAt(int x, int y) const {
    int bx = 0;
    int by = 0;
    // Window pixels become buffer coordinates, taking scrolling into account.
    gtk_text_view_window_to_buffer_coords(view_, GTK_TEXT_WINDOW_TEXT, x, y, &bx, &by);
    GtkTextIter iter;
    if (!gtk_text_view_get_iter_at_location(view_, &iter, bx, by)) return -1;
    return gtk_text_iter_get_offset(&iter);
}

void GtkRichText::insertLimited(void *location, const char *text, int bytes) {
    auto *iter = static_cast<GtkTextIter *>(location);
    // Example: with limit 10 and length 8, inserting "abcd" (4 characters) leaves room for 2, so
    // emission stops and "ab" is inserted instead.
    long room = limit_ - length();
    long characters = g_utf8_strlen(text, bytes);
    if (limit_ <= 0 || characters <= room) return;
    g_signal_stop_emission_by_name(buffer_, "insert-text");
    // A full buffer gets nothing; limit_ <= 0 returned earlier, meaning no limit.
    if (room <= 0) return;
    const char *cut = g_utf8_offset_to_pointer(text, room);
    // This nested insert raises insert-text again; now it fits, so it passes and also gets the
    // base tag.
    gtk_text_buffer_insert(buffer_, iter, text, static_cast<gint>(cut - text));
}

void GtkRichText::onInsert(GtkTextBuffer *, void *location, const char *text, int bytes,
                           void *self) {
    static_cast<GtkRichText *>(self)->insertLimited(location, text, bytes);
}

void GtkRichText::onInsertAfter(GtkTextBuffer *buffer, void *location, const char *text, int bytes,
                                void *self) {
    auto *rich = static_cast<GtkRichText *>(self);
    if (!rich->baseTag_) return;
    GtkTextIter end = *static_cast<GtkTextIter *>(location);
    GtkTextIter start = end;
    // Steps back from the end by the inserted character count to cover exactly the new text.
    gtk_text_iter_backward_chars(&start, static_cast<gint>(g_utf8_strlen(text, bytes)));
    gtk_text_buffer_apply_tag(buffer, rich->baseTag_, &start, &end);
}

void GtkRichText::onInsertPixbuf(GtkTextBuffer *buffer, void *, GdkPixbuf *, void *self) {
    auto *rich = static_cast<GtkRichText *>(self);
    // A picture counts as one character, so it is refused once the buffer is at the limit.
    if (rich->limit_ > 0 && rich->length() >= rich->limit_) {
        g_signal_stop_emission_by_name(buffer, "insert-pixbuf");
    }
}

int GtkRichText::onButtonPress(void *, void *event, void *self) {
    auto *rich = static_cast<GtkRichText *>(self);
    auto *button = static_cast<GdkEventButton *>(event);
    // Double and triple clicks arrive as other event types and go to GTK unhandled.
    if (!rich->buttonHandler_ || button->type != GDK_BUTTON_PRESS) return FALSE;
    long pos = rich->positionAt(static_cast<int>(button->x), static_cast<int>(button->y));
    // TRUE stops GTK's own handling of the press.
    return rich->buttonHandler_(static_cast<int>(button->button), pos) ? TRUE : FALSE;
}

int GtkRichText::onPopupMenu(void *, void *self) {
    auto *rich = static_cast<GtkRichText *>(self);
    // With no handler, or one returning false, GTK shows its own menu.
    return rich->menuKeyHandler_ && rich->menuKeyHandler_() ? TRUE : FALSE;
}
