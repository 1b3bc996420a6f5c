/*
 * Holds the bar's folders, items and interaction state, separate from any window. OutBarGeometry
 * is a snapshot of client size, folder count, open folder, top item and item count; it computes
 * every rect and hit code. OutBarModel builds these snapshots through its view and turns mouse,
 * wheel and key input into hot, pressed, drag, click and edit state. It reports results to the
 * listener and asks the view for repaints, cursors, the editor and folder switches. Single clicks
 * wait on a timer so a double click can cancel them. A held scroll button repeats on a second
 * timer. Items are tracked by pointer so index shifts cannot redirect a pending action.
 */
#include "ui/widgets/out_bar_model.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/gbk_text.h"

// Headers up to the open one stack from the top; the rest stack at the bottom. With 4 folders,
// folder 1 open and header height H: folder 0 is at 0, folder 1 at H, folder 2 at height-2H,
// folder 3 at height-H.
PixelRect OutBarGeometry::folderRect(int index) const {
    int top = index <= currentFolder ? kHeaderHeight * index
                                     : height - kHeaderHeight * (folderCount - index);
    return {0, top, width, top + kHeaderHeight};
}

PixelRect OutBarGeometry::insideRect() const {
    // With no folders the whole client is inside. Otherwise inside runs from the bottom of the
    // open header to the top of the next header. With 4 folders and folder 1 open: top 2H, bottom
    // height-2H.
    if (folderCount == 0) return clientRect();
    return {0, kHeaderHeight * (currentFolder + 1), width,
            height - kHeaderHeight * (folderCount - currentFolder - 1)};
}

// Rows are counted from topItem, so rows above the scroll position get negative offsets and fall
// outside the inside rect.
PixelRect OutBarGeometry::itemRect(int index) const {
    PixelRect area = insideRect();
    int top = area.top + kMargin + (index - topItem) * rowHeight();
    return {area.left, top, area.right, top + rowHeight()};
}

// Large icons are 32x32, centred at the row's top. Small ones are 16x16, 2 pixels in and 3 down.
PixelRect OutBarGeometry::iconRect(int index) const {
    PixelRect row = itemRect(index);
    if (largeIcon) {
        int left = row.left + (row.width() - 32) / 2;
        return {left, row.top, left + 32, row.top + 32};
    }
    return {row.left + 2, row.top + 3, row.left + 18, row.top + 19};
}

// Large labels sit below the 32-pixel icon. Small labels start 23 pixels in, to the right of the
// icon.
PixelRect OutBarGeometry::labelRect(int index) const {
    PixelRect row = itemRect(index);
    if (largeIcon) return {row.left, row.top + 32, row.right, row.bottom};
    return {row.left + 23, row.top, row.right, row.bottom};
}

// Both buttons sit at the right, kMargin inside the area: up at the top, down at the bottom.
PixelRect OutBarGeometry::scrollRect(int direction) const {
    PixelRect area = insideRect();
    int right = area.right - kMargin;
    int top = direction == SCROLL_UP ? area.top + kMargin : area.bottom - kMargin - scrollSide;
    return {right - scrollSide, top, right, top + scrollSide};
}

// The +1 counts a partly shown last row. An inside height of 100 with rows of 36 gives 2+1 = 3.
int OutBarGeometry::countPerPage() const {
    return insideRect().height() / rowHeight() + 1;
}

// Capped at the last item; with no items this is -1, so item loops draw nothing.
int OutBarGeometry::lastVisibleItem() const {
    return std::min(itemCount, topItem + countPerPage()) - 1;
}

bool OutBarGeometry::canScroll(int direction) const {
    if (direction == SCROLL_UP) return topItem > 0;
    // With 10 items and 3 per page, down is possible at top 7 (10 >= 10) but not at top 8. This
    // matches scrolledTop's limit of 8.
    return itemCount >= topItem + countPerPage();
}

