#include "pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

namespace talvero::datakit {
namespace {

constexpr double kPi = std::numbers::pi;

struct Canvas {
    int w, h;
    std::vector<Rgb> px;
    Canvas(int width, int height, Rgb fill) : w(width), h(height), px(static_cast<std::size_t>(width * height), fill) {}
    // Paints every pixel whose centre satisfies `inside` (y grows downwards).
    void paint(const std::function<bool(double, double)>& inside, Rgb c)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x + 0.5, y + 0.5)) px[static_cast<std::size_t>(y * w + x)] = c;
    }
};

void put32(std::string& s, std::size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
void put16(std::string& s, std::size_t at, std::uint16_t v) { std::memcpy(s.data() + at, &v, 2); }

std::string encode_bmp(const Canvas& c)
{
    const std::size_t row = (static_cast<std::size_t>(c.w) * 3 + 3) / 4 * 4;
    const std::size_t data = row * static_cast<std::size_t>(c.h);
    std::string s(54 + data, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<std::uint32_t>(s.size()));
    put32(s, 10, 54);
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(c.w));
    put32(s, 22, static_cast<std::uint32_t>(c.h));
    put16(s, 26, 1);
    put16(s, 28, 24);
    put32(s, 34, static_cast<std::uint32_t>(data));
    put32(s, 38, 2835);  // 72 dpi
    put32(s, 42, 2835);
    for (int y = 0; y < c.h; ++y) {
        const std::size_t at = 54 + row * static_cast<std::size_t>(c.h - 1 - y);  // bottom-up rows
        for (int x = 0; x < c.w; ++x) {
            const Rgb p = c.px[static_cast<std::size_t>(y * c.w + x)];
            s[at + static_cast<std::size_t>(x) * 3] = static_cast<char>(p.b);
            s[at + static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(p.g);
            s[at + static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(p.r);
        }
    }
    return s;
}

Rgb shade(Rgb c, double f)
{
    auto ch = [&](unsigned char v) { return static_cast<unsigned char>(std::clamp(v * f, 0.0, 255.0)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// An impeller of `blades` blades at (cx, cy); `sweep` bends them backwards.
void impeller(Canvas& cv, double cx, double cy, double r, int blades, double sweep, double width, Rgb c)
{
    cv.paint(
        [&](double x, double y) {
            const double dx = x - cx, dy = y - cy, rr = std::hypot(dx, dy);
            if (rr > r || rr < 0.3 * r) return false;
            const double a = std::atan2(dy, dx) - sweep * (rr / r);
            const double pitch = 2 * kPi / blades;
            const double m = std::fmod(a + 8 * kPi, pitch);
            return std::min(m, pitch - m) * rr < width;
        },
        c);
    cv.paint([&](double x, double y) { return std::hypot(x - cx, y - cy) < 0.3 * r; }, shade(c, 0.6));
}

void scroll_housing(Canvas& cv, double cx, double cy, double r, Rgb c)
{
    // Spiral casing growing from r to 1.35 r, with its outlet upwards on the right.
    cv.paint(
        [&](double x, double y) {
            const double dx = x - cx, dy = y - cy;
            double a = std::atan2(dy, dx);
            if (a < 0) a += 2 * kPi;
            const double outer = r * (1.05 + 0.3 * a / (2 * kPi));
            const double rr = std::hypot(dx, dy);
            const bool casing = rr < outer && rr > outer - 0.09 * r;
            const bool outlet = x > cx + 0.7 * r && x < cx + 1.35 * r && y < cy && y > cy - 1.6 * r &&
                                (x < cx + 0.79 * r || x > cx + 1.26 * r);
            return casing || outlet;
        },
        c);
}

}  // namespace

std::string series_picture(const SeriesData& s)
{
    Canvas cv(160, 120, {255, 255, 255});
    const Rgb c = s.colour;
    const int units = std::max(1, std::min(s.units, 2));
    for (int u = 0; u < units; ++u) {
        const double cx = units == 1 ? 72 : 42 + 76 * u, cy = 68, r = units == 1 ? 34 : 24;
        switch (s.picture) {
        case PictureKind::centrifugal:
            scroll_housing(cv, cx, cy, r, shade(c, 0.7));
            impeller(cv, cx, cy, r * 0.9, 10, 0.9, 1.6, c);
            break;
        case PictureKind::forward:
            scroll_housing(cv, cx, cy, r, shade(c, 0.7));
            impeller(cv, cx, cy, r * 0.9, 36, -0.5, 0.8, c);
            break;
        case PictureKind::radial:
            scroll_housing(cv, cx, cy, r, shade(c, 0.7));
            impeller(cv, cx, cy, r * 0.9, 8, 0.0, 2.2, c);
            break;
        case PictureKind::axial:
            cv.paint([&](double x, double y) { const double rr = std::hypot(x - cx, y - cy); return rr > 1.1 * r && rr < 1.25 * r; },
                     shade(c, 0.7));
            impeller(cv, cx, cy, 1.05 * r, 6, 0.5, 7.0, c);
            break;
        }
    }
    return encode_bmp(cv);
}

std::string logo_picture()
{
    Canvas cv(240, 90, {255, 255, 255});
    const Rgb blue{20, 60, 140}, grey{120, 130, 140};
    impeller(cv, 45, 45, 36, 7, 0.8, 5.0, blue);
    // Three bars of falling length: the curves of a fan chart.
    for (int i = 0; i < 3; ++i)
        cv.paint([&](double x, double y) { return y > 22 + 18 * i && y < 32 + 18 * i && x > 95 && x < 225 - 30 * i; },
                 i == 0 ? blue : grey);
    return encode_bmp(cv);
}

}  // namespace talvero::datakit
