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

// Enhanced metafile records, little-endian, each a multiple of 4 bytes. Only
// records every metafile reader knows: pens, brushes, fonts, lines,
// polygons, ellipses, rectangles and text.
class Metafile {
public:
    Metafile(int width, int height) : w_(width), h_(height) {}

    // A pen of `style` (0 solid, 2 dotted, 3 dash-dot) made current.
    void pen(int width, std::uint32_t colour, std::uint32_t style = 0)
    {
        const std::uint32_t handle = new_handle();
        record(38, {handle, style, static_cast<std::uint32_t>(width), 0u, colour});
        select(handle);
    }
    void solid_brush(std::uint32_t colour)
    {
        const std::uint32_t handle = new_handle();
        record(39, {handle, 0u /* BS_SOLID */, colour, 0u});
        select(handle);
    }
    void hollow_brush() { record(37, {0x80000005u}); }  // stock NULL_BRUSH
    void font(int height, int weight, bool italic)
    {
        const std::uint32_t handle = new_handle();
        std::vector<std::uint32_t> v = {handle, static_cast<std::uint32_t>(-height), 0, 0, 0,
                                        static_cast<std::uint32_t>(weight), italic ? 1u : 0u, 0};
        std::array<std::uint16_t, 32> face{};  // 32 UTF-16 characters of face name
        const char* name = "Arial";
        for (std::size_t i = 0; name[i]; ++i) face[i] = static_cast<std::uint16_t>(name[i]);
        for (std::size_t i = 0; i < 32; i += 2) v.push_back(face[i] | (static_cast<std::uint32_t>(face[i + 1]) << 16));
        record(82, v);
        select(handle);
    }
    void text_setup()
    {
        record(18, {1u});         // transparent text background
        record(22, {6u | 24u});   // TA_CENTER | TA_BASELINE
        record(24, {0x000000u});  // black text
    }
    void line(int x1, int y1, int x2, int y2)
    {
        record(27, {u(x1), u(y1)});
        record(54, {u(x2), u(y2)});
    }
    void polyline(const std::vector<std::pair<int, int>>& pts) { poly(87, pts); }
    void polygon(const std::vector<std::pair<int, int>>& pts) { poly(86, pts); }
    void rect(int l, int t, int r, int b) { record(43, {u(l), u(t), u(r), u(b)}); }
    void ellipse(int l, int t, int r, int b) { record(42, {u(l), u(t), u(r), u(b)}); }
    void circle(int cx, int cy, int r) { ellipse(cx - r, cy - r, cx + r, cy + r); }
    // Text centred on x with its baseline at y; Windows-1252 characters.
    void text(int x, int y, const std::string& s)
    {
        const std::uint32_t n = static_cast<std::uint32_t>(s.size());
        const std::uint32_t chars_words = (n + 1) / 2;
        const std::uint32_t off_string = 76, off_dx = 76 + chars_words * 4;
        const int half = static_cast<int>(n) * 4;
        std::vector<std::uint32_t> v = {u(x - half), u(y - 12), u(x + half), u(y + 3), 1u /* GM_COMPATIBLE */, 0, 0,
                                        u(x), u(y), n, off_string, 0u, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, off_dx};
        float one = 1.0f;
        std::memcpy(&v[5], &one, 4);
        std::memcpy(&v[6], &one, 4);
        for (std::uint32_t i = 0; i < chars_words; ++i) {
            const auto c0 = static_cast<unsigned char>(s[2 * i]);
            const auto c1 = 2 * i + 1 < n ? static_cast<unsigned char>(s[2 * i + 1]) : 0u;
            v.push_back(c0 | (static_cast<std::uint32_t>(c1) << 16));
        }
        for (std::uint32_t i = 0; i < n; ++i) v.push_back(7);  // character advances
        record(84, v);
    }

    std::string finish()
    {
        record(14, {0u, 16u, 20u});
        std::string header(108, '\0');
        auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(header.data() + at, &v, 4); };
        put(0, 1);
        put(4, 108);
        put(8, 0);  // bounds, device pixels, inclusive
        put(12, 0);
        put(16, static_cast<std::uint32_t>(w_ - 1));
        put(20, static_cast<std::uint32_t>(h_ - 1));
        // Frame in 0.01 mm at 96 dpi: the picture's own size.
        put(24, 0);
        put(28, 0);
        put(32, static_cast<std::uint32_t>(w_ * 2540 / 96));
        put(36, static_cast<std::uint32_t>(h_ * 2540 / 96));
        put(40, 0x464D4520);  // " EMF"
        put(44, 0x10000);
        put(48, static_cast<std::uint32_t>(108 + body_.size()));
        put(52, records_ + 1);
        const auto handles = static_cast<std::uint16_t>(handles_ + 1);
        std::memcpy(header.data() + 56, &handles, 2);
        // Reference device 96 dpi: 1024 x 768 pixels on 271 x 203 mm.
        put(72, 1024);
        put(76, 768);
        put(80, 271);
        put(84, 203);
        put(100, 271000);  // micrometres
        put(104, 203000);
        return header + body_;
    }

