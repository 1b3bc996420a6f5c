/*
 * Implements the format bar's two drop-down boxes. CLocalComboBox gives both boxes
 * case-insensitive selection by text. The font box keeps entries_ in step with its items, index
 * for index, so EntryOf(i) describes item i. FillFonts rebuilds both together from the desktop's
 * faces, and the drawing code uses the entries to mark scalable faces. The size box lists the
 * standard sizes and remembers the last size it showed.
 */
#include "ui/widgets/format_combos.h"

#include <wx/dc.h>
#include <wx/fontenum.h>
#include <wx/settings.h>

#include <algorithm>

#include "ui/widgets/pictures.h"

namespace {

constexpr int kListHeight = 200;
constexpr int kFontGlyphsBitmap = 231;

}  // namespace

CLocalComboBox::CLocalComboBox(wxWindow *parent, wxWindowID id, int width)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                           wxCB_DROPDOWN) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetPopupMaxHeight(kListHeight);
}

// Case matters here, unlike in SetCurrentText.
int CLocalComboBox::FindExact(const wxString &text) const {
    for (unsigned i = 0; i < GetCount(); ++i) {
        if (GetString(i) == text) return static_cast<int>(i);
    }
    return wxNOT_FOUND;
}

void CLocalComboBox::SetCurrentText(const wxString &text, bool exact) {
    wxString wanted = text.Lower();
    for (unsigned i = 0; i < GetCount(); ++i) {
        wxString item = GetString(i).Lower();
        if (exact ? item == wanted : item.StartsWith(wanted)) {
            SetSelection(static_cast<int>(i));
            return;
        }
    }
    // Without a match the selection is cleared first, so the text shows as given and not as an
    // item.
    SetSelection(wxNOT_FOUND);
    SetValue(text);
}

CFontComboBox::CFontComboBox(wxWindow *parent, wxWindowID id, int width)
    : CLocalComboBox(parent, id, width) {
    wxBitmap glyphs = LoadBitmapResource(kFontGlyphsBitmap);
    if (glyphs.IsOk() && glyphs.GetWidth() >= 32) {
        // The glyph is the second 16-pixel cell of its strip, at most 15 pixels high.
        trueTypeGlyph_ = glyphs.GetSubBitmap(wxRect(16, 0, 16, std::min(glyphs.GetHeight(), 15)));
    }
}

void CFontComboBox::FillFonts(uint8_t charSet) {
    // The shown text is saved before Clear and restored by prefix afterwards.
    wxString shown = GetCurrentText();
    Clear();
    entries_.clear();
    wxArrayString names = wxFontEnumerator::GetFacenames();
    // The locale's collation, as the desktop sorts names.
    std::sort(names.begin(), names.end(),
              [](const wxString &a, const wxString &b) { return wxStrcoll(a, b) < 0; });
    for (const wxString &name : names) {
        // Faces for vertical writing.
        if (name.StartsWith("@")) continue;
        FontEntry entry;
        entry.faceName = name;
        entry.charSet = charSet;
        entry.fontFlags = kTrueTypeFont;  // fontconfig's faces all scale
        entries_.push_back(entry);
        Append(name);
    }
    // Each face gets an entry and an item in the same order, which keeps EntryOf(i) matching item
    // i.
    SetCurrentText(shown, false);
}

const FontEntry *CFontComboBox::EntryOf(int item) const {
    if (item < 0 || item >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<size_t>(item)];
}

void CFontComboBox::SelectFont(const wxString &faceName, uint8_t charSet) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const FontEntry &entry = entries_[i];
        if (entry.faceName == faceName &&
            (charSet == DEFAULT_CHARSET || entry.charSet == charSet)) {
            if (GetSelection() != static_cast<int>(i)) SetSelection(static_cast<int>(i));
            return;
        }
    }
    SetCurrentText(faceName, true);
}

void CFontComboBox::OnDrawItem(wxDC &dc, const wxRect &rect, int item, int flags) const {
    if (item == wxNOT_FOUND) return;
    const FontEntry *entry = EntryOf(item);
    // The highlight text colour is used only for the selected row of the open list, not for the
    // closed box.
    if ((flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL)) {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetTextForeground(GetForegroundColour());
    }
    if (entry && (entry->fontFlags & kTrueTypeFont) && trueTypeGlyph_.IsOk()) {
        dc.DrawBitmap(trueTypeGlyph_, rect.x, rect.y, true);
    }
    // The text starts 22 pixels in, past the 16-pixel glyph.
    dc.DrawText(GetString(static_cast<unsigned>(item)), rect.x + 22, rect.y);
}

wxCoord CFontComboBox::OnMeasureItem(size_t) const {
    // At least 15 pixels, so the glyph fits the row.
    return std::max(GetCharHeight(), 15);
}

CSizeComboBox::CSizeComboBox(wxWindow *parent, wxWindowID id, int width)
    : CLocalComboBox(parent, id, width) {}

void CSizeComboBox::FillSizes(const wxString &faceName) {
    Clear();
    // Without a face the list stays empty.
    if (faceName.empty()) return;
    for (int size : kStandardSizes) Append(wxString::Format("%d", size));
}

void CSizeComboBox::ShowSize(int twips) {
    // The text is rewritten only when it parses to another size, so "12.0" stays as typed for 240
    // twips. lastSize_ changes every time, and OnSizeDropDown falls back to it.
    if (twips != ParseSize()) SetCurrentText(formatSize(twips), true);
    lastSize_ = twips;
}
