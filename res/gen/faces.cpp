/*
 * Paints one avatar face per index onto a Canvas by stacking filled vector shapes back to front,
 * so each later paint covers the earlier ones. Indices below kPeople become people. personFor
 * derives each person's head, hair, eyes, mouth, extra and colours from the index with arithmetic,
 * and drawPerson draws them layer by layer. The remaining indices pick a row of kCritters, which
 * pairs a drawing function with the colours and mood passed to it. drawFace ties these together:
 * it draws the face, darkens its silhouette edge with outlineSilhouette, then greys it out or adds
 * a clock badge depending on the FaceState. All shape coordinates share the 0–32 span that the
 * clipping rectangles use.
 */
#include "res/gen/faces.h"

#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// kInk is the default colour for eyes, mouths and small dark details; kWhite fills eye whites,
// teeth and catch-lights.
constexpr Colour kInk = rgb(40, 30, 30);
constexpr Colour kWhite = rgb(255, 255, 255);

// Skin tones; personFor picks kSkins[i % 5], so the tone sequence repeats every five people.
constexpr std::array<Colour, 5> kSkins = {rgb(255, 224, 189), rgb(241, 194, 150),
                                          rgb(224, 172, 105), rgb(190, 128, 70), rgb(135, 82, 40)};
// Hair colours, picked by (5i + i/8) % 8 in personFor; the i/8 term shifts the sequence by one
// step every eight people.
constexpr std::array<Colour, 8> kHairs = {rgb(35, 28, 25),   rgb(95, 58, 30),   rgb(150, 95, 45),
                                          rgb(235, 195, 90), rgb(195, 80, 30),  rgb(175, 175, 182),
                                          rgb(60, 95, 205),  rgb(230, 105, 160)};
// Shirt palette, also reused for hats. Its entries are all distinct, which personFor relies on
// when it compares hat and shirt by colour to detect that both picked the same index.
constexpr std::array<Colour, 12> kShirts = {
    rgb(40, 110, 220), rgb(220, 50, 50),  rgb(40, 160, 70),   rgb(250, 170, 20),
    rgb(140, 60, 180), rgb(20, 170, 180), rgb(240, 110, 150), rgb(90, 90, 100),
    rgb(250, 230, 60), rgb(150, 80, 40),  rgb(250, 250, 250), rgb(30, 50, 110)};

// ---- people --------------------------------------------------------------

enum class HeadShape { Round, Oval, Wide, Square };
// The enumerator order matters because personFor casts (7i) % 12 to this type; 7 and 12 share no
// factor, so people 0 to 11 each get a different style. For example, i = 5 gives 35 % 12 = 11,
// Ponytail.
enum class Hair { Short, Long, Spiky, Bald, Bob, Buns, Afro, Quiff, Cap, Beanie, Fringe, Ponytail };
// Cast from (3i + i/8) % 8 in personFor, which keeps the value within the eight enumerators.
enum class Eyes { Dots, Big, Happy, RoundGlasses, Sunglasses, Wink, Sleepy, SquareGlasses };
// Cast from (5i) % 7; 5 and 7 share no factor, so people 0 to 6 get the mouths 0, 5, 3, 1, 6, 4,
// 2, each one once.
enum class Mouth { Smile, Grin, Oh, Flat, Tongue, Smirk, Laugh };
// Cast from (3i + 1 + i/8) % 8, then adjusted by personFor so that facial hair and bows fit the
// hair style.
enum class Extra { None, Blush, Moustache, Beard, Freckles, Bow, Earrings, Goatee };

// Every look choice for one portrait, filled only by personFor; hat is read only by the Cap and
// Beanie branches of drawHairFront.
struct Person {
    HeadShape head;
    Hair hair;
    Eyes eyes;
    Mouth mouth;
    Extra extra;
    Colour skin;
    Colour hairColour;
    Colour shirt;
    Colour hat;
};

// The outline is used twice: drawPerson fills it with skin, and the Beard extra clips it to the
// lower face, so the beard follows whichever head shape was chosen.
Shape headShape(HeadShape h) {
    switch (h) {
        case HeadShape::Round:
            return ellipse(16, 14, 9.5f, 10);
        case HeadShape::Oval:
            return ellipse(16, 14.5f, 8.5f, 10.8f);
        case HeadShape::Wide:
            return ellipse(16, 14.8f, 10.8f, 9.4f);
        case HeadShape::Square:
            return roundRect(6.8f, 4.5f, 25.2f, 24.5f, 5);
    }
    // Reached only when h holds none of the four enumerators; it falls back to the Round ellipse.
    return ellipse(16, 14, 9.5f, 10);
}

// Styles that personFor treats as long: they lose facial hair and may keep a bow. Afro is not
// among them, even though drawHairBehind paints part of it behind the head.
bool longStyle(Hair h) {
    return h == Hair::Long || h == Hair::Bob || h == Hair::Buns || h == Hair::Ponytail;
}

// A crescent band over the crown: the outer ellipse minus a lower, narrower ellipse, with
// everything below lowY cut away. A larger lowY lets the band reach further down the temples;
// Short uses 15, Buns only 11.
Shape topCap(float lowY) {
    return intersect(subtract(ellipse(16, 13, 10.6f, 10.4f), ellipse(16, 17.2f, 9, 9.6f)),
                     rect(0, 0, 32, lowY));
}

// Paints only the hair that must sit behind the head; drawPerson calls it first so that the head
// covers its middle. Short, Spiky, Bald, Quiff, Cap, Beanie and Fringe paint nothing here.
void drawHairBehind(Canvas &c, const Person &p) {
    switch (p.hair) {
        case Hair::Long:
            c.paint(roundRect(4.5f, 5, 27.5f, 29, 6), p.hairColour);
            break;
        case Hair::Bob:
            c.paint(roundRect(5, 4, 27, 22.5f, 7), p.hairColour);
            break;
        case Hair::Afro:
            c.paint(circle(16, 11.5f, 13), p.hairColour);
            break;
        case Hair::Buns:
            // Two buns high on either side; the head painted later hides their lower parts.
            c.paintAll({circle(7.5f, 6, 4.2f), circle(24.5f, 6, 4.2f)}, p.hairColour);
            break;
        case Hair::Ponytail:
            // The ponytail hangs on the right side only, centred at x 26.5.
            c.paint(ellipse(26.5f, 15, 3.6f, 8), p.hairColour);
            break;
        default:
            break;
    }
}

