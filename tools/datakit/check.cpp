#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "belt/belt_catalogue.hpp"
#include "datakit.hpp"
#include "energy/facts.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"

namespace fs = std::filesystem;

namespace talvero::datakit {
namespace {

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

// Whole records of a file; a trailing partial record is reported once.
std::vector<std::string> split(const fs::path& path, std::size_t length, Report& report)
{
    const std::string bytes = read_all(path);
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

void check_archive(const fs::path& path, Report& report, std::vector<std::string>& designations)
{
    const auto list = split(path, kFanRecordLength, report);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const FanRecord f = decode_fan_record(std::span<const char, kFanRecordLength>(list[i].data(), kFanRecordLength));
        const std::string at = "record " + std::to_string(i + 1) + " \"" + f.designation + "\": ";
        designations.push_back(f.designation);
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
            if (tab.columns < 5 || tab.columns > 25 || tab.rows < 3 || tab.rows > 30)
                report.add(path, "record " + std::to_string(i + 1) + " table " + std::to_string(t + 1) +
                                     ": used counts " + std::to_string(tab.columns) + " x " +
                                     std::to_string(tab.rows) + " do not fit the 25 x 30 table");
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
        const int root = static_cast<int>(std::lround(std::sqrt(std::max<int>(b.coefficient_count, 0))));
        if (b.coefficient_count > 0 && root * root != b.coefficient_count)
            report.add(path, at + "power coefficient count " + std::to_string(b.coefficient_count) + " is not a square");
    }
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
    } else {
        std::ifstream in(*ini, std::ios::binary);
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

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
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
            // The energy figures of every fan of the series rest on this file.
            std::string error;
            if (!energy::parse_facts(read_all(f), &error)) report.add(f, "energy facts: " + error);
            if (archive_designations.find(n.substr(0, n.size() - 4)) == archive_designations.end())
                report.add(f, "energy facts file without its fan archive");
        } else if (n == "CINGHIE.ARC") {
            check_belts(f, report);
        }
    }
    return report.lines;
}

}  // namespace talvero::datakit
