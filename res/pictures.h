#pragma once

#include <span>

// The icons, bitmaps and cursors that the program shows, by resource number. The
// build draws them into the program folder (see res/gen); each entry names its file
// relative to the program folder.
//
// Icons are RGBA PNG files, one per size (icon_<id>_<size>.png). Bitmaps are 24-bit
// BMP files (bitmap_<id>.bmp) whose transparent colour is `maskColour`. Cursors are
// RGBA PNG files (cursor_<id>.png) whose hot spot is (`hotX`, `hotY`).
//
// Not listed here because their paths are part of the program folder's layout: the
// face bitmaps face/<face>-<state>.bmp (face 1..85, state 1 online, 2 offline,
// 3 away; 32x32, transparent colour RGB(0,128,128)), the sounds sound/global.wav,
// msg.wav, system.wav and folder.wav, the skins skins/<name>/*.bmp and the pick lists
// data/*.txt (code page 936).

enum class PictureKind { Icon, Bitmap, Cursor };

struct TalvoPicture {
    PictureKind kind;
    int id;
    int width;
    int height;
    const char *file;
    unsigned maskColour;  // COLORREF (0x00BBGGRR) of a bitmap's transparent colour
    int hotX;
    int hotY;
};

constexpr unsigned kNoMask = 0xFFFFFFFFu;
constexpr unsigned kMenuMaskColour = 0x00C0C0C0u;  // RGB(192,192,192)
constexpr unsigned kFaceMaskColour = 0x00808000u;  // RGB(0,128,128)

// Every picture, icons first, then bitmaps, then cursors, each by ascending id.
std::span<const TalvoPicture> talvoPictures();

// The entry of a picture; for an icon, `size` picks the image of that width (0: the
// largest). nullptr when there is none.
const TalvoPicture *talvoFindPicture(PictureKind kind, int id, int size = 0);

// The pictures by name, as the windows ask for them.
enum : int {
    // Icons.
    IDI_PROGRAM = 128,
    IDI_FIND_FRIENDS = 149,
    IDI_SYSTEM_MSGS = 153,
    IDI_CONVERSATION = 176,
    IDI_ABOUT = 181,
    IDI_BLANK = 189,
    IDI_FOLDER = 209,
    IDI_HOME_PAGE = 237,
    IDI_GROUP = 244,
    IDI_WEB_CODE = 256,
    IDI_MSGMGR = 500,

    // Bitmaps.
    IDB_STATUS_INVISIBLE = 161,
    IDB_STATUS_ONLINE = 163,
    IDB_STATUS_OFFLINE = 164,
    IDB_STATUS_AWAY = 165,
    IDB_RENAME = 167,
    IDB_SETTINGS = 168,
    IDB_ONLINE_ONLY = 169,
    IDB_DETAILS = 170,
    IDB_REG_WIZARD = 172,
    IDB_CHANGE_USER = 173,
    IDB_LARGE_ICONS = 174,
    IDB_SMALL_ICONS = 175,
    IDB_REMOVE_FROM_FOLDER = 176,
    IDB_BACK_COLOUR = 177,
    IDB_TEXT_COLOUR = 178,
    IDB_EXIT = 180,
    IDB_DELETE_FOLDER = 181,
    IDB_MSGMGR = 182,
    IDB_MENU_BANNER = 191,
    IDB_HELP = 193,
    IDB_CUT = 194,
    IDB_COPY = 195,
    IDB_DELETE = 196,
    IDB_FIND_PEOPLE = 199,
    IDB_ARCHIVE = 212,
    IDB_FRIEND_MGR = 213,
    IDB_CHOSEN = 225,
    IDB_NOT_CHOSEN = 226,
    IDB_FONT_TYPES = 231,
    IDB_FORMAT_BUTTONS = 233,
    IDB_EMOTICONS = 235,
    IDB_CREATE_GROUP = 245,
    IDB_WEB_STATUS_ON = 258,
    IDB_WEB_STATUS_OFF = 259,
    // The contact menus' send a message, home page and send mail.
    IDB_SEND_MSG = 166,
    IDB_HOME_PAGE = 179,
    IDB_SEND_MAIL = 187,

    // Cursors.
    IDC_CURSOR_NO_DROP = 129,
    IDC_CURSOR_HAND = 130,
    IDC_CURSOR_DRAG = 131,
};
