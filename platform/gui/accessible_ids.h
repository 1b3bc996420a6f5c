#pragma once

#include <wx/eventfilter.h>

// While it lives, every window with an id of its own (a positive one) gets that id as
// its accessible id, so that assistive tools and the end-to-end tests find a control
// the way the program's code names it. Users see nothing of it: no names, roles or
// descriptions are added.
class AccessibleWindowIds : public wxEventFilter {
public:
    AccessibleWindowIds();
    ~AccessibleWindowIds() override;
    AccessibleWindowIds(const AccessibleWindowIds &) = delete;
    AccessibleWindowIds &operator=(const AccessibleWindowIds &) = delete;

    int FilterEvent(wxEvent &event) override;
};
