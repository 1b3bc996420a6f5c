/*
 * Keeps a wx text field's value within a byte count measured with textToGbk, cutting back only
 * what an edit added. Every wxEVT_TEXT the field itself raises goes through TryBefore, which runs
 * Limit before any bound handler sees it. Limit compares the new value with accepted_, the last
 * value let through, and writes any cut-back result with ChangeValue. accepted_ must be refreshed
 * after every change, because the next edit is measured against it.
 */
#include "ui/widgets/gbk_limited_text.h"

#include "platform/gui/text_codec.h"

namespace {

size_t gbkBytes(const wxString &text) {
    return textToGbk(text).size();
}

// The longest beginning of text that takes at most maxBytes.
size_t charsWithin(const wxString &text, size_t maxBytes) {
    size_t used = 0;
    size_t count = 0;
    for (wxUniChar c : text) {
        // Each character is measured alone; for example, with 5 bytes, "ab中文" counts 1, 1, 2 and
        // then stops at 文 (total 6), giving 3.
        size_t n = gbkBytes(wxString(c));
        // Stops at the first character that does not fit, so the result is always a prefix, even
        // if a later character would fit.
        if (used + n > maxBytes) break;
        used += n;
        ++count;
    }
    return count;
}

}  // namespace

LimitedEdit LimitEditToGbkBytes(const wxString &before, const wxString &after, size_t maxBytes) {
    if (gbkBytes(after) <= maxBytes) return {after, -1, false};
    size_t prefix = 0;
    // Example: before "abc" and after "abXbc" give prefix 2, suffix 1, and inserted "Xb".
    while (prefix < before.length() && prefix < after.length() && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    // The suffix is bounded by what the prefix leaves, so head and tail never overlap.
    while (suffix < before.length() - prefix && suffix < after.length() - prefix &&
           before[before.length() - 1 - suffix] == after[after.length() - 1 - suffix])
        ++suffix;
    wxString head = after.substr(0, prefix);
    wxString inserted = after.substr(prefix, after.length() - prefix - suffix);
    wxString tail = after.substr(after.length() - suffix);
    size_t kept = gbkBytes(head) + gbkBytes(tail);
    if (kept > maxBytes) {
        // What was there already is too long (a limit made smaller): keep its start.
        wxString cut = after.substr(0, charsWithin(after, maxBytes));
        return {cut, static_cast<long>(cut.length()), true};
    }
    // Here kept <= maxBytes, so the subtraction cannot wrap.
    wxString fitted = inserted.substr(0, charsWithin(inserted, maxBytes - kept));
    return {head + fitted + tail, static_cast<long>(head.length() + fitted.length()), true};
}

GbkLimitedText::GbkLimitedText(wxWindow *parent, wxWindowID id, size_t maxBytes,
                               const wxString &value, const wxPoint &pos, const wxSize &size,
                               long style)
    : wxTextCtrl(parent, id, wxString(), pos, size, style), maxBytes_(maxBytes) {
    // The field starts empty, so the whole initial value counts as inserted and only its fitting
    // start is kept.
    ChangeValue(LimitEditToGbkBytes(wxString(), value, maxBytes).text);
    accepted_ = GetValue();
}

void GbkLimitedText::SetMaxBytes(size_t maxBytes) {
    maxBytes_ = maxBytes;
    // When the limit shrinks, the text is unchanged, so head covers it all and the cut-at-end
    // branch applies.
    LimitedEdit edit = LimitEditToGbkBytes(accepted_, GetValue(), maxBytes_);
    if (edit.changed) ChangeValue(edit.text);
    accepted_ = GetValue();
}

bool GbkLimitedText::TryBefore(wxEvent &event) {
    // Text events propagate to parents, so events from other controls are ignored.
    if (event.GetEventType() == wxEVT_TEXT && event.GetEventObject() == this) Limit();
    return wxTextCtrl::TryBefore(event);
}

void GbkLimitedText::Limit() {
    LimitedEdit edit = LimitEditToGbkBytes(accepted_, GetValue(), maxBytes_);
    if (edit.changed) {
        ChangeValue(edit.text);
        SetInsertionPoint(edit.caret);
    }
    accepted_ = GetValue();
}
