/*
 * Checks the bytes of an enhanced metafile before anything draws them: the header, then each
 * record in turn up to the end-of-file record. It stops at the first problem and returns it as
 * text, prefixed with the record's number and type for a record. Checker carries state from record
 * to record: the handle-table size, reach and pixel density that check_header sets first, the
 * mapping changed by window, viewport, world-transform and save/restore records, font heights by
 * handle, and a running count of work. Each point drawn must map inside the reach, and the work,
 * an estimate of drawing cost, must stay within the limit.
 */
#include "emf/emf_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace talvero::emf {
namespace {

// Record types (the numbering of the metafile format).
enum : std::uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetViewportExtEx = 11,
    kEof = 14,
    kScaleViewportExtEx = 31,
    kScaleWindowExtEx = 32,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kAngleArc = 41,
    kSelectPalette = 48,
    kCreatePalette = 49,
    kSetPaletteEntries = 50,
    kResizePalette = 51,
    kPolyDraw = 56,
    kComment = 70,
    kFillRgn = 71,
    kFrameRgn = 72,
    kInvertRgn = 73,
    kPaintRgn = 74,
    kExtSelectClipRgn = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kMaskBlt = 78,
    kPlgBlt = 79,
    kSetDiBitsToDevice = 80,
    kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kPolyDraw16 = 92,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrushPt = 94,
    kExtCreatePen = 95,
    kCreateColorSpace = 99,
    kSetColorSpace = 100,
    kDeleteColorSpace = 101,
    kPixelFormat = 104,
    kSmallTextOut = 108,
    kAlphaBlend = 114,
    kTransparentBlt = 116,
    kGradientFill = 118,
    kCreateColorSpaceW = 122,
};

// The smallest size of every record a converter reads beyond its type and
// size (the fixed part of the record in the metafile format).
std::uint32_t fixed_size(std::uint32_t type)
{
    // check_all rejects any record shorter than this, so check_record may read any field inside
    // the fixed part without a further test. A polyline (type 4) needs 8 bytes of type and size,
    // 16 of bounds and 4 of count: 28 in all. Types not listed need only their 8 bytes.
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: return 28;          // bounds, count
    case 7: case 8: return 32;                                  // bounds, polygons, points
    case 9: case 10: case 11: case 12: case 13: return 16;      // a size or a point
    case kEof: return 20;
    case 15: return 20;                                         // SETPIXELV
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 24: case 25: return 12;
    case 23: return 32;                                         // SETCOLORADJUSTMENT
    case 26: case 27: return 16;
    case 28: return 8;
    case 29: case 30: return 24;                                // clip rectangles
    case 31: case 32: return 24;                                // scale factors
    case 33: return 8;
    case 34: return 12;
    case 35: return 32;                                         // a transform
    case 36: return 36;
    case 37: return 12;
    case 38: return 28;                                         // handle, LOGPEN
    case 39: return 24;                                         // handle, LOGBRUSH
    case 40: return 12;
    case 41: return 28;
    case 42: case 43: return 24;                                // a box
    case 44: return 32;
    case 45: case 46: case 47: return 40;                       // box and two points
    case 48: return 12;
    case 49: return 16;                                         // handle, version, count
    case 50: return 20;
    case 51: return 16;
    case 52: return 8;
    case 53: return 24;
    case 54: return 16;
    case 55: return 40;
    case 56: return 28;
    case 57: case 58: return 12;
    case 59: case 60: case 61: return 8;
    case 62: case 63: case 64: return 24;
    case 65: case 66: return 8;
    case 67: return 12;
    case 68: return 8;
    case kComment: return 12;
    case kFillRgn: return 32;
    case kFrameRgn: return 40;
    case kInvertRgn: case kPaintRgn: return 28;
    case kExtSelectClipRgn: return 16;
    case kBitBlt: return 100;
    case kStretchBlt: return 108;
    case kMaskBlt: return 128;
    case kPlgBlt: return 140;
    case kSetDiBitsToDevice: return 76;
    case kStretchDiBits: return 80;
    case kExtCreateFontIndirectW: return 104;                   // handle and a whole LOGFONTW
    case kExtTextOutA: case kExtTextOutW: return 76;
    case 85: case 86: case 87: case 88: case 89: return 28;
    case 90: case 91: return 32;
    case 92: return 28;
    case kCreateMonoBrush: case kCreateDibPatternBrushPt: return 32;
    case kExtCreatePen: return 52;
    case 98: return 12;                                         // SETICMMODE
    case kCreateColorSpace: return 12;
    case kSetColorSpace: case kDeleteColorSpace: return 12;
    case kPixelFormat: return 48;                               // PIXELFORMATDESCRIPTOR
    case kSmallTextOut: return 36;
    case kAlphaBlend: case kTransparentBlt: return 108;
    case 115: return 12;                                        // SETLAYOUT
    case kGradientFill: return 36;
    case kCreateColorSpaceW: return 12;
    default: return 8;
    }
}

// Marks a bitmap record that has no colour-usage field, so bitmap skips its palette-index test.
constexpr std::size_t kNoUsage = ~std::size_t{0};

// Stock objects (the high bit set) need no handle of the file's table.
constexpr std::uint32_t kStockObject = 0x80000000u;