// Every Hair value has a case here. It runs after the head and the extras, so its shapes lie over
// them, and before drawEyes, so eyes and glasses stay on top.
void drawHairFront(Canvas &c, const Person &p) {
    Colour hc = p.hairColour;
    switch (p.hair) {
        case Hair::Short:
            c.paint(topCap(15), hc);
            // Sideburns: thin bars just inside the head outline beside the temples.
            c.paintAll({rect(6.2f, 10, 8, 16), rect(24, 10, 25.8f, 16)}, hc);
            break;
        case Hair::Long:
        case Hair::Ponytail:
            c.paint(topCap(13), hc);
            // A second, flatter ellipse clipped at 9.2 fills the forehead fringe that topCap alone
            // leaves bare.
            c.paint(intersect(ellipse(16, 11, 10.6f, 8.5f), rect(0, 0, 32, 9.2f)), hc);
            break;
        case Hair::Spiky:
            // One polygon whose points alternate between tips near the top edge and lower notches;
            // the two inner points at y 9.5 close it and form the hairline.
            c.paint(polygon({{5.5f, 14},
                             {6, 4},
                             {9, 7},
                             {10.5f, 0.8f},
                             {13.5f, 5},
                             {16, 0},
                             {18.5f, 5},
                             {21.5f, 0.8f},
                             {23, 7},
                             {26, 4},
                             {26.5f, 14},
                             {24, 9.5f},
                             {8, 9.5f}}),
                    hc);
            break;
        case Hair::Bald:
            // Bald keeps only the sideburns, then adds a translucent white ellipse (alpha 140) as
            // a shine on the scalp.
            c.paintAll({rect(6.4f, 11, 8.2f, 17), rect(23.8f, 11, 25.6f, 17)}, hc);
            c.paint(ellipse(12, 7.5f, 2.5f, 1.4f), rgb(255, 255, 255, 140));
            break;
        case Hair::Bob:
            // Bob has only this clipped dome in front; its sides come from the rounded rectangle
            // in drawHairBehind.
            c.paint(intersect(ellipse(16, 12, 10.8f, 9.5f), rect(0, 0, 32, 10.2f)), hc);
            break;
        case Hair::Buns:
            c.paint(topCap(11), hc);
            break;
        case Hair::Afro:
            c.paint(intersect(ellipse(16, 11, 11, 8.5f), rect(0, 0, 32, 9)), hc);
            // Four small circles along the dome's lower edge make a curly hairline.
            c.paintAll({circle(9, 9, 2.4f), circle(13, 9.6f, 2.4f), circle(19, 9.6f, 2.4f),
                        circle(23, 9, 2.4f)},
                       hc);
            break;
        case Hair::Quiff:
            c.paint(topCap(14), hc);
            c.paint(ellipse(13, 4.2f, 8, 3.8f), hc);
            // An arc in lighter(hc, 0.35f) across the quiff forms a highlight that follows each
            // person's hair colour.
            c.paint(arc(13, 4.6f, 5.5f, 2.3f, 0.8f, 200, 330), lighter(hc, 0.35f));
            break;
        case Hair::Cap:
            // Cap draws sideburns in hair colour, a crown in p.hat clipped at y 10, a darker brim
            // set left of centre, and a darker button at the top.
            c.paintAll({rect(6.2f, 10, 8, 16), rect(24, 10, 25.8f, 16)}, hc);
            c.paint(intersect(ellipse(16, 11.5f, 10.8f, 9.5f), rect(0, 0, 32, 10)), p.hat);
            c.paint(ellipse(9, 10, 8.5f, 2.2f), darker(p.hat, 0.25f));
            c.paint(circle(16, 2.4f, 1.4f), darker(p.hat, 0.3f));
            break;
        case Hair::Beanie:
            // Beanie shows no hair at all: a dome in p.hat, a darker cuff band, and a lighter
            // pom-pom on top.
            c.paint(intersect(ellipse(16, 12, 11, 10.5f), rect(0, 0, 32, 9.5f)), p.hat);
            c.paint(roundRect(5, 7.5f, 27, 11.5f, 1.5f), darker(p.hat, 0.2f));
            c.paint(circle(16, 1.9f, 2.6f), lighter(p.hat, 0.5f));
            break;
        case Hair::Fringe:
            c.paint(topCap(14), hc);
            // The edge that runs back from (26, 11) through (22, 8) and (14, 11.5) to (9, 9.5) is
            // the jagged fringe across the forehead.
            c.paint(polygon({{6, 12},
                             {8, 4},
                             {16, 2.5f},
                             {25, 5},
                             {26, 11},
                             {22, 8},
                             {14, 11.5f},
                             {9, 9.5f}}),
                    hc);
            break;
    }
}

// Most styles are laid out around row y and the two centres x = 12 and 20, mirrored about the
// centre line at 16. Sunglasses instead uses fixed lens rectangles.
void drawEyes(Canvas &c, const Person &p) {
    const float y = 14.6f;
    const float xs[2] = {12, 20};
    switch (p.eyes) {
        case Eyes::Dots:
            for (float x : xs) {
                c.paint(circle(x, y, 1.45f), kInk);
            }
            break;
        case Eyes::Big:
            for (float x : xs) {
                c.paint(ellipse(x, y, 2.3f, 2.7f), kWhite);
                c.paint(circle(x + 0.3f, y + 0.4f, 1.4f), rgb(40, 70, 140));
                // A small white dot offset from the pupil serves as a catch-light.
                c.paint(circle(x + 0.9f, y - 0.3f, 0.55f), kWhite);
            }
            break;
        case Eyes::Happy:
            for (float x : xs) {
                c.paint(arc(x, y + 1, 2.1f, 1.8f, 1.2f, 195, 345), kInk);
            }
            break;
        case Eyes::RoundGlasses:
            for (float x : xs) {
                c.paint(circle(x, y, 1.2f), kInk);
                // ring() draws a frame around each eye; the short line after the loop joins the
                // two frames as a bridge.
                c.paint(ring(x, y, 3, 1), rgb(60, 60, 70));
            }
            c.paint(line(15, y - 0.5f, 17, y - 0.5f, 1), rgb(60, 60, 70));
            break;
        case Eyes::Sunglasses:
            c.paint(roundRect(8.3f, 12.6f, 15.2f, 16.9f, 1.6f), rgb(20, 20, 28));
            c.paint(roundRect(16.8f, 12.6f, 23.7f, 16.9f, 1.6f), rgb(20, 20, 28));
            c.paint(line(14.5f, 13.5f, 17.5f, 13.5f, 1), rgb(20, 20, 28));
            // Thin pale strokes near the top of each lens act as reflections.
            c.paint(line(9.5f, 13.6f, 11.5f, 13.6f, 0.7f), rgb(150, 160, 190));
            c.paint(line(18, 13.6f, 20, 13.6f, 0.7f), rgb(150, 160, 190));
            break;
        case Eyes::Wink:
            c.paint(circle(12, y, 1.45f), kInk);
            // Wink: an open dot for the left eye and a closed line for the right.
            c.paint(line(18, y, 22, y, 1.2f), kInk);
            break;
        case Eyes::Sleepy:
            for (float x : xs) {
                // Clipping the circle to the rows from y onward keeps only half the eye; the lid
                // line is then drawn across its flat edge.
                c.paint(intersect(circle(x, y, 1.8f), rect(0, y, 32, 32)), kInk);
                c.paint(line(x - 2.2f, y, x + 2.2f, y, 0.9f), kInk);
            }
            break;
        case Eyes::SquareGlasses:
            for (float x : xs) {
                c.paint(circle(x, y, 1.2f), kInk);
                // Subtracting the inner rectangle from the outer one leaves a 1-unit frame. For x
                // = 12, the outer rectangle spans 8.7 to 15.3 and the inner 9.7 to 14.3.
                c.paint(subtract(rect(x - 3.3f, y - 2.5f, x + 3.3f, y + 2.5f),
                                 rect(x - 2.3f, y - 1.5f, x + 2.3f, y + 1.5f)),
                        rgb(120, 40, 40));
            }
            break;
    }
}

