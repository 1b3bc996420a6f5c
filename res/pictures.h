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