// Where GDI puts a logical point on the device: the world transform, then
// the window and viewport of the mapping mode. The header's bounds enclose
// everything a sound file draws; a figure far outside them only costs time
// (the rasteriser walks every row of a shape, seen or not).
struct Mapping {
    // Starts at GDI's default: MM_TEXT, unit window and viewport extents, and the identity world
    // transform.
    std::uint32_t mode = 1;  // MM_TEXT
    double win_x = 0, win_y = 0, win_cx = 1, win_cy = 1;
    double vp_x = 0, vp_y = 0, vp_cx = 1, vp_cy = 1;
    std::array<double, 6> world{1, 0, 0, 1, 0, 0};  // eM11 eM12 eM21 eM22 eDx eDy

    // Device pixels per logical unit along x and y.
    std::pair<double, double> scale(double px_per_mm) const
    {
        // The fixed modes count logical units in tenths or hundredths of a millimetre, hundredths
        // or thousandths of an inch (0.0254 mm), or twips. They turn y upward with a negative
        // scale. Any other mode value, MM_TEXT included, maps one unit to one pixel.
        switch (mode) {
        case 2: return {0.1 * px_per_mm, -0.1 * px_per_mm};      // MM_LOMETRIC
        case 3: return {0.01 * px_per_mm, -0.01 * px_per_mm};    // MM_HIMETRIC
        case 4: return {0.254 * px_per_mm, -0.254 * px_per_mm};  // MM_LOENGLISH
        case 5: return {0.0254 * px_per_mm, -0.0254 * px_per_mm};
        case 6: return {25.4 / 1440 * px_per_mm, -25.4 / 1440 * px_per_mm};  // MM_TWIPS
        case 7: {  // MM_ISOTROPIC: the smaller scale on both axes
            // Example: a viewport of 100 x -50 over a window of 200 x 200 gives 0.5 and -0.25, so
            // both axes take 0.25 with their own signs: (0.25, -0.25).
            const double sx = vp_cx / win_cx, sy = vp_cy / win_cy;
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            return {std::copysign(m, sx), std::copysign(m, sy)};
        }
        case 8: return {vp_cx / win_cx, vp_cy / win_cy};  // MM_ANISOTROPIC
        default: return {1, 1};
        }
    }

    std::pair<double, double> device(double x, double y, double px_per_mm) const
    {
        // The world transform acts on the row vector (x, y, 1). Then the window origin is taken
        // away, the mode's scale is applied and the viewport origin is added. With an identity
        // world, MM_TEXT and window origin (10, 0), the point (15, 5) lands at (5, 5).
        const double wx = x * world[0] + y * world[2] + world[4], wy = x * world[1] + y * world[3] + world[5];
        const auto [sx, sy] = scale(px_per_mm);
        return {(wx - win_x) * sx + vp_x, (wy - win_y) * sy + vp_y};
    }

    // The length `d` in device pixels, for pen widths and font heights.
    double device_length(double d, double px_per_mm) const
    {
        const auto [sx, sy] = scale(px_per_mm);
        // The longer of the images of the unit x and y vectors under the world transform, times
        // the larger axis scale, gives one factor for every direction.
        const double w = std::max(std::hypot(world[0], world[1]), std::hypot(world[2], world[3]));
        return std::fabs(d) * w * std::max(std::fabs(sx), std::fabs(sy));
    }
};

class Checker {
public:
    // Keeps a reference to limits, so the Limits object must outlive the Checker; check_metafile
    // builds and runs the Checker in one expression.
    Checker(std::span<const unsigned char> bytes, const Limits& limits) : b_(bytes), limits_(limits) {}

    Metafile run()
    {
        Metafile m;
        m.problem = check_all(m);
        return m;
    }

private:
    // Reads at a byte offset through memcpy, so no alignment is needed; the caller must already
    // have checked that the four bytes lie inside b_.
    std::uint32_t u32(std::size_t at) const
    {
        std::uint32_t v;
        std::memcpy(&v, b_.data() + at, 4);
        return v;  // metafiles are little-endian, as are the machines this runs on
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint16_t u16(std::size_t at) const
    {
        std::uint16_t v;
        std::memcpy(&v, b_.data() + at, 2);
        return v;
    }
    float f32(std::size_t at) const
    {
        float v;
        std::memcpy(&v, b_.data() + at, 4);
        return v;
    }

    // Room for `count` items of `each` bytes from `offset` of a record of
    // `size` bytes, computed without overflow.
    static bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t each, std::uint64_t size)
    {
        // Divides instead of multiplying, and an each of 0 counts as 1. Example: 5 points of 8
        // bytes from offset 28 in a 60-byte record give (60 - 28) / 8 = 4 < 5, so false.
        return offset <= size && count <= (size - offset) / (each ? each : 1);
    }

    std::string at_record(std::size_t number, std::uint32_t type) const
    {
        return "record " + std::to_string(number) + " (type " + std::to_string(type) + "): ";
    }

    bool add_work(std::uint64_t amount)
    {
        // Work keeps adding past the limit. Callers that see false return no problem, and
        // check_all reports the excess after the record.
        work_ += amount;
        return work_ <= limits_.max_work;
    }

    // A character costs about the area of its glyph in the current font.
    void add_text_work(std::uint64_t chars)
    {
        // At the default height of 16 a character costs 1 + 16 * 16 / 256 = 2 units; at 64 pixels
        // it costs 17.
        add_work(chars * (1 + static_cast<std::uint64_t>(font_height_ * font_height_ / 256)));
    }