// Every mouth is centred on the line x = 16, below the nose that drawPerson paints at y 17.2,
// apart from the Tongue ellipse (x 17) and the Smirk, whose stroke runs from 12.5 to 20.
void drawMouth(Canvas &c, const Person &p) {
    const Colour lip = rgb(170, 50, 50);
    switch (p.mouth) {
        case Mouth::Smile:
            c.paint(arc(16, 17.2f, 4, 3, 1.3f, 25, 155), lip);
            break;
        case Mouth::Grin:
            // The ellipse is clipped to the rows from 18.6 onward to make an open half-mouth, and
            // a white strip along its flat edge forms the teeth.
            c.paint(intersect(ellipse(16, 18.6f, 4.6f, 4), rect(0, 18.6f, 32, 32)),
                    rgb(150, 30, 40));
            c.paint(rect(12, 18.6f, 20, 19.8f), kWhite);
            break;
        case Mouth::Oh:
            c.paint(ellipse(16, 20.2f, 1.8f, 2.2f), rgb(140, 30, 40));
            break;
        case Mouth::Flat:
            c.paint(line(13, 20.2f, 19, 20.2f, 1.3f), lip);
            break;
        case Mouth::Tongue:
            // The tongue is painted first, slightly right of centre, and the same arc as Smile
            // goes over it.
            c.paint(ellipse(17, 21.2f, 2, 2.2f), rgb(240, 110, 130));
            c.paint(arc(16, 17.2f, 4, 3, 1.3f, 25, 155), lip);
            break;
        case Mouth::Smirk:
            // A flat stroke that bends at (17, 20.5) and ends 1.9 lower in y at the right.
            c.paint(polyline({{12.5f, 20.5f}, {17, 20.5f}, {20, 18.6f}}, 1.3f), lip);
            break;
        case Mouth::Laugh:
            // A larger half-disc clipped at y 18, with a tongue-coloured ellipse near its far
            // edge.
            c.paint(intersect(ellipse(16, 18, 5.2f, 5.2f), rect(0, 18, 32, 32)), rgb(150, 30, 40));
            c.paint(ellipse(16, 21.8f, 2.6f, 1.2f), rgb(240, 110, 130));
            break;
    }
}

// Runs after the head and before the hair, eyes and mouth, so blush and beards lie on the skin but
// under anything drawn later. Moustache, Beard and Goatee take the hair colour.
void drawExtra(Canvas &c, const Person &p) {
    switch (p.extra) {
        case Extra::None:
            break;
        case Extra::Blush:
            c.paintAll({ellipse(9.5f, 18.3f, 2.2f, 1.3f), ellipse(22.5f, 18.3f, 2.2f, 1.3f)},
                       rgb(255, 110, 120, 150));
            break;
        case Extra::Moustache:
            c.paint(polygon({{11, 19.5f},
                             {14, 17.6f},
                             {16, 18.4f},
                             {18, 17.6f},
                             {21, 19.5f},
                             {18, 19},
                             {16, 19.6f},
                             {14, 19}}),
                    p.hairColour);
            break;
        case Extra::Beard:
            // The head outline beyond y 17.5, minus an ellipse around the mouth so skin shows
            // there; because it uses headShape(p.head), it fits every head shape.
            c.paint(subtract(intersect(headShape(p.head), rect(0, 17.5f, 32, 32)),
                             ellipse(16, 19.6f, 4, 2.2f)),
                    p.hairColour);
            break;
        case Extra::Freckles:
            // Two freckles per cheek; those right of the centre line (x > 16) sit 0.4 lower, so x
            // = 20.8 lands at y 18.6.
            for (float x : {9.5f, 11.2f, 20.8f, 22.5f}) {
                c.paint(circle(x, 18.2f + (x > 16 ? 0.4f : 0), 0.55f), rgb(170, 100, 60));
            }
            break;
        case Extra::Bow:
            // Two triangles meet at x = 24, a six-point polygon joins them, and a darker circle
            // forms the knot, all at the upper right of the head.
            c.paint(polygon({{19.5f, 3}, {24, 1}, {24, 7}}), rgb(230, 40, 70));
            c.paint(polygon({{28.5f, 3}, {24, 1}, {24, 7}}), rgb(230, 40, 70));
            c.paint(polygon({{19.5f, 3}, {24, 4}, {28.5f, 3}, {28.5f, 7}, {24, 4}, {19.5f, 7}}),
                    rgb(230, 40, 70));
            c.paint(circle(24, 4, 1.3f), rgb(180, 20, 50));
            break;
        case Extra::Earrings:
            // Placed at y 19.3, just past the ears that drawPerson paints at y 15.5 with radius
            // 2.2.
            c.paintAll({circle(6.6f, 19.3f, 1.2f), circle(25.4f, 19.3f, 1.2f)}, rgb(250, 200, 40));
            break;
        case Extra::Goatee:
            c.paint(polygon({{14, 22.4f}, {18, 22.4f}, {16, 25.2f}}), p.hairColour);
            break;
    }
}

// Each trait comes from its own modular formula on i, with different multipliers and i/4, i/8 or
// i/12 terms, so traits drift relative to each other instead of repeating as one block. For i = 5:
// head (5+1)%4 = 2 Wide, hair 35%12 = 11 Ponytail, eyes 15%8 = 7 SquareGlasses, mouth 25%7 = 4
// Tongue, extra 16%8 = 0 None, skin 0, hair colour 1, shirt 1, hat 8. The result depends only on
// i.
Person personFor(int i) {
    Person p{};
    // The i/4 term adds one step for every four people; for example, i = 4 gives (4+1)%4 = 1,
    // Oval, instead of Round.
    p.head = static_cast<HeadShape>((i + i / 4) % 4);
    p.hair = static_cast<Hair>((i * 7) % 12);
    p.eyes = static_cast<Eyes>((i * 3 + i / 8) % 8);
    p.mouth = static_cast<Mouth>((i * 5) % 7);
    p.extra = static_cast<Extra>((i * 3 + 1 + i / 8) % 8);
    p.skin = kSkins[i % kSkins.size()];
    p.hairColour = kHairs[(i * 5 + i / 8) % kHairs.size()];
    p.shirt = kShirts[(i * 7 + 2) % kShirts.size()];
    // The hat index advances by 1 per person plus 5 per block of twelve, unlike the shirt's step
    // of 7, so the two rarely coincide.
    p.hat = kShirts[(i + 5 * (i / 12) + 3) % kShirts.size()];
    bool facialHair =
        p.extra == Extra::Moustache || p.extra == Extra::Beard || p.extra == Extra::Goatee;
    // Long styles never keep facial hair: Moustache, Beard or Goatee becomes Blush for odd i and
    // Earrings for even i. For i = 16, hair is 112%12 = 4 (Bob) and extra is 51%8 = 3 (Beard), so
    // the extra becomes Earrings.
    if (longStyle(p.hair) && facialHair) {
        p.extra = (i % 2) ? Extra::Blush : Extra::Earrings;
    }
    // A bow is kept only with a long style and otherwise becomes Freckles. For i = 9, extra is
    // 29%8 = 5 (Bow) but hair is 63%12 = 3 (Bald), giving Freckles. Neither rule produces the
    // other's trigger, so their order does not matter.
    if (!longStyle(p.hair) && p.extra == Extra::Bow) {
        p.extra = Extra::Freckles;
    }
    // The colours are compared by red, green and blue only; on a match, the hat moves one palette
    // entry on. For i = 13, the shirt is (91+2)%12 = 9 and the hat (13+5+3)%12 = 9, so the hat
    // becomes 10. Because the entries are distinct, the new hat never equals the shirt.
    if (p.hat.r == p.shirt.r && p.hat.g == p.shirt.g && p.hat.b == p.shirt.b) {
        p.hat = kShirts[(i + 5 * (i / 12) + 4) % kShirts.size()];
    }
    return p;
}