private:
    static std::uint32_t u(int v) { return static_cast<std::uint32_t>(v); }
    std::uint32_t new_handle() { return ++handles_; }
    void select(std::uint32_t handle) { record(37, {handle}); }
    void poly(std::uint32_t type, const std::vector<std::pair<int, int>>& pts)
    {
        int l = pts.front().first, t = pts.front().second, r = l, b = t;
        for (auto [x, y] : pts) {
            l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
        std::vector<std::uint32_t> v = {u(l), u(t), u(r), u(b), static_cast<std::uint32_t>(pts.size())};
        for (auto [x, y] : pts) v.push_back((static_cast<std::uint32_t>(x) & 0xFFFFu) | (static_cast<std::uint32_t>(y) << 16));
        record(type, v);
    }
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

constexpr std::uint32_t kBlack = 0x000000, kGrey = 0x606060, kRed = 0x0000C0;  // COLORREF: 0x00BBGGRR

// Dimensioning in the style of a technical drawing: thin extension lines,
// a dimension line with filled arrows, the letter beside it.
class Dimensions {
public:
    explicit Dimensions(Metafile& m) : m_(m) {}

    // Horizontal dimension at height y between x1 and x2, extension lines
    // from y_from (the feature) to just beyond y.
    void horizontal(int x1, int x2, int y, int y_from, const char* letter)
    {
        const int past = y > y_from ? 3 : -3;
        m_.line(x1, y_from, x1, y + past);
        m_.line(x2, y_from, x2, y + past);
        m_.line(x1, y, x2, y);
        arrow(x1, y, x2 > x1 ? 1 : -1, 0);
        arrow(x2, y, x2 > x1 ? -1 : 1, 0);
        m_.text((x1 + x2) / 2, y - 3, letter);
    }
    // Vertical dimension at x between y1 and y2, extension lines from x_from;
    // the letter left of the line (or right with `right`).
    void vertical(int y1, int y2, int x, int x_from, const char* letter, bool right = false)
    {
        const int past = x > x_from ? 3 : -3;
        m_.line(x_from, y1, x + past, y1);
        m_.line(x_from, y2, x + past, y2);
        m_.line(x, y1, x, y2);
        arrow(x, y1, 0, y2 > y1 ? 1 : -1);
        arrow(x, y2, 0, y2 > y1 ? -1 : 1);
        const int len = static_cast<int>(std::strlen(letter));
        m_.text(right ? x + 4 + 4 * len : x - 3 - 4 * len, (y1 + y2) / 2 + 4, letter);
    }
    // A leader from a feature at (x, y) to its letter at (tx, ty).
    void leader(int x, int y, int tx, int ty, const char* letter)
    {
        m_.line(x, y, tx, ty);
        m_.text(tx, ty + (ty > y ? 10 : -2), letter);
    }

private:
    // Filled arrowhead with its tip at (x, y) pointing along (dx, dy).
    void arrow(int x, int y, int dx, int dy)
    {
        const int l = 6, w = 2;
        if (dx != 0)
            m_.polygon({{x, y}, {x + dx * l, y - w}, {x + dx * l, y + w}});
        else
            m_.polygon({{x, y}, {x - w, y + dy * l}, {x + w, y + dy * l}});
    }
    Metafile& m_;
};

std::vector<std::pair<int, int>> scroll_outline(int cx, int cy, double r0, double growth, double from_deg, double to_deg)
{
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i <= 60; ++i) {
        const double a = (from_deg + (to_deg - from_deg) * i / 60.0) * kPi / 180.0;
        const double r = r0 * (1 + growth * (a - from_deg * kPi / 180.0) / ((to_deg - from_deg) * kPi / 180.0));
        pts.emplace_back(static_cast<int>(std::lround(cx + r * std::sin(a))), static_cast<int>(std::lround(cy - r * std::cos(a))));
    }
    return pts;
}

double ratio_of(const SeriesData& s, int a, int b, double fallback)
{
    if (s.fans.empty()) return fallback;
    const double va = s.fans.front().param[static_cast<std::size_t>(a)], vb = s.fans.front().param[static_cast<std::size_t>(b)];
    return (va > 0 && vb > 0 && std::isfinite(va / vb)) ? va / vb : fallback;
}

}  // namespace

