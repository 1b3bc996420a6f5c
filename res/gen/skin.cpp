/*
 * Draws the seven pictures of the default skin in memory and writes each as a 24-bit BMP composed
 * over white. The back tile and the scroll buttons share one pale background, while the two folder
 * headers differ only in the colours passed to one shared drawing. Every picture is drawn before
 * the first file is written.
 */
#include "res/gen/skin.h"

#include "res/gen/canvas.h"
#include "res/gen/writers.h"

namespace {

// Shared by the back tile and the scroll buttons, so the button corners outside their rounded
// outline match the list behind them.
constexpr Colour kBackground = rgb(226, 241, 251);

Canvas back() {
    Canvas c(32, 32);
    c.fill(kBackground);
    c.paintAll({arc(8, 10, 8, 3, 1, 200, 340), arc(24, 10, 8, 3, 1, 20, 160),
                arc(8, 26, 8, 3, 1, 200, 340), arc(24, 26, 8, 3, 1, 20, 160)},
               rgb(205, 228, 246));
    return c;
}

// A folder header: 40-pixel caps at both ends and a plain middle that repeats.
Canvas header(Colour top, Colour bottom, Colour mark) {
    Canvas c(120, 22);
    for (int y = 0; y < 22; ++y) {
        // Painted one row at a time; dividing by 21 makes row 0 exactly `top` and row 21 exactly
        // `bottom`.
        c.paint(rect(0, static_cast<float>(y), 120, y + 1.0f), mix(top, bottom, y / 21.0f));
    }
    c.paint(rect(0, 0, 120, 1), lighter(top, 0.6f));
    c.paint(rect(0, 21, 120, 22), darker(bottom, 0.35f));
    c.paintAll({rect(0, 0, 1, 22), rect(119, 0, 120, 22)}, darker(bottom, 0.2f));
    // The three dots shrink toward the middle and are mirrored at the right end: 8 and 112, 15 and
    // 105, 20.5 and 99.5 each sum to 120.
    c.paintAll({circle(8, 11, 3.5f), circle(15, 11, 2.2f), circle(20.5f, 11, 1.3f)}, mark);
    c.paintAll({circle(112, 11, 3.5f), circle(105, 11, 2.2f), circle(99.5f, 11, 1.3f)}, mark);
    return c;
}

Canvas scrollButton(bool up, bool pressed) {
    Canvas c(16, 16);
    c.fill(kBackground);
    // A pressed button gets a darker face, and its arrow moves one pixel right and down.
    Colour face = pressed ? rgb(60, 120, 200) : rgb(110, 170, 235);
    // The darker rounded rectangle forms the outline; the face painted on top, inset by one pixel,
    // leaves a one-pixel border of it.
    c.paint(roundRect(0.5f, 0.5f, 15.5f, 15.5f, 3), darker(face, 0.35f));
    c.paint(roundRect(1.5f, 1.5f, 14.5f, 14.5f, 2.5f), face);
    float shift = pressed ? 1.0f : 0.0f;
    if (up) {
        c.paint(polygon({{8 + shift, 4.5f + shift},
                         {12.5f + shift, 10.5f + shift},
                         {3.5f + shift, 10.5f + shift}}),
                rgb(255, 255, 255));
    } else {
        c.paint(polygon({{8 + shift, 11.5f + shift},
                         {12.5f + shift, 5.5f + shift},
                         {3.5f + shift, 5.5f + shift}}),
                rgb(255, 255, 255));
    }
    return c;
}

}  // namespace

bool writeDefaultSkin(const std::string &folder) {
    const Colour plain = rgb(255, 255, 255);
    struct File {
        const char *name;
        Canvas picture;
    };
    const File files[] = {
        {"back", back()},
        {"folder", header(rgb(200, 226, 250), rgb(135, 185, 235), rgb(255, 255, 255, 150))},
        {"folder_light", header(rgb(230, 244, 255), rgb(170, 210, 250), rgb(255, 200, 60))},
        {"scrollup", scrollButton(true, false)},
        {"scrolldown", scrollButton(false, false)},
        {"scrollup_pressed", scrollButton(true, true)},
        {"scrolldown_pressed", scrollButton(false, true)},
    };
    // Stops at the first file that cannot be written; files written before it stay on disk.
    for (const File &f : files) {
        if (!writeOpaqueBmp(folder + "/" + f.name + ".bmp", f.picture, plain)) {
            return false;
        }
    }
    return true;
}