// Returns HT_NONE or a hit code from makeHit. Inside the area, scroll buttons win over items.
// Outside it, only headers count.
int OutBarGeometry::hitTest(int x, int y) const {
    PixelRect area = insideRect();
    if (area.contains(x, y)) {
        for (int direction : {SCROLL_UP, SCROLL_DOWN}) {
            if (canScroll(direction) && scrollRect(direction).contains(x, y)) {
                return makeHit(HT_SCROLL, direction);
            }
        }
        int dy = y - area.top;
        int item;
        // Large icons hit only within the icon column and between kMargin and 37 pixels down each
        // row. Small ones hit only left of x 48, below the top margin.
        if (largeIcon) {
            int edge = (area.width() - 32) / 2;
            if (x < area.left + edge || x > area.right - edge) return HT_NONE;
            int inRow = dy % kLargeRow;
            if (inRow < kMargin || inRow > 37) return HT_NONE;
            item = topItem + dy / kLargeRow;
        } else {
            if (x >= 48 || dy < kMargin) return HT_NONE;
            item = topItem + (dy - kMargin) / kSmallRow;
        }
        // A row past the last item gives HT_NONE.
        return item > lastVisibleItem() ? HT_NONE : makeHit(HT_ITEM, item);
    }
    // Only points over the control count: the desktop keeps sending a gesture's
    // motion after the pointer has left the window.
    if (x < 0 || x >= width) return HT_NONE;
    // Headers above the inside area map from the top. Headers below count from area.bottom,
    // starting at the folder after the open one. With folder 1 open, y = area.bottom+H+5 gives
    // (H+5)/H+2 = 3.
    if (y >= 0 && y < area.top) return makeHit(HT_FOLDER, (y - 1) / kHeaderHeight);
    if (y > area.bottom && y < height - 1) {
        return makeHit(HT_FOLDER, (y - area.bottom) / kHeaderHeight + currentFolder + 1);
    }
    return HT_NONE;
}

// Clamped to [0, itemCount-countPerPage+1]. With 10 items and 3 per page, scrolling down 5 from
// top 6 stops at 8.
int OutBarGeometry::scrolledTop(int direction, int n) const {
    int last = std::max(0, itemCount - countPerPage() + 1);
    int top = direction == SCROLL_UP ? topItem - n : topItem + n;
    return std::clamp(top, 0, last);
}

// Gives no strips when to equals from. Each value grows so later strips cover more of the screen.
// For a later folder, y falls from the old bottom by one header height while above the old top.
// For an earlier folder, the third value starts at H*(from-to) and grows by H each step. An old
// area 8H high gives 8 strips either way.
std::vector<StripCopy> folderSwitchSteps(const PixelRect &oldArea, const PixelRect &newArea,
                                         int from, int to) {
    constexpr int step = OutBarGeometry::kHeaderHeight;
    std::vector<StripCopy> copies;
    if (to > from) {
        for (int y = oldArea.bottom; y > oldArea.top; y -= step) {
            copies.push_back({step * (from + 1), y, newArea.bottom - y});
        }
    } else if (to < from) {
        for (int k = 0; step * k < oldArea.height(); ++k) {
            int height = step * (from - to) + step * k;
            copies.push_back({oldArea.bottom - height, newArea.top, height});
        }
    }
    return copies;
}

// Tiles a header bitmap across left..right as (bitmap x, target x, width) triples. The bitmap's
// first and last 40 pixels sit at each end, and its middle repeats between them. With width 100 on
// 0..250: caps {0,0,40} and {60,210,40}, then middles of 20 from x 40 to 200, the last cut to 10.
// Bitmaps of 80 or less give only the two caps.
std::vector<HeaderPiece> headerPieces(int bitmapWidth, int left, int right) {
    constexpr int capWidth = 40;
    std::vector<HeaderPiece> pieces;
    if (bitmapWidth <= 0 || right <= left) return pieces;
    int cap = std::min(capWidth, bitmapWidth);
    pieces.push_back({0, left, cap});
    pieces.push_back({bitmapWidth - cap, right - cap, cap});
    int middle = bitmapWidth - 2 * capWidth;
    if (middle <= 0) return pieces;
    for (int x = left + capWidth; x < right - capWidth; x += middle) {
        pieces.push_back({capWidth, x, std::min(middle, right - capWidth - x)});
    }
    return pieces;
}

