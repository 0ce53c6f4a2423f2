// The check a Windows enhanced metafile (.emf) passes before a converter
// reads it. Converters trust what a file says of itself: record sizes,
// counts of points, offsets of texts and bitmaps inside a record, the handle
// table's size. A damaged or hostile drawing could make them read outside
// the file, or draw for minutes. This check follows the whole file, compares
// every count and offset with the record that holds it, and bounds the size
// of the file, its number of records, its points and its picture, so that a
// drawing either passes whole or is refused with one line saying why.
// Plain C++: the desktop program and the data kit share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace talvero::emf {

struct Limits {
    std::size_t max_bytes = 8 * 1024 * 1024;  // a dimension drawing is a few KB to a few hundred
    std::size_t max_records = 200'000;
    // The work of converting and drawing, all told: a unit for every point,
    // for every 256 pixels a figure covers on the picture, for a character
    // (more for large fonts) and for a bitmap pixel. A million units draw in
    // about two seconds on a busy machine; a dimension drawing needs a few
    // thousand.
    std::uint64_t max_work = 1'000'000;
    // The picture's own size at 96 pixels to the inch, each side (4096 px is
    // 1.08 m: no drawing sheet is larger).
    double max_side_px = 4096;
};

struct Metafile {
    std::string problem;  // empty when the file may be converted
    double width_px = 0;  // the picture's own size at 96 pixels to the inch
    double height_px = 0;
    std::size_t records = 0;
    std::uint64_t work = 0;
    bool ok() const { return problem.empty(); }
};

// Checks `bytes` as a whole metafile: header, every record up to EMR_EOF, and
// the limits. The picture's own size comes from the header's frame (0.01 mm),
// or from its bounds (device pixels) when the frame is empty.
Metafile check_metafile(std::span<const unsigned char> bytes, const Limits& limits = {});

}  // namespace talvero::emf
