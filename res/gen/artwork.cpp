/*
 * Draws the program's pictures from code: icons, menu and status pictures, larger bitmaps and
 * cursors. Each is picked by a numeric id and painted as filled shapes on a Canvas. Each public
 * entry point switches on the id and returns false for one it does not know. Icons are designed on
 * a 32-unit grid that drawIcon scales to the canvas width. Menu pictures use 16-unit coordinates,
 * and drawBitmap sets no scale for them. Small helpers build the figures, folders, books, gears
 * and arrows that several pictures share.
 */
#include "res/gen/artwork.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "res/gen/emoticons.h"
#include "res/gen/faces.h"

namespace {

constexpr Colour kInk = rgb(30, 30, 40);
constexpr Colour kWhite = rgb(255, 255, 255);
constexpr Colour kBlue = rgb(40, 120, 220);
constexpr Colour kRed = rgb(220, 40, 40);
constexpr Colour kGreen = rgb(40, 170, 60);
constexpr Colour kYellow = rgb(250, 200, 50);

// Converts degrees to the radians that std::cos and std::sin take; gear uses it to lay out its
// teeth.
float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// A head-and-shoulders figure inside a box of the given size at (x, y).
void person(Canvas &c, float x, float y, float size, Colour colour) {
    // Coordinates are a 16-unit design multiplied by s, so size 16 draws at design scale and size
    // 11 at 0.6875 of it. The head is a circle of radius 3.4s centred 4.8s below the top.
    float s = size / 16;
    c.paint(circle(x + 8 * s, y + 4.8f * s, 3.4f * s), colour);
    // The shoulders are the upper half of an ellipse centred on y + 15.5s, cut by a rectangle
    // ending at that line. With size 18 from y = 3, as in the group icon, s = 1.125 and the dome's
    // base lies at about 20.4.
    c.paint(intersect(ellipse(x + 8 * s, y + 15.5f * s, 6.5f * s, 6.8f * s),
                      rect(x, y, x + size, y + 15.5f * s)),
            colour);
}

void folder(Canvas &c, float x, float y, float w, float h) {
    // The back of the folder: a tab over the left 45% of the width and top 30% of the height, then
    // a panel from 15% down to the bottom, both in the darker gold.
    c.paint(roundRect(x, y, x + w * 0.45f, y + h * 0.3f, h * 0.08f), rgb(215, 160, 30));
    c.paint(roundRect(x, y + h * 0.15f, x + w, y + h, h * 0.08f), rgb(215, 160, 30));
    // The front, in a lighter gold, starts at 35% of the height and leans. Its top edge runs from
    // 8% of the width to the right side, and its bottom edge runs from the left side to 92%.
    c.paint(polygon({{x + w * 0.08f, y + h * 0.35f},
                     {x + w, y + h * 0.35f},
                     {x + w * 0.92f, y + h},
                     {x, y + h}}),
            rgb(252, 208, 80));
}

void magnifier(Canvas &c, float cx, float cy, float r, float width) {
    // The lens is filled first, so the rim of the given width lies over its edge.
    c.paint(circle(cx, cy, r), rgb(200, 230, 255, 200));
    c.paint(ring(cx, cy, r, width), rgb(60, 80, 110));
    // The handle starts where the diagonal leaves the lens: an offset of 0.72r in x and y is about
    // 1.02r from the centre, just past the rim. It runs to 2.1 times that offset, so for r = 8 at
    // (12, 12) it spans (17.76, 17.76) to about (24.1, 24.1).
    float d = r * 0.72f;
    c.paint(line(cx + d, cy + d, cx + d * 2.1f, cy + d * 2.1f, width * 1.5f), rgb(120, 70, 30));
}

// A 32-unit design scaled by s: 1 on the icon grid, 0.5 for a 16-unit menu picture. The pages are
// painted first and reach 2 units past the cover on the right and bottom, so their edge shows
// there.
void book(Canvas &c, Colour cover, float s) {
    c.paint(rect(6 * s, 4 * s, 28 * s, 30 * s), rgb(245, 240, 225));
    c.paint(roundRect(4 * s, 2 * s, 26 * s, 28 * s, 2 * s), cover);
    c.paint(rect(6.5f * s, 2 * s, 8.5f * s, 28 * s), darker(cover, 0.3f));
    c.paint(roundRect(11 * s, 7 * s, 23 * s, 13 * s, 1 * s), rgb(250, 245, 230));
    // A ribbon hanging below the cover's bottom edge from 28 to 32, with a notch cut up to 30.5 in
    // its middle.
    c.paint(polygon({{19 * s, 28 * s},
                     {23 * s, 28 * s},
                     {23 * s, 32 * s},
                     {21 * s, 30.5f * s},
                     {19 * s, 32 * s}}),
            kYellow);
}

// A polygon with four vertices per tooth: k % 4 of 0 and 1 lie on the outer radius and 2 and 3 on
// the inner, giving flat-topped teeth. Angles step by 360/(4·teeth) and start half a step in. For
// 8 teeth there are 32 vertices 11.25° apart, starting at 5.625°.
Shape gear(float cx, float cy, float outer, float inner, int teeth) {
    std::vector<Point> pts;
    for (int k = 0; k < teeth * 4; ++k) {
        float r = (k % 4 < 2) ? outer : inner;
        float a = radians(k * 360.0f / (teeth * 4) + 360.0f / (teeth * 8));
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(pts);
}

// The shaft stops at x1 − 0.8·headSize, inside the head whose base is at x1 − headSize, so the
// united shape has no gap. With x1 = 15 and headSize = 3.5, the shaft ends at 12.2 and the head's
// base stands at 11.5, reaching 2.8 above and below y.
Shape arrowRight(float x0, float y, float x1, float width, float headSize) {
    return unite(
        line(x0, y, x1 - headSize * 0.8f, y, width),
        polygon(
            {{x1, y}, {x1 - headSize, y - headSize * 0.8f}, {x1 - headSize, y + headSize * 0.8f}}));
}

// ---- icons (drawn on a 32-unit grid, scaled to the icon's size) -------------

bool iconArt(int id, Canvas &c) {
    // Coordinates are on the 32-unit grid; drawIcon has set the scale that maps them onto the
    // canvas before this runs.
    switch (id) {
        case 128:  // the application: a speech bubble with a "T"
            c.paint(roundRect(2, 3, 30, 24, 8), kBlue);
            c.paint(polygon({{7, 20}, {5, 30.5f}, {16, 23}}), kBlue);
            c.paint(roundRect(4, 4.5f, 28, 12, 5), rgb(255, 255, 255, 50));
            // The letter's crossbar and stem, painted together in one colour.
            c.paintAll({roundRect(8.5f, 7.5f, 23.5f, 11.5f, 1), roundRect(14, 7.5f, 18, 20, 1)},
                       kWhite);
            c.paint(circle(25.5f, 6.5f, 4), rgb(255, 150, 30));
            return true;
        case 149:  // find friends
            person(c, 15, 13, 17, rgb(90, 160, 90));
            // Painted after the figure, so the lens and handle lie over it.
            magnifier(c, 12, 12, 8, 3);
            return true;
        case 153:  // system messages: a megaphone
            c.paint(polygon({{6, 11.5f}, {21, 4}, {21, 26}, {6, 18.5f}}), kRed);
            // The ellipse at the cone's wide end gives it a darker rim.
            c.paint(ellipse(21, 15, 2.2f, 11), darker(kRed, 0.3f));
            c.paint(roundRect(2, 10.5f, 8, 19.5f, 1.5f), rgb(60, 60, 70));
            c.paint(roundRect(8.5f, 18, 13, 28, 1.5f), rgb(60, 60, 70));
            c.paintAll({arc(23, 15, 4.5f, 5.5f, 1.8f, -50, 50), arc(23, 15, 8, 10, 1.8f, -45, 45)},
                       rgb(250, 170, 30));
            return true;
        case 176:  // a conversation
            // The green bubble is painted first, so the blue one overlaps it.
            c.paint(roundRect(11, 3, 30, 18, 5), kGreen);
            c.paint(polygon({{24, 16}, {28, 22}, {20, 17}}), kGreen);
            c.paint(roundRect(2, 10, 23, 26, 6), kBlue);
            c.paint(polygon({{6, 24}, {4, 31}, {12, 25}}), kBlue);
            c.paintAll({circle(7.5f, 18, 1.7f), circle(12.5f, 18, 1.7f), circle(17.5f, 18, 1.7f)},
                       kWhite);
            return true;
        case 181:  // about
            c.paint(circle(16, 16, 14), kBlue);
            c.paintAll({circle(16, 8.8f, 2.6f), roundRect(13.5f, 13, 18.5f, 26, 1.5f)}, kWhite);
            return true;
        case 189:  // blank
            // Nothing is painted, but true is returned so the id counts as drawn and the canvas
            // stays as it came.
            return true;
        case 209:
            folder(c, 2, 5, 28, 23);
            return true;
        case 237:  // home page: a globe
            c.paint(circle(16, 16, 14), rgb(60, 140, 230));
            c.paintAll({ellipse(10, 11, 5.5f, 4), ellipse(20, 21, 6.5f, 4.5f),
                        ellipse(22, 8.5f, 3.5f, 2.3f), ellipse(8, 21, 2.5f, 3)},
                       rgb(70, 180, 80));
            c.paintAll(
                {arc(16, 16, 6.5f, 14, 1, 0, 360), line(2, 16, 30, 16, 1), line(16, 2, 16, 30, 1)},
                rgb(190, 220, 255, 200));
            return true;
        case 244:  // a group
            person(c, 0, 3, 18, rgb(90, 160, 230));
            person(c, 14, 3, 18, rgb(120, 200, 120));
            // The largest figure is painted last and lowest, so it overlaps the two behind it.
            person(c, 6, 9, 22, rgb(250, 150, 50));
            return true;
        case 256:  // web page code
            // A grey outline polygon with a cut top-right corner, then a white one inset by a unit
            // to leave a border; the triangle at 21 to 27 is the folded corner.
            c.paint(polygon({{4, 1}, {21.5f, 1}, {28, 7.5f}, {28, 31}, {4, 31}}),
                    rgb(140, 140, 155));
            c.paint(polygon({{5, 2}, {21, 2}, {27, 8}, {27, 30}, {5, 30}}), rgb(250, 250, 250));
            c.paint(polygon({{21, 2}, {21, 8}, {27, 8}}), rgb(190, 190, 200));
            c.paintAll({polyline({{13, 12}, {8, 16.5f}, {13, 21}}, 2.2f),
                        polyline({{19, 12}, {24, 16.5f}, {19, 21}}, 2.2f)},
                       kBlue);
            c.paint(line(17.5f, 10.5f, 14.5f, 22.5f, 2), kRed);
            c.paint(rect(8, 25, 24, 26.5f), rgb(180, 180, 190));
            return true;
        case 500:
            // The same book as menu picture 182, here at s = 1.
            book(c, rgb(170, 40, 50), 1);
            return true;
        default:
            return false;
    }
}

// ---- 16x16 menu and status pictures -----------------------------------------

bool menuArt(int id, Canvas &c) {
    // Coordinates are in 16 units; this path calls no setScale. An id without art returns false.
    switch (id) {
        case 161:  // invisible: an outlined figure
            // An outline is made by painting lighter copies inside the blue figure. The head's
            // radius drops from 3.4 to 2.2, leaving a 1.2-unit rim, and the body's cut moves up
            // from 15.5 to 14.5, leaving a one-unit base.
            person(c, 0, 0, 16, rgb(90, 140, 220));
            c.paint(circle(8, 4.8f, 2.2f), rgb(215, 230, 250));
            c.paint(intersect(ellipse(8, 15.5f, 5.2f, 5.5f), rect(0, 0, 16, 14.5f)),
                    rgb(215, 230, 250));
            return true;
        case 163:
            person(c, 0, 0, 16, rgb(40, 180, 60));
            return true;
        case 164:
            person(c, 0, 0, 16, rgb(150, 150, 155));
            return true;
        case 165:
            person(c, 0, 0, 16, rgb(240, 180, 30));
            // A white disc of radius 4.4 under a blue one of 3.5 leaves a 0.9-unit white rim; two
            // white hands then run from the shared centre.
            c.paint(circle(11.5f, 11.5f, 4.4f), kWhite);
            c.paint(circle(11.5f, 11.5f, 3.5f), rgb(60, 110, 200));
            c.paintAll({line(11.5f, 11.5f, 11.5f, 9, 1), line(11.5f, 11.5f, 13.5f, 12.5f, 1)},
                       kWhite);
            return true;
        case 166:  // send a message: a speech bubble
            c.paint(unite(roundRect(0.5f, 1.5f, 15.5f, 11.5f, 3),
                          polygon({{3.5f, 10}, {8, 10}, {2.5f, 15}})),
                    rgb(60, 140, 230));
            c.paintAll({rect(3.5f, 4.5f, 12.5f, 5.7f), rect(3.5f, 7.3f, 10, 8.5f)}, kWhite);
            return true;
        case 167:  // rename: a pencil
            // The barrel runs diagonally, and the pink segment continues the same line past (12,
            // 4). The pale point and its dark tip sit at the lower-left end.
            c.paint(line(4.5f, 11.5f, 12, 4, 3.6f), rgb(250, 190, 40));
            c.paint(line(12, 4, 13.6f, 2.4f, 3.6f), rgb(240, 120, 140));
            c.paint(polygon({{1, 15}, {2.2f, 10.6f}, {5.4f, 13.8f}}), rgb(240, 210, 170));
            c.paint(polygon({{1, 15}, {1.5f, 13}, {3, 14.5f}}), kInk);
            return true;
        case 168:  // settings: a gear
            // An 8-tooth gear of outer radius 7.5 and inner radius 5.5, with a hole of radius 2.2
            // cut from its centre.
            c.paint(subtract(gear(8, 8, 7.5f, 5.5f, 8), circle(8, 8, 2.2f)), rgb(100, 120, 150));
            return true;
        case 169:  // online users only: a funnel
            c.paint(polygon({{1, 2}, {15, 2}, {9.5f, 8.5f}, {9.5f, 15}, {6.5f, 13}, {6.5f, 8.5f}}),
                    kGreen);
            c.paint(rect(1, 2, 15, 3.5f), darker(kGreen, 0.3f));
            return true;
        case 170:  // personal settings: an identity card
            c.paint(roundRect(0.5f, 2.5f, 15.5f, 13.5f, 1.5f), rgb(120, 180, 240));
            c.paint(circle(4.8f, 6.5f, 1.9f), rgb(250, 250, 250));
            // Shoulders as in person: the upper part of an ellipse, cut at y = 12.5.
            c.paint(intersect(ellipse(4.8f, 11.8f, 3, 2.8f), rect(0, 0, 16, 12.5f)),
                    rgb(250, 250, 250));
            c.paintAll(
                {rect(9, 5.5f, 14, 6.7f), rect(9, 8, 14, 9.2f), rect(9, 10.5f, 12.5f, 11.7f)},
                rgb(30, 70, 140));
            return true;
        case 172:  // registration wizard: a magic wand
            c.paint(line(2, 14, 10, 6, 2), rgb(60, 50, 70));
            c.paint(line(9, 7, 10.5f, 5.5f, 2), kWhite);
            // A four-pointed star of eight vertices: tips 3.5 units from (12, 4) along each axis,
            // with inner corners 1 unit off it diagonally.
            c.paint(polygon({{12, 0.5f},
                             {13, 3},
                             {15.5f, 4},
                             {13, 5},
                             {12, 7.5f},
                             {11, 5},
                             {8.5f, 4},
                             {11, 3}}),
                    kYellow);
            c.paintAll({circle(5, 3, 0.9f), circle(14.5f, 10, 0.9f)}, rgb(250, 160, 30));
            return true;
        case 173:  // change user
            // Two figures of size 11, the first starting at x = −1 so its left edge falls outside
            // the picture.
            person(c, -1, 0, 11, rgb(90, 140, 220));
            person(c, 6, 0, 11, rgb(240, 150, 50));
            c.paint(arrowRight(1.5f, 13.5f, 15, 1.6f, 3.5f), kGreen);
            return true;
        case 174:  // large icons
            c.paint(rect(1, 1, 7.5f, 7.5f), kBlue);
            c.paint(rect(8.5f, 1, 15, 7.5f), kGreen);
            c.paint(rect(1, 8.5f, 7.5f, 15), rgb(250, 150, 30));
            c.paint(rect(8.5f, 8.5f, 15, 15), kRed);
            return true;
        case 175:  // small icons
            // Four rows 3.6 units apart from y = 1.5, so the last row spans 12.3 to 15.1. Each row
            // has a square, alternately blue and green, and a grey bar.
            for (int row = 0; row < 4; ++row) {
                float y = 1.5f + row * 3.6f;
                c.paint(rect(1, y, 4, y + 2.8f), row % 2 ? kGreen : kBlue);
                c.paint(rect(5.5f, y + 0.8f, 15, y + 2), rgb(90, 90, 100));
            }
            return true;
        case 176:  // remove from this folder
            person(c, 0, 0, 14, rgb(90, 140, 220));
            c.paint(roundRect(8, 10.5f, 16, 14.5f, 1), kRed);
            c.paint(rect(9.5f, 12, 14.5f, 13), kWhite);
            return true;
        case 177:  // background colour: a paint bucket
            c.paint(polygon({{2, 6}, {8, 1}, {14, 7}, {8, 13}}), rgb(150, 160, 175));
            c.paint(polygon({{2, 6}, {8, 1}, {9, 2}, {3, 7}}), rgb(100, 110, 125));
            // The drop is a circle united with a triangle whose apex points up at (13, 7).
            c.paint(unite(circle(13, 12, 2.2f), polygon({{11, 11.5f}, {15, 11.5f}, {13, 7}})),
                    kBlue);
            c.paint(rect(0.5f, 14, 15.5f, 16), kBlue);
            return true;
        case 178:  // text colour
            // The triangular counter is subtracted from the letter, so the background shows
            // through the hole.
            c.paint(subtract(polygon({{2, 12},
                                      {6.6f, 0.5f},
                                      {9.4f, 0.5f},
                                      {14, 12},
                                      {11.5f, 12},
                                      {10.4f, 9},
                                      {5.6f, 9},
                                      {4.5f, 12}}),
                             polygon({{6.4f, 7}, {9.6f, 7}, {8, 2.8f}})),
                    kInk);
            c.paint(rect(1, 13, 15, 16), kRed);
            return true;
        case 179:  // home page: a house
            c.paint(polygon({{8, 1}, {15.5f, 8}, {0.5f, 8}}), kRed);
            c.paint(rect(2.5f, 7.5f, 13.5f, 15), rgb(250, 220, 150));
            c.paint(rect(6.5f, 10, 9.5f, 15), rgb(150, 90, 40));
            return true;
        case 180:  // exit: a door and an arrow
            c.paint(rect(1.5f, 1, 9.5f, 15), rgb(150, 90, 40));
            c.paint(rect(2.5f, 2, 8.5f, 14), rgb(190, 120, 60));
            c.paint(circle(7.3f, 8.5f, 0.8f), kYellow);
            c.paint(arrowRight(6, 8, 15.5f, 2, 4.5f), kGreen);
            return true;
        case 181:  // delete this folder
            folder(c, 0.5f, 1.5f, 14, 11);
            c.paintAll({line(8.5f, 8.5f, 14.5f, 14.5f, 2.2f), line(14.5f, 8.5f, 8.5f, 14.5f, 2.2f)},
                       kRed);
            return true;
        case 182:
            // The book of icon 500 at half scale, so its 32-unit design fills 16 units.
            book(c, rgb(170, 40, 50), 0.5f);
            return true;
        case 187:  // send mail: an envelope
            c.paint(rect(0.5f, 3, 15.5f, 13), rgb(120, 120, 130));
            c.paint(rect(1.5f, 4, 14.5f, 12), kWhite);
            c.paint(polyline({{1.5f, 4.5f}, {8, 9.5f}, {14.5f, 4.5f}}, 1.2f), rgb(120, 120, 130));
            return true;
        case 193:  // help
            c.paint(circle(8, 8, 7.5f), kBlue);
            c.paint(text("?", 5, 3.2f, 1.3f), kWhite);
            return true;
        case 194:  // cut: scissors
            c.paintAll({ring(4, 12, 2.3f, 1.4f), ring(12, 12, 2.3f, 1.4f)}, kRed);
            c.paintAll({line(5.5f, 10.3f, 11.5f, 1, 1.4f), line(10.5f, 10.3f, 4.5f, 1, 1.4f)},
                       rgb(110, 120, 140));
            return true;
        case 195:  // copy: two pages
            // The second page is the first moved 5 units right and down and painted after it, so
            // it covers the first page's lower right.
            for (float o : {0.0f, 5.0f}) {
                c.paint(rect(1 + o, 1 + o, 10 + o, 11 + o), rgb(90, 100, 120));
                c.paint(rect(2 + o, 2 + o, 9 + o, 10 + o), kWhite);
                c.paintAll(
                    {rect(3 + o, 4 + o, 8 + o, 4.8f + o), rect(3 + o, 6.5f + o, 8 + o, 7.3f + o)},
                    rgb(120, 150, 200));
            }
            return true;
        case 196:  // delete: a waste bin
            // The body tapers from 10 units wide at the top to 8 at the bottom.
            c.paint(polygon({{3, 4.5f}, {13, 4.5f}, {12, 15.5f}, {4, 15.5f}}), rgb(110, 125, 150));
            c.paint(roundRect(1.5f, 2.5f, 14.5f, 4.5f, 0.8f), rgb(80, 90, 110));
            c.paint(rect(6, 1, 10, 2.5f), rgb(80, 90, 110));
            c.paintAll({line(6, 6.5f, 6.2f, 13.5f, 0.9f), line(10, 6.5f, 9.8f, 13.5f, 0.9f)},
                       rgb(200, 210, 225));
            return true;
        case 199:  // find a group
            person(c, -1, 2, 10, rgb(90, 160, 230));
            person(c, 5, 2, 10, rgb(120, 200, 120));
            magnifier(c, 9.5f, 8.5f, 3.6f, 1.4f);
            return true;
        case 212:  // archive: a filing cabinet
            c.paint(rect(2, 0.5f, 14, 15.5f), rgb(150, 110, 70));
            c.paintAll({rect(3, 1.5f, 13, 7.5f), rect(3, 8.5f, 13, 14.5f)}, rgb(200, 160, 110));
            c.paintAll({rect(6, 4, 10, 5.2f), rect(6, 11, 10, 12.2f)}, rgb(80, 60, 40));
            return true;
        case 213:  // friend manager: an address book
            c.paint(roundRect(3, 0.5f, 15, 15.5f, 1.2f), rgb(60, 130, 200));
            // A white figure of size 9 on the cover, then three grey tabs along its left edge.
            person(c, 5, 3, 9, kWhite);
            c.paintAll(
                {rect(1, 3, 4.5f, 4.3f), rect(1, 7.3f, 4.5f, 8.6f), rect(1, 11.6f, 4.5f, 12.9f)},
                rgb(80, 80, 90));
            return true;
        case 225:  // the chosen skin
            c.paint(circle(8, 8, 4.5f), rgb(40, 80, 190));
            c.paint(circle(6.8f, 6.8f, 1.3f), rgb(255, 255, 255, 170));
            return true;
        case 226:
            c.paint(ring(8, 8, 4, 1.3f), rgb(130, 130, 140));
            return true;
        case 245:  // create a group
            person(c, -1, 1, 11, rgb(90, 160, 230));
            person(c, 5, 1, 11, rgb(250, 150, 50));
            c.paint(circle(12, 12, 4), kGreen);
            c.paintAll({rect(11.2f, 9.5f, 12.8f, 14.5f), rect(9.5f, 11.2f, 14.5f, 12.8f)}, kWhite);
            return true;
        default:
            return false;
    }
}

// Two 16-unit cells side by side: the left spans x 1 to 15 and the right spans 17 to 31.
void fontTypes(Canvas &c) {
    // A printer font: a small printer.
    c.paint(rect(3, 1, 12, 6), kWhite);
    c.paint(roundRect(1, 5, 15, 11, 1), rgb(110, 110, 120));
    c.paint(rect(3, 9, 12, 14), kWhite);
    c.paintAll({rect(4, 10.5f, 11, 11.2f), rect(4, 12.2f, 9, 12.9f)}, rgb(110, 110, 120));
    // TrueType: two overlapping T's.
    c.paintAll({rect(17, 1, 25, 3), rect(20, 1, 22, 11)}, rgb(120, 120, 130));
    // The blue T is painted over the grey one and offset right and down, so it stands in front.
    c.paintAll({rect(22, 4, 31, 6), rect(25.5f, 4, 27.5f, 14)}, rgb(20, 60, 160));
}

void formatButtons(Canvas &c) {
    // Five 16-unit cells in a row, with the smiley at x = 64. The B is painted twice, the second
    // copy moved 0.6 units right to thicken its strokes.
    c.paint(text("B", 3.5f, 2, 1.6f), kInk);
    c.paint(moved(text("B", 3.5f, 2, 1.6f), 0.6f, 0), kInk);
    c.paint(polygon({{23.5f, 2},
                     {28, 2},
                     {27.6f, 3.4f},
                     {26.4f, 3.4f},
                     {24.4f, 12.6f},
                     {25.6f, 12.6f},
                     {25.2f, 14},
                     {20.5f, 14},
                     {20.9f, 12.6f},
                     {22.1f, 12.6f},
                     {24.1f, 3.4f},
                     {23.1f, 3.4f}}),
            kInk);
    c.paint(text("U", 36, 1.5f, 1.4f), kInk);
    c.paint(rect(35, 13.2f, 45, 14.6f), kInk);
    c.paint(rect(50, 2, 56.5f, 8.5f), kRed);
    c.paint(rect(57.5f, 2, 62, 8.5f), kGreen);
    c.paint(rect(50, 9.5f, 56.5f, 14), kBlue);
    c.paint(rect(57.5f, 9.5f, 62, 14), kYellow);
    // The smiley is shrunk to 16 by 16 by nearest-pixel sampling. Each target pixel reads the
    // source pixel under its centre divided by 0.8, clamped to 19. For x = 3 the centre 3.5 maps
    // to 4.375, so source pixel 4 is read; x = 15 reads pixel 19.
    Canvas smiley = drawEmoticon(14);
    Canvas small(16, 16);
    small.setScale(0.8f);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int sx = std::min(19, static_cast<int>((x + 0.5f) / 0.8f));
            int sy = std::min(19, static_cast<int>((y + 0.5f) / 0.8f));
            small.setPixel(x, y, smiley.pixel(sx, sy));
        }
    }
    // The shrunk smiley fills the fifth cell.
    c.draw(small, 64, 0);
}

