#pragma once

#include <wx/odcombo.h>

#include <vector>

#include "ui/widgets/char_format_model.h"

// The font and size boxes of the format bar: drop-down lists with an edit field.
class CLocalComboBox : public wxOwnerDrawnComboBox {
public:
    CLocalComboBox(wxWindow *parent, wxWindowID id, int width);

    // The text shown: the selected item's, or what was typed.
    wxString GetCurrentText() const { return GetValue(); }
    // Selects the first item equal to text (exact) or beginning with it, ignoring
    // case; without one, shows text itself.
    void SetCurrentText(const wxString &text, bool exact);
    // The item whose text is exactly text, or wxNOT_FOUND.
    int FindExact(const wxString &text) const;
};

// One face of the font list.
struct FontEntry {
    wxString faceName;
    wxString scriptName;
    uint8_t charSet = DEFAULT_CHARSET;
    uint8_t pitchAndFamily = 0;
    uint32_t fontFlags = 0;  // kTrueTypeFont for a scalable face
};
constexpr uint32_t kTrueTypeFont = 0x200;

class CFontComboBox : public CLocalComboBox {
public:
    CFontComboBox(wxWindow *parent, wxWindowID id, int width);

    // The desktop's faces, sorted as the locale sorts; keeps the shown text.
    void FillFonts(uint8_t charSet);
    void SelectFont(const wxString &faceName, uint8_t charSet);
    // The entry of an item; nullptr for none.
    const FontEntry *EntryOf(int item) const;

protected:
    void OnDrawItem(wxDC &dc, const wxRect &rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    std::vector<FontEntry> entries_;
    wxBitmap trueTypeGlyph_;
};

class CSizeComboBox : public CLocalComboBox {
public:
    CSizeComboBox(wxWindow *parent, wxWindowID id, int width);

    // The standard sizes of a scalable face; nothing without a face.
    void FillSizes(const wxString &faceName);
    void ShowSize(int twips);
    int ParseSize() const { return parseSize(GetCurrentText()); }
    int lastSize() const { return lastSize_; }

private:
    int lastSize_ = kSizeEmpty;
};
