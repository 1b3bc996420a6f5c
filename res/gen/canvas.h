#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// A small anti-aliased painter for the generated pictures. Shapes are inside-tests
// on continuous coordinates (pixel (x, y) covers [x, x+1) x [y, y+1)); painting
// samples each pixel 4x4 times and blends with "source over".

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

constexpr Colour rgb(int r, int g, int b, int a = 255) {
    return Colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                  static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
}

Colour mix(Colour a, Colour b, float t);  // t = 0 gives a, 1 gives b
Colour darker(Colour c, float amount);    // towards black
Colour lighter(Colour c, float amount);   // towards white

using Shape = std::function<bool(float x, float y)>;

struct Point {
    float x;
    float y;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape rect(float x0, float y0, float x1, float y1);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
Shape polygon(std::vector<Point> points);
Shape line(float x0, float y0, float x1, float y1, float width);
Shape polyline(std::vector<Point> points, float width);
Shape ring(float cx, float cy, float r, float width);
// An elliptic band of the given width between the angles a0 and a1 (degrees,
// clockwise from the positive x axis, since y grows downwards).
Shape arc(float cx, float cy, float rx, float ry, float width, float a0, float a1);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape moved(Shape s, float dx, float dy);
// Text in the built-in 5x7 capital font, each font dot `dot` units square.
Shape text(const char *s, float x, float y, float dot);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Shapes are given in design units; one unit covers `scale` pixels.
    void setScale(float scale) { scale_ = scale; }
    float scale() const { return scale_; }

    void paint(const Shape &shape, Colour colour);
    void paintAll(std::initializer_list<Shape> shapes, Colour colour);
    void fill(Colour colour);
    // Draws another canvas over this one with its top-left corner at (x, y) pixels.
    void draw(const Canvas &src, int x, int y);

    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, Colour c);

private:
    int width_;
    int height_;
    float scale_ = 1.0f;
    std::vector<float> px_;  // premultiplied r, g, b, a in 0..1
};

// Every opaque pixel turned to grey by its brightness, kept readable.
void toGrey(Canvas &c);