// The order of the calls is the layering: back hair, shirt, neck, ears, head, extra, front hair,
// eyes, nose, mouth. Moving a step changes which part covers which.
void drawPerson(Canvas &c, int i) {
    Person p = personFor(i);
    drawHairBehind(c, p);
    // Shoulders and neck.
    c.paint(ellipse(16, 33.5f, 13, 7.6f), p.shirt);
    // The neck is a rectangle plus a triangle into the collar, both in a slightly darker skin
    // tone. The shirt ellipse is centred at y 33.5, so only its upper part falls within the 0–32
    // area.
    c.paint(rect(13, 21, 19, 27.5f), darker(p.skin, 0.12f));
    c.paint(polygon({{13, 26.2f}, {19, 26.2f}, {16, 29.5f}}), darker(p.skin, 0.12f));
    // Ears, then the head over them.
    c.paintAll({circle(6.8f, 15.5f, 2.2f), circle(25.2f, 15.5f, 2.2f)}, darker(p.skin, 0.06f));
    // The head covers the inner halves of the ears and the middle of any back hair.
    c.paint(headShape(p.head), p.skin);
    drawExtra(c, p);
    drawHairFront(c, p);
    drawEyes(c, p);
    // The nose is a small ellipse of darker skin between the eyes and the mouth.
    c.paint(ellipse(16, 17.2f, 0.9f, 0.7f), darker(p.skin, 0.3f));
    // The mouth is skipped only for the Beard plus Flat combination; any other mouth is drawn over
    // the beard.
    if (p.extra != Extra::Beard || p.mouth != Mouth::Flat) {
        drawMouth(c, p);
    }
}

// ---- animals and others ---------------------------------------------------

struct Critter {
    Colour main;
    Colour accent;
    int mood;  // 0 smiling, 1 round-eyed, 2 happy closed eyes
};

// Draws a mirrored pair at 16 ± spread. Mood 1 gives a white eye with a pupil offset 0.3 in y,
// mood 2 gives closed arcs, and every other value, 0 included, gives a dot with a white
// catch-light. ink colours only the pupil, arc or dot, never the white.
void critterEyes(Canvas &c, float y, float spread, int mood, Colour ink = kInk) {
    for (float x : {16 - spread, 16 + spread}) {
        switch (mood) {
            case 1:
                c.paint(circle(x, y, 2.3f), kWhite);
                c.paint(circle(x, y + 0.3f, 1.3f), ink);
                break;
            case 2:
                c.paint(arc(x, y + 1, 2, 1.7f, 1.2f, 195, 345), ink);
                break;
            default:
                c.paint(circle(x, y, 1.5f), ink);
                c.paint(circle(x + 0.5f, y - 0.5f, 0.5f), kWhite);
                break;
        }
    }
}

// Two arcs of half-width w/2, centred at 16 − w/2 and 16 + w/2, meet on the centre line as a
// double curve; the default w = 2.6 puts the centres at 14.7 and 17.3.
void critterSmile(Canvas &c, float y, float w = 2.6f) {
    c.paint(arc(16 - w / 2, y, w / 2, 1.5f, 1, 10, 170), kInk);
    c.paint(arc(16 + w / 2, y, w / 2, 1.5f, 1, 10, 170), kInk);
}

// s = −1 and +1 mirror the same two strokes to each side. Each stroke starts 4.5 from the centre
// line and ends 11 out; the first ends 1.5 less in y and the second 1 more, so they fan apart.
void whiskers(Canvas &c, float y) {
    for (float s : {-1.0f, 1.0f}) {
        c.paint(line(16 + s * 4.5f, y, 16 + s * 11, y - 1.5f, 0.7f), kInk);
        c.paint(line(16 + s * 4.5f, y + 1.5f, 16 + s * 11, y + 2.5f, 0.7f), kInk);
    }
}

// The ears and their inner triangles are painted before the head, which covers the ear bases.
// After the head come the accent forehead stripes and a lighter muzzle; the eyes, in a fixed ink,
// then the nose, mouth and whiskers go on top.
void cat(Canvas &c, const Critter &k) {
    c.paint(polygon({{5, 15}, {6, 1.5f}, {14, 8}}), k.main);
    c.paint(polygon({{27, 15}, {26, 1.5f}, {18, 8}}), k.main);
    c.paint(polygon({{7, 11}, {7.5f, 4.5f}, {11.5f, 8}}), rgb(250, 170, 180));
    c.paint(polygon({{25, 11}, {24.5f, 4.5f}, {20.5f, 8}}), rgb(250, 170, 180));
    c.paint(ellipse(16, 17.5f, 12, 10.5f), k.main);
    c.paintAll({line(16, 7.5f, 16, 11, 1.4f), line(12.5f, 8.2f, 13.2f, 11, 1.2f),
                line(19.5f, 8.2f, 18.8f, 11, 1.2f)},
               k.accent);
    c.paint(ellipse(16, 22.5f, 5, 3.6f), lighter(k.main, 0.6f));
    critterEyes(c, 16, 5, k.mood, rgb(40, 90, 40));
    c.paint(polygon({{14.5f, 19.5f}, {17.5f, 19.5f}, {16, 21}}), rgb(240, 110, 130));
    critterSmile(c, 21.5f);
    whiskers(c, 21);
}

// Long accent ears hang at both sides, and an accent patch sits around the left eye. The last
// ellipse lies below the mouth at (17.5, 26.2).
void dog(Canvas &c, const Critter &k) {
    c.paint(ellipse(16, 16.5f, 11, 11.5f), k.main);
    c.paint(ellipse(5.5f, 14, 4, 8.5f), k.accent);
    c.paint(ellipse(26.5f, 14, 4, 8.5f), k.accent);
    c.paint(ellipse(11.5f, 13.5f, 3.5f, 3.8f), k.accent);
    c.paint(ellipse(16, 22, 6.5f, 5), lighter(k.main, 0.55f));
    critterEyes(c, 13.5f, 4.5f, k.mood);
    c.paint(ellipse(16, 19.5f, 2.6f, 1.8f), kInk);
    c.paint(line(16, 21, 16, 23, 1), kInk);
    c.paint(arc(16, 22.5f, 3.2f, 2.2f, 1, 20, 160), kInk);
    c.paint(ellipse(17.5f, 26.2f, 1.6f, 2), rgb(240, 100, 120));
}

// The ears, with accent centres, are painted before the head so it covers their lower halves; the
// accent muzzle carries the nose and mouth.
void bear(Canvas &c, const Critter &k) {
    c.paintAll({circle(7, 6.5f, 4.6f), circle(25, 6.5f, 4.6f)}, k.main);
    c.paintAll({circle(7, 6.5f, 2.4f), circle(25, 6.5f, 2.4f)}, k.accent);
    c.paint(ellipse(16, 17, 12, 11.5f), k.main);
    c.paint(ellipse(16, 21.5f, 5.5f, 4.3f), k.accent);
    critterEyes(c, 14, 5, k.mood);
    c.paint(ellipse(16, 19.5f, 2.3f, 1.6f), kInk);
    critterSmile(c, 21.5f);
}

// Ignores k.main and paints a fixed white head with kInk ears and eye patches; k.accent colours
// only the cheeks. The eyes are drawn here rather than by critterEyes, so mood has no effect.
void panda(Canvas &c, const Critter &k) {
    c.paintAll({circle(7, 6.5f, 4.6f), circle(25, 6.5f, 4.6f)}, kInk);
    c.paint(ellipse(16, 17, 12.2f, 11.5f), rgb(250, 250, 250));
    c.paint(ellipse(10.8f, 15, 3.6f, 4.4f), kInk);
    c.paint(ellipse(21.2f, 15, 3.6f, 4.4f), kInk);
    for (float x : {11.2f, 20.8f}) {
        c.paint(circle(x, 14.6f, 1.4f), kWhite);
        c.paint(circle(x, 14.8f, 0.7f), kInk);
    }
    c.paint(ellipse(16, 20.2f, 2, 1.4f), kInk);
    critterSmile(c, 22, 2.4f);
    c.paintAll({ellipse(8.5f, 21, 1.8f, 1.1f), ellipse(23.5f, 21, 1.8f, 1.1f)}, k.accent);
}