// The banner reads "Talvo" from bottom to top, near the bottom, since menus show
// the banner's lowest rows.
void banner(Canvas &c) {
    // A gradient painted row by row from light blue at the top to dark blue at the bottom; on the
    // last row t reaches (height − 1)/height, never a full 1.
    for (int y = 0; y < c.height(); ++y) {
        float t = static_cast<float>(y) / c.height();
        c.paint(rect(0, static_cast<float>(y), static_cast<float>(c.width()), y + 1.0f),
                mix(rgb(130, 190, 250), rgb(20, 60, 150), t));
    }
    float h = static_cast<float>(c.height());
    Shape word = text("Talvo", 0, 0, 3);
    // Rotates the word by sampling: the canvas point (x, y) takes the word's value at (h − 12 − y,
    // x − 1.5), so the text runs up the canvas from y = h − 12. With h = 200, the word's start
    // lands at y = 188, and a point 50 units along it lands at y = 138.
    Shape upright = [word, h](float x, float y) { return word(h - 12 - y, x - 1.5f); };
    // The shadow is the same shape shifted one unit right and down, painted first so the white
    // word covers it.
    c.paint(moved(upright, 1, 1), rgb(0, 0, 0, 110));
    c.paint(upright, kWhite);
}

// A badge that a web page shows for the user: a face or a speech bubble on the left, a
// sign on the right. Signs, not words, as the program speaks Chinese.
void webBadge(Canvas &c, Colour colour, bool bubble) {
    // A 96 by 40 badge: a darker rounded rectangle, the colour inset by 1.5 over it to leave a
    // border, then a pale band across the upper half.
    c.paint(roundRect(0, 0, 96, 40, 9), darker(colour, 0.3f));
    c.paint(roundRect(1.5f, 1.5f, 94.5f, 38.5f, 8), colour);
    c.paint(roundRect(3, 3, 93, 18, 7), rgb(255, 255, 255, 60));
    if (bubble) {
        c.paint(roundRect(7, 8, 31, 27, 6), kWhite);
        c.paint(polygon({{11, 25}, {9, 33}, {18, 26}}), kWhite);
        c.paintAll({circle(13, 17.5f, 1.8f), circle(19, 17.5f, 1.8f), circle(25, 17.5f, 1.8f)},
                   colour);
        // Lines of a conversation.
        c.paintAll({roundRect(44, 10, 86, 14.5f, 2), roundRect(44, 18, 80, 22.5f, 2),
                    roundRect(44, 26, 72, 30.5f, 2)},
                   kWhite);
    } else {
        // The face is drawn on a canvas of its own and copied in at (4, 4).
        Canvas face = drawFace(0, FaceState::Online);
        c.draw(face, 4, 4);
        // A tick in a disc: here now.
        c.paint(circle(65, 20, 12), kWhite);
        // Two strokes meeting at (63.5, 25.5) form the tick inside the white disc.
        c.paintAll({line(58.5f, 20.5f, 63.5f, 25.5f, 3.2f), line(63.5f, 25.5f, 72, 14.5f, 3.2f)},
                   colour);
    }
}

