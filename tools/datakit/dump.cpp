#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "belt/belt_catalogue.hpp"
#include "datakit.hpp"
#include "energy/facts.hpp"
#include "frame/text.hpp"
#include "text_codec.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace talvero::datakit {
namespace {

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string text(std::string_view bytes) { return from_cp1252(trim_right(bytes)); }

// Splits the file into whole records; the remainder is reported, not read.
template <std::size_t N>
std::vector<std::span<const char, N>> records(const std::string& bytes, json& out)
{
    std::vector<std::span<const char, N>> list;
    for (std::size_t at = 0; at + N <= bytes.size(); at += N) list.emplace_back(bytes.data() + at, N);
    out["record_length"] = N;
    out["records"] = list.size();
    if (bytes.size() % N != 0) out["trailing_bytes"] = bytes.size() % N;
    return list;
}

// Meanings of the fan parameters the programs read.
const std::vector<std::pair<int, const char*>> kParamNames = {
    {0, "max_motor_power_kw"},      {1, "max_speed_rpm"},          {2, "min_temperature_c"},
    {3, "max_temperature_c"},       {4, "min_speed_rpm"},          {5, "flow_multiplier"},
    {6, "power_factor"},            {7, "speed_factor"},           {8, "sound_correction_db"},
    {9, "free_outlet_area_factor"}, {11, "outlet_level_offset_db"}, {20, "inlet_level_offset_db"},
    {29, "bearing_life_exponent"},  {30, "bearing_dynamic_rating_n"}, {31, "impeller_diameter_mm"},
    {32, "passed_through"},         {65, "motor_threshold_1_kw"},  {66, "motor_threshold_2_kw"},
    {67, "motor_factor_1"},         {68, "motor_factor_2"},        {69, "motor_factor_3"},
    {70, "recommended_left_constant"}, {71, "recommended_right_constant"}, {72, "speed_loss_w"}};

const char* kStandardNames[16] = {"max_flow_m3h", "max_total_pressure_pa", "max_speed_rpm", "max_power_kw",
                                  "inertia_kgm2", "blades", "weight_kg", "width_mm", "height_mm", "depth_mm",
                                  "shaft_diameter_mm", "max_radial_force_n", "unused_12", "unused_13",
                                  "unused_14", "unused_15"};

const char* kDimensionNames[26] = {"A", "B", "C", "E", "F", "G", "H", "L", "M", "P", "Q", "R", "S",
                                   "V", "K", "X1", "X2", "X3", "X4", "t", "t1", "w", "z", "d", "U", "S_key"};

const char* kTableNames[4] = {"power_lines", "sound_lines", "speed_curves", "efficiency_lines"};

// Value 7 of a group is the lowest flow of the curve, except on the lines of
// constant sound level, where it is the flow cut-off (0: none).
json curve_table(const CurveTable& t, bool sound)
{
    json list = json::array();
    for (const auto& g : t.groups) {
        if (g[0] == 0) break;  // the first unused group ends the table
        list.push_back({{"parameter", g[0]},
                        {"coefficients", std::vector<double>(g.begin() + 1, g.begin() + 7)},
                        {sound ? "flow_cutoff" : "q_low", g[7]},
                        {"q_high", g[8]}});
    }
    return list;
}

json fan_json(const FanRecord& f, std::size_t number)
{
    json j;
    j["record"] = number;
    j["designation"] = from_cp1252(f.designation);
    j["pressure_hpa"] = f.pressure;
    j["power_kw"] = f.power;
    j["sound_db"] = f.sound;
    j["qmin_m3h"] = f.qmin;
    j["qmax_m3h"] = f.qmax;
    j["n_ref_rpm"] = f.n_ref;
    j["n_min_rpm"] = f.n_min;
    j["n_max_rpm"] = f.n_max;
    j["auxiliary"] = f.auxiliary;
    j["outlet_area_m2"] = f.outlet_area;
    json named;
    for (const auto& [i, name] : kParamNames) named[name] = f.param[static_cast<std::size_t>(i)];
    named["outlet_band_offsets_db"] = std::vector<float>(f.param.begin() + 12, f.param.begin() + 20);
    named["inlet_band_offsets_db"] = std::vector<float>(f.param.begin() + 21, f.param.begin() + 29);
    json dims;
    for (std::size_t i = 0; i < 26; ++i) dims[kDimensionNames[i]] = f.param[33 + i];
    named["dimensions_mm"] = dims;
    j["parameters"] = named;
    j["parameters_raw"] = f.param;
    json standard;
    for (std::size_t i = 0; i < 16; ++i) standard[kStandardNames[i]] = f.standard[i];
    j["standard"] = standard;
    json tables;
    for (std::size_t t = 0; t < 4; ++t) tables[kTableNames[t]] = curve_table(f.curves[t], t == 1);
    j["curves"] = tables;
    return j;
}

json spectrum_table(const SpectrumTable& t)
{
    json j;
    j["columns"] = t.columns;
    j["rows"] = t.rows;
    const int cols = std::clamp<int>(t.columns, 0, 25), rows = std::clamp<int>(t.rows, 0, 30);
    const int h = cols > 0 ? (cols - 1) / 2 : 0;
    std::vector<float> k, x;
    std::vector<std::vector<float>> a, b;
    for (int c = 2; c <= h + 1; ++c) k.push_back(t.at(1, c));
    for (int r = 2; r <= rows; ++r) {
        x.push_back(t.at(r, 1));
        std::vector<float> ra, rb;
        for (int c = 2; c <= h + 1; ++c) {
            ra.push_back(t.at(r, c));
            rb.push_back(t.at(r, c + h));
        }
        a.push_back(ra);
        b.push_back(rb);
    }
    j["k"] = k;
    j["x"] = x;
    j["a"] = a;
    j["b"] = b;
    return j;
}

json belt_json(const BeltSectionRecord& b)
{
    json j;
    j["section"] = text(b.section);
    j["diameter_count"] = b.diameter_count;
    json d = json::array();
    for (int i = 0; i < std::clamp<int>(b.diameter_count, 0, 30); ++i) {
        std::vector<int> g;
        for (auto v : b.grooves[static_cast<std::size_t>(i)])
            if (v != 0) g.push_back(v);
        d.push_back({{"diameter_mm", b.diameters[static_cast<std::size_t>(i)]}, {"grooves", g}});
    }
    j["diameters"] = d;
    j["group_count"] = b.group_count;
    j["max_belt_speed_ms"] = b.max_belt_speed;
    j["small_count"] = b.small_count;
    json s = json::array();
    for (int i = 0; i < std::clamp<int>(b.small_count, 0, 30); ++i)
        s.push_back({{"diameter_mm", b.small_diameters[static_cast<std::size_t>(i)]},
                     {"max_speed_rpm", b.max_small_speed[static_cast<std::size_t>(i)]}});
    j["small_diameters"] = s;
    j["min_small_speed_rpm"] = b.min_small_speed;
    j["arc_intercept"] = b.arc_intercept;
    j["arc_slope"] = b.arc_slope;
    j["length_intercept"] = b.length_intercept;
    j["length_slope"] = b.length_slope;
    j["coefficient_count"] = b.coefficient_count;
    j["coefficients"] = std::vector<float>(b.coefficients.begin(),
                                           b.coefficients.begin() + std::clamp<int>(b.coefficient_count, 0, 25));
    j["segment_count"] = b.segment_count;
    json seg = json::array();
    for (int i = 0; i < std::clamp<int>(b.segment_count, 0, 10); ++i) {
        const auto& v = b.segments[static_cast<std::size_t>(i)];
        seg.push_back({{"lower_ratio", v.lower}, {"intercept_kw", v.intercept}, {"slope_kw_per_rpm", v.slope}});
    }
    j["segments"] = seg;
    j["length_count"] = b.length_count;
    j["lengths_mm"] = std::vector<std::int16_t>(b.lengths.begin(), b.lengths.begin() + std::clamp<int>(b.length_count, 0, 100));
    return j;
}

std::string lower(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

json dump_file(const fs::path& file)
{
    const std::string bytes = read_all(file);
    const std::string name = lower(file.filename().string());
    const std::string ext = lower(file.extension().string());
    json out;
    out["file"] = file.filename().string();

    if (ext == ".dat") {
        out["kind"] = "fan archive";
        auto list = records<kFanRecordLength>(bytes, out);
        if (!list.empty()) out["version"] = text(std::string_view(list[0].data(), 18));
        json fans = json::array();
        for (std::size_t i = 1; i < list.size(); ++i) fans.push_back(fan_json(decode_fan_record(list[i]), i + 1));
        out["fans"] = fans;
    } else if (ext == ".nse") {
        out["kind"] = "noise data";
        auto list = records<kNoiseRecordLength>(bytes, out);
        json recs = json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const NoiseRecord r = decode_noise_record(list[i]);
            json j{{"record", i + 1}, {"designation", text(r.designation)}};
            const char* names[4] = {"free_inlet", "free_outlet", "ducted_inlet", "ducted_outlet"};
            for (std::size_t t = 0; t < 4; ++t) j[names[t]] = spectrum_table(r.tables[t]);
            recs.push_back(j);
        }
        out["noise_records"] = recs;
    } else if (ext == ".prd") {
        out["kind"] = "product description";
        auto list = records<kProductRecordLength>(bytes, out);
        if (!list.empty()) {
            out["version"] = text(std::string_view(list[0].data(), 20));
            out["version_extra"] = text(std::string_view(list[0].data() + 20, 10));
        }
        if (list.size() > 1) out["description"] = text(std::string_view(list[1].data(), 30));
        json models = json::array();
        for (std::size_t i = 2; i < list.size(); ++i) {
            const ProductRecord p = decode_product_record(list[i]);
            models.push_back({{"name", from_cp1252(p.name)}, {"code", from_cp1252(p.code)}});
        }
        out["models"] = models;
    } else if (ext == ".acs") {
        out["kind"] = "accessories";
        auto list = records<kAccessoryRecordLength>(bytes, out);
        if (!list.empty()) out["version"] = text(std::string_view(list[0].data(), 15));
        json recs = json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const AccessoryRecord a = decode_accessory_record(list[i]);
            json entries = json::array();
            for (int e = 0; e < std::clamp<int>(a.count, 0, kAccessoryEntries); ++e) {
                const auto& en = a.entries[static_cast<std::size_t>(e)];
                entries.push_back({{"code", from_cp1252(en.code)},
                                   {"description", from_cp1252(en.description)},
                                   {"quantity", from_cp1252(en.quantity)}});
            }
            recs.push_back({{"record", i + 1}, {"designation", from_cp1252(a.designation)}, {"count", a.count},
                            {"entries", entries}});
        }
        out["accessory_records"] = recs;
    } else if (name == "cinghie.arc") {
        out["kind"] = "belt catalogue";
        auto list = records<kBeltRecordLength>(bytes, out);
        json sections = json::array();
        for (const auto& r : list) sections.push_back(belt_json(decode_belt_record(r)));
        out["sections"] = sections;
    } else if (name == "tal_ini.ini") {
        out["kind"] = "product code list";
        json codes = json::array();
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::string_view line(bytes.data() + start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const auto code = trim(line.substr(0, 10));
            if (!code.empty()) codes.push_back(from_cp1252(code));
            start = end + 1;
        }
        out["codes"] = codes;
    } else if (ext == ".txt" || ext == ".htm" || ext == ".html") {
        out["kind"] = "text";
        out["text"] = from_cp1252(bytes);
    } else if (ext == ".bmp") {
        out["kind"] = "bitmap";
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error(file.string() + ": not a bitmap");
        std::int32_t w, h;
        std::uint16_t bits;
        std::memcpy(&w, bytes.data() + 18, 4);
        std::memcpy(&h, bytes.data() + 22, 4);
        std::memcpy(&bits, bytes.data() + 28, 2);
        out["width"] = w;
        out["height"] = h;
        out["bits_per_pixel"] = bits;
    } else if (ext == ".nrg") {
        out["kind"] = "energy facts";
        std::string error;
        const auto facts = energy::parse_facts(bytes, &error);
        if (!facts) throw std::runtime_error(file.string() + ": " + error);
        static const char* const kCategories[] = {"", "A", "B", "C", "D"};
        out["fan_type"] = facts->type ? json(std::string(energy::fan_type_name(*facts->type))) : json(nullptr);
        out["measurement_category"] =
            facts->measurement ? json(kCategories[static_cast<int>(*facts->measurement)]) : json(nullptr);
        out["drive"] = facts->drive ? json(*facts->drive == energy::Drive::belt ? "belt" : "direct") : json(nullptr);
        if (!facts->motor) out["motor"] = nullptr;
        else if (facts->motor->kind == energy::Motor::Kind::fixed) out["motor_efficiency_pct"] = facts->motor->efficiency * 100;
        else out["motor"] = facts->motor->name;
    } else if (ext == ".emf") {
        out["kind"] = "drawing";
        std::uint32_t type = 0, signature = 0, records = 0;
        if (bytes.size() >= 56) {
            std::memcpy(&type, bytes.data(), 4);
            std::memcpy(&signature, bytes.data() + 40, 4);
            std::memcpy(&records, bytes.data() + 52, 4);
        }
        if (type != 1 || signature != 0x464D4520) throw std::runtime_error(file.string() + ": not an enhanced metafile");
        out["bytes"] = bytes.size();
        out["metafile_records"] = records;
    } else {
        throw std::runtime_error(file.string() + ": not a data file this tool knows");
    }
    return out;
}

}  // namespace talvero::datakit
