#include "platform/gui/link_opener.h"

#include <wx/utils.h>

namespace {

class BrowserLinkOpener : public LinkOpener {
public:
    bool open(const wxString &link) override {
        return isOpenableLink(link) && wxLaunchDefaultBrowser(link);
    }
};

BrowserLinkOpener browserOpener;
LinkOpener *current = &browserOpener;

}  // namespace

bool isOpenableLink(const wxString &link) {
    static const char *const schemes[] = {"http://", "https://", "ftp://", "mailto:"};
    for (wxUniChar c : link) {
        if (c.GetValue() <= 0x20 || c.GetValue() == 0x7F) return false;
    }
    wxString lower = link.Lower();
    for (const char *scheme : schemes) {
        if (lower.StartsWith(scheme) && lower.length() > strlen(scheme)) return true;
    }
    return false;
}

LinkOpener &linkOpener() {
    return *current;
}

void setLinkOpener(LinkOpener *opener) {
    current = opener ? opener : &browserOpener;
}
