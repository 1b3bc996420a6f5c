#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_timer.h"
#include "ui/widgets/pixel_rect.h"

class wxIcon;

// What lies under a point: the type in the high 16 bits, the index in the low ones.
enum : int { HT_NONE = -1, HT_FOLDER = 1, HT_ITEM = 2, HT_SCROLL = 3 };
enum : int { SCROLL_UP = 0, SCROLL_DOWN = 1 };
// What a rename edits.
enum : int { OBJ_FOLDER = 1, OBJ_ITEM = 2 };

constexpr int makeHit(int type, int index) {
    return static_cast<int>(static_cast<uint32_t>(type) << 16) + index;
}
// The arithmetic shift keeps "nothing" (-1) at type -1.
constexpr int hitType(int code) {
    return code >> 16;
}
constexpr int hitIndex(int code) {
    return code & 0xFFFF;
}

// The layout of the bar for one state: headers, item area, rows, icons, labels and
// scroll buttons, and what a point hits. Pure arithmetic, so it is tested by tables.
struct OutBarGeometry {
    static constexpr int kHeaderHeight = 22;
    static constexpr int kLargeRow = 48;
    static constexpr int kSmallRow = 22;
    static constexpr int kMargin = 5;

    int width = 0;
    int height = 0;
    int folderCount = 0;
    int currentFolder = 0;
    bool largeIcon = true;
    int topItem = 0;
    int itemCount = 0;    // items the open folder shows
    int scrollSide = 16;  // the square scroll buttons' side

    int rowHeight() const { return largeIcon ? kLargeRow : kSmallRow; }
    PixelRect clientRect() const { return {0, 0, width, height}; }
    PixelRect folderRect(int index) const;
    PixelRect insideRect() const;
    PixelRect itemRect(int index) const;
    PixelRect iconRect(int index) const;
    PixelRect labelRect(int index) const;
    PixelRect scrollRect(int direction) const;
    int countPerPage() const;
    int lastVisibleItem() const;
    bool canScroll(int direction) const;
    int hitTest(int x, int y) const;
    // topItem after moving n rows, kept between 0 and the last place single steps reach.
    int scrolledTop(int direction, int n) const;
};

// One copy of the folder-switch animation: the strip of the new look from srcY,
// height rows high, shown at destY over the old look.
struct StripCopy {
    int srcY = 0;
    int destY = 0;
    int height = 0;
    bool operator==(const StripCopy &) const = default;
};

// The frames of a switch from folder from to folder to, given the item areas before
// and after. Each copy covers the ones before it, so frame k is the old look with
// copy k on top.
std::vector<StripCopy> folderSwitchSteps(const PixelRect &oldArea, const PixelRect &newArea,
                                         int from, int to);

// One piece of a skin's header bitmap: columns srcX.. of the bitmap, width wide,
// drawn at destX of the header.
struct HeaderPiece {
    int srcX = 0;
    int destX = 0;
    int width = 0;
    bool operator==(const HeaderPiece &) const = default;
};

// A 40-pixel cap at each end of the header and the bitmap's middle repeated between
// them. A bitmap of 80 pixels or less has no middle: its caps alone are drawn, and
// they overlap on a narrow header.
std::vector<HeaderPiece> headerPieces(int bitmapWidth, int left, int right);

// An item of the bar: a label (code page 936 bytes, as the core keeps texts), an icon
// and the owner's pointer, neither owned.
class OutBarItem {
public:
    OutBarItem() = default;
    OutBarItem(std::string text, const wxIcon *icon, void *data)
        : text(std::move(text)), icon(icon), data(data) {}
    virtual ~OutBarItem() = default;

    std::string text;
    const wxIcon *icon = nullptr;
    void *data = nullptr;
};

class OutBarFolder {
public:
    explicit OutBarFolder(std::string name) : name(std::move(name)) {}
    // Items go last first, as they were stacked.
    ~OutBarFolder() {
        while (!items.empty()) items.pop_back();
    }

    int indexOf(const OutBarItem *item) const;

    std::string name;
    std::vector<std::unique_ptr<OutBarItem>> items;
    int topItem = 0;
};

// What the bar reports to its owner. Texts are code page 936 bytes.
class OutBarListener {
public:
    virtual void onItemRenamed(int objType, int index, const std::string &text) = 0;
    virtual void onItemDragged(int item, int folder) = 0;
    virtual void onFolderChanging(int folder) = 0;
    virtual void onItemClick(int item) = 0;
    virtual void onItemDoubleClick(int item) = 0;
    // Over nothing the type is -1 and the index 65535.
    virtual void onRightButtonDown(int type, int index) = 0;

protected:
    ~OutBarListener() = default;
};

enum class BarCursor { Default, Hand, NoDrop, Drop };

// What the bar asks of the window that shows it. Painting always starts from the
// model's state, so changes only say which part of the window is out of date.
class OutBarView {
public:
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual int scrollButtonSide() const = 0;
    virtual void invalidate(const PixelRect &rect) = 0;
    virtual void setBarCursor(BarCursor cursor) = 0;
    virtual void takeFocus() = 0;
    // Around a change of the open folder: the first sees the old state, the second
    // the new one.
    virtual void beforeFolderSwitch() = 0;
    virtual void afterFolderSwitch(int from, int to) = 0;
    // The edit holds at most maxBytes of code page 936.
    virtual void showEditor(int objType, const PixelRect &rect, const std::string &text,
                            size_t maxBytes) = 0;
    virtual void closeEditor() = 0;

protected:
    ~OutBarView() = default;
};

