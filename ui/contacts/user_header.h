#pragma once

#include <wx/string.h>

#include "core/qid.h"

class CButtonST;
class wxSizer;
class wxStaticText;
class wxWindow;

// The frame atop the contact windows: the user's number (1000) and nick (1007) and the
// face button, which windows that open the details label "用户详细资料->".
struct UserHeader {
    wxSizer *sizer;
    wxStaticText *nick;
    CButtonST *face;
};
UserHeader MakeUserHeader(wxWindow *parent, const wxString &title, const QID &qid,
                          const wxString &nick, int faceId, bool opensDetails);

// The button shows the 32-pixel picture of face in variant (0 online, 1 offline, 2 away).
void ShowFacePicture(CButtonST &button, int face, int variant);