// k.accent is passed as the eye ink. The head is centred low (y 20.5) to leave room for the tall
// ears, and a small white rectangle under the mouth forms the teeth.
void rabbit(Canvas &c, const Critter &k) {
    c.paint(ellipse(10.5f, 7, 3.3f, 7.5f), k.main);
    c.paint(ellipse(21.5f, 7, 3.3f, 7.5f), k.main);
    c.paint(ellipse(10.5f, 7, 1.6f, 5.5f), rgb(250, 165, 180));
    c.paint(ellipse(21.5f, 7, 1.6f, 5.5f), rgb(250, 165, 180));
    c.paint(ellipse(16, 20.5f, 11, 9.5f), k.main);
    critterEyes(c, 19, 5, k.mood, k.accent);
    c.paint(ellipse(16, 22.5f, 1.5f, 1.1f), rgb(240, 100, 120));
    critterSmile(c, 24, 2.2f);
    c.paint(rect(15, 25.5f, 17, 27.5f), kWhite);
    c.paintAll({ellipse(9, 23, 1.8f, 1.1f), ellipse(23, 23, 1.8f, 1.1f)}, rgb(255, 140, 160, 160));
}

// The ears are a darker shade of main; the snout is in accent, with two nostrils in darker(accent,
// 0.5f).
void pig(Canvas &c, const Critter &k) {
    c.paint(polygon({{5, 12}, {7, 3.5f}, {13, 7}}), darker(k.main, 0.12f));
    c.paint(polygon({{27, 12}, {25, 3.5f}, {19, 7}}), darker(k.main, 0.12f));
    c.paint(ellipse(16, 17, 12.5f, 11), k.main);
    critterEyes(c, 13.5f, 5.5f, k.mood);
    c.paint(ellipse(16, 20, 5, 3.6f), k.accent);
    c.paintAll({ellipse(14.2f, 20, 0.9f, 1.4f), ellipse(17.8f, 20, 0.9f, 1.4f)},
               darker(k.accent, 0.5f));
    c.paint(arc(16, 24.6f, 2.5f, 1.2f, 1, 20, 160), kInk);
}

// The eyes bulge above the head and are drawn here rather than by critterEyes: mood 2 gives closed
// lines, and any other mood gives round pupils.
void frog(Canvas &c, const Critter &k) {
    c.paint(ellipse(16, 19.5f, 13.5f, 10), k.main);
    c.paintAll({circle(9, 9.5f, 5), circle(23, 9.5f, 5)}, k.main);
    for (float x : {9.0f, 23.0f}) {
        c.paint(circle(x, 9.5f, 3.3f), kWhite);
        if (k.mood == 2) {
            c.paint(line(x - 2.2f, 9.5f, x + 2.2f, 9.5f, 1.2f), kInk);
        } else {
            c.paint(circle(x, 10, 1.8f), kInk);
        }
    }
    c.paint(arc(16, 17, 8.5f, 6.5f, 1.4f, 20, 160), darker(k.main, 0.55f));
    c.paintAll({ellipse(7.5f, 20.5f, 2, 1.2f), ellipse(24.5f, 20.5f, 2, 1.2f)}, k.accent);
    c.paintAll({circle(14.5f, 16, 0.6f), circle(17.5f, 16, 0.6f)}, darker(k.main, 0.5f));
}

// The accent face is the union of two eye circles and a muzzle ellipse; the short stroke at the
// top, in main, is a tuft.
void monkey(Canvas &c, const Critter &k) {
    c.paintAll({circle(4.8f, 16, 4.2f), circle(27.2f, 16, 4.2f)}, k.main);
    c.paintAll({circle(4.8f, 16, 2.4f), circle(27.2f, 16, 2.4f)}, k.accent);
    c.paint(ellipse(16, 16, 11, 12), k.main);
    c.paint(
        unite(unite(circle(12.5f, 14, 4.6f), circle(19.5f, 14, 4.6f)), ellipse(16, 21, 7.2f, 5.5f)),
        k.accent);
    critterEyes(c, 14, 3.6f, k.mood);
    c.paintAll({circle(15, 18.6f, 0.7f), circle(17, 18.6f, 0.7f)}, kInk);
    c.paint(arc(16, 21, 4, 2.8f, 1.2f, 15, 165), kInk);
    c.paint(line(16, 1.5f, 16, 5, 1.3f), k.main);
}

// Large round ears in main with accent insides; the nose, whiskers and mouth sit low, between y
// 23.5 and 25.
void mouse(Canvas &c, const Critter &k) {
    c.paintAll({circle(6.5f, 8, 6.2f), circle(25.5f, 8, 6.2f)}, k.main);
    c.paintAll({circle(6.5f, 8, 4), circle(25.5f, 8, 4)}, k.accent);
    c.paint(ellipse(16, 19, 10, 10.5f), k.main);
    critterEyes(c, 17, 4, k.mood);
    c.paint(circle(16, 23.5f, 1.7f), rgb(240, 100, 120));
    whiskers(c, 23.5f);
    critterSmile(c, 25, 2);
}

// The ears have kInk inner triangles over a pointed six-sided head. The two accent cheek polygons
// meet at the chin point (16, 30), near which the nose sits.
void fox(Canvas &c, const Critter &k) {
    c.paint(polygon({{3.5f, 16}, {5, 1.5f}, {14.5f, 9}}), k.main);
    c.paint(polygon({{28.5f, 16}, {27, 1.5f}, {17.5f, 9}}), k.main);
    c.paint(polygon({{6, 11}, {6.6f, 5}, {11, 8.6f}}), kInk);
    c.paint(polygon({{26, 11}, {25.4f, 5}, {21, 8.6f}}), kInk);
    c.paint(polygon({{3, 13}, {16, 8}, {29, 13}, {27, 20}, {16, 30}, {5, 20}}), k.main);
    c.paint(polygon({{4.5f, 16.5f}, {14, 19}, {16, 30}, {5.5f, 20.5f}}), k.accent);
    c.paint(polygon({{27.5f, 16.5f}, {18, 19}, {16, 30}, {26.5f, 20.5f}}), k.accent);
    critterEyes(c, 16, 5, k.mood);
    c.paint(ellipse(16, 27, 1.8f, 1.3f), kInk);
}

// Every stripe is a small kInk triangle, all painted in one paintAll call: three on the forehead
// and two on each cheek.
void tiger(Canvas &c, const Critter &k) {
    c.paintAll({circle(7, 7, 4.2f), circle(25, 7, 4.2f)}, k.main);
    c.paintAll({circle(7, 7, 2.2f), circle(25, 7, 2.2f)}, kInk);
    c.paint(ellipse(16, 17, 12.5f, 11.5f), k.main);
    c.paint(ellipse(16, 22, 7, 5.5f), k.accent);
    c.paintAll(
        {polygon({{16, 5.5f}, {14.5f, 10}, {17.5f, 10}}),
         polygon({{12, 6.5f}, {12, 10}, {14, 9.5f}}), polygon({{20, 6.5f}, {20, 10}, {18, 9.5f}}),
         polygon({{3.8f, 14}, {9, 15.5f}, {4, 16.8f}}),
         polygon({{28.2f, 14}, {23, 15.5f}, {28, 16.8f}}),
         polygon({{4.5f, 19.5f}, {9, 19.8f}, {5.5f, 21.5f}}),
         polygon({{27.5f, 19.5f}, {23, 19.8f}, {26.5f, 21.5f}})},
        kInk);
    critterEyes(c, 14.5f, 5, k.mood, rgb(40, 90, 40));
    c.paint(polygon({{14, 18.5f}, {18, 18.5f}, {16, 20.5f}}), rgb(230, 100, 120));
    critterSmile(c, 21);
}

