#pragma once

#include <cstdint>

#include "platform/gui/property_page.h"
#include "platform/gui/property_sheet.h"
#include "ui/app/waiting_windows.h"

class ZynGroup;
class ZynLink;
class wxRadioButton;

// The information sheet of a joined group: its number and name, its members in slot
// order, and how its messages reach the user. A snapshot of the group as it was opened,
// except the message option, which it sets. It keeps the group's number, not the group,
// and closes when the user leaves the group.
class CGroupInfoDlg : public PropertySheet, public GroupBoundWindow {
public:
    CGroupInfoDlg(ZynGroup *group, ZynLink &link);

    uint32_t boundGroupId() const override { return groupId; }
    void closeForGroupLeft() override;

    const uint32_t groupId;
};

class CGroupBasicPage : public PropertyPage {
public:
    explicit CGroupBasicPage(const ZynGroup &group);
    void OnInitPage() override;

private:
    uint32_t id_;
    std::string name_;
};

class CGroupMembersPage : public PropertyPage {
public:
    explicit CGroupMembersPage(const ZynGroup &group);
    void OnInitPage() override;

private:
    struct Row {
        uint32_t uin;
        uint8_t face;
        std::string nick;
    };
    std::vector<Row> rows_;
};

class CGroupOptionPage : public PropertyPage {
public:
    CGroupOptionPage(const ZynGroup &group, ZynLink &link);
    void OnInitPage() override;

private:
    void OnChange();

    uint32_t groupId_;
    int shown_;
    ZynLink &link_;
    wxRadioButton *radios_[3] = {};
};
