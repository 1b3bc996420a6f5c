#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/udp_replies.h"

// The pages of the group wizards, by layout id.
enum : int {
    GROUP_PAGE_SEARCH_MODE = 106,
    GROUP_PAGE_CREATE_BASIC = 251,
    GROUP_PAGE_SEARCH_RESULT = 831,
    GROUP_PAGE_SEARCH_TYPE = 832,
    GROUP_PAGE_SEARCH_FINISH = 833,
    GROUP_PAGE_CREATE_TYPE = 834,
    GROUP_PAGE_CREATE_FINISH = 835,
};

// The wizard buttons the pages ask for (the sheet's own codes: back 1, next 2, finish
// 4, finish disabled 8).
enum : int {
    GROUP_BUTTONS_NEXT = 2,
    GROUP_BUTTONS_BACK_NEXT = 3,
    GROUP_BUTTONS_FINISH = 4,
    GROUP_BUTTONS_BACK_FINISH = 5,
    GROUP_BUTTONS_WAIT = 8,
    GROUP_BUTTONS_BACK_ONLY = 9,
};

// The enter codes of the server's answer.
enum : uint16_t {
    GROUP_ENTER_OK = 0,
    GROUP_ENTER_NO_GROUP = 1,
    GROUP_ENTER_ALREADY_IN = 2,
    GROUP_ENTER_TOO_MANY = 3,
    GROUP_ENTER_WRONG_PASSWORD = 4,
    GROUP_ENTER_FULL = 5,
};

// What a finish page shows: its status (a string of the table, with the group number
// put in where the string takes one), the wizard buttons and whether the busy face runs.
struct FinishDisplay {
    int statusId = 0;
    bool withNumber = false;
    uint32_t number = 0;
    int buttons = GROUP_BUTTONS_BACK_ONLY;
    bool busy = false;

    bool operator==(const FinishDisplay &) const = default;
};

// The create wizard's finish page as it becomes active: without the type's plug-in only
// back is possible; otherwise the request goes and the page waits.
FinishDisplay createStarting(bool pluginFound);
// The create reply: 0 is a failure.
FinishDisplay createReplied(uint32_t groupId);
// The search wizard's finish page as it becomes active.
FinishDisplay enterStarting(bool pluginFound);
// The enter reply, by its code.
FinishDisplay enterReplied(uint32_t groupId, uint16_t code);
// The server did not answer the finish page's request.
FinishDisplay finishTimedOut();

// Where the search wizard goes: a search by number skips the type page both ways.
// 0 is the neighbouring page.
int searchModeNext(bool byNumber);
int searchResultBack(bool byNumber);

// The rows of the search wizard's result page. Each row owns its record.
class GroupResults {
public:
    // Empties the list; a request goes out and the page waits for its reply.
    void startRequest();
    // The reply to the request: a list takes type as every record's type. False when
    // nothing waited for a reply (it is then dropped).
    bool onGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups, uint16_t type);
    // A search: the group found; none, or a record of group 0, when there is none.
    bool onGroupInfo(std::unique_ptr<GroupInfo> &&group);
    // The request timed out, or its reply came while the page was not shown and was
    // dropped: the page waits no more. False when nothing waited.
    bool onNoReply();

    bool waiting() const { return waiting_; }
    size_t size() const { return rows_.size(); }
    // Column 0 the number, 1 the name (code page 936), 2 the member count.
    std::string cell(size_t row, int column) const;
    // nullptr for a row that is not there (-1: none selected).
    const GroupInfo *row(long index) const;

private:
    std::vector<std::unique_ptr<GroupInfo>> rows_;
    bool waiting_ = false;
};
