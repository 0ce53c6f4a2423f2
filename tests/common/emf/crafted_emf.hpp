// Small enhanced metafiles made record by record for the tests of the
// drawing check: a sound drawing of a few records, and the ways of damaging
// one that were seen in the field. Header-only, for the check's own tests and
// for the program's drawing tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace emf_test {

using Bytes = std::vector<unsigned char>;

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline std::uint32_t u(int v) { return static_cast<std::uint32_t>(v); }
inline std::uint32_t xy16(int x, int y) { return (u(x) & 0xFFFFu) | (u(y) << 16); }
inline std::uint32_t f(float v)
{
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return w;
}

// A metafile of 585 x 273 pixels (the drawing window's white area) with a
// 108-byte header, as the data kit writes them.
class Metafile {
public:
    Metafile& record(std::uint32_t type, const std::vector<std::uint32_t>& words)
    {
        const std::size_t at = body_.size();
        body_.resize(at + 8 + 4 * words.size());
        put32(body_, at, type);
        put32(body_, at + 4, static_cast<std::uint32_t>(8 + 4 * words.size()));
        if (!words.empty()) std::memcpy(body_.data() + at + 8, words.data(), 4 * words.size());
        ++records_;
        return *this;
    }
    // A filled triangle: POLYGON16 with three points.
    Metafile& triangle(int x0, int y0, int x1, int y1, int x2, int y2)
    {
        return record(86, {u(std::min({x0, x1, x2})), u(std::min({y0, y1, y2})), u(std::max({x0, x1, x2})),
                           u(std::max({y0, y1, y2})), 3, xy16(x0, y0), xy16(x1, y1), xy16(x2, y2)});
    }
    // Text in UTF-16 at (x, y), with its rectangle and character advances.
    Metafile& text(int x, int y, const std::string& s)
    {
        const auto n = static_cast<std::uint32_t>(s.size());
        const std::uint32_t words = (n + 1) / 2;
        std::vector<std::uint32_t> v = {u(x), u(y - 12), u(x + 8 * int(n)), u(y + 3), 1, f(1), f(1), u(x), u(y), n, 76,
                                        0,    0,         0,                  0,        u(x + 8 * int(n)), 76 + 4 * words};
        for (std::uint32_t i = 0; i < words; ++i)
            v.push_back(static_cast<unsigned char>(s[2 * i]) |
                        (2 * i + 1 < n ? static_cast<std::uint32_t>(static_cast<unsigned char>(s[2 * i + 1])) << 16 : 0));
        for (std::uint32_t i = 0; i < n; ++i) v.push_back(8);
        return record(84, v);
    }
    // The drawing every test starts from: a pen, a brush, a font, a triangle,
    // an ellipse, a line and a word.
    static Metafile sound()
    {
        Metafile m;
        m.record(38, {1, 0, 1, 0, 0x000000})  // pen 1
            .record(37, {1})
            .record(39, {2, 0, 0x606060, 0})  // brush 2
            .record(37, {2});
        std::vector<std::uint32_t> font = {3, u(-14), 0, 0, 0, 400, 0, 0};
        for (int i = 0; i < 16; ++i) font.push_back(i == 0 ? ('A' | ('r' << 16)) : i == 1 ? ('i' | ('a' << 16)) : i == 2 ? 'l' : 0);
        m.record(82, font).record(37, {3});
        m.triangle(10, 10, 500, 10, 250, 260).record(42, {300, 50, 400, 150}).record(27, {5, 5}).record(54, {580, 268});
        m.text(100, 200, "A1");
        return m;
    }

    // The whole file; `change` may alter the header (108 bytes) before the body.
    Bytes bytes(const std::function<void(Bytes&)>& change = {}) const
    {
        Bytes eof(20, 0);
        put32(eof, 0, 14);
        put32(eof, 4, 20);
        put32(eof, 12, 16);
        put32(eof, 16, 20);
        Bytes b(108, 0);
        const std::uint32_t total = static_cast<std::uint32_t>(108 + body_.size() + eof.size());
        const std::uint32_t words[] = {1,     108,     0,  0,     584,   272, 0,   0, 15478, 7223, 0x464D4520u, 0x10000,
                                       total, records_ + 2};
        for (std::size_t i = 0; i < std::size(words); ++i) put32(b, 4 * i, words[i]);
        put32(b, 56, 4);  // handles 0..3
        put32(b, 72, 1024), put32(b, 76, 768), put32(b, 80, 271), put32(b, 84, 203);
        put32(b, 100, 271000), put32(b, 104, 203000);
        b.insert(b.end(), body_.begin(), body_.end());
        b.insert(b.end(), eof.begin(), eof.end());
        if (change) change(b);
        return b;
    }

    // Where the body's record `index` (0-based, after the header) begins.
    std::size_t offset_of(std::size_t index) const
    {
        std::size_t at = 0;
        for (std::size_t i = 0; i < index; ++i) at += get32(body_, at + 4);
        return 108 + at;
    }

private:
    Bytes body_;
    std::uint32_t records_ = 0;
};

}  // namespace emf_test
