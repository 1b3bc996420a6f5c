#pragma once

#include <wx/string.h>

// Opens web and mail links in the desktop's programs. Links come from received
// messages too, so only http, https, ftp and mailto links are ever opened: a file:
// link or a program name must not run anything.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when the link was refused or could not be opened.
    virtual bool open(const wxString &link) = 0;
};

// True when link holds no blank or control character and is an http, https or ftp link
// with more than the scheme (any case), or a mailto link to one plain address with at
// most a subject and a body.
bool isOpenableLink(const wxString &link);

LinkOpener &linkOpener();
// nullptr restores the desktop's opener. Not owned.
void setLinkOpener(LinkOpener *opener);
