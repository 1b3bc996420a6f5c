#pragma once

#include <wx/treelist.h>

#include <vector>

#include "core/qid.h"

class ZynLink;

// The receivers of a multi-send: the folders my friends, web visitors and strangers,
// each with its contacts that are not offline, a check box before each. The window's
// own contact starts checked.
class ReceiversTree : public wxTreeListCtrl {
public:
    ReceiversTree(wxWindow *parent, wxWindowID id, const wxSize &size);

    void Fill(const ZynLink &link, const QID &checked);
    // The checked contacts in tree order.
    std::vector<QID> Checked() const;

private:
    std::vector<QID> keys_;  // item data indexes into it
};
