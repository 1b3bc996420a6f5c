#pragma once

#include <wx/textctrl.h>

#include <cstddef>

// What an edit leaves in a field limited to a number of code page 936 bytes: the
// inserted part cut back, whole characters only, until the whole text fits; caret is
// where the kept insertion ends. An edit that fits, or that only removed text, stays
// as it is. A text that did not fit before the edit is cut at its end.
struct LimitedEdit {
    wxString text;
    long caret;
    bool changed;
};
LimitedEdit LimitEditToGbkBytes(const wxString &before, const wxString &after, size_t maxBytes);

// A text field whose text never holds more than a given number of bytes in the code
// page the core stores (a Chinese character takes two, a rare one four), whether typed,
// pasted or set. wx's own limit counts characters, which the stored records do not.
class GbkLimitedText : public wxTextCtrl {
public:
    GbkLimitedText(wxWindow *parent, wxWindowID id, size_t maxBytes,
                   const wxString &value = wxString(), const wxPoint &pos = wxDefaultPosition,
                   const wxSize &size = wxDefaultSize, long style = 0);

    void SetMaxBytes(size_t maxBytes);
    size_t GetMaxBytes() const { return maxBytes_; }

protected:
    // The limit applies before any handler hears of the change, whatever was bound on
    // the field and in what order.
    bool TryBefore(wxEvent &event) override;

private:
    void Limit();

    size_t maxBytes_;
    wxString accepted_;
};
