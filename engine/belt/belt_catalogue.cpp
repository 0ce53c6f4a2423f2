/*
 * Converts one belt section record between its 1260 stored bytes and BeltSectionRecord, field by
 * field at fixed byte offsets. Decoding and encoding use the same offsets in the same order, so
 * decoding and then encoding gives back the same bytes, spare fields included. Counts are copied
 * as stored and are not checked against the array sizes.
 */
#include "belt/belt_catalogue.hpp"

#include <cstring>

#include "frame/bytes.hpp"

namespace talvero {

using bytes::get;
using bytes::get_array;
using bytes::put;
using bytes::put_array;

BeltSectionRecord decode_belt_record(std::span<const char, kBeltRecordLength> bytes)
{
    const char* b = bytes.data();
    BeltSectionRecord r;
    // Takes exactly 4 bytes as they are, padding and zero bytes included, so encoding writes them
    // back unchanged.
    r.section.assign(b, 4);
    r.diameter_count = get<std::int16_t>(b, 4);
    for (std::size_t k = 0; k < 30; ++k) {
        // Each diameter entry is 22 bytes: a 16-bit diameter followed by 10 16-bit groove counts.
        // Entry 29 starts at 6 + 22 * 29 = 644 and ends at 666, where the group count begins.
        r.diameters[k] = get<std::int16_t>(b, 6 + 22 * k);
        get_array(b, 8 + 22 * k, r.grooves[k]);
    }
    r.group_count = get<std::int16_t>(b, 666);
    r.max_belt_speed = get<std::int16_t>(b, 668);
    get_array(b, 670, r.spare_670);
    r.small_count = get<std::int16_t>(b, 676);
    get_array(b, 678, r.small_diameters);
    r.min_small_speed = get<std::int16_t>(b, 738);
    get_array(b, 740, r.max_small_speed);
    r.spare_800 = get<std::int16_t>(b, 800);
    get_array(b, 802, r.spare_802);
    r.arc_intercept = get<float>(b, 810);
    r.arc_slope = get<float>(b, 814);
    get_array(b, 818, r.spare_818);
    r.length_intercept = get<float>(b, 826);
    r.length_slope = get<float>(b, 830);
    r.coefficient_count = get<std::int16_t>(b, 834);
    // 25 floats of 4 bytes fill bytes 836 to 936.
    get_array(b, 836, r.coefficients);
    r.segment_count = get<std::int16_t>(b, 936);
    for (std::size_t s = 0; s < 10; ++s) {
        // Each segment is 12 bytes, three floats; the ten segments run from 938 to 1058.
        r.segments[s].lower = get<float>(b, 938 + 12 * s);
        r.segments[s].intercept = get<float>(b, 942 + 12 * s);
        r.segments[s].slope = get<float>(b, 946 + 12 * s);
    }
    r.length_count = get<std::int16_t>(b, 1058);
    // 100 lengths of 2 bytes end at 1260, the record length, so no byte is left unread.
    get_array(b, 1060, r.lengths);
    return r;
}

std::array<char, kBeltRecordLength> encode_belt_record(const BeltSectionRecord& r)
{
    std::array<char, kBeltRecordLength> bytes;
    // Zeroing gives every byte a defined value before the fields are written over it.
    bytes.fill('\0');
    char* b = bytes.data();
    // Shorter codes are padded with blanks and longer ones are cut to 4, which keeps every later
    // offset fixed.
    for (std::size_t i = 0; i < 4; ++i) b[i] = i < r.section.size() ? r.section[i] : ' ';
    put(b, 4, r.diameter_count);
    for (std::size_t k = 0; k < 30; ++k) {
        put(b, 6 + 22 * k, r.diameters[k]);
        put_array(b, 8 + 22 * k, r.grooves[k]);
    }
    put(b, 666, r.group_count);
    put(b, 668, r.max_belt_speed);
    put_array(b, 670, r.spare_670);
    put(b, 676, r.small_count);
    put_array(b, 678, r.small_diameters);
    put(b, 738, r.min_small_speed);
    put_array(b, 740, r.max_small_speed);
    put(b, 800, r.spare_800);
    put_array(b, 802, r.spare_802);
    put(b, 810, r.arc_intercept);
    put(b, 814, r.arc_slope);
    put_array(b, 818, r.spare_818);
    put(b, 826, r.length_intercept);
    put(b, 830, r.length_slope);
    put(b, 834, r.coefficient_count);
    put_array(b, 836, r.coefficients);
    put(b, 936, r.segment_count);
    for (std::size_t s = 0; s < 10; ++s) {
        put(b, 938 + 12 * s, r.segments[s].lower);
        put(b, 942 + 12 * s, r.segments[s].intercept);
        put(b, 946 + 12 * s, r.segments[s].slope);
    }
    put(b, 1058, r.length_count);
    put_array(b, 1060, r.lengths);
    return bytes;
}

}  // namespace talvero
