/*
 * Turns wizard events into plain values: what a finish page shows as its request starts, is
 * answered or times out, and which page search navigation goes to. It also holds the result rows
 * and a waiting flag, and any reply that comes when nothing waits is refused. No window code runs
 * here; the pages only apply what it returns.
 */
#include "ui/groups/group_wizard_model.h"

#include "res/strings.h"

namespace {

constexpr int kCreating = 564;
constexpr int kEntering = 563;
constexpr int kNoPlugin = 565;
constexpr int kCreated = 548;
constexpr int kCreateFailed = 549;
constexpr int kEntered = 555;
constexpr int kEnterFailed = 558;

// Without the plug-in nothing is sent, so there is no busy face and only back. Otherwise the
// status waits with finish disabled and the face running.
FinishDisplay starting(bool pluginFound, int statusId) {
    if (!pluginFound) return {kNoPlugin, false, 0, GROUP_BUTTONS_BACK_ONLY, false};
    return {statusId, false, 0, GROUP_BUTTONS_WAIT, true};
}

}  // namespace

FinishDisplay createStarting(bool pluginFound) {
    return starting(pluginFound, kCreating);
}

FinishDisplay createReplied(uint32_t groupId) {
    if (groupId == 0) return {kCreateFailed, false, 0, GROUP_BUTTONS_BACK_ONLY, false};
    return {kCreated, true, groupId, GROUP_BUTTONS_FINISH, false};
}

FinishDisplay enterStarting(bool pluginFound) {
    return starting(pluginFound, kEntering);
}

FinishDisplay enterReplied(uint32_t groupId, uint16_t code) {
    struct Failure {
        uint16_t code;
        int statusId;
    };
    static constexpr Failure kFailures[] = {
        {GROUP_ENTER_NO_GROUP, 560}, {GROUP_ENTER_ALREADY_IN, 561},
        {GROUP_ENTER_TOO_MANY, 562}, {GROUP_ENTER_WRONG_PASSWORD, 117},
        {GROUP_ENTER_FULL, 566},
    };
    if (code == GROUP_ENTER_OK) return {kEntered, true, groupId, GROUP_BUTTONS_BACK_FINISH, false};
    // A known failure code shows its own string without a number and allows only back. For
    // example, GROUP_ENTER_FULL finds its row and gives 566.
    for (const Failure &failure : kFailures) {
        if (failure.code == code)
            return {failure.statusId, false, 0, GROUP_BUTTONS_BACK_ONLY, false};
    }
    // A code outside the table, such as 9, still fails, but it shows the general failure string
    // with the group number.
    return {kEnterFailed, true, groupId, GROUP_BUTTONS_BACK_ONLY, false};
}

FinishDisplay finishTimedOut() {
    return {IDS_TIMED_OUT, false, 0, GROUP_BUTTONS_BACK_ONLY, false};
}

int searchModeNext(bool byNumber) {
    return byNumber ? GROUP_PAGE_SEARCH_RESULT : 0;
}

int searchResultBack(bool byNumber) {
    return byNumber ? GROUP_PAGE_SEARCH_MODE : 0;
}

void GroupResults::startRequest() {
    rows_.clear();
    waiting_ = true;
}

bool GroupResults::onGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups, uint16_t type) {
    if (!waiting_) return false;
    waiting_ = false;
    for (auto &group : groups) {
        // Null entries are skipped, and each kept record is given the type the caller passes in.
        if (!group) continue;
        group->type = type;
        rows_.push_back(std::move(group));
    }
    return true;
}

bool GroupResults::onGroupInfo(std::unique_ptr<GroupInfo> &&group) {
    if (!waiting_) return false;
    waiting_ = false;
    // The server answers a number it does not know with a record of group 0.
    if (group && group->id != 0) rows_.push_back(std::move(group));
    return true;
}

bool GroupResults::onNoReply() {
    if (!waiting_) return false;
    waiting_ = false;
    return true;
}

std::string GroupResults::cell(size_t row, int column) const {
    // An out-of-range row or an unknown column gives an empty string, so the caller may ask for
    // any cell.
    if (row >= rows_.size()) return {};
    const GroupInfo &group = *rows_[row];
    switch (column) {
        case 0:
            return std::to_string(group.id);
        case 1:
            return group.name;
        case 2:
            return std::to_string(group.numMembers);
        default:
            return {};
    }
}

const GroupInfo *GroupResults::row(long index) const {
    // A negative index, such as -1 for no selection, is checked before the cast to size_t, which
    // would wrap it to a huge value.
    if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return nullptr;
    return rows_[static_cast<size_t>(index)].get();
}
