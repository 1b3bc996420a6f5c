/*
 * Holds the contact list's items: folders of contact items sorted by status and then nickname, a
 * groups folder of group items, and the layout record that saves and restores folder names and
 * their members. Two timers drive per-item effects. Flash marks cycle a name's colour, and jump
 * marks shift an icon and show it on its folder's header; drawing reads the results through
 * flashColour, jumpShift and headerIcon. Those effects are keyed by item pointer, so itemRemoved
 * and clearJump drop them before an item goes, and updateContact moves an item without replacing
 * it.
 */
#include "ui/widgets/zynet_model.h"

#include <algorithm>
#include <set>

#include "core/group.h"
#include "core/records.h"
#include "ui/widgets/profile_fields_model.h"

namespace {

// The flash colours by counter mod 5 (0x00BBGGRR): red, yellow, cyan, green, blue.
constexpr uint32_t kFlashTable[] = {0x0000FF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0xFF0000};
// The offset of a jumping icon by counter mod 4: down-right, back, down-left, back.
constexpr IconShift kJumpTable[] = {{0, 0}, {3, 3}, {0, 0}, {-3, 3}};

unsigned char foldAscii(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Only ASCII letters are folded to lower case, and all other bytes compare by value; on a shared
// prefix the shorter name comes first, so "bob" sorts before "Bobby".
int compareNicks(const std::string &a, const std::string &b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = foldAscii(a[i]);
        unsigned char y = foldAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Bytes of a text in a record: length, the bytes and the closing zero.
size_t textSize(const std::string &text) {
    return 2 + text.size() + 1;
}

// Two colour words, the icon-size byte and the folder count, in the order save writes them.
constexpr size_t kLayoutHeaderSize = 4 + 4 + 1 + 2;
// The least a folder entry (its name, even empty, and its member count) and a member
// entry (the number and the domain, even empty) take.
constexpr size_t kFolderEntryMinSize = 2 + 1 + 2;
// A member with an empty domain takes 4 bytes for the number and 2 + 0 + 1 for the text, 7 in all;
// a folder with an empty name likewise takes 3 + 2 = 5.
constexpr size_t kMemberEntryMinSize = 4 + 2 + 1;
// Folder 4 is the blacklist, as kindOfFolder also has it; save gives its members room first.
constexpr int kBlacklistFolder = 4;
constexpr int kFixedFolders = 5;
// A folder entry: its name as a text, then its member count.
static_assert(kLayoutHeaderSize + kFixedFolders * (2 + ZynetModel::kFolderNameBytes + 1 + 2) <=
                  DBOutStream::kCapacity / 16,
              "the fixed folders' names must leave the layout's room to the members");

}  // namespace

ContactItem::ContactItem(ZynContact *contact, const wxIcon *icon)
    : OutBarItem(contact->nick, icon, contact) {}

GroupItem::GroupItem(ZynGroup *group, const wxIcon *icon) : OutBarItem(group->name, icon, group) {}

// Each timer's callback runs the matching tick on this model.
ZynetModel::ZynetModel(TimerFactory makeTimer)
    : OutBarModel(makeTimer),
      flashTimer_(makeTimer([this] { onFlashTimer(); })),
      jumpTimer_(makeTimer([this] { onJumpTimer(); })) {}

ZynetModel::~ZynetModel() {
    // The items go before the maps that point at them.
    removeAllFolders();
}

// The contact type a folder gives its members on load: 0 and 2 friends, 1 web, 3 strangers, 4
// blacklist, and any other index other.
uint32_t ZynetModel::kindOfFolder(int index) {
    switch (index) {
        case 0:
        case 2:
            return CONTACT_FRIEND;
        case 1:
            return CONTACT_WEB;
        case 3:
            return CONTACT_STRANGER;
        case 4:
            return CONTACT_BLACKLIST;
        default:
            return CONTACT_OTHER;
    }
}

// Differing statuses decide first. When a is online it comes before b, when offline after, and
// when away it comes after an online b and before anything else. Equal statuses, or a status on
// a's side other than these three, fall through to the nickname.
int ZynetModel::compareItems(const ZynContact &a, const ZynContact &b) {
    if (a.status != b.status) {
        switch (a.status) {
            case STATUS_ONLINE:
                return -1;
            case STATUS_OFFLINE:
                return 1;
            case STATUS_AWAY:
                return b.status == STATUS_ONLINE ? 1 : -1;
            default:
                break;
        }
    }
    return compareNicks(a.nick, b.nick);
}

ZynContact *ZynetModel::getContact(int folder, int index) const {
    // The groups folder holds group items, so no contact is looked up there; any item that is not
    // a contact also gives null.
    if (folder == groupsFolder()) return nullptr;
    auto *item = dynamic_cast<ContactItem *>(getItem(folder, index));
    return item ? item->contact() : nullptr;
}

ZynGroup *ZynetModel::getGroup(int index) const {
    // Only the open folder is looked at, and only when it is the groups folder.
    if (getCurrentFolder() != groupsFolder()) return nullptr;
    auto *item = dynamic_cast<GroupItem *>(getItem(getCurrentFolder(), index));
    return item ? item->group() : nullptr;
}

std::unique_ptr<ContactItem> ZynetModel::makeContactItem(ZynContact *contact) const {
    const wxIcon *icon = nullptr;
    // A face is looked up only for statuses up to away in the status order; other statuses get no
    // icon.
    if (faceIcon && contact->status <= STATUS_AWAY) {
        icon = faceIcon(contact->face, static_cast<int>(contact->status));
    }
    return std::make_unique<ContactItem>(contact, icon);
}

void ZynetModel::insertSorted(int folderIndex, std::unique_ptr<ContactItem> item) {
    OutBarFolder *f = folder(folderIndex);
    if (!f) return;
    const ZynContact &contact = *item->contact();
    int lo = 0;
    // A binary search for the first item the new contact does not sort after, so the new item goes
    // before its equals; an item that is not a contact counts as sorting after it. For a new
    // online "b" among online "a", "b", "c" the search ends with lo 1.
    int hi = static_cast<int>(f->items.size()) - 1;
    while (hi >= lo) {
        int mid = (lo + hi) / 2;
        auto *other = dynamic_cast<ContactItem *>(f->items[static_cast<size_t>(mid)].get());
        if (!other || compareItems(contact, *other->contact()) <= 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    insertItem(folderIndex, lo, std::move(item));
}

void ZynetModel::insertContact(int folderIndex, ZynContact *contact) {
    if (!contact || !folder(folderIndex)) return;
    insertSorted(folderIndex, makeContactItem(contact));
}

void ZynetModel::addGroupItem(ZynGroup *group) {
    int groups = groupsFolder();
    if (groups < 0 || !group) return;
    // Groups go at the top of the folder in arrival order, unsorted, and a repaint happens only
    // when the groups folder is open.
    insertItem(groups, 0,
               std::make_unique<GroupItem>(group, groupIcon ? groupIcon(group) : nullptr));
    if (getCurrentFolder() == groups) repaintInsideRect();
}

ItemPlace ZynetModel::findContactItem(const QID &qid) const {
    // Every folder is searched and the first match is returned; with no match the place has both
    // fields at -1.
    for (int f = 0; f < getFolderCount(); ++f) {
        for (int i = 0; i < getItemCount(f); ++i) {
            auto *item = dynamic_cast<ContactItem *>(getItem(f, i));
            if (item && item->contact()->qid == qid) return {f, i};
        }
    }
    return {};
}

ItemPlace ZynetModel::findGroupItem(uint32_t groupId) const {
    int groups = groupsFolder();
    for (int i = 0; i < getItemCount(groups); ++i) {
        auto *item = dynamic_cast<GroupItem *>(getItem(groups, i));
        if (item && item->group()->id == groupId) return {groups, i};
    }
    return {};
}

void ZynetModel::removeContactItem(const QID &qid) {
    ItemPlace place = findContactItem(qid);
    if (place.found()) removeItem(place.folder, place.index);
}

void ZynetModel::removeGroupItem(uint32_t groupId) {
    ItemPlace place = findGroupItem(groupId);
    if (place.found()) removeItem(place.folder, place.index);
}

void ZynetModel::updateContact(const QID &qid, bool resort) {
    ItemPlace place = findContactItem(qid);
    if (!place.found()) return;
    OutBarFolder *f = folder(place.folder);
    // The text and icon are refreshed from a new item built for the same contact; the new item
    // itself is then discarded.
    auto &slot = f->items[static_cast<size_t>(place.index)];
    auto *item = static_cast<ContactItem *>(slot.get());
    std::unique_ptr<ContactItem> fresh = makeContactItem(item->contact());
    item->text = fresh->text;
    item->icon = fresh->icon;
    if (resort) {
        // The same item moves, so a gesture or a mark that holds it follows it.
        std::unique_ptr<OutBarItem> taken = std::move(slot);
        // The emptied slot is erased straight from the vector rather than the item being removed,
        // so its flash colour and jump counter stay under the same pointer.
        f->items.erase(f->items.begin() + place.index);
        insertSorted(place.folder,
                     std::unique_ptr<ContactItem>(static_cast<ContactItem *>(taken.release())));
    }
    if (place.folder == getCurrentFolder()) repaintInsideRect();
}

int ZynetModel::getItemCount() const {
    int open = getCurrentFolder();
    int count = OutBarModel::getItemCount(open);
    // Sorting puts offline contacts last, so in online-only mode the count ends after the last
    // contact that is not offline: rows online, away, offline, offline give 2.
    if (!onlineOnly_ || open == groupsFolder()) return count;
    for (int i = count - 1; i >= 0; --i) {
        ZynContact *contact = getContact(open, i);
        if (contact && contact->status != STATUS_OFFLINE) return i + 1;
    }
    return 0;
}

void ZynetModel::setOnlineOnly(bool on) {
    onlineOnly_ = on;
    if (on) {
        // Turning the filter on scrolls every folder to its top, since the shorter list may end
        // before the old first row.
        for (int f = 0; f < getFolderCount(); ++f) folder(f)->topItem = 0;
    }
    repaintInsideRect();
}

void ZynetModel::startFlash(const QID &qid) {
    if (!findContactItem(qid).found()) return;
    // A flash lasts kFlashColours ticks: the counter starts at 25 and drops by one on each tick.
    flashList_.push_back({qid, 0, kFlashColours});
    flashTimer_->start(kFlashPeriodMs);
}

void ZynetModel::jumpContact(const QID &qid, bool on) {
    if (on) {
        // Only an item in the list is marked; turning a jump on twice adds two marks for it.
        if (!findContactItem(qid).found()) return;
        jumpList_.push_back({qid, 0, 0});
        jumpTimer_->start(kJumpPeriodMs);
        return;
    }
    ItemPlace place = findContactItem(qid);
    // Contact marks carry a key and group marks carry an empty one, and this is how the list tells
    // them apart; placeOf relies on the same rule.
    jumpList_.remove_if([&](const ItemMark &m) { return !m.qid.isEmpty() && m.qid == qid; });
    if (place.found()) clearJump(getItem(place.folder, place.index));
    // The timer stops once no jump is left, and the whole control is repainted so the header and
    // the icon return to their plain look.
    if (jumpList_.empty()) jumpTimer_->stop();
    repaintAll();
}

void ZynetModel::jumpGroup(uint32_t groupId, bool on) {
    if (on) {
        if (!findGroupItem(groupId).found()) return;
        jumpList_.push_back({QID(), groupId, 0});
        jumpTimer_->start(kJumpPeriodMs);
        return;
    }
    ItemPlace place = findGroupItem(groupId);
    jumpList_.remove_if([&](const ItemMark &m) { return m.qid.isEmpty() && m.groupId == groupId; });
    if (place.found()) clearJump(getItem(place.folder, place.index));
    if (jumpList_.empty()) jumpTimer_->stop();
    repaintAll();
}

ItemPlace ZynetModel::placeOf(const ItemMark &mark) const {
    return mark.qid.isEmpty() ? findGroupItem(mark.groupId) : findContactItem(mark.qid);
}

bool ZynetModel::isShown(const ItemPlace &place) const {
    // An item counts as shown when it is in the open folder and no further down than the last
    // visible row.
    return place.folder == getCurrentFolder() && place.index <= getLastVisibleItem();
}

void ZynetModel::onFlashTimer() {
    for (auto it = flashList_.begin(); it != flashList_.end();) {
        ItemPlace place = findContactItem(it->qid);
        // A contact no longer in the list loses its mark.
        if (!place.found()) {
            it = flashList_.erase(it);
            continue;
        }
        // The count falls even while the item is off screen, so a flash still ends on time. A mark
        // that ran out off screen is dropped on the first tick after it is shown again.
        --it->counter;
        if (!isShown(place)) {
            ++it;
            continue;
        }
        const OutBarItem *item = getItem(place.folder, place.index);
        if (it->counter >= 0) {
            // On the first tick counter 24 picks entry 4, then 23 picks entry 3, and so on down to
            // 0. At -1 the colour is removed and the mark dropped, which gives 25 coloured ticks,
            // 7.5 s at 300 ms.
            flashColours_[item] = kFlashTable[it->counter % 5];
        } else {
            flashColours_.erase(item);
        }
        invalidate(getLabelRect(place.index));
        it = it->counter < 0 ? flashList_.erase(it) : std::next(it);
    }
    if (flashList_.empty()) flashTimer_->stop();
}

void ZynetModel::onJumpTimer() {
    if (jumpList_.empty()) {
        jumpTimer_->stop();
        return;
    }
    for (ItemMark &mark : jumpList_) {
        ItemPlace place = placeOf(mark);
        if (!place.found()) continue;
        const OutBarItem *item = getItem(place.folder, place.index);
        // The counter runs 1, 2, 3, then 4, which is reset and stored as 0, and starts over.
        // jumpShift maps 1 to (3,3), 3 to (-3,3), and 0 and 2 to no shift.
        ++mark.counter;
        // The header shows the icon on odd counts and its plain look otherwise.
        headerIcons_.erase(place.folder);
        if (mark.counter % 2 == 1) headerIcons_[place.folder] = item;
        invalidate(getFolderRect(place.folder));
        if (mark.counter >= 4) mark.counter = 0;
        jumpCounters_[item] = mark.counter;
        // Inflating by 3 covers the icon both where it is shifted and where it sits plain, since
        // the shift is at most 3 pixels.
        if (isShown(place)) invalidate(getIconRect(place.index).inflated(3, 3));
    }
}

std::optional<uint32_t> ZynetModel::flashColour(const OutBarItem *item) const {
    auto it = flashColours_.find(item);
    if (it == flashColours_.end()) return std::nullopt;
    return it->second;
}

IconShift ZynetModel::jumpShift(const OutBarItem *item) const {
    auto it = jumpCounters_.find(item);
    // The counter is taken mod 4 to match the four entries of the table.
    return it == jumpCounters_.end() ? IconShift{} : kJumpTable[it->second % 4];
}

const OutBarItem *ZynetModel::headerIcon(int folderIndex) const {
    auto it = headerIcons_.find(folderIndex);
    return it == headerIcons_.end() ? nullptr : it->second;
}

void ZynetModel::clearJump(const OutBarItem *item) {
    jumpCounters_.erase(item);
    // Any folder header showing this item's icon goes back to its plain look.
    std::erase_if(headerIcons_, [item](const auto &entry) { return entry.second == item; });
}

size_t ZynetModel::nameLimit(const OutBarItem *item) const {
    // A null item stands for a folder being renamed.
    if (!item) return kFolderNameBytes;
    if (dynamic_cast<const ContactItem *>(item)) return profileTextLimit(IDC_PROFILE_NICK);
    return OutBarModel::nameLimit(item);
}

void ZynetModel::itemRemoved(const OutBarItem *item) {
    // The pointer-keyed flash and jump state goes before the item does, so no entry is left for a
    // freed item.
    flashColours_.erase(item);
    clearJump(item);
    OutBarModel::itemRemoved(item);
}

void ZynetModel::save(DBOutStream &out) const {
    // Folder names first, so no folder is lost; members then share what room is left.
    size_t room = DBOutStream::kCapacity - kLayoutHeaderSize;
    int folders = 0;
    for (; folders < getFolderCount(); ++folders) {
        // Each folder costs its name as a text plus the 2-byte member count, 5 bytes for an empty
        // name. The loop stops at the first folder that does not fit, and every folder after it is
        // left out.
        size_t size = textSize(folder(folders)->name) + 2;
        if (size > room) break;
        room -= size;
    }
    std::vector<int> kept(static_cast<size_t>(folders), 0);
    std::vector<int> order;
    // The blacklist's members take room first. Folders 1 and 2 are written with no members, and
    // the other folders follow in index order.
    if (kBlacklistFolder < folders) order.push_back(kBlacklistFolder);
    for (int f = 0; f < folders; ++f) {
        if (f != kBlacklistFolder && f != 1 && f != 2) order.push_back(f);
    }
    for (int f : order) {
        for (int i = 0; i < getItemCount(f); ++i) {
            ZynContact *contact = getContact(f, i);
            size_t size = contact ? 4 + textSize(contact->qid.domain) : 0;
            // A folder stops at its first member that does not fit or is not a contact, and the
            // room left goes on to the next folders in the order; a member with an empty domain
            // takes 7 bytes.
            if (!contact || size > room) break;
            room -= size;
            kept[static_cast<size_t>(f)] = i + 1;
        }
    }

    // The writes follow the sizes counted above, so everything that was kept fits the record.
    out.writeU32(bkColor).writeU32(textColor).writeU8(largeIcon ? 1 : 0);
    out.writeU16(static_cast<uint16_t>(folders));
    for (int f = 0; f < folders; ++f) {
        out.writeString(folder(f)->name);
        int members = kept[static_cast<size_t>(f)];
        out.writeU16(static_cast<uint16_t>(members));
        for (int i = 0; i < members; ++i) {
            // Only the first kept rows are written, and each was counted as a contact, so
            // getContact gives one for every row.
            const QID &qid = getContact(f, i)->qid;
            out.writeU32(qid.uin).writeString(qid.domain);
        }
    }
}

void ZynetModel::load(DBInStream &in) {
    // The open folder's index is remembered so it can be reopened, or the last folder when fewer
    // are loaded.
    int previous = getCurrentFolder();
    removeAllFolders();
    uint8_t large = 0;
    uint16_t folders = 0;
    in.readU32(bkColor).readU32(textColor).readU8(large).readU16(folders);
    largeIcon = large != 0;
    // A contact listed twice would get two items and outlive the removal of one.
    std::set<ZynContact *> placed;
    // A loop goes on only while a whole entry can be there: a read that finds too few
    // bytes takes none, and a count of thousands would then make as many empty folders.
    for (int f = 0; f < folders && in.remaining() >= kFolderEntryMinSize; ++f) {
        std::string name;
        uint16_t members = 0;
        in.readString(name).readU16(members);
        addFolder(name);
        for (int m = 0; m < members && in.remaining() >= kMemberEntryMinSize; ++m) {
            uint32_t uin = 0;
            std::string domain;
            // An entry is read in full even when its contact is unknown, so the next entry starts
            // at the right byte.
            in.readU32(uin).readString(domain);
            ZynContact *contact = findLinkContact ? findLinkContact(QID(uin, domain)) : nullptr;
            if (!contact || !placed.insert(contact).second) continue;
            // A contact's type follows the folder it is stored in; a contact listed again in a
            // later folder keeps its first folder and type.
            contact->type = kindOfFolder(f);
            // Members are placed in sorted order whatever their order in the record.
            insertContact(f, contact);
        }
    }
    // With no folders loaded this passes -1.
    setSelFolder(std::min(previous, getFolderCount() - 1));
}