void cursorOutline(Canvas &c) {
    outlineSilhouette(c, 1.0f);
}

}  // namespace

bool drawIcon(int id, Canvas &c) {
    // Maps the 32-unit grid onto the canvas: a 16-pixel-wide canvas gets scale 0.5, a 48-pixel one
    // 1.5.
    c.setScale(c.width() / 32.0f);
    if (!iconArt(id, c)) {
        return false;
    }
    // Restores scale 1 so that later drawing on the canvas uses its own units.
    c.setScale(1);
    return true;
}

bool drawBitmap(int id, Canvas &c) {
    // Bitmaps with art of their own are handled here; every other id falls through to the 16-unit
    // menu pictures, so one id space covers both.
    switch (id) {
        case 191:
            banner(c);
            return true;
        case 231:
            fontTypes(c);
            return true;
        case 233:
            formatButtons(c);
            return true;
        case 235:
            c.draw(drawEmoticonStrip(), 0, 0);
            return true;
        case 258:
            // The two badges differ in colour and in the left picture: the green one shows the
            // face and tick, the blue one the bubble.
            webBadge(c, rgb(40, 170, 80), false);
            return true;
        case 259:
            webBadge(c, rgb(40, 120, 220), true);
            return true;
        default:
            return menuArt(id, c);
    }
}

