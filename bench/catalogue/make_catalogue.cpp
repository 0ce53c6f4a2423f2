// bench_catalogue SRC OUT SERIES [FANS]: a large catalogue for the timing
// scripts, made from the sample sources by the data kit.
//
// OUT becomes a data folder holding the sample catalogue followed by SERIES
// generated series of FANS fans each (default 40). Each generated series is
// a sample series under a family code of its own (CBK001-R, CFW002-S, ...),
// with FANS impeller sizes a fortieth of a decade apart, so every size gets
// its own performance, sound and energy data the way the sample gets them.
// The data kit builds at most 100 series at a time; the catalogue is built
// in parts and written as one folder, its product code list naming every
// series (the programs read the first 100).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datakit.hpp"
#include "expand.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace talvero::datakit;

namespace {

json read_json(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return json::parse(in, nullptr, true, true);
}

void write_json(const fs::path& path, const json& j)
{
    std::ofstream out(path, std::ios::binary);
    out << j.dump(1);
    if (!out.flush()) throw std::runtime_error(path.string() + ": cannot be written");
}

// FANS diameters from `first` up in steps of 10^(1/40), the top kept within
// the data kit's 3150 mm.
std::vector<int> sizes_from(int first, int fans)
{
    const double step = std::pow(10.0, 1.0 / 40.0);
    const double top = 3150.0 / std::pow(step, fans - 1);
    double d = std::min<double>(first, top);
    std::vector<int> sizes;
    for (int i = 0; i < fans; ++i, d *= step) {
        int size = static_cast<int>(std::floor(d));
        if (!sizes.empty() && size <= sizes.back()) size = sizes.back() + 1;
        sizes.push_back(size);
    }
    return sizes;
}

struct Template {
    json family;  // the sample family without its series
    json series;  // one of its series
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::cerr << "usage: bench_catalogue SRC OUT SERIES [FANS]\n"
                     "  SRC     the sample sources (data/sample)\n"
                     "  OUT     the data folder to write (TALVERO_IT of a run folder)\n"
                     "  SERIES  how many series to add to the sample's, up to 999\n"
                     "  FANS    fans per added series, 1 to 40 (default 40)\n";
        return 2;
    }
    try {
        const fs::path src = argv[1];
        const fs::path out = argv[2];
        const int count = std::stoi(argv[3]);
        const int fans = argc == 5 ? std::stoi(argv[4]) : 40;
        if (count < 0 || count > 999 || fans < 1 || fans > 40) throw std::runtime_error("SERIES 0..999 and FANS 1..40");

        Catalogue all = load_catalogue(src);
        const json top = read_json(src / "catalogue.json");
        std::vector<Template> templates;
        for (const auto& file : top.at("families")) {
            json fam = read_json(src / file.get<std::string>());
            for (const auto& s : fam.at("series")) {
                Template t{fam, s};
                t.family.erase("series");
                templates.push_back(std::move(t));
            }
        }

        // The sources of the added series, in parts of at most 100 series.
        const fs::path work = out.parent_path() / (out.filename().string() + ".src");
        fs::remove_all(work);
        constexpr int kPart = 100;
        for (int first = 0; first < count; first += kPart) {
            const fs::path part = work / ("part" + std::to_string(first / kPart));
            fs::create_directories(part / "families");
            fs::copy_file(src / top.at("accessories").get<std::string>(), part / "accessories.json");
            fs::copy_file(src / top.at("belts").get<std::string>(), part / "belts.json");
            json catalogue = top;
            catalogue["accessories"] = "accessories.json";
            catalogue["belts"] = "belts.json";
            catalogue["families"] = json::array();
            for (int i = first; i < std::min(count, first + kPart); ++i) {
                const Template& t = templates[static_cast<std::size_t>(i) % templates.size()];
                char number[16];
                std::snprintf(number, sizeof number, "%03d", i + 1);
                json fam = t.family;
                fam["code"] = fam.at("code").get<std::string>() + number;
                json series = t.series;
                series["sizes"] = sizes_from(series.at("sizes").front().get<int>(), fans);
                fam["series"] = json::array({series});
                const std::string name = "families/f" + std::string(number) + ".json";
                write_json(part / name, fam);
                catalogue["families"].push_back(name);
            }
            write_json(part / "catalogue.json", catalogue);
            Catalogue added = load_catalogue(part);
            all.families.insert(all.families.end(), added.families.begin(), added.families.end());
            all.series.insert(all.series.end(), added.series.begin(), added.series.end());
        }
        fs::remove_all(out);
        write_catalogue(all, out);
        fs::remove_all(work);
        std::size_t fan_count = 0;
        for (const auto& s : all.series) fan_count += s.fans.size();
        std::cout << out.string() << ": " << all.series.size() << " series, " << fan_count << " fans\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench_catalogue: " << e.what() << '\n';
        return 3;
    }
}
