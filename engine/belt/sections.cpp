#include "belt/sections.hpp"

#include <algorithm>
#include <cmath>

#include "belt/numeric.hpp"
#include "frame/archive.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"

namespace talvero::belt {

SectionList tipocinghie()
{
    SectionList list;
    const auto path = find_data_file(kBeltFileName);
    if (!path) return list;
    auto file = RecordFile::open(*path, kBeltRecordLength);
    if (!file) return list;
    std::array<char, kBeltRecordLength> buffer;
    for (std::size_t n = 1; n <= file->count(); ++n) {
        if (!file->read(n, buffer)) break;
        // a code written by a C tool may be NUL-padded rather than blank-padded
        std::string code(buffer.data(), 4);
        std::replace(code.begin(), code.end(), '\0', ' ');
        list.codes.push_back(padded(code, 10));
    }
    list.count = static_cast<int>(list.codes.size());
    return list;
}

int find_section(const SectionList& list, std::string_view section)
{
    const std::string_view name = trim(section);
    int found = 0;
    for (std::size_t k = 0; k < list.codes.size(); ++k)
        if (equal_padded(name, list.codes[k])) found = static_cast<int>(k + 1);
    return found;
}

namespace {

std::int16_t clamp_count(std::int16_t count, int room)
{
    return static_cast<std::int16_t>(std::clamp<int>(count, 0, room));
}

}  // namespace

BeltSectionRecord clamp_counts(BeltSectionRecord r)
{
    r.diameter_count = clamp_count(r.diameter_count, kBeltMaxDiameters);
    r.small_count = clamp_count(r.small_count, kBeltMaxSmallDiameters);
    r.coefficient_count = clamp_count(r.coefficient_count, kBeltMaxCoefficients);
    r.segment_count = clamp_count(r.segment_count, kBeltMaxSegments);
    r.length_count = clamp_count(r.length_count, kBeltMaxLengths);
    return r;
}

std::optional<BeltSectionRecord> leggi_arc_cinghie(int index)
{
    if (index < 1) return std::nullopt;
    const auto path = find_data_file(kBeltFileName);
    if (!path) return std::nullopt;
    auto file = RecordFile::open(*path, kBeltRecordLength);
    if (!file) return std::nullopt;
    std::array<char, kBeltRecordLength> buffer;
    if (!file->read(static_cast<std::size_t>(index), buffer)) return std::nullopt;
    return clamp_counts(decode_belt_record(buffer));
}

std::span<const std::int16_t> diameters(const BeltSectionRecord& r)
{
    return std::span(r.diameters).first(static_cast<std::size_t>(std::clamp<int>(r.diameter_count, 0, 30)));
}

std::span<const std::int16_t> small_diameters(const BeltSectionRecord& r)
{
    return std::span(r.small_diameters).first(static_cast<std::size_t>(std::clamp<int>(r.small_count, 0, 30)));
}

std::span<const std::int16_t> lengths(const BeltSectionRecord& r)
{
    return std::span(r.lengths).first(static_cast<std::size_t>(std::clamp<int>(r.length_count, 0, 100)));
}

float wb(const BeltSectionRecord& r, double n, double d)
{
    const int count = std::clamp<int>(r.coefficient_count, 0, kBeltMaxCoefficients);
    const int k = trunc_int(std::sqrt(static_cast<double>(count)) - 1.0);
    double sum = 0;
    for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= k; ++b)
            sum += static_cast<double>(r.coefficients[static_cast<std::size_t>(a * (k + 1) + b)]) *
                   std::pow(n / 1000.0, a) * std::pow(d / 100.0, b);
    return to_single(sum);
}

float wd(const BeltSectionRecord& r, double n, double i)
{
    const int m = std::clamp<int>(r.segment_count, 0, kBeltMaxSegments);
    if (m == 0) return 0.0f;
    int s = m;
    for (int k = 1; k <= m - 1; ++k) {
        const auto& here = r.segments[static_cast<std::size_t>(k - 1)];
        const auto& next = r.segments[static_cast<std::size_t>(k)];
        if (i >= here.lower && i < next.lower) {
            s = k;
            break;
        }
    }
    const auto& seg = r.segments[static_cast<std::size_t>(s - 1)];
    return to_single(n * seg.slope + seg.intercept);
}

float cl(const BeltSectionRecord& r, double length)
{
    return to_single(r.length_intercept + r.length_slope * std::log(length / 1000.0));
}

float cg(const BeltSectionRecord& r, double theta)
{
    return to_single(r.arc_intercept + r.arc_slope * std::log(theta * 180.0 / kPi / 1000.0));
}

int seleziona_diametro(const BeltSectionRecord& r, double target, int list, int mode)
{
    const auto values = list == 0 ? small_diameters(r) : diameters(r);
    if (values.empty() || !(target > 0) || target > values.back()) return -1;
    std::size_t u = 0;
    while (u < values.size() && values[u] < target) ++u;
    if (u == values.size()) return -1;  // only on a list out of order
    const int upper = values[u];
    if (upper == target) return upper;
    switch (mode) {
    case 0: return u > 0 ? values[u - 1] : -1;
    case 1: return upper;
    case 2: {
        if (u == 0) return upper;
        const int lower = values[u - 1];
        return target - lower <= upper - target ? lower : upper;
    }
    default: return -1;
    }
}

int groove_row(const BeltSectionRecord& r, int j)
{
    const auto small = small_diameters(r);
    if (j < 1 || j > static_cast<int>(small.size())) return j;
    const auto full = diameters(r);
    const auto match = std::find(full.begin(), full.end(), small[static_cast<std::size_t>(j - 1)]);
    return match == full.end() ? j : static_cast<int>(match - full.begin()) + 1;
}

bool verifica_ngole(const BeltSectionRecord& r, int grooves, int row)
{
    if (grooves < 1 || row < 1 || row > kBeltMaxDiameters) return false;
    const auto& listed = r.grooves[static_cast<std::size_t>(row - 1)];
    return std::find(listed.begin(), listed.end(), grooves) != listed.end();
}

}  // namespace talvero::belt