// Twelve circles spaced 30 degrees apart, 11.2 from (16, 16), form the scalloped mane; a = 3 gives
// 90 degrees and a circle at (16, 27.2). The solid disc then fills the gaps between them before
// the face goes on top.
void lion(Canvas &c, const Critter &k) {
    for (int a = 0; a < 12; ++a) {
        float ang = a * 30.0f * std::numbers::pi_v<float> / 180.0f;
        c.paint(circle(16 + 11.2f * std::cos(ang), 16 + 11.2f * std::sin(ang), 4.8f), k.accent);
    }
    c.paint(circle(16, 16, 11.5f), k.accent);
    c.paint(ellipse(16, 16.5f, 9, 9.2f), k.main);
    c.paint(ellipse(16, 20.5f, 4.6f, 3.6f), lighter(k.main, 0.55f));
    critterEyes(c, 14, 3.8f, k.mood);
    c.paint(polygon({{14, 17.5f}, {18, 17.5f}, {16, 19.5f}}), rgb(110, 60, 40));
    critterSmile(c, 20.2f);
}

// Ear tufts, body and an accent belly with three darker feather arcs. The eyes are lighter discs
// that show a coloured iris and a pupil unless mood is 2.
void owl(Canvas &c, const Critter &k) {
    c.paint(polygon({{5, 9}, {7, 1.5f}, {12, 6}}), k.main);
    c.paint(polygon({{27, 9}, {25, 1.5f}, {20, 6}}), k.main);
    c.paint(ellipse(16, 17.5f, 12, 13), k.main);
    c.paint(ellipse(16, 24, 7, 6), k.accent);
    for (float x : {10.5f, 21.5f}) {
        c.paint(circle(x, 13, 5), lighter(k.accent, 0.5f));
        if (k.mood == 2) {
            c.paint(arc(x, 14, 2.4f, 2, 1.3f, 195, 345), kInk);
        } else {
            c.paint(circle(x, 13, 2.6f), rgb(250, 190, 30));
            c.paint(circle(x, 13, 1.4f), kInk);
        }
    }
    c.paint(polygon({{14, 16.5f}, {18, 16.5f}, {16, 21}}), rgb(245, 160, 30));
    c.paintAll({arc(13, 25, 1.6f, 1, 0.8f, 20, 160), arc(19, 25, 1.6f, 1, 0.8f, 20, 160),
                arc(16, 27.5f, 1.6f, 1, 0.8f, 20, 160)},
               darker(k.accent, 0.3f));
}

// A zigzag crest in main, a beak in accent split by a darker line, and translucent cheeks.
void chick(Canvas &c, const Critter &k) {
    c.paint(polygon({{13, 6}, {15, 0.5f}, {16.5f, 5}, {19, 1}, {19, 6.5f}}), k.main);
    c.paint(circle(16, 17.5f, 12), k.main);
    critterEyes(c, 14.5f, 4.6f, k.mood);
    c.paint(polygon({{12.5f, 18.5f}, {19.5f, 18.5f}, {16, 22.5f}}), k.accent);
    c.paint(line(13, 18.5f, 19, 18.5f, 0.8f), darker(k.accent, 0.35f));
    c.paintAll({ellipse(8.5f, 19.5f, 2, 1.2f), ellipse(23.5f, 19.5f, 2, 1.2f)},
               rgb(255, 120, 120, 150));
}

// The spots are the head ellipse intersected with two circles, so they never spill past the head
// outline; the muzzle is painted afterwards and covers their lower parts.
void cow(Canvas &c, const Critter &k) {
    c.paintAll({polygon({{6, 7}, {3, 1}, {9, 4.5f}}), polygon({{26, 7}, {29, 1}, {23, 4.5f}})},
               rgb(240, 230, 200));
    c.paintAll({ellipse(4, 11, 4, 2.2f), ellipse(28, 11, 4, 2.2f)}, k.main);
    c.paint(ellipse(16, 14.5f, 10.5f, 11), k.main);
    c.paint(intersect(ellipse(16, 14.5f, 10.5f, 11), unite(circle(9, 8, 4.2f), circle(23, 16, 3))),
            k.accent);
    c.paint(roundRect(8, 18, 24, 29.5f, 5.5f), rgb(245, 175, 180));
    c.paintAll({ellipse(12.5f, 23.5f, 1.2f, 1.7f), ellipse(19.5f, 23.5f, 1.2f, 1.7f)},
               darker(rgb(245, 175, 180), 0.5f));
    critterEyes(c, 13, 4.5f, k.mood);
}

// Ten circles at 36-degree steps on an ellipse with radii 10.5 and 10 around (16, 15) form the
// fleece outline. The accent face and ears go on top, and three fleece circles painted last make a
// tuft over the forehead.
void sheep(Canvas &c, const Critter &k) {
    for (int a = 0; a < 10; ++a) {
        float ang = a * 36.0f * std::numbers::pi_v<float> / 180.0f;
        c.paint(circle(16 + 10.5f * std::cos(ang), 15 + 10 * std::sin(ang), 4.5f), k.main);
    }
    c.paint(circle(16, 15, 10.5f), k.main);
    c.paintAll({ellipse(6.5f, 15.5f, 3.5f, 1.8f), ellipse(25.5f, 15.5f, 3.5f, 1.8f)}, k.accent);
    c.paint(ellipse(16, 18, 6.5f, 8), k.accent);
    for (float x : {13.2f, 18.8f}) {
        c.paint(circle(x, 16.5f, 1.6f), kWhite);
        c.paint(circle(x, 16.8f, 0.8f), kInk);
    }
    c.paint(arc(16, 22, 2, 1.3f, 1, 20, 160), lighter(k.accent, 0.6f));
    c.paintAll({circle(11, 7.5f, 3.5f), circle(16, 6.2f, 3.8f), circle(21, 7.5f, 3.5f)}, k.main);
}

// Big round ears with accent insides and a tall dark nose between the eyes and mouth.
void koala(Canvas &c, const Critter &k) {
    c.paintAll({circle(5.5f, 9, 5.5f), circle(26.5f, 9, 5.5f)}, k.main);
    c.paintAll({circle(5.5f, 9.5f, 3.3f), circle(26.5f, 9.5f, 3.3f)}, k.accent);
    c.paint(ellipse(16, 17.5f, 11, 10.5f), k.main);
    critterEyes(c, 15, 5.2f, k.mood);
    c.paint(ellipse(16, 19.5f, 2.8f, 3.8f), rgb(50, 45, 55));
    c.paint(arc(16, 24, 2.4f, 1.4f, 1, 20, 160), kInk);
}

// The trunk is a polyline of width 4.2 that bends to the right, with two short darker lines across
// it as creases.
void elephant(Canvas &c, const Critter &k) {
    c.paintAll({ellipse(5, 15, 5, 8.5f), ellipse(27, 15, 5, 8.5f)}, k.main);
    c.paintAll({ellipse(5.5f, 15, 3, 6), ellipse(26.5f, 15, 3, 6)}, k.accent);
    c.paint(ellipse(16, 14.5f, 9.5f, 10.5f), k.main);
    c.paint(polyline({{16, 17}, {16, 24}, {17.5f, 28}, {20.5f, 28.5f}}, 4.2f), k.main);
    critterEyes(c, 13.5f, 4, k.mood);
    c.paintAll({line(16, 21, 17.5f, 21, 0.7f), line(16, 24, 18, 24, 0.7f)}, darker(k.main, 0.3f));
}

