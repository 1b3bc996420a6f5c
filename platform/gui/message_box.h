#pragma once

#include <wx/string.h>

class wxWindow;

// Box types and results keep the numbers the callers were written with.
enum : long {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = MB_ICONSTOP,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

// One question or notice put to the user. The ids are the string-table entries the
// texts came from (-1 when a text was built otherwise); tests look at them.
struct MessageBoxRequest {
    wxWindow *owner = nullptr;
    wxString text;
    wxString caption;
    long type = MB_OK;
    int textId = -1;
    int captionId = -1;
};

// Shows modal message boxes. A real box would block a test run, so tests install a
// scripted one.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // The button the user chose: IDOK, IDCANCEL, IDYES, IDNO or IDRETRY.
    virtual int show(const MessageBoxRequest &request) = 0;
};

// The installed boxes: the real ones unless a test installed others.
MessageBoxes &messageBoxes();
// nullptr restores the real boxes. Not owned.
void setMessageBoxes(MessageBoxes *boxes);