// Matches by pointer identity; -1 when the item is not in this folder.
int OutBarFolder::indexOf(const OutBarItem *item) const {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

// Both timers call back into this model, so they are members that go with it.
OutBarModel::OutBarModel(TimerFactory makeTimer)
    : scrollTimer_(makeTimer([this] { onScrollTimer(); })),
      clickTimer_(makeTimer([this] { onClickTimer(); })) {}

OutBarModel::~OutBarModel() = default;

// Bounds-checked: any index outside the folders gives null.
OutBarFolder *OutBarModel::folder(int index) const {
    if (index < 0 || index >= getFolderCount()) return nullptr;
    return folders_[static_cast<size_t>(index)].get();
}

// Appends without repainting and returns the new index.
int OutBarModel::addFolder(const std::string &name) {
    folders_.push_back(std::make_unique<OutBarFolder>(name));
    return getFolderCount() - 1;
}

// The empty folder goes right after the open one, so the open folder's index is unchanged. Making
// its header hot lets editItem open the name editor on it.
void OutBarModel::addFolderAndEdit() {
    int index = folders_.empty() ? 0 : currentFolder_ + 1;
    folders_.insert(folders_.begin() + index, std::make_unique<OutBarFolder>(std::string()));
    repaintAll();
    hotObj_ = makeHit(HT_FOLDER, index);
    editItem();
}

// The position is clamped: -5 inserts first, anything past the end appends. No repaint is made.
void OutBarModel::insertItem(int folderIndex, int position, std::unique_ptr<OutBarItem> item) {
    OutBarFolder *f = folder(folderIndex);
    if (!f || !item) return;
    position = std::clamp(position, 0, static_cast<int>(f->items.size()));
    f->items.insert(f->items.begin() + position, std::move(item));
}

void OutBarModel::removeItem(int folderIndex, int index) {
    OutBarFolder *f = folder(folderIndex);
    if (!f || index < 0 || index >= static_cast<int>(f->items.size())) return;
    // References are cleared before erase, while the pointer still names this item. hot is reset
    // because later indices shift down by one.
    itemRemoved(f->items[static_cast<size_t>(index)].get());
    f->items.erase(f->items.begin() + index);
    hotObj_ = HT_NONE;
    if (folderIndex == currentFolder_) repaintInsideRect();
}

// Callers pass a valid index. An edit of this folder is cancelled and every item's references are
// cleared before the folder goes.
void OutBarModel::eraseFolder(int index) {
    OutBarFolder *f = folder(index);
    if (editFolder_ == f) cancelEdit();
    for (const auto &item : f->items) itemRemoved(item.get());
    folders_.erase(folders_.begin() + index);
}

void OutBarModel::removeFolder(int index) {
    if (!folder(index)) return;
    eraseFolder(index);
    // The open folder's index must stay a folder's.
    currentFolder_ = std::clamp(currentFolder_, 0, std::max(0, getFolderCount() - 1));
    repaintAll();
}

void OutBarModel::removeAllFolders() {
    while (!folders_.empty()) eraseFolder(getFolderCount() - 1);
    currentFolder_ = 0;
}

// Changes the open folder silently: no view callbacks, animation or repaint, unlike switchFolder.
void OutBarModel::setSelFolder(int index) {
    if (index != currentFolder_ && folder(index)) currentFolder_ = index;
}

bool OutBarModel::getFolderName(int index, std::string &out) const {
    OutBarFolder *f = folder(index);
    // On failure, out is left as it was.
    if (!f) return false;
    out = f->name;
    return true;
}

int OutBarModel::getItemCount(int index) const {
    OutBarFolder *f = folder(index);
    return f ? static_cast<int>(f->items.size()) : 0;
}

int OutBarModel::getItemCount() const {
    return getItemCount(currentFolder_);
}

OutBarItem *OutBarModel::getItem(int folderIndex, int index) const {
    OutBarFolder *f = folder(folderIndex);
    if (!f || index < 0 || index >= static_cast<int>(f->items.size())) return nullptr;
    return f->items[static_cast<size_t>(index)].get();
}

// Each folder keeps its own scroll position.
int OutBarModel::getTopItem() const {
    OutBarFolder *f = openFolder();
    return f ? f->topItem : 0;
}

// Finds an item's current row by pointer, or -1 when it is null or not in the open folder.
int OutBarModel::openIndexOf(const OutBarItem *item) const {
    OutBarFolder *f = openFolder();
    return f && item ? f->indexOf(item) : -1;
}

int OutBarModel::clickItemIndex() const {
    return openIndexOf(clickItem_);
}

// Without a view, width, height and scrollSide keep OutBarGeometry's defaults.
OutBarGeometry OutBarModel::geometry() const {
    OutBarGeometry g;
    if (view_) {
        g.width = view_->clientWidth();
        g.height = view_->clientHeight();
        g.scrollSide = view_->scrollButtonSide();
    }
    g.folderCount = getFolderCount();
    g.currentFolder = currentFolder_;
    g.largeIcon = largeIcon;
    g.topItem = getTopItem();
    g.itemCount = getItemCount();
    return g;
}

void OutBarModel::invalidate(const PixelRect &rect) {
    if (view_) view_->invalidate(rect);
}

void OutBarModel::repaintInsideRect() {
    invalidate(getInsideRect());
}

void OutBarModel::repaintAll() {
    invalidate(geometry().clientRect());
}

// The button looks pushed only while it is held and pressed; sliding off clears scrollPushed_.
bool OutBarModel::scrollDrawnPushed(int direction) const {
    return scrollPushed_ && pressedObj_ == makeHit(HT_SCROLL, direction);
}

// Repaints just the part whose look changes: the whole header, or only the icon rect where an
// item's frame goes.
void OutBarModel::invalidateHit(int code) {
    OutBarGeometry g = geometry();
    switch (hitType(code)) {
        case HT_FOLDER:
            invalidate(g.folderRect(hitIndex(code)));
            break;
        case HT_ITEM:
            invalidate(g.iconRect(hitIndex(code)));
            break;
        case HT_SCROLL:
            invalidate(g.scrollRect(hitIndex(code)));
            break;
        default:
            break;
    }
}

// During a drag, Drop shows only over a header other than the open folder's; otherwise NoDrop
// shows.
void OutBarModel::updateCursor(int code) {
    if (!view_) return;
    bool overHeader = hitType(code) == HT_FOLDER;
    if (dragItem_) {
        bool otherFolder = overHeader && hitIndex(code) != currentFolder_;
        view_->setBarCursor(otherFolder ? BarCursor::Drop : BarCursor::NoDrop);
    } else {
        view_->setBarCursor(overHeader ? BarCursor::Hand : BarCursor::Default);
    }
}

void OutBarModel::mouseMove(int x, int y) {
    int code = hitTest(x, y);
    // An unchanged hit needs no repaint or cursor change.
    if (code == hotObj_) return;
    // While editing nothing is invalidated, because no frames are drawn then.
    if (!isEditing()) {
        // The hot object was the held button, so the pointer is leaving it. Coming back does not
        // restart the repeat, because only leftDown starts it.
        if (hitType(hotObj_) == HT_SCROLL && hitType(pressedObj_) == HT_SCROLL) {
            // Sliding off a held scroll button ends its repeat for good.
            stopScrollRepeat();
        }
        invalidateHit(hotObj_);
        // Hovering does not change a scroll button's look, so entering one needs no repaint.
        if (hitType(code) != HT_SCROLL) invalidateHit(code);
    }
    hotObj_ = code;
    updateCursor(code);
}

void OutBarModel::stopScrollRepeat() {
    scrollTimer_->stop();
    // Only a button shown pushed needs repainting.
    if (scrollPushed_) invalidateHit(pressedObj_);
    scrollPushed_ = false;
}

void OutBarModel::leftDown(int x, int y) {
    if (view_) view_->takeFocus();
    // Updates hot for the press point, since no motion may have reported it yet.
    mouseMove(x, y);
    pressedObj_ = hotObj_;
    switch (hitType(hotObj_)) {
        case HT_FOLDER:
            invalidateHit(hotObj_);
            break;
        case HT_ITEM:
            // The pressed item is the drag candidate until release.
            dragItem_ = getItem(currentFolder_, hitIndex(hotObj_));
            invalidateHit(hotObj_);
            break;
        case HT_SCROLL:
            // Scrolling starts at the first timer tick, kScrollRepeatMs after the press, not at
            // once.
            scrollPushed_ = true;
            invalidateHit(hotObj_);
            scrollTimer_->start(kScrollRepeatMs);
            break;
        default:
            break;
    }
}

void OutBarModel::leftUp(int x, int y) {
    mouseMove(x, y);
    const OutBarItem *pressedItem = dragItem_;
    // Every release ends a drag. Dropping on another folder's header passes the item's current
    // index, looked up by pointer, with the target folder.
    if (dragItem_) {
        dragItem_ = nullptr;
        if (hitType(hotObj_) == HT_FOLDER) {
            if (view_) view_->setBarCursor(BarCursor::Hand);
            int target = hitIndex(hotObj_);
            int index = openIndexOf(pressedItem);
            if (target != currentFolder_ && index >= 0 && listener) {
                listener->onItemDragged(index, target);
            }
        } else if (view_) {
            view_->setBarCursor(BarCursor::Default);
        }
    }
    // A click counts only when released over the object that was pressed.
    if (pressedObj_ != HT_NONE && pressedObj_ == hotObj_) {
        int index = hitIndex(hotObj_);
        switch (hitType(hotObj_)) {
            case HT_FOLDER:
                if (index == currentFolder_) {
                    invalidateHit(hotObj_);
                } else if (listener) {
                    // onFolderChanging gets the folder being left, before the switch.
                    listener->onFolderChanging(currentFolder_);
                    switchFolder(index);
                }
                break;
            case HT_ITEM:
                invalidateHit(hotObj_);
                // A re-sort may have put another item under the mouse: only the
                // pressed item itself counts as clicked.
                if (getItem(currentFolder_, index) == pressedItem) {
                    clickItem_ = pressedItem;
                    // The click is held back by the double-click time, so doubleClick can take it
                    // over.
                    clickTimer_->startOnce(clickDelayMs_);
                }
                break;
            case HT_SCROLL:
                stopScrollRepeat();
                break;
            default:
                break;
        }
    }
    // The press ends with each release, whatever it hit.
    pressedObj_ = HT_NONE;
}

// The order is required: the view snapshots the old look while currentFolder_ is unchanged, then
// builds the new look after the change.
void OutBarModel::switchFolder(int to) {
    if (!folder(to)) return;
    int from = currentFolder_;
    // The old look goes with its headers plain, and nothing of it stays under the mouse.
    hotObj_ = HT_NONE;
    pressedObj_ = HT_NONE;
    if (view_) view_->beforeFolderSwitch();
    currentFolder_ = to;
    if (view_) view_->afterFolderSwitch(from, to);
}

void OutBarModel::doubleClick(int x, int y) {
    mouseMove(x, y);
    // The second press of a double click is no press of its own, whatever the desktop
    // sent before it: its release must find nothing pressed.
    pressedObj_ = HT_NONE;
    dragItem_ = nullptr;
    if (hitType(hotObj_) != HT_ITEM) return;
    // The pending single click is dropped. The index comes from the item clicked first, not from
    // the one now under the pointer.
    clickTimer_->stop();
    int index = clickItemIndex();
    clickItem_ = nullptr;
    if (index >= 0 && listener) listener->onItemDoubleClick(index);
}

void OutBarModel::rightDown(int x, int y) {
    mouseMove(x, y);
    // Sent for any target, including HT_NONE, with the type and index taken from the hit code.
    if (listener) listener->onRightButtonDown(hitType(hotObj_), hitIndex(hotObj_));
}

void OutBarModel::onClickTimer() {
    clickTimer_->stop();
    int index = clickItemIndex();
    clickItem_ = nullptr;
    // The click fires only if the pointer is still over that item. Clicking item 3 and moving off
    // before the delay sends nothing.
    if (index >= 0 && hotObj_ == makeHit(HT_ITEM, index) && listener) {
        listener->onItemClick(index);
    }
}

void OutBarModel::onScrollTimer() {
    // Repeats a one-item step while a scroll button stays pressed.
    if (hitType(pressedObj_) == HT_SCROLL) scroll(hitIndex(pressedObj_), 1);
}

void OutBarModel::scroll(int direction, int n) {
    OutBarFolder *f = openFolder();
    if (!f) return;
    f->topItem = geometry().scrolledTop(direction, n);
    // At the end the button is no longer drawn, so repeat, hot and pressed are dropped.
    if (!canScroll(direction)) {
        stopScrollRepeat();
        hotObj_ = HT_NONE;
        pressedObj_ = HT_NONE;
    }
    repaintInsideRect();
}

void OutBarModel::wheel(int delta) {
    // Each 120 units is one notch. A rotation of 240 scrolls up 2, and -120 scrolls down 1. A
    // rotation of 60 gives 0 steps and leaves topItem as it is.
    int steps = delta / 120;
    int direction = steps > 0 ? SCROLL_UP : SCROLL_DOWN;
    if (canScroll(direction)) scroll(direction, steps > 0 ? steps : -steps);
}

void OutBarModel::keyDown(int keyCode) {
    // Only codes 1..255 are searched. ASCII letters are folded to upper case, other bytes are
    // kept, and labels starting with a byte of 0x80 or more never match.
    if (keyCode <= 0 || keyCode > 0xFF) return;
    auto fold = [](unsigned char c) {
        return c < 0x80 ? static_cast<unsigned char>(std::toupper(c)) : c;
    };
    unsigned char key = fold(static_cast<unsigned char>(keyCode));
    OutBarFolder *f = openFolder();
    int count = getItemCount();
    if (!f || count == 0) return;
    // Search starts after the hot item and wraps. With "Apple", "Bob", "Avocado", item 0 hot and
    // key 'a', it finds "Avocado" at 2.
    int start = hitType(hotObj_) == HT_ITEM ? hitIndex(hotObj_) + 1 : 0;
    for (int k = 0; k < count; ++k) {
        int index = (start + k) % count;
        const std::string &label = f->items[static_cast<size_t>(index)]->text;
        if (label.empty()) continue;
        unsigned char first = static_cast<unsigned char>(label[0]);
        if (first < 0x80 && fold(first) == key) {
            hotObj_ = makeHit(HT_ITEM, index);
            // The match becomes hot and is scrolled to the top row.
            f->topItem = index;
            repaintInsideRect();
            return;
        }
    }
}

void OutBarModel::editItem() {
    editObject(hitType(hotObj_), hitIndex(hotObj_));
}

// Any open edit is cancelled first. A type other than folder or item, or a missing target, opens
// no editor.
void OutBarModel::editObject(int type, int index) {
    cancelEdit();
    std::string text;
    if (type == HT_FOLDER && folder(index)) {
        editObj_ = OBJ_FOLDER;
        editFolder_ = folder(index);
        text = editFolder_->name;
    } else if (type == HT_ITEM && getItem(currentFolder_, index)) {
        editObj_ = OBJ_ITEM;
        editItem_ = getItem(currentFolder_, index);
        text = editItem_->text;
        invalidateHit(hotObj_);  // the frame goes while the label is edited
    } else {
        return;
    }
    // For a folder, editItem_ is null when nameLimit is asked.
    if (view_) view_->showEditor(editObj_, editRect(), text, nameLimit(editItem_));
}

// Targets are found by pointer. A folder's rect is shrunk by 2 on each side; a large-icon label is
// shrunk by 5 horizontally. An empty rect means the target is gone.
PixelRect OutBarModel::editRect() const {
    OutBarGeometry g = geometry();
    if (editObj_ == OBJ_FOLDER) {
        for (int i = 0; i < getFolderCount(); ++i) {
            if (folder(i) == editFolder_) return g.folderRect(i).inflated(-2, -2);
        }
    } else if (editObj_ == OBJ_ITEM) {
        int index = openIndexOf(editItem_);
        if (index >= 0) {
            PixelRect label = g.labelRect(index);
            return largeIcon ? label.inflated(-5, 0) : label;
        }
    }
    return {};
}

// The typed text is cut to the limit. The target is found by pointer, since rows may have moved
// during the edit. The editor is closed before the repaint and the listener call. A target that is
// gone gets nothing written and nothing sent.
void OutBarModel::endEdit(const std::string &typed) {
    if (!isEditing()) return;
    const std::string text = cutGbk(typed, nameLimit(editItem_));
    int objType = editObj_;
    int index = -1;
    if (objType == OBJ_FOLDER) {
        for (int i = 0; i < getFolderCount(); ++i) {
            if (folder(i) == editFolder_) index = i;
        }
        if (index >= 0) folder(index)->name = text;
    } else {
        index = openIndexOf(editItem_);
        if (index >= 0) openFolder()->items[static_cast<size_t>(index)]->text = text;
    }
    cancelEdit();
    if (index < 0) return;
    invalidate(objType == OBJ_FOLDER ? getFolderRect(index) : getItemRect(index));
    if (listener) listener->onItemRenamed(objType, index, text);
}

// The edit state is cleared before the view closes the editor, so calls made while it closes find
// no target.
void OutBarModel::cancelEdit() {
    if (!isEditing()) return;
    editObj_ = 0;
    editFolder_ = nullptr;
    editItem_ = nullptr;
    if (view_) view_->closeEditor();
}

// This model sets no byte limit on names.
size_t OutBarModel::nameLimit(const OutBarItem *) const {
    return std::numeric_limits<size_t>::max();
}

// Clears every reference to an item about to go, so no pending click, drag or edit reaches it
// afterwards.
void OutBarModel::itemRemoved(const OutBarItem *item) {
    if (clickItem_ == item) {
        clickTimer_->stop();
        clickItem_ = nullptr;
    }
    if (dragItem_ == item) dragItem_ = nullptr;
    if (editItem_ == item) cancelEdit();
}