// The accent polygon is the eye mask. The eyes are inked in white to show on it, so mood 1 is
// drawn as mood 0; mood 1 would put a white pupil on a white eye.
void raccoon(Canvas &c, const Critter &k) {
    c.paint(polygon({{5, 12}, {6, 2.5f}, {13, 7}}), k.main);
    c.paint(polygon({{27, 12}, {26, 2.5f}, {19, 7}}), k.main);
    c.paint(ellipse(16, 17, 12.5f, 10.5f), k.main);
    c.paint(polygon({{4, 13},
                     {12, 12},
                     {16, 16},
                     {20, 12},
                     {28, 13},
                     {26, 19},
                     {18, 18},
                     {16, 19},
                     {14, 18},
                     {6, 19}}),
            k.accent);
    c.paint(ellipse(16, 22, 6, 4.5f), lighter(k.main, 0.7f));
    critterEyes(c, 15.2f, 5, k.mood == 1 ? 0 : k.mood, kWhite);
    c.paint(ellipse(16, 20.2f, 1.8f, 1.3f), kInk);
    critterSmile(c, 22.3f, 2.2f);
}

// A wide head with a large accent lower face; mood reaches only the eyes.
void hamster(Canvas &c, const Critter &k) {
    c.paintAll({circle(8, 6.5f, 3.2f), circle(24, 6.5f, 3.2f)}, k.main);
    c.paintAll({circle(8, 6.5f, 1.8f), circle(24, 6.5f, 1.8f)}, rgb(250, 170, 180));
    c.paint(ellipse(16, 18, 13.5f, 11.5f), k.main);
    c.paint(ellipse(16, 22, 11, 7), k.accent);
    critterEyes(c, 14, 5.5f, k.mood);
    c.paint(ellipse(16, 18, 1.5f, 1), rgb(240, 100, 120));
    critterSmile(c, 19.5f, 2.2f);
}

// The antlers are four polylines in a fixed colour, drawn first so the ears and head overlap their
// bases; the three accent dots on the head are spots.
void deer(Canvas &c, const Critter &k) {
    c.paintAll(
        {polyline({{10, 8}, {7, 3}, {4, 2}}, 1.6f), polyline({{7, 3}, {7.5f, 0.5f}}, 1.4f),
         polyline({{22, 8}, {25, 3}, {28, 2}}, 1.6f), polyline({{25, 3}, {24.5f, 0.5f}}, 1.4f)},
        rgb(120, 80, 40));
    c.paintAll({ellipse(5.5f, 12, 4, 2.2f), ellipse(26.5f, 12, 4, 2.2f)}, k.main);
    c.paint(ellipse(16, 16, 9.5f, 11.5f), k.main);
    c.paint(ellipse(16, 23, 5.5f, 5), k.accent);
    c.paintAll({circle(10.5f, 9, 1), circle(21.5f, 10, 1.1f), circle(12, 21, 0.9f)}, k.accent);
    critterEyes(c, 14, 4.2f, k.mood);
    c.paint(ellipse(16, 22, 2, 1.4f), kInk);
    critterSmile(c, 24, 2);
}

// An antenna, side bolts in darker main, and a dark visor on which the eyes glow in accent (arcs
// when mood is 2). The mouth is a light grille split by three lines.
void robot(Canvas &c, const Critter &k) {
    c.paint(line(16, 1, 16, 5, 1.2f), rgb(90, 90, 100));
    c.paint(circle(16, 1.8f, 1.8f), k.accent);
    c.paintAll({rect(2.5f, 12, 5.5f, 20), rect(26.5f, 12, 29.5f, 20)}, darker(k.main, 0.3f));
    c.paint(roundRect(5, 5, 27, 28, 3.5f), k.main);
    c.paint(roundRect(7.5f, 9, 24.5f, 18, 2.5f), rgb(30, 40, 60));
    for (float x : {12.0f, 20.0f}) {
        if (k.mood == 2) {
            c.paint(arc(x, 14.5f, 2, 1.6f, 1.2f, 195, 345), k.accent);
        } else {
            c.paint(circle(x, 13.5f, 2), k.accent);
        }
    }
    c.paint(roundRect(10, 21, 22, 25, 1), rgb(230, 230, 235));
    c.paintAll({line(13, 21, 13, 25, 0.8f), line(16, 21, 16, 25, 0.8f), line(19, 21, 19, 25, 0.8f)},
               rgb(90, 90, 100));
}

// Antennae with accent tips, an eight-sided head, and slanted kInk eye polygons with white glints;
// mood 2 gives a smile, and any other mood a small open mouth.
void alien(Canvas &c, const Critter &k) {
    c.paintAll({line(11, 6, 8, 1.5f, 1), line(21, 6, 24, 1.5f, 1)}, k.main);
    c.paintAll({circle(8, 1.8f, 1.6f), circle(24, 1.8f, 1.6f)}, k.accent);
    c.paint(polygon({{16, 4}, {24, 6}, {28, 13}, {25, 22}, {16, 30}, {7, 22}, {4, 13}, {8, 6}}),
            k.main);
    c.paint(polygon({{7, 13}, {13, 14}, {14, 19}, {9, 18}}), kInk);
    c.paint(polygon({{25, 13}, {19, 14}, {18, 19}, {23, 18}}), kInk);
    c.paintAll({circle(10.3f, 15, 0.8f), circle(21.7f, 15, 0.8f)}, kWhite);
    if (k.mood == 2) {
        c.paint(arc(16, 22.5f, 2.5f, 1.8f, 1, 20, 160), kInk);
    } else {
        c.paint(ellipse(16, 24, 1.3f, 0.9f), kInk);
    }
}

// A circle united with a rectangle gives the domed body, and four circles along y = 27 give the
// wavy hem; mood is not read.
void ghost(Canvas &c, const Critter &k) {
    c.paint(unite(circle(16, 13, 10.5f), rect(5.5f, 13, 26.5f, 27)), k.main);
    c.paintAll({circle(7.8f, 27, 2.3f), circle(12.6f, 27, 2.3f), circle(17.4f, 27, 2.3f),
                circle(22.2f, 27, 2.3f)},
               k.main);
    c.paintAll({ellipse(12, 13, 2.2f, 3), ellipse(20, 13, 2.2f, 3)}, kInk);
    c.paint(ellipse(16, 20.5f, 2.4f, 2.8f), kInk);
    c.paintAll({ellipse(8.5f, 18, 1.8f, 1.1f), ellipse(23.5f, 18, 1.8f, 1.1f)}, k.accent);
}

// A top hat made of crown, brim and accent band, a nose triangle pointing to the right, and an
// accent scarf strip at the bottom.
void snowman(Canvas &c, const Critter &k) {
    c.paint(circle(16, 17.5f, 11), k.main);
    c.paint(roundRect(9, 0.5f, 23, 7, 1), kInk);
    c.paint(rect(5, 6, 27, 8.5f), kInk);
    c.paint(rect(9, 4.5f, 23, 6), k.accent);
    critterEyes(c, 14.5f, 4, k.mood);
    c.paint(polygon({{15.5f, 17}, {16.5f, 19.5f}, {23.5f, 19.5f}}), rgb(250, 130, 30));
    for (float x : {11.0f, 13.6f, 16.2f, 18.8f, 21.4f}) {
        // The coal dots follow y = 22.5 − 0.05·(x − 16.2)², so y is 22.5 at the middle dot and
        // smaller toward the ends; x = 11 gives 22.5 − 0.05·27.04 ≈ 21.15.
        c.paint(circle(x, 22.5f + (x - 16.2f) * (x - 16.2f) * -0.05f, 0.9f), kInk);
    }
    c.paint(rect(4, 27, 28, 30), k.accent);
}

