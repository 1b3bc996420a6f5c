#include "res/gen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Columns of the 5x7 font, bit 0 the top row.
struct Glyph {
    char ch;
    std::uint8_t columns[5];
};

constexpr Glyph kFont[] = {
    {'A', {0x7E, 0x09, 0x09, 0x09, 0x7E}}, {'B', {0x7F, 0x49, 0x49, 0x49, 0x36}},
    {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}}, {'D', {0x7F, 0x41, 0x41, 0x22, 0x1C}},
    {'E', {0x7F, 0x49, 0x49, 0x49, 0x41}}, {'F', {0x7F, 0x09, 0x09, 0x09, 0x01}},
    {'G', {0x3E, 0x41, 0x49, 0x49, 0x7A}}, {'H', {0x7F, 0x08, 0x08, 0x08, 0x7F}},
    {'I', {0x00, 0x41, 0x7F, 0x41, 0x00}}, {'K', {0x7F, 0x08, 0x14, 0x22, 0x41}},
    {'L', {0x7F, 0x40, 0x40, 0x40, 0x40}}, {'M', {0x7F, 0x02, 0x0C, 0x02, 0x7F}},
    {'N', {0x7F, 0x04, 0x08, 0x10, 0x7F}}, {'O', {0x3E, 0x41, 0x41, 0x41, 0x3E}},
    {'P', {0x7F, 0x09, 0x09, 0x09, 0x06}}, {'R', {0x7F, 0x09, 0x19, 0x29, 0x46}},
    {'S', {0x46, 0x49, 0x49, 0x49, 0x31}}, {'T', {0x01, 0x01, 0x7F, 0x01, 0x01}},
    {'U', {0x3F, 0x40, 0x40, 0x40, 0x3F}}, {'V', {0x1F, 0x20, 0x40, 0x20, 0x1F}},
    {'W', {0x3F, 0x40, 0x38, 0x40, 0x3F}}, {'X', {0x63, 0x14, 0x08, 0x14, 0x63}},
    {'Y', {0x07, 0x08, 0x70, 0x08, 0x07}}, {'Z', {0x61, 0x51, 0x49, 0x45, 0x43}},
    {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}}, {'1', {0x00, 0x42, 0x7F, 0x40, 0x00}},
    {'2', {0x42, 0x61, 0x51, 0x49, 0x46}}, {'3', {0x21, 0x41, 0x45, 0x4B, 0x31}},
    {'a', {0x20, 0x54, 0x54, 0x54, 0x78}}, {'l', {0x00, 0x41, 0x7F, 0x40, 0x00}},
    {'v', {0x1C, 0x20, 0x40, 0x20, 0x1C}}, {'o', {0x38, 0x44, 0x44, 0x44, 0x38}},
    {'z', {0x44, 0x64, 0x54, 0x4C, 0x44}}, {'?', {0x02, 0x01, 0x51, 0x09, 0x06}},
    {'!', {0x00, 0x00, 0x5F, 0x00, 0x00}}, {'<', {0x08, 0x14, 0x22, 0x41, 0x00}},
    {'>', {0x00, 0x41, 0x22, 0x14, 0x08}}, {'/', {0x20, 0x10, 0x08, 0x04, 0x02}},
};

const Glyph *findGlyph(char ch) {
    for (const Glyph &g : kFont) {
        if (g.ch == ch) {
            return &g;
        }
    }
    return nullptr;
}

float segmentDistance(float px, float py, Point a, Point b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = a.x + t * dx - px;
    float ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Colour mix(Colour a, Colour b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return toByte(x + (y - x) * t); };
    return Colour{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Colour darker(Colour c, float amount) {
    return mix(c, rgb(0, 0, 0, c.a), amount);
}

Colour lighter(Colour c, float amount) {
    return mix(c, rgb(255, 255, 255, c.a), amount);
}

Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        float u = (x - cx) / rx;
        float v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    };
}

Shape rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) {
            return false;
        }
        float cx = std::clamp(x, x0 + radius, x1 - radius);
        float cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape polygon(std::vector<Point> points) {
    return [pts = std::move(points)](float x, float y) {
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point &a = pts[i];
            const Point &b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside;
    };
}

Shape line(float x0, float y0, float x1, float y1, float width) {
    return [=](float x, float y) {
        return segmentDistance(x, y, Point{x0, y0}, Point{x1, y1}) <= width / 2;
    };
}

Shape polyline(std::vector<Point> points, float width) {
    return [pts = std::move(points), width](float x, float y) {
        for (std::size_t i = 1; i < pts.size(); ++i) {
            if (segmentDistance(x, y, pts[i - 1], pts[i]) <= width / 2) {
                return true;
            }
        }
        return false;
    };
}

