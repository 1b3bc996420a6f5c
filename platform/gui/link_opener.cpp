#include "platform/gui/link_opener.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

#include <cctype>
#include <cstring>

#include "platform/replaceable.h"

namespace {

class BrowserLinkOpener : public LinkOpener {
public:
    bool open(const wxString &link) override {
        return isOpenableLink(link) && wxLaunchDefaultBrowser(link);
    }
};

BrowserLinkOpener browserOpener;
Replaceable<LinkOpener> current(browserOpener);

}  // namespace

namespace {

bool isAddressChar(wxUniChar c, bool domain) {
    if (!c.IsAscii()) return false;
    char ascii = static_cast<char>(c.GetValue());
    if (std::isalnum(static_cast<unsigned char>(ascii)) || ascii == '.' || ascii == '-')
        return true;
    return !domain && (ascii == '_' || ascii == '+' || ascii == '%');
}

// One plain address: local@domain, nothing that names a second address or a header.
bool isPlainAddress(const wxString &address) {
    size_t at = address.find('@');
    if (at == wxString::npos || at == 0 || at + 1 >= address.length()) return false;
    for (size_t i = 0; i < address.length(); ++i) {
        if (i != at && !isAddressChar(address[i], i > at)) return false;
    }
    return true;
}

// A mail link may preset the subject and the text, each once, and nothing else: other
// fields (attach=, cc=, ...) would let a received link attach a file or write to others.
bool isPlainMailLink(const wxString &rest) {
    wxString address = rest.BeforeFirst('?');
    if (!isPlainAddress(address)) return false;
    if (!rest.Contains("?")) return true;
    bool subject = false;
    bool body = false;
    for (const wxString &field : wxSplit(rest.AfterFirst('?'), '&', '\0')) {
        wxString name = field.BeforeFirst('=').Lower();
        bool &seen = name == "subject" ? subject : body;
        if ((name != "subject" && name != "body") || !field.Contains("=") || seen) return false;
        seen = true;
    }
    return true;
}

}  // namespace

bool isOpenableLink(const wxString &link) {
    static const char *const webSchemes[] = {"http://", "https://", "ftp://"};
    for (wxUniChar c : link) {
        if (c.GetValue() <= 0x20 || c.GetValue() == 0x7F) return false;
    }
    wxString lower = link.Lower();
    for (const char *scheme : webSchemes) {
        if (lower.StartsWith(scheme) && lower.length() > strlen(scheme)) return true;
    }
    return lower.StartsWith("mailto:") && isPlainMailLink(link.Mid(strlen("mailto:")));
}

LinkOpener &linkOpener() {
    return current.get();
}

void setLinkOpener(LinkOpener *opener) {
    current.replace(opener);
}
