#include "res/gen/emoticons.h"

#include <cmath>
#include <numbers>

#include "res/gen/faces.h"

namespace {

constexpr Colour kInk = rgb(60, 35, 10);
constexpr Colour kYellow = rgb(255, 214, 50);
constexpr Colour kWhite = rgb(255, 255, 255);
constexpr Colour kRed = rgb(220, 40, 50);
constexpr Colour kMouth = rgb(150, 30, 30);

void head(Canvas &c, Colour colour = kYellow) {
    c.paint(circle(10, 10, 9.2f), colour);
    c.paint(circle(7.5f, 6.5f, 2.2f), rgb(255, 255, 255, 90));
}

void dotEyes(Canvas &c, float y = 7.8f) {
    c.paintAll({ellipse(7, y, 1.2f, 1.6f), ellipse(13, y, 1.2f, 1.6f)}, kInk);
}

void closedEyes(Canvas &c, bool happy) {
    if (happy) {
        c.paintAll({arc(7, 8.8f, 1.8f, 1.5f, 1, 195, 345), arc(13, 8.8f, 1.8f, 1.5f, 1, 195, 345)},
                   kInk);
    } else {
        c.paintAll({arc(7, 7, 1.8f, 1.5f, 1, 15, 165), arc(13, 7, 1.8f, 1.5f, 1, 15, 165)}, kInk);
    }
}

void smile(Canvas &c) {
    c.paint(arc(10, 10.5f, 4.5f, 3.8f, 1.3f, 20, 160), kInk);
}

Shape heart(float cx, float cy, float s) {
    return unite(unite(circle(cx - s * 0.5f, cy - s * 0.25f, s * 0.55f),
                       circle(cx + s * 0.5f, cy - s * 0.25f, s * 0.55f)),
                 polygon({{cx - s * 1.02f, cy - s * 0.05f},
                          {cx + s * 1.02f, cy - s * 0.05f},
                          {cx, cy + s * 1.1f}}));
}

Shape star(float cx, float cy, float outer, float inner) {
    std::vector<Point> pts;
    for (int k = 0; k < 10; ++k) {
        float r = (k % 2) ? inner : outer;
        float a = (-90.0f + k * 36.0f) * std::numbers::pi_v<float> / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(pts);
}

void face(Canvas &c, int i) {
    switch (i) {
        case 0:  // surprised
            head(c);
            c.paintAll({circle(7, 7.5f, 1.8f), circle(13, 7.5f, 1.8f)}, kWhite);
            c.paintAll({circle(7, 7.5f, 1), circle(13, 7.5f, 1)}, kInk);
            c.paint(ellipse(10, 14, 2, 2.5f), kMouth);
            break;
        case 1:  // doubtful
            head(c);
            dotEyes(c);
            c.paint(line(6, 14.5f, 14, 12, 1.3f), kInk);
            c.paint(line(11.5f, 4.2f, 15, 5.2f, 1), kInk);
            break;
        case 2:  // kiss
            head(c);
            closedEyes(c, false);
            c.paint(heart(11, 13.5f, 2.4f), kRed);
            break;
        case 3:  // sly grin
            head(c, rgb(250, 150, 50));
            c.paintAll({line(4.5f, 5, 8.5f, 7, 1.2f), line(15.5f, 5, 11.5f, 7, 1.2f)}, kInk);
            dotEyes(c, 8.6f);
            c.paint(intersect(ellipse(10, 12, 5, 4), rect(0, 12, 20, 20)), kMouth);
            c.paint(rect(5.5f, 12, 14.5f, 13.2f), kWhite);
            break;
        case 4:  // cool
            head(c);
            c.paintAll({roundRect(3, 6, 9.5f, 10, 1.5f), roundRect(10.5f, 6, 17, 10, 1.5f),
                        rect(8, 6.3f, 12, 7.5f)},
                       rgb(25, 25, 35));
            smile(c);
            break;
        case 5:  // sad
            head(c);
            dotEyes(c);
            c.paint(arc(10, 16.5f, 4, 3, 1.3f, 200, 340), kInk);
            break;
        case 6:  // embarrassed
            head(c);
            dotEyes(c);
            c.paintAll({ellipse(5, 11.5f, 2.2f, 1.4f), ellipse(15, 11.5f, 2.2f, 1.4f)},
                       rgb(255, 90, 110, 190));
            c.paint(
                polyline({{6.5f, 14.5f}, {8, 13.5f}, {10, 14.5f}, {12, 13.5f}, {13.5f, 14.5f}}, 1),
                kInk);
            break;
        case 7:  // sealed lips
            head(c);
            dotEyes(c);
            c.paintAll({line(7, 12, 13, 16, 1.4f), line(13, 12, 7, 16, 1.4f)}, kRed);
            break;
        case 8:  // sleepy
            head(c);
            c.paintAll({line(5, 8, 9, 8, 1.2f), line(11, 8, 15, 8, 1.2f)}, kInk);
            c.paint(ellipse(10, 14, 1.5f, 1.2f), kMouth);
            c.paint(text("z", 13.5f, 0, 0.8f), rgb(40, 80, 200));
            break;
        case 9:  // crying
            head(c);
            closedEyes(c, false);
            c.paint(arc(10, 16.5f, 4, 3, 1.3f, 200, 340), kInk);
            c.paintAll({ellipse(5.5f, 11.5f, 1.2f, 2.4f), ellipse(14.5f, 11.5f, 1.2f, 2.4f)},
                       rgb(60, 150, 255));
            break;
        case 10:  // straight face
            head(c);
            dotEyes(c);
            c.paint(line(6, 13.5f, 14, 13.5f, 1.3f), kInk);
            break;
        case 11:  // angry
            head(c, rgb(240, 80, 60));
            c.paintAll({line(4.5f, 5, 8.5f, 7.2f, 1.3f), line(15.5f, 5, 11.5f, 7.2f, 1.3f)}, kInk);
            dotEyes(c, 9);
            c.paint(roundRect(6, 12.5f, 14, 16, 1.5f), kMouth);
            c.paint(rect(6.5f, 13, 13.5f, 14), kWhite);
            break;
        case 12:  // tongue
            head(c);
            dotEyes(c);
            c.paint(line(6, 12.5f, 14, 12.5f, 1.3f), kInk);
            c.paint(intersect(ellipse(11, 13, 2.2f, 3.5f), rect(0, 12.8f, 20, 20)),
                    rgb(240, 90, 120));
            break;
        case 13:  // big grin
            head(c);
            closedEyes(c, true);
            c.paint(intersect(ellipse(10, 11, 5.5f, 5.5f), rect(0, 11, 20, 20)), kMouth);
            c.paint(ellipse(10, 14.8f, 2.5f, 1.2f), rgb(240, 90, 120));
            break;
        case 14:  // smile
            head(c);
            dotEyes(c);
            smile(c);
            break;
    }
}

void object(Canvas &c, int i) {
    switch (i) {
        case 15:  // coffee
            c.paint(ring(15, 11, 2.8f, 1.4f), rgb(240, 240, 240));
            c.paint(roundRect(3, 7, 15, 17, 2), rgb(240, 240, 240));
            c.paint(rect(4, 8, 14, 10), rgb(110, 60, 30));
            c.paintAll({arc(7, 4, 1, 1.8f, 1, 90, 270), arc(11, 4, 1, 1.8f, 1, 90, 270)},
                       rgb(170, 170, 180));
            c.paint(ellipse(9, 18, 8, 1.5f), rgb(200, 200, 210));
            break;
        case 16:  // cocktail
            c.paint(polygon({{2, 3}, {18, 3}, {10, 11}}), rgb(120, 200, 255));
            c.paint(polygon({{4.5f, 5}, {15.5f, 5}, {10, 10.5f}}), rgb(250, 90, 130));
            c.paint(rect(9.3f, 10, 10.7f, 17), rgb(170, 200, 230));
            c.paint(ellipse(10, 17.5f, 4.5f, 1.3f), rgb(170, 200, 230));
            c.paint(circle(15.5f, 3.5f, 2), rgb(100, 200, 60));
            break;
        case 17:
            c.paint(heart(10, 9, 7.5f), kRed);
            break;
        case 18:  // music
            c.paint(ellipse(5, 15, 3, 2.3f), rgb(50, 60, 160));
            c.paint(ellipse(14, 13, 3, 2.3f), rgb(50, 60, 160));
            c.paintAll({rect(7.2f, 4, 8.4f, 15), rect(16.2f, 2, 17.4f, 13)}, rgb(50, 60, 160));
            c.paint(polygon({{7.2f, 4}, {17.4f, 2}, {17.4f, 5}, {7.2f, 7}}), rgb(50, 60, 160));
            break;
        case 19:  // chick
            c.paint(circle(10, 11, 8), rgb(255, 220, 40));
            c.paintAll({circle(7, 9, 1.2f), circle(13, 9, 1.2f)}, kInk);
            c.paint(polygon({{8, 11.5f}, {12, 11.5f}, {10, 14.5f}}), rgb(250, 130, 20));
            c.paint(polygon({{8, 3.5f}, {10, 0.5f}, {12, 3.5f}}), rgb(255, 220, 40));
            break;
        case 20:  // two hearts
            c.paint(heart(7, 8, 3.8f), rgb(250, 100, 150));
            c.paint(heart(13.5f, 12, 3.8f), kRed);
            break;
        case 21:  // light bulb
            c.paint(circle(10, 8, 6.5f), rgb(255, 240, 90));
            c.paint(roundRect(7, 13, 13, 18.5f, 1), rgb(150, 150, 160));
            c.paintAll({line(7, 15, 13, 15, 0.7f), line(7, 17, 13, 17, 0.7f)}, rgb(90, 90, 100));
            c.paint(arc(10, 8, 4, 4, 1, 200, 260), kWhite);
            break;
        case 22:  // sun
            for (int k = 0; k < 8; ++k) {
                float a = k * 45.0f * std::numbers::pi_v<float> / 180.0f;
                c.paint(line(10 + 5 * std::cos(a), 10 + 5 * std::sin(a), 10 + 9 * std::cos(a),
                             10 + 9 * std::sin(a), 1.6f),
                        rgb(250, 150, 20));
            }
            c.paint(circle(10, 10, 5), rgb(255, 200, 30));
            break;
        case 23:  // key
            c.paint(ring(6, 7, 3.3f, 2), rgb(220, 170, 30));
            c.paint(line(8.5f, 9.5f, 17, 18, 2), rgb(220, 170, 30));
            c.paintAll({line(13, 14, 15, 12, 1.8f), line(15.5f, 16.5f, 17.5f, 14.5f, 1.8f)},
                       rgb(220, 170, 30));
            break;
        case 24:  // telephone
            c.paint(roundRect(3, 9, 17, 18, 2.5f), rgb(220, 50, 50));
            c.paint(roundRect(1.5f, 4, 18.5f, 8, 2), rgb(180, 30, 30));
            c.paint(circle(10, 13.5f, 2.6f), rgb(250, 240, 240));
            c.paint(circle(10, 13.5f, 1), rgb(180, 30, 30));
            break;
        case 25:  // coin
            c.paint(circle(10, 10, 8.5f), rgb(240, 190, 30));
            c.paint(ring(10, 10, 6.5f, 1), rgb(190, 130, 10));
            c.paint(text("S", 7.5f, 6.5f, 1), rgb(150, 90, 0));
            c.paint(line(10, 4.5f, 10, 15.5f, 0.8f), rgb(150, 90, 0));
            break;
        case 26:  // clock
            c.paint(circle(10, 10, 8.8f), rgb(60, 100, 200));
            c.paint(circle(10, 10, 7.3f), kWhite);
            c.paintAll({line(10, 10, 10, 4.5f, 1.3f), line(10, 10, 14, 11.5f, 1.3f)}, kInk);
            break;
        case 27:  // linked rings
            c.paint(ring(7, 10, 4.8f, 1.8f), rgb(230, 170, 20));
            c.paint(ring(13, 10, 4.8f, 1.8f), rgb(170, 170, 190));
            break;
        case 28:  // beer
            c.paint(ring(15, 11, 2.8f, 1.5f), rgb(240, 200, 60));
            c.paint(roundRect(3, 5, 15, 18.5f, 1.5f), rgb(245, 180, 30));
            c.paintAll({circle(5, 5, 2.6f), circle(9, 4.2f, 2.8f), circle(13, 5, 2.6f)}, kWhite);
            c.paintAll({line(6.5f, 9, 6.5f, 16.5f, 0.8f), line(11.5f, 9, 11.5f, 16.5f, 0.8f)},
                       rgb(255, 230, 130));
            break;
        case 29:  // flower
            for (int k = 0; k < 5; ++k) {
                float a = (k * 72.0f - 90) * std::numbers::pi_v<float> / 180.0f;
                c.paint(circle(10 + 4.5f * std::cos(a), 8 + 4.5f * std::sin(a), 3.2f),
                        rgb(250, 110, 170));
            }
            c.paint(circle(10, 8, 2.4f), rgb(255, 220, 50));
            c.paint(line(10, 12, 10, 19.5f, 1.4f), rgb(60, 160, 60));
            c.paint(ellipse(13, 16, 2.4f, 1.1f), rgb(60, 160, 60));
            break;
        case 30:  // umbrella
            c.paint(intersect(circle(10, 10, 8.5f), rect(0, 0, 20, 10)), rgb(140, 70, 210));
            c.paintAll({circle(4.3f, 10, 1.45f), circle(10, 10, 1.45f), circle(15.7f, 10, 1.45f)},
                       kWhite);
            c.paint(line(10, 3, 10, 16.5f, 1.2f), rgb(80, 60, 50));
            c.paint(arc(12, 16.5f, 2, 1.6f, 1.2f, 0, 180), rgb(80, 60, 50));
            break;
        case 31:  // victory hand
            c.paint(roundRect(5, 9.5f, 15, 19, 3), rgb(255, 205, 150));
            c.paintAll({line(7.5f, 10.5f, 5, 2, 2.6f), line(12, 10.5f, 14.5f, 2, 2.6f)},
                       rgb(255, 205, 150));
            c.paint(line(6, 12, 14, 12, 0.7f), rgb(200, 140, 90));
            break;
        case 32:  // wine glass
            c.paint(intersect(ellipse(10, 5, 6, 7), rect(0, 4, 20, 20)), rgb(150, 20, 60));
            c.paint(ring(10, 5, 6, 1), rgb(190, 200, 220));
            c.paint(rect(9.3f, 11.5f, 10.7f, 17), rgb(190, 200, 220));
            c.paint(ellipse(10, 17.5f, 4.5f, 1.3f), rgb(190, 200, 220));
            break;
        case 33:  // thumbs up
            c.paint(roundRect(3, 9, 7, 18.5f, 1), rgb(60, 110, 210));
            c.paint(roundRect(7, 8, 17, 18.5f, 2.5f), rgb(255, 205, 150));
            c.paint(roundRect(8, 1.5f, 12, 10, 2), rgb(255, 205, 150));
            c.paintAll({line(10, 11.5f, 16, 11.5f, 0.6f), line(10, 14.5f, 16, 14.5f, 0.6f)},
                       rgb(200, 140, 90));
            break;
        case 34:  // thumbs down
            c.paint(roundRect(3, 1.5f, 7, 11, 1), rgb(60, 110, 210));
            c.paint(roundRect(7, 1.5f, 17, 12, 2.5f), rgb(255, 205, 150));
            c.paint(roundRect(8, 10, 12, 18.5f, 2), rgb(255, 205, 150));
            c.paintAll({line(10, 5.5f, 16, 5.5f, 0.6f), line(10, 8.5f, 16, 8.5f, 0.6f)},
                       rgb(200, 140, 90));
            break;
        case 35:  // pig face
            c.paint(circle(10, 10.5f, 8.5f), rgb(250, 170, 190));
            c.paint(ellipse(10, 12.5f, 4, 2.8f), rgb(240, 120, 150));
            c.paintAll({circle(8.5f, 12.5f, 0.8f), circle(11.5f, 12.5f, 0.8f)}, rgb(150, 40, 70));
            c.paintAll({circle(6.5f, 7.5f, 1), circle(13.5f, 7.5f, 1)}, kInk);
            break;
        case 36:  // snail
            c.paint(roundRect(1.5f, 14, 18.5f, 18, 2), rgb(150, 210, 100));
            c.paint(circle(9, 9.5f, 6), rgb(200, 130, 60));
            c.paint(arc(9, 9.5f, 3.5f, 3.5f, 1.2f, 0, 300), rgb(130, 70, 20));
            c.paintAll({line(16, 14, 17, 8, 0.9f), line(17.5f, 14, 19, 8.5f, 0.9f)},
                       rgb(100, 170, 70));
            break;
        case 37:  // cross
            c.paintAll({line(4, 4, 16, 16, 3.4f), line(16, 4, 4, 16, 3.4f)}, kRed);
            break;
        case 38:  // candle
            c.paint(roundRect(6.5f, 8, 13.5f, 19, 1), rgb(250, 245, 220));
            c.paint(line(10, 5.5f, 10, 8, 0.8f), kInk);
            c.paint(polygon({{10, 0.5f}, {12.5f, 4.5f}, {10, 6.5f}, {7.5f, 4.5f}}),
                    rgb(255, 150, 20));
            c.paint(ellipse(10, 4.6f, 1, 1.4f), rgb(255, 240, 80));
            break;
        case 39:  // gift
            c.paint(rect(2.5f, 8, 17.5f, 18.5f), rgb(60, 160, 230));
            c.paint(rect(1.5f, 6, 18.5f, 9), rgb(40, 130, 200));
            c.paintAll({rect(8.8f, 6, 11.2f, 18.5f)}, rgb(240, 60, 80));
            c.paintAll({ellipse(7.5f, 4, 2.5f, 1.6f), ellipse(12.5f, 4, 2.5f, 1.6f)},
                       rgb(240, 60, 80));
            break;
        case 40:  // lightning
            c.paint(polygon({{12, 0.5f}, {4, 11}, {9.5f, 11}, {7, 19.5f}, {16, 8}, {10.5f, 8}}),
                    rgb(255, 210, 20));
            break;
        case 41:  // rain cloud
            c.paintAll({circle(6, 8, 3.5f), circle(11, 6, 4.5f), circle(15, 9, 3.2f),
                        rect(5, 8, 15.5f, 12)},
                       rgb(150, 170, 200));
            c.paintAll({line(6, 14, 5, 17.5f, 1.2f), line(10.5f, 14, 9.5f, 17.5f, 1.2f),
                        line(15, 14, 14, 17.5f, 1.2f)},
                       rgb(50, 120, 240));
            break;
        case 42:  // cake
            c.paint(roundRect(2.5f, 10, 17.5f, 18.5f, 1.5f), rgb(250, 200, 150));
            c.paint(rect(2.5f, 10, 17.5f, 12.5f), rgb(250, 120, 170));
            c.paintAll({rect(6, 5, 7.5f, 10), rect(12.5f, 5, 14, 10)}, rgb(100, 170, 240));
            c.paintAll({ellipse(6.75f, 3.5f, 1, 1.5f), ellipse(13.25f, 3.5f, 1, 1.5f)},
                       rgb(255, 160, 20));
            break;
        case 43:  // sleep
            c.paint(text("Z", 1, 10, 1.2f), rgb(40, 80, 200));
            c.paint(text("Z", 9, 5, 1), rgb(80, 120, 230));
            c.paint(text("Z", 15, 1, 0.7f), rgb(120, 160, 250));
            break;
        case 44:
            c.paint(star(10, 10.5f, 9.5f, 4), rgb(255, 200, 20));
            break;
        case 45:  // moon
            c.paint(subtract(circle(10, 10, 8), circle(14, 7, 7)), rgb(255, 220, 70));
            break;
        case 46:
            c.paint(roundRect(0.5f, 4, 19.5f, 16, 3), rgb(40, 170, 70));
            c.paint(text("OK", 4.5f, 6.5f, 1), kWhite);
            break;
        case 47:
            c.paint(roundRect(0.5f, 4, 19.5f, 16, 3), rgb(220, 50, 50));
            c.paint(text("NO", 4.5f, 6.5f, 1), kWhite);
            break;
        case 48:  // ball
            c.paint(circle(10, 10, 8.8f), kWhite);
            c.paint(polygon({{10, 6.5f}, {13.3f, 9}, {12, 13}, {8, 13}, {6.7f, 9}}),
                    rgb(30, 30, 30));
            c.paintAll({line(10, 6.5f, 10, 1.5f, 1), line(13.3f, 9, 18, 7.5f, 1),
                        line(12, 13, 15, 17, 1), line(8, 13, 5, 17, 1), line(6.7f, 9, 2, 7.5f, 1)},
                       rgb(30, 30, 30));
            break;
        case 49:  // rose
            c.paint(line(10, 10, 10, 19.5f, 1.4f), rgb(60, 150, 60));
            c.paint(ellipse(7, 15, 2.6f, 1.2f), rgb(60, 150, 60));
            c.paint(circle(10, 7, 5.5f), rgb(200, 20, 50));
            c.paint(arc(10, 7, 3, 3, 1, 200, 470), rgb(140, 10, 30));
            break;
    }
}

}  // namespace

Canvas drawEmoticon(int index) {
    Canvas c(kEmoticonSize, kEmoticonSize);
    if (index < 15) {
        face(c, index);
    } else {
        object(c, index);
    }
    outlineSilhouette(c, 0.4f);
    return c;
}

Canvas drawEmoticonStrip() {
    Canvas strip(kEmoticonSize * kEmoticonCount, kEmoticonSize);
    for (int i = 0; i < kEmoticonCount; ++i) {
        strip.draw(drawEmoticon(i), i * kEmoticonSize, 0);
    }
    return strip;
}