Shape ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return std::fabs(d - r) <= width / 2;
    };
}

Shape arc(float cx, float cy, float rx, float ry, float width, float a0, float a1) {
    return [=](float x, float y) {
        float dx = x - cx;
        float dy = y - cy;
        float angle = std::atan2(dy / ry, dx / rx) * 180.0f / std::numbers::pi_v<float>;
        if (angle < 0) {
            angle += 360.0f;
        }
        float lo = std::fmod(a0 + 720.0f, 360.0f);
        float hi = lo + (a1 - a0);
        if (!((angle >= lo && angle <= hi) || (angle + 360.0f >= lo && angle + 360.0f <= hi))) {
            return false;
        }
        // Distance to the ellipse along the ray, close enough for thin bands.
        float scale = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        if (scale == 0) {
            return false;
        }
        float ex = dx / scale;
        float ey = dy / scale;
        float d = std::sqrt(dx * dx + dy * dy) - std::sqrt(ex * ex + ey * ey);
        return std::fabs(d) <= width / 2;
    };
}

Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}

Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

Shape moved(Shape s, float dx, float dy) {
    return [=](float x, float y) { return s(x - dx, y - dy); };
}

Shape text(const char *s, float x, float y, float dot) {
    std::vector<Shape> dots;
    float pen = x;
    for (const char *p = s; *p != '\0'; ++p) {
        if (const Glyph *g = findGlyph(*p)) {
            for (int col = 0; col < 5; ++col) {
                for (int row = 0; row < 7; ++row) {
                    if (g->columns[col] & (1 << row)) {
                        float gx = pen + col * dot;
                        float gy = y + row * dot;
                        dots.push_back(rect(gx, gy, gx + dot, gy + dot));
                    }
                }
            }
        }
        pen += 6 * dot;
    }
    return [dots = std::move(dots)](float px, float py) {
        for (const Shape &d : dots) {
            if (d(px, py)) {
                return true;
            }
        }
        return false;
    };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

void Canvas::paint(const Shape &shape, Colour colour) {
    constexpr int kSamples = 4;
    float alpha = colour.a / 255.0f;
    float r = colour.r / 255.0f;
    float g = colour.g / 255.0f;
    float b = colour.b / 255.0f;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    float ux = (x + (sx + 0.5f) / kSamples) / scale_;
                    float uy = (y + (sy + 0.5f) / kSamples) / scale_;
                    hits += shape(ux, uy) ? 1 : 0;
                }
            }
            if (hits == 0) {
                continue;
            }
            float a = alpha * hits / (kSamples * kSamples);
            float *p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            p[0] = r * a + p[0] * (1 - a);
            p[1] = g * a + p[1] * (1 - a);
            p[2] = b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }
}

void Canvas::paintAll(std::initializer_list<Shape> shapes, Colour colour) {
    for (const Shape &s : shapes) {
        paint(s, colour);
    }
}

void Canvas::fill(Colour colour) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            setPixel(x, y, colour);
        }
    }
}

void Canvas::draw(const Canvas &src, int x, int y) {
    for (int sy = 0; sy < src.height_; ++sy) {
        for (int sx = 0; sx < src.width_; ++sx) {
            int dx = x + sx;
            int dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) {
                continue;
            }
            const float *s = &src.px_[(static_cast<std::size_t>(sy) * src.width_ + sx) * 4];
            float *d = &px_[(static_cast<std::size_t>(dy) * width_ + dx) * 4];
            for (int i = 0; i < 4; ++i) {
                d[i] = s[i] + d[i] * (1 - s[3]);
            }
        }
    }
}

Colour Canvas::pixel(int x, int y) const {
    const float *p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    if (p[3] <= 0) {
        return rgb(0, 0, 0, 0);
    }
    return Colour{toByte(p[0] / p[3] * 255), toByte(p[1] / p[3] * 255), toByte(p[2] / p[3] * 255),
                  toByte(p[3] * 255)};
}

void Canvas::setPixel(int x, int y, Colour c) {
    float *p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    float a = c.a / 255.0f;
    p[0] = c.r / 255.0f * a;
    p[1] = c.g / 255.0f * a;
    p[2] = c.b / 255.0f * a;
    p[3] = a;
}

void toGrey(Canvas &c) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            Colour p = c.pixel(x, y);
            float lum = 0.30f * p.r + 0.59f * p.g + 0.11f * p.b;
            // Compress towards the middle so dark outlines and light skin both stay
            // apart from each other and from the background.
            std::uint8_t v = toByte(48 + lum * 0.72f);
            c.setPixel(x, y, Colour{v, v, v, p.a});
        }
    }
}
