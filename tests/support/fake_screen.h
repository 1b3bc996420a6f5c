#pragma once

#include "platform/gui/screen.h"

// A screen of a chosen size and work area; installs itself while it lives.
class FakeScreen : public Screen {
public:
    FakeScreen(wxSize size, wxRect workArea) : size_(size), workArea_(workArea) { setScreen(this); }
    ~FakeScreen() override { setScreen(nullptr); }

    wxSize size() override { return size_; }
    wxRect workArea() override { return workArea_; }

    wxSize size_;
    wxRect workArea_;
};
