#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "belt/belt_catalogue.hpp"
#include "catalogue/bitmap.hpp"
#include "datakit.hpp"
#include "emf/emf_check.hpp"
#include "energy/facts.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace fs = std::filesystem;

namespace talvero::datakit {
namespace {

// The bytes of a data file, or nothing when it cannot be opened as a file.
std::optional<std::string> read_file(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string upper_name(const fs::path& p) { return ucase(p.filename().string()); }

bool ends_with(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

class Report {
public:
    void add(const fs::path& file, const std::string& what) { lines.push_back(file.filename().string() + ": " + what); }
    std::vector<std::string> lines;
};

// Whole records of a file; a trailing partial record is reported once, and so
// are a file that cannot be read and one of 0 bytes (which the programs would
// take for an empty list).
std::vector<std::string> split(const fs::path& path, std::size_t length, Report& report)
{
    const auto read = read_file(path);
    if (!read) {
        report.add(path, "cannot be read");
        return {};
    }
    const std::string& bytes = *read;
    if (bytes.empty()) report.add(path, "is empty (0 bytes)");
    if (bytes.size() % length != 0)
        report.add(path, "length " + std::to_string(bytes.size()) + " is not a whole number of " +
                             std::to_string(length) + "-byte records");
    std::vector<std::string> list;
    for (std::size_t at = 0; at + length <= bytes.size(); at += length) list.push_back(bytes.substr(at, length));
    return list;
}

std::string fmt(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Every number of a fan record the programs read, by name: a NaN or an
// infinity in any of them is damage.
void check_fan_numbers(const FanRecord& f, const std::string& at, const fs::path& path, Report& report)
{
    std::vector<std::pair<std::string, double>> values;
    for (std::size_t k = 0; k < 7; ++k) values.emplace_back("pressure coefficient c" + std::to_string(k), f.pressure[k]);
    for (std::size_t k = 0; k < 4; ++k) values.emplace_back("power coefficient p" + std::to_string(k), f.power[k]);
    for (std::size_t k = 0; k < 3; ++k) values.emplace_back("sound coefficient s" + std::to_string(k), f.sound[k]);
    values.insert(values.end(), {{"Qmin", f.qmin},
                                 {"Qmax", f.qmax},
                                 {"reference speed", f.n_ref},
                                 {"minimum speed", f.n_min},
                                 {"maximum speed", f.n_max},
                                 {"auxiliary value", f.auxiliary},
                                 {"outlet area", f.outlet_area}});
    for (std::size_t k = 0; k < f.param.size(); ++k)
        if (k != 10 && (k <= 32 || (k >= 65 && k <= 72))) values.emplace_back("fan parameter " + std::to_string(k), f.param[k]);
    for (std::size_t k = 0; k < 12; ++k) values.emplace_back("standard value " + std::to_string(k), f.standard[k]);
    for (const auto& [name, value] : values)
        if (!std::isfinite(value)) report.add(path, at + name + " is not a number (" + fmt(value) + ")");
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t g = 0; g < 15; ++g)
            for (std::size_t k = 0; k < 9; ++k)
                if (!std::isfinite(f.curves[t].groups[g][k]))
                    report.add(path, at + "curve table " + std::to_string(t + 1) + " group " + std::to_string(g + 1) +
                                         " value " + std::to_string(k + 1) + " is not a number");
    // Values no fan can have: the computations divide by them or take roots.
    const std::pair<const char*, double> positive[] = {
        {"outlet area", f.outlet_area},         {"impeller diameter (fan parameter 31)", f.param[31]},
        {"power factor (fan parameter 6)", f.param[6]}, {"speed factor (fan parameter 7)", f.param[7]},
        {"motor power factor (fan parameter 67)", f.param[67]}, {"motor power factor (fan parameter 68)", f.param[68]},
        {"motor power factor (fan parameter 69)", f.param[69]}};
    for (const auto& [name, value] : positive)
        if (std::isfinite(value) && !(value > 0)) report.add(path, at + name + " " + fmt(value) + " is not positive");
}

void check_archive(const fs::path& path, Report& report, std::vector<std::string>& designations)
{
    const auto list = split(path, kFanRecordLength, report);
    std::map<std::string, std::size_t> first_record;  // designation -> record number
    for (std::size_t i = 1; i < list.size(); ++i) {
        const FanRecord f = decode_fan_record(std::span<const char, kFanRecordLength>(list[i].data(), kFanRecordLength));
        const std::string at = "record " + std::to_string(i + 1) + " \"" + f.designation + "\": ";
        designations.push_back(f.designation);
        // Every lookup stops at the first record of a name: a second one is never used.
        const auto [seen, fresh] = first_record.emplace(std::string(trim(f.designation)), i + 1);
        if (!fresh) report.add(path, at + "fan filed again (first in record " + std::to_string(seen->second) + ")");
        check_fan_numbers(f, at, path, report);
        if (ucase(f.designation) != f.designation) report.add(path, at + "designation is not in upper case");
        if (trim(f.designation).empty()) report.add(path, at + "designation is blank");
        // A fan is looked up in the file its designation names; elsewhere it is never found.
        const std::string home = data_file_name_of(ucase(trim(f.designation)), "DAT");
        if (!home.empty() && ucase(home) != ucase(path.filename().string()))
            report.add(path, at + "designation belongs in " + home);
        const bool flows = std::isfinite(f.qmin) && std::isfinite(f.qmax) && f.qmin < f.qmax;
        if (!flows) report.add(path, at + "Qmin " + fmt(f.qmin) + " is not below Qmax " + fmt(f.qmax));
        if (!(f.n_min <= f.n_max)) report.add(path, at + "minimum speed " + fmt(f.n_min) + " is above maximum speed " + fmt(f.n_max));
        if (!(f.n_ref > 0)) report.add(path, at + "reference speed " + fmt(f.n_ref) + " is not positive");
        if (flows) {
            // The selection needs one crossing with each system parabola: the
            // pressure must fall over the whole flow range.
            double prev = 0;
            for (int k = 0; k <= 100; ++k) {
                const double x = (f.qmin + (f.qmax - f.qmin) * k / 100) / 1000;
                double p = 0;
                for (std::size_t c = 7; c-- > 0;) p = p * x + f.pressure[c];
                if (k > 0 && !(p < prev)) {
                    report.add(path, at + "pressure polynomial does not fall over the flow range (at " +
                                         fmt(x * 1000) + " m3/h)");
                    break;
                }
                prev = p;
            }
        }
        if (f.param[5] < 1) report.add(path, at + "flow multiplier " + fmt(f.param[5]) + " is below 1");
        if (!(f.param[9] > 0)) report.add(path, at + "free-outlet area factor " + fmt(f.param[9]) + " is not positive");
    }
}

void check_noise(const fs::path& path, const std::vector<std::string>& designations, Report& report)
{
    const auto list = split(path, kNoiseRecordLength, report);
    if (list.size() < designations.size() + 1)
        report.add(path, "holds " + std::to_string(list.size()) + " records, the archive " +
                             std::to_string(designations.size() + 1));
    for (std::size_t i = 1; i < list.size() && i <= designations.size(); ++i) {
        const NoiseRecord r =
            decode_noise_record(std::span<const char, kNoiseRecordLength>(list[i].data(), kNoiseRecordLength));
        const std::string own = ucase(trim(r.designation));
        if (own != trim(designations[i - 1]))
            report.add(path, "record " + std::to_string(i + 1) + " \"" + std::string(trim(r.designation)) +
                                 "\" does not match archive record \"" + designations[i - 1] + "\"");
        for (std::size_t t = 0; t < 4; ++t) {
            const auto& tab = r.tables[t];
            if (tab.columns == 0) continue;
            const std::string at = "record " + std::to_string(i + 1) + " table " + std::to_string(t + 1) + ": ";
            if (tab.columns < 5 || tab.columns > 25 || tab.rows < 3 || tab.rows > 30) {
                report.add(path, at + "used counts " + std::to_string(tab.columns) + " x " + std::to_string(tab.rows) +
                                     " do not fit the 25 x 30 table");
                continue;
            }
            // The used cells: K headings, frequency ratios and coefficients.
            for (int row = 1; row <= tab.rows; ++row)
                for (int col = 1; col <= tab.columns; ++col)
                    if ((row > 1 || col > 1) && !std::isfinite(tab.at(row, col)))
                        report.add(path, at + "cell at row " + std::to_string(row) + " column " + std::to_string(col) +
                                             " is not a number");
        }
    }
}

void check_accessories(const fs::path& path, Report& report)
{
    const auto list = split(path, kAccessoryRecordLength, report);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AccessoryRecord a =
            decode_accessory_record(std::span<const char, kAccessoryRecordLength>(list[i].data(), kAccessoryRecordLength));
        if (a.count > kAccessoryEntries || a.count < 0)
            report.add(path, "record " + std::to_string(i + 1) + " \"" + a.designation + "\" claims " +
                                 std::to_string(a.count) + " entries (at most 10)");
    }
}

void check_belts(const fs::path& path, Report& report)
{
    const auto list = split(path, kBeltRecordLength, report);
    if (list.empty()) report.add(path, "holds no belt section");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const BeltSectionRecord b =
            decode_belt_record(std::span<const char, kBeltRecordLength>(list[i].data(), kBeltRecordLength));
        const std::string at = "record " + std::to_string(i + 1) + " \"" + std::string(trim(b.section)) + "\": ";
        auto bound = [&](int count, int room, const char* what) {
            if (count < 0 || count > room)
                report.add(path, at + what + " count " + std::to_string(count) + " exceeds its " + std::to_string(room) + " places");
        };
        bound(b.diameter_count, kBeltMaxDiameters, "pulley diameter");
        bound(b.small_count, kBeltMaxSmallDiameters, "small-pulley diameter");
        bound(b.coefficient_count, kBeltMaxCoefficients, "power coefficient");
        bound(b.segment_count, kBeltMaxSegments, "speed-ratio segment");
        bound(b.length_count, kBeltMaxLengths, "belt length");
        std::vector<std::pair<std::string, float>> reals = {{"arc factor intercept", b.arc_intercept},
                                                             {"arc factor slope", b.arc_slope},
                                                             {"length factor intercept", b.length_intercept},
                                                             {"length factor slope", b.length_slope}};
        for (std::size_t k = 0; k < b.coefficients.size(); ++k)
            reals.emplace_back("power coefficient " + std::to_string(k + 1), b.coefficients[k]);
        for (std::size_t k = 0; k < b.segments.size(); ++k) {
            reals.emplace_back("speed-ratio segment " + std::to_string(k + 1) + " lower ratio", b.segments[k].lower);
            reals.emplace_back("speed-ratio segment " + std::to_string(k + 1) + " intercept", b.segments[k].intercept);
            reals.emplace_back("speed-ratio segment " + std::to_string(k + 1) + " slope", b.segments[k].slope);
        }
        for (const auto& [name, value] : reals)
            if (!std::isfinite(value)) report.add(path, at + name + " is not a number");
        if (!(b.max_belt_speed > 0))
            report.add(path, at + "maximum belt speed " + std::to_string(b.max_belt_speed) + " is not positive");
        const int root = static_cast<int>(std::lround(std::sqrt(std::max<int>(b.coefficient_count, 0))));
        if (b.coefficient_count > 0 && root * root != b.coefficient_count)
            report.add(path, at + "power coefficient count " + std::to_string(b.coefficient_count) + " is not a square");
    }
}

// The energy figures of every fan of the series rest on this file: what the
// library refuses is reported with the library's own reason.
void check_facts(const fs::path& path, const std::map<std::string, std::vector<std::string>>& archives, Report& report)
{
    const energy::FactsFile facts = energy::read_facts_file(path);
    if (facts.status != TALVERO_ENERGY_OK) report.add(path, "energy facts: " + facts.error);
    const std::string n = upper_name(path);
    if (archives.find(n.substr(0, n.size() - 4)) == archives.end())
        report.add(path, "energy facts file without its fan archive");
}

// A dimension drawing passes the program's own check before it is drawn;
// what the program refuses is reported here in the same words.
void check_drawing(const fs::path& path, Report& report)
{
    const emf::Limits limits;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > limits.max_bytes) {
        report.add(path, "drawing: file of " + std::to_string(size) + " bytes is larger than " +
                             std::to_string(limits.max_bytes / (1024 * 1024)) + " MB");
        return;
    }
    const auto bytes = read_file(path);
    if (!bytes) {
        report.add(path, "cannot be read");
        return;
    }
    const auto drawing = emf::check_metafile(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()), limits);
    if (!drawing.ok()) report.add(path, "drawing: " + drawing.problem);
}

}  // namespace