// Two darker side lobes lie behind a centre lobe, then triangle eyes and a jagged mouth are drawn
// in accent; mood is not read.
void pumpkin(Canvas &c, const Critter &k) {
    c.paint(polyline({{16, 7}, {16.5f, 3}, {19, 1}}, 2.2f), rgb(70, 120, 40));
    c.paintAll({ellipse(10, 17.5f, 7.5f, 11), ellipse(22, 17.5f, 7.5f, 11)}, darker(k.main, 0.1f));
    c.paint(ellipse(16, 17.5f, 8, 11.5f), k.main);
    c.paint(polygon({{9, 15}, {14, 15}, {11.5f, 10.5f}}), k.accent);
    c.paint(polygon({{18, 15}, {23, 15}, {20.5f, 10.5f}}), k.accent);
    c.paint(polygon({{7, 19},
                     {10, 21},
                     {13, 20},
                     {16, 22},
                     {19, 20},
                     {22, 21},
                     {25, 19},
                     {22, 25.5f},
                     {16, 26.5f},
                     {10, 25.5f}}),
            k.accent);
}

// Pairs a drawing function with the colours and mood passed to it, so one function can serve
// several rows of kCritters.
struct Species {
    void (*draw)(Canvas &, const Critter &);
    Critter look;
};

// The row order fixes which critter each face shows: face kPeople + n draws row n. Rows from 26
// onward reuse earlier functions with other colours and moods.
constexpr Species kCritters[] = {
    {cat, {rgb(245, 155, 60), rgb(200, 100, 30), 0}},
    {dog, {rgb(205, 150, 95), rgb(120, 75, 40), 0}},
    {bear, {rgb(150, 95, 55), rgb(220, 180, 130), 0}},
    {panda, {rgb(250, 250, 250), rgb(255, 140, 160), 2}},
    {rabbit, {rgb(250, 250, 252), rgb(200, 40, 70), 1}},
    {pig, {rgb(250, 180, 190), rgb(240, 130, 150), 0}},
    {frog, {rgb(110, 200, 70), rgb(255, 140, 150), 0}},
    {monkey, {rgb(140, 90, 50), rgb(240, 200, 150), 0}},
    {mouse, {rgb(170, 170, 180), rgb(250, 175, 190), 1}},
    {fox, {rgb(240, 120, 30), rgb(255, 255, 255), 0}},
    {tiger, {rgb(250, 160, 40), rgb(255, 245, 225), 0}},
    {lion, {rgb(240, 190, 80), rgb(180, 90, 30), 0}},
    {owl, {rgb(150, 100, 60), rgb(215, 180, 130), 1}},
    {chick, {rgb(255, 220, 50), rgb(250, 140, 20), 0}},
    {cow, {rgb(252, 252, 252), rgb(40, 35, 35), 0}},
    {sheep, {rgb(245, 245, 240), rgb(60, 50, 55), 0}},
    {koala, {rgb(160, 165, 175), rgb(235, 215, 220), 0}},
    {elephant, {rgb(150, 160, 185), rgb(235, 170, 185), 0}},
    {raccoon, {rgb(150, 150, 155), rgb(50, 45, 50), 1}},
    {hamster, {rgb(230, 160, 80), rgb(255, 245, 230), 0}},
    {deer, {rgb(195, 120, 60), rgb(250, 235, 215), 0}},
    {robot, {rgb(175, 185, 200), rgb(80, 230, 255), 0}},
    {alien, {rgb(120, 220, 100), rgb(255, 80, 80), 0}},
    {ghost, {rgb(245, 245, 255), rgb(255, 150, 170), 0}},
    {snowman, {rgb(250, 252, 255), rgb(220, 40, 40), 0}},
    {pumpkin, {rgb(250, 140, 20), rgb(60, 30, 10), 0}},
    // Second looks of some kinds.
    {cat, {rgb(130, 130, 140), rgb(70, 70, 80), 2}},
    {cat, {rgb(50, 45, 50), rgb(110, 100, 110), 1}},
    {dog, {rgb(250, 250, 245), rgb(60, 50, 45), 2}},
    {bear, {rgb(250, 250, 245), rgb(210, 200, 190), 1}},
    {bear, {rgb(60, 50, 50), rgb(200, 160, 110), 2}},
    {rabbit, {rgb(190, 140, 100), rgb(40, 30, 30), 0}},
    {fox, {rgb(245, 245, 250), rgb(190, 220, 250), 2}},
    {mouse, {rgb(150, 100, 70), rgb(245, 180, 150), 2}},
    {frog, {rgb(80, 170, 230), rgb(255, 220, 90), 2}},
    {owl, {rgb(240, 240, 245), rgb(190, 195, 210), 2}},
    {robot, {rgb(230, 90, 80), rgb(255, 240, 120), 2}},
    {alien, {rgb(170, 120, 230), rgb(120, 255, 160), 2}},
    {monkey, {rgb(90, 70, 60), rgb(250, 180, 170), 2}},
    {pig, {rgb(240, 150, 110), rgb(255, 200, 180), 2}},
};
// Changing the number of rows stops compilation here; kPeople is derived from this count.
static_assert(std::size(kCritters) == 40);

// Faces 0 to kPeople − 1 are people, and the last 40 faces are critters.
constexpr int kPeople = kFaceCount - static_cast<int>(std::size(kCritters));

// A clock badge in the lower right: the white disc is 1.1 wider than the face painted on it,
// leaving a border, and two hands run from the centre.
void drawAwayMark(Canvas &c) {
    c.paint(circle(25.5f, 25.5f, 6.3f), rgb(255, 255, 255));
    c.paint(circle(25.5f, 25.5f, 5.2f), rgb(250, 185, 20));
    c.paintAll({line(25.5f, 25.5f, 25.5f, 21.8f, 1.3f), line(25.5f, 25.5f, 28.2f, 26.8f, 1.3f)},
               rgb(90, 50, 0));
}

}  // namespace

// Reads from an unmodified copy, so each edge test and colour sees the original pixels rather than
// ones already darkened in this pass. A pixel is solid at alpha 128 or more, and a solid pixel
// with any non-solid 4-neighbour is darkened by amount. Positions outside the canvas count as
// solid, so shapes that run off an edge get no outline along it.
void outlineSilhouette(Canvas &c, float amount) {
    Canvas copy = c;
    auto solid = [&copy](int x, int y) {
        return x < 0 || y < 0 || x >= copy.width() || y >= copy.height() ||
               copy.pixel(x, y).a >= 128;
    };
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (!solid(x, y)) {
                continue;
            }
            // For example, a solid pixel whose left neighbour has alpha 0 is an edge and is
            // darkened, while a solid pixel with four solid neighbours keeps its colour.
            if (!solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1)) {
                Colour p = copy.pixel(x, y);
                // Only the old pixel's red, green and blue go through the three-argument rgb
                // before darkening.
                c.setPixel(x, y, darker(rgb(p.r, p.g, p.b), amount));
            }
        }
    }
}

// Builds a new kFaceSize-square canvas on every call, draws the face, outlines it with amount
// 0.45, and then applies the state.
Canvas drawFace(int face, FaceState state) {
    Canvas c(kFaceSize, kFaceSize);
    if (face < kPeople) {
        drawPerson(c, face);
    } else {
        // For example, face = kPeople + 3 reads row 3, the panda.
        const Species &s = kCritters[face - kPeople];
        s.draw(c, s.look);
    }
    // The outline runs before the state step, so the away badge gets no outline, while toGrey also
    // greys the outline.
    outlineSilhouette(c, 0.45f);
    if (state == FaceState::Offline) {
        // Any state other than Offline or Away leaves the face in colour with no badge.
        toGrey(c);
    } else if (state == FaceState::Away) {
        drawAwayMark(c);
    }
    return c;
}
