/*
 * Reads texts from the string table by id, builds message boxes from them, and puts a text into a
 * pattern. MessageBoxById looks up both ids through StringFromId and passes the ids to the message
 * box service together with the texts; the service returns the button chosen.
 */
#include "ui/widgets/string_table.h"

#include <wx/debug.h>

#include "platform/gui/message_box.h"
#include "res/strings.h"

wxString StringFromId(int id) {
    // Negative ids, such as the -1 that MessageBoxById callers pass for no text, are not looked up
    // at all.
    if (id < 0) return wxString();
    const char *text = talvoString(id);
    // A missing entry is a program error: the UI tests fail on it, the program shows
    // an empty text and reports it on standard error.
    wxCHECK_MSG(text, wxString(), wxString::Format("string %d is not in the string table", id));
    return wxString::FromUTF8(text);
}

int MessageBoxById(int textId, int captionId, wxWindow *owner, long type) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = StringFromId(textId);
    request.caption = StringFromId(captionId);
    request.type = type;
    request.textId = textId;
    request.captionId = captionId;
    return messageBoxes().show(request);
}

wxString FormatWithText(const wxString &pattern, const wxString &text) {
    wxString out;
    bool replaced = false;
    for (size_t i = 0; i < pattern.length(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.length()) {
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Only the first %s is replaced; a later %s, any other % sequence and a % at the very
            // end are copied as they stand, so "%s of %s" with "3" gives "3 of %s".
            if (pattern[i + 1] == 's' && !replaced) {
                out += text;
                replaced = true;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