    std::string check_all(Metafile& m)
    {
        // The size limits come before any read. The 88 bytes cover every fixed header field read
        // later, up to the reference device's millimetres at 84.
        if (b_.size() > limits_.max_bytes)
            return "file of " + std::to_string(b_.size()) + " bytes is larger than " +
                   std::to_string(limits_.max_bytes / (1024 * 1024)) + " MB";
        if (b_.size() < 88) return "too short for a metafile header";
        if (u32(0) != kHeader || u32(40) != 0x464D4520u) return "not an enhanced metafile (no EMF header)";
        if (auto p = check_header(m); !p.empty()) return "header: " + p;

        // Records start after the header's own size, which check_header kept within the file, so
        // b_.size() - at cannot wrap; number counts the header as record 1.
        std::size_t at = u32(4), number = 1;
        for (;;) {
            if (b_.size() - at < 8) return "ends without an end-of-file record";
            ++number;
            if (number > limits_.max_records)
                return "more than " + std::to_string(limits_.max_records) + " records";
            const std::uint32_t type = u32(at), size = u32(at + 4);
            // The test is against the bytes left, not against at + size, so it cannot wrap; with
            // it, at += size never passes the end of the file.
            if (size < 8 || size % 4 != 0 || size > b_.size() - at)
                return at_record(number, type) + "size " + std::to_string(size) + " does not fit the file";
            if (size < fixed_size(type))
                return at_record(number, type) + "size " + std::to_string(size) + " is shorter than the record";
            if (type == kHeader) return at_record(number, type) + "a second header";
            rec_ = at;
            size_ = size;
            // Each record starts with an empty extent, so area work counts only what this record
            // places.
            extent_ = kNoExtent;
            if (auto p = check_record(type); !p.empty()) return at_record(number, type) + p;
            if (work_ > limits_.max_work)
                return "too much to draw: more than " + std::to_string(limits_.max_work) +
                       " units of work (points, covered area, text, bitmap pixels) by record " + std::to_string(number);
            // Only the end-of-file record ends the walk, and bytes after it are not looked at. A
            // header followed directly by an end-of-file record gives records = 2.
            if (type == kEof) break;
            at += size;
        }
        m.records = number;
        m.work = work_;
        return {};
    }

    std::string check_header(Metafile& m)
    {
        const std::uint32_t size = u32(4);
        // The header record's size, at offset 4, is also where the first record after it starts.
        if (size < 88 || size % 4 != 0 || size > b_.size()) return "size " + std::to_string(size) + " does not fit the file";
        handles_ = u16(56);
        // handle() accepts only indices from 1 up to one below this count.
        if (handles_ == 0) return "a handle table of 0 entries";

        // Bounds (device pixels, inclusive) and frame (0.01 mm): differences
        // of 32-bit values that only 64 bits hold.
        const std::int64_t bl = i32(8), bt = i32(12), br = i32(16), bb = i32(20);
        const std::int64_t fl = i32(24), ft = i32(28), fr = i32(32), fb = i32(36);
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        // Right must exceed left and bottom must exceed top. A spread wider than the int32 range
        // is refused too.
        if (br - bl <= 0 || bb - bt <= 0 || br - bl > kMax || bb - bt > kMax)
            return "bounds " + rect_text(bl, bt, br, bb) + " hold no picture";
        // What may be drawn: the bounds and as much again on every side.
        const double margin = static_cast<double>(std::max(br - bl, bb - bt)) + 16;
        reach_ = {static_cast<double>(bl) - margin, static_cast<double>(bt) - margin, static_cast<double>(br) + margin,
                  static_cast<double>(bb) + margin};
        reach_size_ = margin;
        const std::int64_t fw = fr - fl, fh = fb - ft;
        double w = 0, h = 0;
        if (fw > 0 && fh > 0) {
            // The frame is in hundredths of a millimetre, 2540 to the inch, taken at 96 pixels an
            // inch: a frame 21000 wide (210 mm) is about 794 pixels. Without a usable frame, the
            // inclusive bounds give the size.
            w = static_cast<double>(fw) * 96.0 / 2540.0;
            h = static_cast<double>(fh) * 96.0 / 2540.0;
        } else {
            w = static_cast<double>(br - bl + 1);
            h = static_cast<double>(bb - bt + 1);
        }
        if (w > limits_.max_side_px || h > limits_.max_side_px)
            return "picture of " + std::to_string(std::lround(w)) + " x " + std::to_string(std::lround(h)) +
                   " pixels is larger than " + std::to_string(std::lround(limits_.max_side_px)) + " pixels a side";
        if (w < 1 || h < 1) return "picture smaller than a pixel";
        m.width_px = w;
        m.height_px = h;

        // The reference device: a converter divides by both sizes.
        if (i32(72) <= 0 || i32(76) <= 0 || i32(80) <= 0 || i32(84) <= 0)
            return "reference device of " + std::to_string(i32(72)) + " x " + std::to_string(i32(76)) + " pixels on " +
                   std::to_string(i32(80)) + " x " + std::to_string(i32(84)) + " mm";
        // Device pixels per millimetre, from the reference device's width in pixels and in
        // millimetres, both checked positive above: 1920 over 508 gives about 3.78.
        px_per_mm_ = static_cast<double>(i32(72)) / i32(80);

        // The description: two texts, each ending in a NUL, nDescription
        // UTF-16 characters in all. A converter reads the first up to its
        // NUL, then nDescription characters after it.
        const std::uint32_t n_desc = u32(60), off_desc = u32(64);
        if (off_desc != 0 || n_desc != 0) {
            if (off_desc < 88 || off_desc % 2 != 0 || n_desc == 0 || !fits(off_desc, n_desc, 2, size))
                return "description of " + std::to_string(n_desc) + " characters at " + std::to_string(off_desc) +
                       " is not inside the header";
            // Finds the first NUL. The check after the loop asks for n_desc more characters past
            // that NUL inside the file, not only inside the header. Example: n_desc 10 at 88 with
            // the NUL at index 3 needs bytes up to 96 + 20 = 116.
            std::uint64_t first = n_desc;
            for (std::uint32_t i = 0; i < n_desc; ++i)
                if (u16(off_desc + 2 * i) == 0) {
                    first = i;
                    break;
                }
            if (first == n_desc) return "description without its ending NUL";
            if (!fits(off_desc + 2 * (first + 1), n_desc, 2, b_.size())) return "description runs past the file";
        }
        // The pixel format descriptor, in headers long enough to name one.
        if (size >= 100) {
            // The descriptor's byte count and offset, read only when the header holds at least 100
            // bytes; both 0 means there is none.
            const std::uint32_t cb = u32(88), off = u32(92);
            if ((cb != 0 || off != 0) && (off < 100 || cb < 40 || !fits(off, cb, 1, size)))
                return "pixel format of " + std::to_string(cb) + " bytes at " + std::to_string(off) +
                       " is not inside the header";
        }
        return {};
    }