bool drawCursor(int id, Canvas &c) {
    switch (id) {
        case 129:  // no drop
            // A ring of width 4 around (15.5, 15.5), crossed by a slash of the same width.
            c.paint(ring(15.5f, 15.5f, 10, 4), kRed);
            c.paint(line(9, 9, 22, 22, 4), kRed);
            cursorOutline(c);
            return true;
        case 130:  // a pointing hand, the fingertip at the hot spot
            // The index finger rises from y = 1, three shorter fingers step down from 9 to 11, and
            // the thumb is a thick line at the lower left.
            c.paintAll({roundRect(7, 1, 12, 16, 2.5f), roundRect(5, 12, 21, 26, 4),
                        roundRect(12, 9, 15, 15, 1.5f), roundRect(15, 10, 18, 15, 1.5f),
                        roundRect(18, 11, 21, 16, 1.5f), line(6, 20, 2.5f, 14, 3.5f)},
                       kWhite);
            // Thin grey lines mark the gaps between the fingers.
            c.paintAll({line(12, 11, 12, 15, 0.8f), line(15, 12, 15, 15, 0.8f),
                        line(18, 13, 18, 16, 0.8f)},
                       rgb(90, 90, 90));
            cursorOutline(c);
            return true;
        case 131:  // an arrow and a dotted box
            c.paint(polygon({{1, 1},
                             {1, 19},
                             {5.5f, 15},
                             {9, 22},
                             {11.8f, 20.8f},
                             {8.4f, 14},
                             {14, 13.6f}}),
                    kWhite);
            cursorOutline(c);
            // A dotted box from x 13 to 31 and y 18 to 30.2. Four dashes run along the top and
            // bottom at x 14, 18, 22 and 26, and three run down each side at y 19, 23 and 27.
            for (int k = 0; k < 4; ++k) {
                float o = k * 4.0f;
                c.paintAll({rect(14 + o, 18, 16 + o, 19.2f), rect(14 + o, 29, 16 + o, 30.2f)},
                           kInk);
            }
            for (int k = 0; k < 3; ++k) {
                float o = k * 4.0f;
                c.paintAll({rect(13, 19 + o, 14.2f, 21 + o), rect(29.8f, 19 + o, 31, 21 + o)},
                           kInk);
            }
            return true;
        default:
            return false;
    }
}
