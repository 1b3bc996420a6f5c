#pragma once

#include <vector>

#include "platform/gui/link_opener.h"

// Records the links the program would open (only those the real opener would allow)
// instead of starting a browser; installs itself while it lives.
class FakeLinkOpener : public LinkOpener {
public:
    FakeLinkOpener() { setLinkOpener(this); }
    ~FakeLinkOpener() override { setLinkOpener(nullptr); }

    bool open(const wxString &link) override {
        if (!isOpenableLink(link)) return false;
        opened.push_back(link);
        return true;
    }

    std::vector<wxString> opened;
};