std::string series_drawing(const SeriesData& s)
{
    // 585 x 273 pixels: the drawing window's white area of 8775 x 4095 twips at 96 dpi.
    Metafile m(585, 273);
    Dimensions dim(m);
    const bool axial = s.picture == PictureKind::axial;
    m.text_setup();
    m.font(13, 400, true);

    // ---- Front view, seen from the inlet side.
    const int cx = 150, cy = 136;
    constexpr int rc_axial = 64;
    int left = 0, right = 0, top = 0, bottom = 0;  // housing extent
    int flange_l = 0, flange_r = 0;                // outlet flange, front view
    m.hollow_brush();
    m.pen(2, kBlack);
    if (axial) {
        const int rf = 74, rc = 64;  // flange and casing radius
        m.circle(cx, cy, rf);
        m.circle(cx, cy, rc);
        m.circle(cx, cy, 20);  // hub
        m.pen(1, kBlack);
        for (int k = 0; k < 6; ++k) {  // blades
            const double a = k * kPi / 3;
            m.line(cx + static_cast<int>(22 * std::cos(a)), cy + static_cast<int>(22 * std::sin(a)),
                   cx + static_cast<int>(60 * std::cos(a + 0.35)), cy + static_cast<int>(60 * std::sin(a + 0.35)));
        }
        for (int k = 0; k < 8; ++k) {  // fixing holes on the flange
            const double a = kPi / 8 + k * kPi / 4;
            m.circle(cx + static_cast<int>(69 * std::cos(a)), cy + static_cast<int>(69 * std::sin(a)), 3);
        }
        left = cx - rf, right = cx + rf, top = cy - rf, bottom = cy + rf;
        flange_l = left, flange_r = right;
    } else {
        // Scroll from the tongue (30 degrees left of the top) clockwise to the
        // left side, then straight up into the outlet.
        const double r0 = 56, growth = 0.38;
        auto pts = scroll_outline(cx, cy, r0, growth, -30, 270);
        const auto [ex, ey] = pts.back();
        const auto [tx, ty] = pts.front();
        top = cy - 88;
        pts.emplace_back(ex, top);
        m.polyline(pts);
        m.line(tx, ty, tx, top);
        left = ex, right = cx, bottom = cy;
        for (auto [x, y] : pts) right = std::max(right, x), bottom = std::max(bottom, y);
        flange_l = ex - 6, flange_r = tx + 6;
        m.rect(flange_l, top - 6, flange_r, top);  // outlet flange
        m.pen(1, kBlack);
        m.line(ex, top + 12, tx, top + 12);  // duct joint
        // Inlet: flange ring, cone and hub.
        m.pen(2, kBlack);
        m.circle(cx, cy, 38);
        m.pen(1, kBlack);
        m.circle(cx, cy, 31);
        m.circle(cx, cy, 9);
        top -= 6;
    }
    // Base frame with its fixing holes.
    m.pen(2, kBlack);
    const int base_top = bottom + 6, base_bottom = base_top + 12;
    const int base_l = left - 10, base_r = right + 10;
    m.line(cx - 40, bottom - 4, cx - 50, base_top);  // supports
    m.line(cx + 40, bottom - 4, cx + 50, base_top);
    m.rect(base_l, base_top, base_r, base_bottom);
    m.pen(1, kBlack);
    m.circle(base_l + 9, base_top + 6, 3);
    m.circle(base_r - 9, base_top + 6, 3);
    // Centre lines.
    m.pen(1, kRed, 3);
    m.line(left - 12, cy, right + 12, cy);
    m.line(cx, top - 4, cx, base_bottom + 4);

    m.pen(1, kGrey);
    m.solid_brush(kGrey);
    dim.horizontal(left, right, base_bottom + 16, base_bottom, "A");
    dim.horizontal(base_l, base_r, base_bottom + 34, base_bottom, "P");
    dim.vertical(top, base_bottom, left - 40, base_l, "B");
    dim.vertical(cy, base_bottom, left - 22, cx, "H");
    dim.vertical(base_top, base_bottom, base_r + 14, base_r, "S", true);
    dim.vertical(top, cy, base_r + 34, axial ? right : cx, "V", true);
    dim.horizontal(flange_l, flange_r, top - 10, top, "E");
    if (axial) {
        dim.horizontal(cx - rc_axial, cx + rc_axial, cy + 40, cy + 40, "G");
        dim.horizontal(left, cx, cy - 44, cy - 44, "Q");
        dim.horizontal(cx, right, cy - 44, cy - 44, "R");
    } else {
        dim.horizontal(cx - 38, cx + 38, cy + 24, cy + 24, "G");
        dim.horizontal(left, cx, cy - 36, cy - 36, "Q");
        dim.horizontal(cx, right, cy - 36, cy - 36, "R");
    }
    dim.leader(base_r - 9, base_top + 6, base_r - 26, base_top + 28, "z");

    // ---- Side view, the inlet on the left, the drive side on the right.
    const int depth = static_cast<int>(std::clamp(ratio_of(s, 35, 33, 0.45) * 170, 60.0, 110.0));
    const int xs = 330;  // housing face
    const int xe = xs + depth;
    m.hollow_brush();
    m.pen(2, kBlack);
    m.rect(xs, top + 6, xe, bottom);
    const int shaft_r = 6;
    if (axial) {
        m.rect(xs - 5, top, xs, bottom + 0);         // inlet flange
        m.rect(xe, top, xe + 5, bottom + 0);         // outlet flange
    } else {
        m.rect(xs + 10, top, xe - 10, top + 6);      // outlet flange, side
        m.polyline({{xs, cy - 38}, {xs - 14, cy - 30}, {xs - 14, cy + 30}, {xs, cy + 38}});  // inlet cone
    }
    // Bearing pedestal and shaft.
    const int xb = (axial ? xe + 5 : xe) + 18, xb2 = xb + 36;
    m.rect(xb, cy - 14, xb2, base_top);
    const int shaft_end = xb2 + 40;
    m.rect(axial ? xe + 5 : xe, cy - shaft_r, shaft_end, cy + shaft_r);
    m.pen(1, kBlack);
    m.rect(xb2 + 10, cy - shaft_r, shaft_end - 6, cy - shaft_r + 3);  // key seat
    // Base under housing and pedestal.
    m.pen(2, kBlack);
    const int sbase_l = xs - 18, sbase_r = xb2 + 6;
    m.line(xs + 20, bottom, xs + 14, base_top);
    m.line(xe - 20, bottom, xe - 14, base_top);
    m.rect(sbase_l, base_top, sbase_r, base_bottom);
    m.pen(1, kBlack);
    const std::array<int, 4> holes = {sbase_l + 16, xs + depth / 2, xe + 6, sbase_r - 10};
    for (int h : holes) m.line(h, base_top, h, base_bottom);  // hole centres
    m.pen(1, kRed, 3);
    m.line(xs - 24, cy, shaft_end + 8, cy);

    m.pen(1, kGrey);
    m.solid_brush(kGrey);
    dim.horizontal(xs, xe, top - 10, top, "C");
    dim.horizontal(sbase_l, sbase_r, base_bottom + 34, base_bottom, "L");
    dim.horizontal(sbase_l, holes[0], base_bottom + 16, base_bottom, "X1");
    dim.horizontal(holes[0], holes[1], base_bottom + 16, base_bottom, "X2");
    dim.horizontal(holes[1], holes[2], base_bottom + 16, base_bottom, "X3");
    dim.horizontal(holes[2], holes[3], base_bottom + 16, base_bottom, "X4");
    if (axial) {
        dim.horizontal(xs - 5, xs, top - 26, top, "K");
        dim.horizontal(xs, xs + depth / 2, cy + 40, cy + 40, "F");
    } else {
        dim.horizontal(xs + 10, xe - 10, top - 26, top, "F");
        dim.leader(xe - 10, top + 3, xe + 14, top - 14, "K");
    }
    dim.horizontal(axial ? xe + 5 : xe, shaft_end, cy - 44, cy - 44, "M");
    dim.horizontal(xb2, shaft_end, cy - 24, cy - 24, "w");
    dim.vertical(cy - shaft_r, cy + shaft_r, shaft_end + 12, shaft_end, "\xD8" "d", true);

    // ---- Shaft end section with its key.
    const int kx = 540, ky = 44, kr = 16;
    m.hollow_brush();
    m.pen(2, kBlack);
    m.circle(kx, ky, kr);
    m.rect(kx - 5, ky - kr - 5, kx + 5, ky - kr + 5);  // key
    m.pen(1, kRed, 3);
    m.line(kx - kr - 6, ky, kx + kr + 6, ky);
    m.line(kx, ky - kr - 10, kx, ky + kr + 6);
    m.pen(1, kGrey);
    m.solid_brush(kGrey);
    dim.vertical(ky - kr + 5, ky + kr, kx + kr + 14, kx, "t", true);
    dim.vertical(ky - kr - 5, ky + kr, kx - kr - 14, kx, "t1");
    dim.leader(kx + 5, ky - kr - 3, kx + 26, ky - kr - 12, "UxS");

    // Title: the series and the view names.
    m.font(12, 700, false);
    m.text(520, 262, s.code);
    return m.finish();
}

}  // namespace talvero::datakit