    static std::string number(double v)
    {
        if (!std::isfinite(v)) return "not a number";
        // Clamping to ±1e15 keeps the value inside long long before llround.
        return std::to_string(std::llround(std::clamp(v, -1e15, 1e15)));
    }

    static std::string rect_text(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
    {
        return "(" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) + ", " + std::to_string(b) + ")";
    }

    // A point the record draws at, in logical units; the record's extent on
    // the device grows to hold it.
    std::string place(double x, double y)
    {
        const auto [dx, dy] = map_.device(x, y, px_per_mm_);
        // Written as a negated test, so a NaN coordinate also fails.
        if (!(dx >= reach_[0] && dx <= reach_[2] && dy >= reach_[1] && dy <= reach_[3]))
            return "draws at (" + number(dx) + ", " + number(dy) + "), far outside the picture's bounds";
        extent_[0] = std::min(extent_[0], dx), extent_[1] = std::min(extent_[1], dy);
        extent_[2] = std::max(extent_[2], dx), extent_[3] = std::max(extent_[3], dy);
        return {};
    }

    // Filling or stroking a figure costs about its area on the device: one
    // unit of work for every 256 pixels of the record's extent.
    void add_area_work()
    {
        // An extent still at kNoExtent has left above right and adds nothing. Example: an extent
        // from (0, 0) to (99, 49) covers 100 x 50 pixels, and 5000 / 256 gives 19 units.
        if (extent_[0] <= extent_[2] && extent_[1] <= extent_[3])
            add_work(static_cast<std::uint64_t>((extent_[2] - extent_[0] + 1) * (extent_[3] - extent_[1] + 1) / 256));
        // Reset so that a second figure in the same record measures only its own area.
        extent_ = kNoExtent;
    }

