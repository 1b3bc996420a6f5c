#include "res/pictures.h"

#include <iterator>

namespace {

constexpr TalvoPicture icon(int id, int size, const char *file) {
    return {PictureKind::Icon, id, size, size, file, kNoMask, 0, 0};
}

constexpr TalvoPicture menuBitmap(int id, const char *file) {
    return {PictureKind::Bitmap, id, 16, 16, file, kMenuMaskColour, 0, 0};
}

constexpr TalvoPicture cursor(int id, int hotX, int hotY, const char *file) {
    return {PictureKind::Cursor, id, 32, 32, file, kNoMask, hotX, hotY};
}

constexpr TalvoPicture kPictures[] = {
    // The application icon.
    icon(128, 16, "res/icon_128_16.png"),
    icon(128, 32, "res/icon_128_32.png"),
    icon(128, 48, "res/icon_128_48.png"),
    // Find and add friends (a magnifier).
    icon(149, 16, "res/icon_149_16.png"),
    icon(149, 32, "res/icon_149_32.png"),
    // System messages (a megaphone).
    icon(153, 16, "res/icon_153_16.png"),
    icon(153, 32, "res/icon_153_32.png"),
    // A contact's conversation window (speech bubbles).
    icon(176, 16, "res/icon_176_16.png"),
    icon(176, 32, "res/icon_176_32.png"),
    // About (an "i" in a circle).
    icon(181, 16, "res/icon_181_16.png"),
    icon(181, 32, "res/icon_181_32.png"),
    // The off phase of a flashing icon: fully transparent.
    icon(189, 16, "res/icon_189_16.png"),
    icon(189, 32, "res/icon_189_32.png"),
    // A folder.
    icon(209, 16, "res/icon_209_16.png"),
    icon(209, 32, "res/icon_209_32.png"),
    // The home page (a globe).
    icon(237, 16, "res/icon_237_16.png"),
    icon(237, 32, "res/icon_237_32.png"),
    // A group without a picture of its own (three heads).
    icon(244, 16, "res/icon_244_16.png"),
    icon(244, 32, "res/icon_244_32.png"),
    // Web page code (a page with angle brackets).
    icon(256, 16, "res/icon_256_16.png"),
    icon(256, 32, "res/icon_256_32.png"),
    // The message manager (a book).
    icon(500, 16, "res/icon_500_16.png"),
    icon(500, 32, "res/icon_500_32.png"),

    // Status pictures, also used in menus: invisible, online, offline, away.
    menuBitmap(161, "res/bitmap_161.bmp"),
    menuBitmap(163, "res/bitmap_163.bmp"),
    menuBitmap(164, "res/bitmap_164.bmp"),
    menuBitmap(165, "res/bitmap_165.bmp"),
    // Menu pictures.
    menuBitmap(166, "res/bitmap_166.bmp"),  // send a message: a speech bubble
    menuBitmap(167, "res/bitmap_167.bmp"),  // rename: a pencil
    menuBitmap(168, "res/bitmap_168.bmp"),  // settings: a gear
    menuBitmap(169, "res/bitmap_169.bmp"),  // online users only: a funnel
    menuBitmap(170, "res/bitmap_170.bmp"),  // personal settings: an identity card
    menuBitmap(172, "res/bitmap_172.bmp"),  // registration wizard: a magic wand
    menuBitmap(173, "res/bitmap_173.bmp"),  // change user: two heads and an arrow
    menuBitmap(174, "res/bitmap_174.bmp"),  // large icons: four big squares
    menuBitmap(175, "res/bitmap_175.bmp"),  // small icons: a list of small squares
    menuBitmap(176, "res/bitmap_176.bmp"),  // remove from folder: a head with a minus
    menuBitmap(177, "res/bitmap_177.bmp"),  // background colour: a paint bucket
    menuBitmap(178, "res/bitmap_178.bmp"),  // text colour: an "A" over a colour bar
    menuBitmap(179, "res/bitmap_179.bmp"),  // home page: a house
    menuBitmap(180, "res/bitmap_180.bmp"),  // exit: a door with an arrow
    menuBitmap(181, "res/bitmap_181.bmp"),  // delete folder: a folder with a red cross
    menuBitmap(182, "res/bitmap_182.bmp"),  // message manager: a book
    menuBitmap(187, "res/bitmap_187.bmp"),  // send mail: an envelope
    {PictureKind::Bitmap, 191, 24, 256, "res/bitmap_191.bmp", kNoMask, 0, 0},  // menu banner
    menuBitmap(193, "res/bitmap_193.bmp"),  // help: a question mark
    menuBitmap(194, "res/bitmap_194.bmp"),  // cut: scissors
    menuBitmap(195, "res/bitmap_195.bmp"),  // copy: two pages
    menuBitmap(196, "res/bitmap_196.bmp"),  // delete: a waste bin
    menuBitmap(199, "res/bitmap_199.bmp"),  // find a group: a magnifier over heads
    menuBitmap(212, "res/bitmap_212.bmp"),  // archive: a filing cabinet
    menuBitmap(213, "res/bitmap_213.bmp"),  // friend manager: an address book
    menuBitmap(225, "res/bitmap_225.bmp"),  // the chosen skin: a filled dot
    menuBitmap(226, "res/bitmap_226.bmp"),  // another skin: an empty ring
    // Font types: a printer font glyph at x 0, the TrueType glyph at x 16.
    {PictureKind::Bitmap, 231, 32, 15, "res/bitmap_231.bmp", kMenuMaskColour, 0, 0},
    // Format bar buttons, 16x16 each: bold, italic, underline, colour, faces.
    {PictureKind::Bitmap, 233, 80, 16, "res/bitmap_233.bmp", kMenuMaskColour, 0, 0},
    // The 50 emoticons, 20x20 each, from left to right.
    {PictureKind::Bitmap, 235, 1000, 20, "res/bitmap_235.bmp", kFaceMaskColour, 0, 0},
    menuBitmap(245, "res/bitmap_245.bmp"),  // create a group: heads and a plus
    // Status pictures a web page can show (choices 1 and 0 of the web code).
    {PictureKind::Bitmap, 258, 96, 40, "res/bitmap_258.bmp", kNoMask, 0, 0},
    {PictureKind::Bitmap, 259, 96, 40, "res/bitmap_259.bmp", kNoMask, 0, 0},

    cursor(129, 15, 15, "res/cursor_129.png"),  // no drop: a circle with a bar
    cursor(130, 9, 1, "res/cursor_130.png"),    // a pointing hand
    cursor(131, 1, 1, "res/cursor_131.png"),    // an arrow with a dotted box
};

}  // namespace

std::span<const TalvoPicture> talvoPictures() {
    return kPictures;
}

const TalvoPicture *talvoFindPicture(PictureKind kind, int id, int size) {
    const TalvoPicture *found = nullptr;
    for (const TalvoPicture &p : kPictures) {
        if (p.kind != kind || p.id != id) {
            continue;
        }
        if (size != 0 && p.width == size) {
            return &p;
        }
        if (size == 0 && (found == nullptr || p.width > found->width)) {
            found = &p;
        }
    }
    return found;
}
