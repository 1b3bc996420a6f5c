#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include "core/db_stream.h"
#include "core/qid.h"
#include "ui/widgets/out_bar_model.h"

class ZynContact;
class ZynGroup;

// A contact in the list: its nickname, its face in its status, and the contact.
class ContactItem : public OutBarItem {
public:
    ContactItem(ZynContact *contact, const wxIcon *icon);
    ZynContact *contact() const { return static_cast<ZynContact *>(data); }
};

// A joined group: its name, its plug-in's picture, and the group.
class GroupItem : public OutBarItem {
public:
    GroupItem(ZynGroup *group, const wxIcon *icon);
    ZynGroup *group() const { return static_cast<ZynGroup *>(data); }
};

// A contact (by key) or a group (by number) whose name flashes or whose icon jumps.
struct ItemMark {
    QID qid;
    uint32_t groupId = 0;
    int counter = 0;
};

// Where an item lies: folder and row, both -1 when there is none.
struct ItemPlace {
    int folder = -1;
    int index = -1;
    bool found() const { return folder >= 0; }
};

struct IconShift {
    int dx = 0;
    int dy = 0;
};

// The contact list: the account's folders of contacts and groups, kept sorted by
// status and nickname, an online-only view, flashing names, jumping icons, and the
// layout record stored under "index_group". It points at contacts and groups and
// never owns them: their owner removes an item before deleting what it shows.
class ZynetModel : public OutBarModel, public DBSerialize {
public:
    static constexpr int kFlashPeriodMs = 300;
    static constexpr int kJumpPeriodMs = 400;
    static constexpr int kFlashColours = 25;
    // A folder name as the user renames it: the stored layout keeps every folder's name
    // before any member, so names this short leave nearly all of it to the members.
    static constexpr size_t kFolderNameBytes = 32;

    explicit ZynetModel(TimerFactory makeTimer);
    ~ZynetModel() override;

    // The 32x32 face of a face number in a status (none for a status without its
    // own picture), a group's picture, and the link's contact of a key of any kind.
    std::function<const wxIcon *(int face, int status)> faceIcon;
    std::function<const wxIcon *(const ZynGroup *group)> groupIcon;
    std::function<ZynContact *(const QID &qid)> findLinkContact;

    static uint32_t kindOfFolder(int index);
    // Contacts before b: online, then away, then offline; then by nickname.
    static int compareItems(const ZynContact &a, const ZynContact &b);

    // The groups folder: third from the end (-1 with fewer than three folders).
    int groupsFolder() const { return getFolderCount() - 3; }
    ZynContact *getContact(int folder, int index) const;
    ZynGroup *getGroup(int index) const;
    void insertContact(int folder, ZynContact *contact);
    void addGroupItem(ZynGroup *group);
    ItemPlace findContactItem(const QID &qid) const;
    ItemPlace findGroupItem(uint32_t groupId) const;
    void removeContactItem(const QID &qid);
    void removeGroupItem(uint32_t groupId);
    void updateContact(const QID &qid, bool resort);
    void setOnlineOnly(bool on);
    bool isOnlineOnly() const { return onlineOnly_; }
    void startFlash(const QID &qid);
    void jumpContact(const QID &qid, bool on);
    void jumpGroup(uint32_t groupId, bool on);

    using OutBarModel::getItemCount;
    int getItemCount() const override;

    // The stored layout: colours, icon size, folder names and their members. It
    // never outgrows a record: when the members do not all fit, the blacklist's go
    // first, then the other folders' in order, and the rest are left out.
    void save(DBOutStream &out) const override;
    void load(DBInStream &in) override;

    // What drawing shows for the flashes and jumps in progress.
    std::optional<uint32_t> flashColour(const OutBarItem *item) const;
    IconShift jumpShift(const OutBarItem *item) const;
    // The item whose icon shows on a folder's header just now, or none.
    const OutBarItem *headerIcon(int folder) const;

    const std::list<ItemMark> &flashList() const { return flashList_; }
    const std::list<ItemMark> &jumpList() const { return jumpList_; }

    void onFlashTimer();
    void onJumpTimer();

protected:
    void itemRemoved(const OutBarItem *item) override;
    // A folder takes kFolderNameBytes, a contact the nickname its record keeps.
    size_t nameLimit(const OutBarItem *item) const override;

private:
    std::unique_ptr<ContactItem> makeContactItem(ZynContact *contact) const;
    void insertSorted(int folder, std::unique_ptr<ContactItem> item);
    ItemPlace placeOf(const ItemMark &mark) const;
    bool isShown(const ItemPlace &place) const;
    void clearJump(const OutBarItem *item);

    bool onlineOnly_ = false;
    std::list<ItemMark> flashList_;
    std::list<ItemMark> jumpList_;
    std::unique_ptr<Timer> flashTimer_;
    std::unique_ptr<Timer> jumpTimer_;
    std::map<const OutBarItem *, uint32_t> flashColours_;
    std::map<const OutBarItem *, int> jumpCounters_;
    std::map<int, const OutBarItem *> headerIcons_;
};
