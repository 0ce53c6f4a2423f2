#include "pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <array>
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

namespace talvero::datakit {
namespace {

// Enhanced metafile records, little-endian, each a multiple of 4 bytes.
class Metafile {
public:
    Metafile(int width, int height) : w_(width), h_(height) {}

    void pen(int width, std::uint32_t colour)
    {
        const std::uint32_t handle = ++handles_;
        record(38, {handle, 0u /* PS_SOLID */, static_cast<std::uint32_t>(width), 0u, colour});
        record(37, {handle});
    }
    void hollow_brush() { record(37, {0x80000005u}); }  // stock NULL_BRUSH
    void font(int height)
    {
        const std::uint32_t handle = ++handles_;
        std::vector<std::uint32_t> v = {handle, static_cast<std::uint32_t>(-height), 0, 0, 0, 400, 0, 0};
        // 32 UTF-16 characters of face name, "Arial".
        std::array<std::uint16_t, 32> face{};
        const char* name = "Arial";
        for (std::size_t i = 0; name[i]; ++i) face[i] = static_cast<std::uint16_t>(name[i]);
        for (std::size_t i = 0; i < 32; i += 2) v.push_back(face[i] | (static_cast<std::uint32_t>(face[i + 1]) << 16));
        record(82, v);
        record(37, {handle});
        record(18, {1u});  // transparent text background
        record(22, {6u});  // TA_CENTER
    }
    void line(int x1, int y1, int x2, int y2)
    {
        record(27, {u(x1), u(y1)});
        record(54, {u(x2), u(y2)});
    }
    void rect(int l, int t, int r, int b) { record(43, {u(l), u(t), u(r), u(b)}); }
    void ellipse(int l, int t, int r, int b) { record(42, {u(l), u(t), u(r), u(b)}); }
    void text(int x, int y, const std::string& s)
    {
        const std::uint32_t n = static_cast<std::uint32_t>(s.size());
        const std::uint32_t chars_words = (n + 1) / 2;
        const std::uint32_t off_string = 76, off_dx = 76 + chars_words * 4;
        std::vector<std::uint32_t> v = {u(x - 10), u(y), u(x + 10), u(y + 20), 1u /* GM_COMPATIBLE */, 0, 0,
                                        u(x), u(y), n, off_string, 0u, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, off_dx};
        float one = 1.0f;
        std::memcpy(&v[5], &one, 4);
        std::memcpy(&v[6], &one, 4);
        for (std::uint32_t i = 0; i < chars_words; ++i) {
            const auto c0 = static_cast<unsigned char>(s[2 * i]);
            const auto c1 = 2 * i + 1 < n ? static_cast<unsigned char>(s[2 * i + 1]) : 0u;
            v.push_back(c0 | (static_cast<std::uint32_t>(c1) << 16));
        }
        for (std::uint32_t i = 0; i < n; ++i) v.push_back(9);  // character advances
        record(84, v);
    }

    std::string finish()
    {
        record(14, {0u, 16u, 20u});
        std::string header(108, '\0');
        auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(header.data() + at, &v, 4); };
        put(0, 1);
        put(4, 108);
        put(8, 0);
        put(12, 0);
        put(16, static_cast<std::uint32_t>(w_));
        put(20, static_cast<std::uint32_t>(h_));
        // Frame in 0.01 mm at 96 dpi.
        put(24, 0);
        put(28, 0);
        put(32, static_cast<std::uint32_t>(w_ * 2540 / 96));
        put(36, static_cast<std::uint32_t>(h_ * 2540 / 96));
        put(40, 0x464D4520);  // " EMF"
        put(44, 0x10000);
        put(48, static_cast<std::uint32_t>(108 + body_.size()));
        put(52, records_ + 1);
        std::uint16_t handles = static_cast<std::uint16_t>(handles_ + 1);
        std::memcpy(header.data() + 56, &handles, 2);
        put(72, 1024);  // reference device, pixels
        put(76, 768);
        put(80, 271);  // and millimetres
        put(84, 203);
        put(100, 271000);  // micrometres
        put(104, 203000);
        return header + body_;
    }

private:
    static std::uint32_t u(int v) { return static_cast<std::uint32_t>(v); }
    void record(std::uint32_t type, const std::vector<std::uint32_t>& data)
    {
        const std::uint32_t size = 8 + 4 * static_cast<std::uint32_t>(data.size());
        const std::size_t at = body_.size();
        body_.resize(at + size);
        std::memcpy(body_.data() + at, &type, 4);
        std::memcpy(body_.data() + at + 4, &size, 4);
        std::memcpy(body_.data() + at + 8, data.data(), data.size() * 4);
        ++records_;
    }
    int w_, h_;
    std::uint32_t handles_ = 0, records_ = 0;
    std::string body_;
};

// A dimension line with its letter in the middle.
void dimension(Metafile& m, int x1, int y1, int x2, int y2, const char* letter)
{
    m.line(x1, y1, x2, y2);
    const int dx = (x1 == x2) ? 5 : 0, dy = (y1 == y2) ? 5 : 0;
    m.line(x1 - dx, y1 - dy, x1 + dx, y1 + dy);
    m.line(x2 - dx, y2 - dy, x2 + dx, y2 + dy);
    m.text((x1 + x2) / 2 + (x1 == x2 ? 12 : 0), (y1 + y2) / 2 - (y1 == y2 ? 18 : 8), letter);
}

}  // namespace

std::string series_drawing(const SeriesData& s)
{
    // 585 x 273 pixels: the drawing window's white area of 8775 x 4095 twips at 96 dpi.
    Metafile m(585, 273);
    m.hollow_brush();
    m.pen(2, 0x000000);
    m.font(14);
    const bool axial = s.picture == PictureKind::axial;
    // Front view.
    const int cx = 150, cy = 130, r = 80;
    if (axial) {
        m.ellipse(cx - r - 12, cy - r - 12, cx + r + 12, cy + r + 12);
        m.ellipse(cx - r, cy - r, cx + r, cy + r);
        m.ellipse(cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3);
    } else {
        m.ellipse(cx - r, cy - r, cx + r, cy + r);
        m.ellipse(cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2);
        m.rect(cx + 20, cy - r - 30, cx + r + 10, cy - r + 10);  // outlet
        m.rect(cx - r - 10, cy + r, cx + r + 10, cy + r + 12);   // base frame
    }
    // Side view with the shaft.
    const int sx = 360, depth = axial ? 90 : 120;
    m.rect(sx, cy - r, sx + depth, cy + r);
    m.rect(sx + depth, cy - 6, sx + depth + 50, cy + 6);
    m.pen(1, 0x505050);
    dimension(m, cx - r - 12, cy + r + 40, cx + r + 12, cy + r + 40, "A");
    dimension(m, cx - r - 40, cy - r, cx - r - 40, cy + r, "B");
    dimension(m, sx, cy + r + 40, sx + depth, cy + r + 40, "C");
    dimension(m, sx + depth + 70, cy - r, sx + depth + 70, cy, "H");
    dimension(m, sx + depth, cy - 40, sx + depth + 50, cy - 40, "w");
    m.text(sx + depth + 25, cy + 14, "\xD8" "d");
    m.text(cx, 8, s.code);
    return m.finish();
}

}  // namespace talvero::datakit