std::vector<std::string> check_directory(const fs::path& dir)
{
    Report report;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {dir.string() + ": not a directory"};

    const auto ini = find_entry(dir, kIniName);
    std::vector<std::string> codes;
    if (!ini) {
        report.add(dir / std::string(kIniName), "missing");
    } else if (const auto text = read_file(*ini); !text) {
        report.add(*ini, "cannot be read");
    } else {
        if (text->empty()) report.add(*ini, "is empty (0 bytes): no product codes");
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto code = trim(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 10)));
            if (!code.empty()) codes.emplace_back(code);
        }
        if (codes.size() > 100) report.add(*ini, std::to_string(codes.size()) + " product codes, at most 100 are read");
    }
    for (const auto& code : codes) {
        const std::string base = ucase(code);
        if (!find_entry(dir, base + ".DAT")) report.add(*ini, "product code " + code + " has no " + base + ".DAT");
        if (!find_entry(dir, base + ".PRD")) report.add(*ini, "product code " + code + " has no " + base + ".PRD");
    }
    if (!find_entry(dir, "cinghie.arc")) report.add(dir / "cinghie.arc", "missing");

    std::vector<fs::path> files, nonfiles;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code type_error;
        if (e.is_regular_file(type_error)) {
            files.push_back(e.path());
            continue;
        }
        // A data file's name on something that is no readable file (a broken
        // link, a folder) would read as empty.
        const std::string n = upper_name(e.path());
        if (ends_with(n, ".NRG")) {
            nonfiles.push_back(e.path());
            continue;
        }
        for (const char* ext : {".DAT", ".NSE", ".PRD", ".ACS", ".ARC", ".BMP"})
            if (ends_with(n, ext) && !e.is_directory(type_error)) report.add(e.path(), "cannot be read");
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, std::vector<std::string>> archive_designations;  // by upper-case base name
    for (const auto& f : files) {
        const std::string n = upper_name(f);
        if (ends_with(n, ".DAT")) check_archive(f, report, archive_designations[n.substr(0, n.size() - 4)]);
    }
    for (const auto& f : files) {
        const std::string n = upper_name(f);
        if (ends_with(n, ".NSE")) {
            const std::string base = n.substr(0, n.size() - 4);
            auto it = archive_designations.find(base);
            if (it == archive_designations.end()) report.add(f, "noise data file without its fan archive");
            else check_noise(f, it->second, report);
        } else if (ends_with(n, ".PRD")) {
            // The explorer asks the archive for each model by its name.
            const auto list = split(f, kProductRecordLength, report);
            const auto it = archive_designations.find(n.substr(0, n.size() - 4));
            for (std::size_t i = 2; i < list.size() && it != archive_designations.end(); ++i) {
                const ProductRecord p = decode_product_record(
                    std::span<const char, kProductRecordLength>(list[i].data(), kProductRecordLength));
                const bool known = std::any_of(it->second.begin(), it->second.end(),
                                               [&](const std::string& d) { return equal_padded(d, ucase(trim(p.name))); });
                if (!known) report.add(f, "model \"" + p.name + "\" of record " + std::to_string(i + 1) + " is not in the archive");
            }
        } else if (ends_with(n, ".ACS")) {
            check_accessories(f, report);
        } else if (ends_with(n, ".NRG")) {
            check_facts(f, archive_designations, report);
        } else if (ends_with(n, ".EMF")) {
            check_drawing(f, report);
        } else if (n == "CINGHIE.ARC") {
            check_belts(f, report);
        } else if (ends_with(n, ".BMP")) {
            const auto bytes = read_file(f);
            if (!bytes)
                report.add(f, "cannot be read");
            else if (!decode_bmp(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                                 bytes->size())))
                report.add(f, "picture cannot be decoded (not a Windows bitmap the programs read)");
        }
    }
    // The library finds no facts in a folder that bears the file's name.
    for (const auto& f : nonfiles) check_facts(f, archive_designations, report);
    return report.lines;
}

}  // namespace talvero::datakit