    // Every point of a list of `n` points of `point` bytes (32-bit or 16-bit
    // coordinates) from `at`.
    std::string place_points(std::size_t at, std::uint64_t n, std::uint32_t point)
    {
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::size_t p = rec_ + at + static_cast<std::size_t>(i) * point;
            // A point size of 8 means two signed 32-bit coordinates; any other size means two
            // signed 16-bit ones.
            const double x = point == 8 ? i32(p) : static_cast<std::int16_t>(u16(p));
            const double y = point == 8 ? i32(p + 4) : static_cast<std::int16_t>(u16(p + 2));
            if (auto problem = place(x, y); !problem.empty()) return problem;
        }
        add_area_work();
        return {};
    }

    // A box (left, top, right, bottom) at `at`.
    std::string place_box(std::size_t at)
    {
        if (auto p = place(i32(rec_ + at), i32(rec_ + at + 4)); !p.empty()) return p;
        if (auto p = place(i32(rec_ + at + 8), i32(rec_ + at + 12)); !p.empty()) return p;
        add_area_work();
        return {};
    }

    // A pen width or a font height, in logical units.
    std::string size_on_device(double logical, const char* what) const
    {
        const double d = map_.device_length(logical, px_per_mm_);
        // A negated test, so NaN also fails.
        if (!(d <= reach_size_)) return std::string(what) + " of " + number(d) + " pixels is larger than the picture";
        return {};
    }

    // Handle `index` of an object the record creates or uses.
    std::string handle(std::size_t at, bool stock_allowed) const
    {
        const std::uint32_t index = u32(rec_ + at);
        // Stock objects pass only where the caller allows them. Otherwise index 0 and any index at
        // or above the header's count are refused, so with 4 handles only 1 to 3 pass.
        if (stock_allowed && (index & kStockObject)) return {};
        if (index == 0 || index >= handles_)
            return "object handle " + std::to_string(index) + " is outside the table of " + std::to_string(handles_);
        return {};
    }

    std::string finite(std::size_t at, int count, const char* what) const
    {
        // Each of the count 32-bit floats from at must be finite; infinity fails just as NaN does.
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(f32(rec_ + at + 4 * static_cast<std::size_t>(i)))) return std::string(what) + " is not a number";
        return {};
    }

    // Points of a poly record: `count_at` holds the count, `point` bytes each from `points_at`.
    std::string points(std::size_t count_at, std::size_t points_at, std::uint32_t point, std::uint32_t extra_per_point = 0)
    {
        const std::uint32_t n = u32(rec_ + count_at);
        // PolyDraw keeps one type byte per point after the points, so each point takes point + 1
        // bytes: 10 points of 16-bit coordinates need 50 bytes from offset 28.
        if (!fits(points_at, n, point + extra_per_point, size_))
            return std::to_string(n) + " points do not fit the record";
        // Over the limit, the points are not placed; check_all reports the work instead.
        if (!add_work(n)) return {};
        return place_points(points_at, n, point);
    }

    // A polypolygon: the counts of each figure, then all points; the counts
    // must add up to the points.
    std::string poly_points(std::uint32_t point)
    {
        // The figure count is at 24 and the total points at 28; the per-figure counts start at 32,
        // and the points follow them.
        const std::uint32_t figures = u32(rec_ + 24), n = u32(rec_ + 28);
        if (!fits(32, figures, 4, size_)) return std::to_string(figures) + " figures do not fit the record";
        const std::uint64_t points_at = 32 + 4ull * figures;
        if (!fits(points_at, n, point, size_)) return std::to_string(n) + " points do not fit the record";
        std::uint64_t sum = 0;
        // Summed in 64 bits so that many large counts cannot wrap. Example: two figures of 3 and 4
        // points need n = 7, and 32-bit points then start at 32 + 8 = 40.
        for (std::uint32_t i = 0; i < figures; ++i) sum += u32(rec_ + 32 + 4 * static_cast<std::size_t>(i));
        if (sum != n) return "figures of " + std::to_string(sum) + " points in all, the record " + std::to_string(n);
        if (!add_work(n + figures)) return {};
        return place_points(points_at, n, point);
    }

    // Region data: a 32-byte header and its rectangles, inside `cb` bytes at `at`.
    std::string region(std::size_t cb_at, std::size_t at, bool may_be_empty)
    {
        const std::uint32_t cb = u32(rec_ + cb_at);
        // Only the clip-region record passes may_be_empty, so only it may carry no region data.
        if (cb == 0 && may_be_empty) return {};
        if (cb < 32 || !fits(at, cb, 1, size_)) return "region data of " + std::to_string(cb) + " bytes do not fit";
        // The rectangle count sits at byte 8 of the 32-byte region header. Each rectangle takes 16
        // bytes after the header and costs 4 units of work.
        const std::uint32_t rects = u32(rec_ + at + 8);
        if (!fits(32, rects, 16, cb)) return std::to_string(rects) + " region rectangles do not fit";
        add_work(4ull * rects);
        return {};
    }

    // A device-independent bitmap: its header (`off_bmi`, `cb_bmi`) and bits
    // (`off_bits`, `cb_bits`) inside the record, and the bits the header
    // describes inside those given. `usage_at` is kNoUsage for a record
    // without a colour-usage field.
    std::string bitmap(std::size_t usage_at, std::size_t off_bmi_at, std::size_t cb_bmi_at, std::size_t off_bits_at,
                       std::size_t cb_bits_at)
    {
        const std::uint32_t off_bmi = u32(rec_ + off_bmi_at), cb_bmi = u32(rec_ + cb_bmi_at);
        const std::uint32_t off_bits = u32(rec_ + off_bits_at), cb_bits = u32(rec_ + cb_bits_at);
        // No header and no bits together mean there is no source bitmap; either one alone goes on
        // to the checks below.
        if (cb_bmi == 0 && cb_bits == 0) return {};  // no source bitmap (a pattern fill)
        // Offsets count from the record's start and must pass its 8 bytes of type and size. A
        // bitmap header needs at least the 40 bytes of the fields read below.
        if (off_bmi < 8 || cb_bmi < 40 || !fits(off_bmi, cb_bmi, 1, size_))
            return "bitmap header of " + std::to_string(cb_bmi) + " bytes at " + std::to_string(off_bmi) + " does not fit";
        if (off_bits < 8 || !fits(off_bits, cb_bits, 1, size_))
            return "bitmap bits of " + std::to_string(cb_bits) + " bytes at " + std::to_string(off_bits) + " do not fit";
        // Fields of the bitmap info header: width at 4, height at 8, bits per pixel at 14,
        // compression at 16 and colours used at 32.
        const std::size_t h = rec_ + off_bmi;
        const std::uint32_t header = u32(h);
        const std::int64_t width = i32(h + 4), height = i32(h + 8);
        const std::uint16_t bits = u16(h + 14);
        const std::uint32_t compression = u32(h + 16), used = u32(h + 32);
        if (header < 40 || header > cb_bmi) return "bitmap header size " + std::to_string(header) + " does not fit";
        // A negative height marks a top-down bitmap, so only its magnitude counts.
        const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
        // Sides above 65536 pixels are refused, which also keeps width * rows and stride * rows
        // well inside 64 bits.
        if (width <= 0 || rows == 0 || static_cast<std::uint64_t>(width) > 65536 || rows > 65536)
            return "bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        if (!add_work(static_cast<std::uint64_t>(width) * rows)) return {};
        if (compression == 4 || compression == 5) {  // JPEG or PNG: passed on whole
            if (cb_bits == 0) return "compressed bitmap without its data";
            return {};
        }
        // Apart from JPEG and PNG, only uncompressed (0) and bit-field (3) bitmaps pass.
        if (compression != 0 && compression != 3)
            return "bitmap compression " + std::to_string(compression) + " is not drawn";
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return "bitmap of " + std::to_string(bits) + " bits a pixel";
        if (compression == 3 && bits != 16 && bits != 32) return "colour masks for " + std::to_string(bits) + " bits a pixel";
        std::uint64_t table = 0;
        // Up to 8 bits a pixel, the table holds the used count of entries, or all 2^bits when that
        // count is 0. At 8 bits with 0 used, the table is 256 x 4 = 1024 bytes, so with a 40-byte
        // header cb_bmi must be at least 1064.
        if (bits <= 8) {
            const std::uint64_t most = 1ull << bits;
            if (used > most) return "colour table of " + std::to_string(used) + " entries for " + std::to_string(bits) + " bits";
            if (usage_at != kNoUsage && u32(rec_ + usage_at) != 0) return "bitmap colours by palette index";
            table = (used ? used : most) * 4;
        } else {
            table = 4ull * used;
        }
        // Bit-field compression adds three 4-byte colour masks after the header.
        if (compression == 3) table += 12;
        if (header + table > cb_bmi) return "colour table runs past the bitmap header";
        // Rows are padded to whole 32-bit words: 10 pixels at 24 bits give (240 + 31) / 32 * 4 =
        // 32 bytes, so 7 rows need 224 bytes of bits.
        const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (stride * rows > cb_bits)
            return "bitmap of " + std::to_string(width) + " x " + std::to_string(rows) + " pixels needs " +
                   std::to_string(stride * rows) + " bytes, the record gives " + std::to_string(cb_bits);
        return {};
    }

    // Text of `chars` characters of `each` bytes at `off_string`, and the
    // optional advances at `off_dx`.
    std::string text(std::uint32_t chars, std::uint32_t off_string, std::uint32_t each, std::uint32_t off_dx, bool pdy)
    {
        // An empty text passes without any check of its offsets.
        if (chars == 0) return {};
        if (off_string < 8 || !fits(off_string, chars, each, size_))
            return "text of " + std::to_string(chars) + " characters at " + std::to_string(off_string) + " does not fit";
        // The advances are optional, and an offset of 0 means none. With pdy, each character has
        // an x and a y advance: 8 bytes instead of 4.
        if (off_dx != 0 && (off_dx < 8 || !fits(off_dx, chars, pdy ? 8 : 4, size_)))
            return "character advances at " + std::to_string(off_dx) + " do not fit";
        add_text_work(chars);
        return {};
    }

    std::string check_record(std::uint32_t type)
    {
        switch (type) {
        case kEof: {
            const std::uint32_t n = u32(rec_ + 8), off = u32(rec_ + 12);
            // The palette must end before the record's last 4 bytes. size_ is at least 20 here, so
            // size_ - 4 cannot wrap.
            if (n != 0 && (off < 16 || !fits(off, n, 4, size_ - 4)))
                return "palette of " + std::to_string(n) + " entries does not fit";
            return {};
        }
        case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
            // The bounds take bytes 8 to 24, the count sits at 24 and the points start at 28.
            return points(24, 28, 8);
        case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16: case kPolylineTo16:
            return points(24, 28, 4);
        case kPolyDraw: return points(24, 28, 8, 1);
        case kPolyDraw16: return points(24, 28, 4, 1);
        case kPolyPolyline: case kPolyPolygon: return poly_points(8);
        case kPolyPolyline16: case kPolyPolygon16: return poly_points(4);
        case kSetWindowExtEx: case kSetViewportExtEx: {
            const std::int32_t cx = i32(rec_ + 8), cy = i32(rec_ + 12);
            // scale divides by the window extents, so 0 is refused for both the window and the
            // viewport.
            if (cx == 0 || cy == 0) return "an extent of 0";
            (type == kSetWindowExtEx ? map_.win_cx : map_.vp_cx) = cx;
            (type == kSetWindowExtEx ? map_.win_cy : map_.vp_cy) = cy;
            return {};
        }
        case 10: map_.win_x = i32(rec_ + 8), map_.win_y = i32(rec_ + 12); return {};  // SETWINDOWORGEX
        case 12: map_.vp_x = i32(rec_ + 8), map_.vp_y = i32(rec_ + 12); return {};    // SETVIEWPORTORGEX
        // Any value is stored; a mode that scale does not know maps one unit to one pixel.
        case 17: map_.mode = u32(rec_ + 8); return {};                                  // SETMAPMODE
        case kScaleViewportExtEx: case kScaleWindowExtEx: {
            const double xn = i32(rec_ + 8), xd = i32(rec_ + 12), yn = i32(rec_ + 16), yd = i32(rec_ + 20);
            // A numerator of 0 would make an extent 0, and a divisor of 0 would divide by zero, so
            // both are refused. Example: a window 100 wide scaled by 3/2 becomes 150.
            if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return "a scale of 0 or with divisor 0";
            double& cx = type == kScaleWindowExtEx ? map_.win_cx : map_.vp_cx;
            double& cy = type == kScaleWindowExtEx ? map_.win_cy : map_.vp_cy;
            cx = cx * xn / xd;
            cy = cy * yn / yd;
            return {};
        }
        case 33:  // SAVEDC
            if (saved_.size() >= 1024) return "more than 1024 saved states";
            // Only the mapping is saved and restored; the font height in use is not.
            saved_.push_back(map_);
            return {};
        case 34: {  // RESTOREDC: negative counts back from the last saved state
            const std::int32_t n = i32(rec_ + 8);
            // A negative n counts back from the end: with 3 states saved, -1 gives keep = 2 and
            // restores the last one. A positive n gives keep = n - 1, so 1 restores the first
            // state and empties the stack. Anything out of range leaves everything as it was.
            const std::int64_t keep = n < 0 ? static_cast<std::int64_t>(saved_.size()) + n : static_cast<std::int64_t>(n) - 1;
            if (keep >= 0 && keep < static_cast<std::int64_t>(saved_.size())) {
                map_ = saved_[static_cast<std::size_t>(keep)];
                saved_.resize(static_cast<std::size_t>(keep));
            }
            return {};
        }
        case kSetWorldTransform: case kModifyWorldTransform: {
            if (auto p = finite(8, 6, "transform"); !p.empty()) return p;
            std::array<double, 6> x{};
            for (std::size_t i = 0; i < 6; ++i) x[i] = f32(rec_ + 8 + 4 * i);
            // SetWorldTransform always replaces the transform. ModifyWorldTransform reads its mode
            // after the six floats: 1 resets, 2 puts x before the current transform, 3 puts it
            // after, and 4 replaces; any other mode changes nothing.
            const std::uint32_t how = type == kSetWorldTransform ? 4 : u32(rec_ + 32);
            // The product of two affine transforms on row vectors: a is applied first, then b.
            auto times = [](const std::array<double, 6>& a, const std::array<double, 6>& b) {
                return std::array<double, 6>{a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                                             a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                                             a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
            };
            if (how == 1) map_.world = {1, 0, 0, 1, 0, 0};
            else if (how == 2) map_.world = times(x, map_.world);
            else if (how == 3) map_.world = times(map_.world, x);
            else if (how == 4) map_.world = x;
            return {};
        }
        case kAngleArc: {
            if (auto p = finite(20, 2, "angle"); !p.empty()) return p;
            // The box from centre minus radius to centre plus radius holds the whole circle, so it
            // bounds the arc. The radius is read unsigned.
            const double x = i32(rec_ + 8), y = i32(rec_ + 12), r = u32(rec_ + 16);
            if (auto p = place(x - r, y - r); !p.empty()) return p;
            if (auto p = place(x + r, y + r); !p.empty()) return p;
            add_area_work();
            return {};
        }
        case 27: case 54:  // MOVETOEX, LINETO
            add_work(1);
            return place(i32(rec_ + 8), i32(rec_ + 12));
        // Each of these holds a bounding box at 8 and costs four units plus its area.
        case 42: case 43: case 44: case 45: case 46: case 47: case 55:  // ellipse, rectangles, arcs
            add_work(4);
            return place_box(8);
        case kSelectObject: {
            if (auto p = handle(8, true); !p.empty()) return p;
            const std::uint32_t index = u32(rec_ + 8);
            // A stock object's index has the high bit set, so it lies beyond font_heights_ and
            // keeps the current height. Selecting a handle with no font recorded keeps it too.
            if (index < font_heights_.size() && font_heights_[index] > 0) font_height_ = font_heights_[index];
            return {};
        }
        case kDeleteObject: return handle(8, true);
        case kCreateBrushIndirect:
            add_work(1);
            return handle(8, false);
        case kCreatePen:
            add_work(1);
            if (auto p = handle(8, false); !p.empty()) return p;
            // The pen width sits at 16, after the handle and the pen style.
            return size_on_device(i32(rec_ + 16), "pen width");
        case kExtCreateFontIndirectW: {
            add_work(1);
            if (auto p = handle(8, false); !p.empty()) return p;
            if (auto p = size_on_device(i32(rec_ + 12), "font height"); !p.empty()) return p;
            // Sized to the handle table for each font, so every index that handle() accepted lies
            // inside it.
            font_heights_.resize(handles_);
            // Stored in device pixels under the mapping in effect now; a negative height counts by
            // its magnitude.
            font_heights_[u32(rec_ + 8)] = map_.device_length(i32(rec_ + 12), px_per_mm_);
            return {};
        }
        case kSelectPalette: return handle(8, true);
        case kCreatePalette: {
            if (auto p = handle(8, false); !p.empty()) return p;
            // The entry count is the 16-bit field at 14, and entries of 4 bytes follow from 16.
            const std::uint16_t n = u16(rec_ + 14);
            if (!fits(16, n, 4, size_)) return "palette of " + std::to_string(n) + " entries does not fit";
            return {};
        }
        case kSetPaletteEntries: {
            if (auto p = handle(8, false); !p.empty()) return p;
            const std::uint32_t n = u32(rec_ + 16);
            if (!fits(20, n, 4, size_)) return "palette of " + std::to_string(n) + " entries does not fit";
            return {};
        }
        case kResizePalette: return handle(8, false);
        case kCreateColorSpace: case kCreateColorSpaceW: case kSetColorSpace: case kDeleteColorSpace:
            return handle(8, true);
        case kComment: {
            const std::uint32_t cb = u32(rec_ + 8);
            if (!fits(12, cb, 1, size_)) return "comment of " + std::to_string(cb) + " bytes does not fit the record";
            // Public and spool comments carry a second identifier.
            if (cb >= 4) {
                const std::uint32_t ident = u32(rec_ + 12);
                // For these two identifiers, the data must hold a second 4-byte identifier after
                // the first: 8 bytes in all.
                if ((ident == 0x43494447u || ident == 0x00000000u) && cb < 8) return "comment too short for its kind";
            }
            return {};
        }
        case kFillRgn:
            if (auto p = handle(28, true); !p.empty()) return p;
            // The brush handle sits at 28, the region byte count at 24 and the region data from
            // 32; a frame's region data starts at 40.
            return region(24, 32, false);
        case kFrameRgn:
            if (auto p = handle(28, true); !p.empty()) return p;
            return region(24, 40, false);
        case kInvertRgn: case kPaintRgn: return region(24, 28, false);
        // The clip record's byte count is at 8, and its data starts at 16.
        case kExtSelectClipRgn: return region(8, 16, true);
        case kBitBlt:
            if (auto p = finite(52, 6, "source transform"); !p.empty()) return p;
            // The source transform is at 52; the colour usage, header offset and size, and bits
            // offset and size lie at 80 to 96.
            return bitmap(80, 84, 88, 92, 96);
        case kStretchBlt:
            if (auto p = finite(52, 6, "source transform"); !p.empty()) return p;
            return bitmap(80, 84, 88, 92, 96);
        case kMaskBlt: {
            if (auto p = finite(52, 6, "source transform"); !p.empty()) return p;
            if (auto p = bitmap(80, 84, 88, 92, 96); !p.empty()) return p;
            // The second bitmap is the mask, with its own five fields from 108.
            return bitmap(108, 112, 116, 120, 124);
        }
        case kPlgBlt: {
            if (auto p = finite(64, 6, "source transform"); !p.empty()) return p;
            if (auto p = bitmap(92, 96, 100, 104, 108); !p.empty()) return p;
            return bitmap(120, 124, 128, 132, 136);
        }
        case kSetDiBitsToDevice: return bitmap(64, 48, 52, 56, 60);
        case kStretchDiBits: return bitmap(64, 48, 52, 56, 60);
        case kAlphaBlend: case kTransparentBlt:
            if (auto p = finite(52, 6, "source transform"); !p.empty()) return p;
            return bitmap(80, 84, 88, 92, 96);
        case kCreateMonoBrush: case kCreateDibPatternBrushPt: {
            if (auto p = handle(8, false); !p.empty()) return p;
            // The brush's bitmap fields start at 12, right after the handle at 8.
            return bitmap(12, 16, 20, 24, 28);
        }
        case kExtCreatePen: {
            if (auto p = handle(8, false); !p.empty()) return p;
            if (auto p = size_on_device(u32(rec_ + 32), "pen width"); !p.empty()) return p;
            const std::uint32_t styles = u32(rec_ + 48);
            if (!fits(52, styles, 4, size_)) return std::to_string(styles) + " dash lengths do not fit the record";
            add_work(styles);
            // kNoUsage, because this record has no colour-usage field; each dash length costs one
            // unit of work.
            return bitmap(kNoUsage, 12, 16, 20, 24);
        }
        case kExtTextOutA: case kExtTextOutW: {
            if (auto p = finite(28, 2, "text scale"); !p.empty()) return p;
            const std::uint32_t options = u32(rec_ + 52);
            // The clipping rectangle is left out when ETO_NO_RECT is set.
            const std::size_t dx_at = (options & 0x100) ? 56 : 72;
            // The text's reference point must map inside the reach. The count is at 44, the string
            // offset at 48 and the options at 52.
            if (auto p = place(i32(rec_ + 36), i32(rec_ + 40)); !p.empty()) return p;
            return text(u32(rec_ + 44), u32(rec_ + 48), type == kExtTextOutW ? 2 : 1, u32(rec_ + dx_at),
                        (options & 0x2000) != 0);
        }
        case kSmallTextOut: {
            if (auto p = finite(28, 2, "text scale"); !p.empty()) return p;
            const std::uint32_t chars = u32(rec_ + 16), options = u32(rec_ + 20);
            // Without a clipping rectangle the text starts at 36, otherwise at 52. With 0x200 set
            // each character takes one byte, otherwise two.
            const std::uint32_t at = (options & 0x100) ? 36 : 52;
            if (auto p = place(i32(rec_ + 8), i32(rec_ + 12)); !p.empty()) return p;
            if (!fits(at, chars, (options & 0x200) ? 1 : 2, size_))
                return "text of " + std::to_string(chars) + " characters does not fit";
            add_text_work(chars);
            return {};
        }
        case kGradientFill: {
            const std::uint32_t vertices = u32(rec_ + 24), parts = u32(rec_ + 28), mode = u32(rec_ + 32);
            if (!fits(36, vertices, 16, size_)) return std::to_string(vertices) + " vertices do not fit the record";
            const std::uint64_t after = 36 + 16ull * vertices;
            // Vertices take 16 bytes each from 36. The parts follow them, 12 bytes each in mode 2
            // and 8 in any other mode.
            if (!fits(after, parts, mode == 2 ? 12 : 8, size_)) return std::to_string(parts) + " gradient parts do not fit";
            add_work(vertices + parts);
            return {};
        }
        // Any other record costs one unit of work, and its fields beyond the fixed part are not
        // read.
        default:
            add_work(1);
            return {};
        }
    }

    std::span<const unsigned char> b_;
    const Limits& limits_;
    std::uint32_t handles_ = 0;
    Mapping map_;
    // Mappings pushed by SAVEDC, at most 1024 of them.
    std::vector<Mapping> saved_;
    std::array<double, 4> reach_{};  // left, top, right, bottom in device pixels
    static constexpr std::array<double, 4> kNoExtent{1e300, 1e300, -1e300, -1e300};
    std::array<double, 4> extent_ = kNoExtent;  // what the record draws on the device
    std::vector<double> font_heights_;          // by handle, in device pixels
    double font_height_ = 16;                   // of the font in use
    // The margin added around the bounds, which is also the largest pen width or font height
    // allowed, in device pixels.
    double reach_size_ = 0;
    double px_per_mm_ = 1;
    std::size_t rec_ = 0;  // the record being checked
    // The size of the record being checked; each per-record fits test measures against it.
    std::uint32_t size_ = 0;
    // A running total over all records so far; check_all stops once it exceeds limits_.max_work.
    std::uint64_t work_ = 0;
};

}  // namespace

// Each call builds a fresh Checker, so no state carries over from one file to the next.
Metafile check_metafile(std::span<const unsigned char> bytes, const Limits& limits)
{
    return Checker(bytes, limits).run();
}

}  // namespace talvero::emf