// The state and behaviour of the outlook bar: folders of items, the one open folder,
// the object under the mouse, the gesture in progress, scrolling, type-ahead and
// renames. A click or a drag remembers the item itself, not its row, so a re-sort
// between press and release never acts on another item.
class OutBarModel {
public:
    static constexpr int kScrollRepeatMs = 50;

    explicit OutBarModel(TimerFactory makeTimer);
    virtual ~OutBarModel();
    OutBarModel(const OutBarModel &) = delete;
    OutBarModel &operator=(const OutBarModel &) = delete;

    void setView(OutBarView *view) { view_ = view; }
    // The wait after a click on an item before it counts as a single click: the
    // desktop's double-click time, so a double click always wins.
    void setClickDelay(int ms) { clickDelayMs_ = ms; }
    int clickDelay() const { return clickDelayMs_; }

    int addFolder(const std::string &name);
    void addFolderAndEdit();
    void insertItem(int folder, int position, std::unique_ptr<OutBarItem> item);
    void removeItem(int folder, int index);
    void removeFolder(int folder);
    void removeAllFolders();
    void setSelFolder(int folder);
    bool getFolderName(int folder, std::string &out) const;
    int getFolderCount() const { return static_cast<int>(folders_.size()); }
    int getItemCount(int folder) const;
    // The items the open folder shows.
    virtual int getItemCount() const;
    OutBarItem *getItem(int folder, int index) const;
    int getCurrentFolder() const { return currentFolder_; }
    int getTopItem() const;
    void editItem();
    // Renames in place the folder header (HT_FOLDER) or open folder's item (HT_ITEM) of
    // that index; nothing for another object.
    void editObject(int type, int index);
    void repaintInsideRect();
    void repaintAll();

    // Geometry of the current state.
    OutBarGeometry geometry() const;
    PixelRect getFolderRect(int index) const { return geometry().folderRect(index); }
    PixelRect getInsideRect() const { return geometry().insideRect(); }
    PixelRect getItemRect(int index) const { return geometry().itemRect(index); }
    PixelRect getIconRect(int index) const { return geometry().iconRect(index); }
    PixelRect getLabelRect(int index) const { return geometry().labelRect(index); }
    PixelRect getScrollRect(int direction) const { return geometry().scrollRect(direction); }
    int getCountPerPage() const { return geometry().countPerPage(); }
    int getLastVisibleItem() const { return geometry().lastVisibleItem(); }
    bool canScroll(int direction) const { return geometry().canScroll(direction); }
    int hitTest(int x, int y) const { return geometry().hitTest(x, y); }

    // The mouse and the keyboard, in client coordinates.
    void mouseMove(int x, int y);
    void leftDown(int x, int y);
    void leftUp(int x, int y);
    void doubleClick(int x, int y);
    void rightDown(int x, int y);
    void wheel(int delta);
    void keyDown(int keyCode);
    void scroll(int direction, int n);

    // The rename edit's outcome; a text longer than the object's name limit is cut
    // between characters.
    void endEdit(const std::string &text);
    void cancelEdit();
    bool isEditing() const { return editObj_ != 0; }
    // Where the edit goes in the current layout.
    PixelRect editRect() const;

    // What drawing needs.
    int hotObj() const { return hotObj_; }
    int pressedObj() const { return pressedObj_; }
    bool scrollDrawnPushed(int direction) const;
    bool isDragging() const { return dragItem_ != nullptr; }
    // The item whose single click is pending, and its row in the open folder (-1).
    int clickItemIndex() const;

    OutBarListener *listener = nullptr;
    uint32_t bkColor = 0xC08080;
    uint32_t textColor = 0;
    bool largeIcon = true;

protected:
    // Called before an item is deleted, so what points at it can let go.
    virtual void itemRemoved(const OutBarItem *item);
    // The most code page 936 bytes a rename may give a folder (item null) or an item;
    // the bar itself keeps no record and sets no limit.
    virtual size_t nameLimit(const OutBarItem *item) const;
    OutBarFolder *folder(int index) const;
    OutBarFolder *openFolder() const { return folder(currentFolder_); }
    OutBarView *view() const { return view_; }
    // The row of item in the open folder, -1 when it is not there.
    int openIndexOf(const OutBarItem *item) const;
    void invalidate(const PixelRect &rect);

private:
    void invalidateHit(int code);
    void updateCursor(int code);
    void switchFolder(int to);
    void onScrollTimer();
    void onClickTimer();
    void stopScrollRepeat();
    void eraseFolder(int index);

    std::vector<std::unique_ptr<OutBarFolder>> folders_;
    int currentFolder_ = 0;
    int hotObj_ = HT_NONE;
    int pressedObj_ = HT_NONE;
    bool scrollPushed_ = false;
    const OutBarItem *clickItem_ = nullptr;
    const OutBarItem *dragItem_ = nullptr;
    int editObj_ = 0;
    const OutBarFolder *editFolder_ = nullptr;
    const OutBarItem *editItem_ = nullptr;
    int clickDelayMs_ = 300;
    OutBarView *view_ = nullptr;
    std::unique_ptr<Timer> scrollTimer_;
    std::unique_ptr<Timer> clickTimer_;
};
