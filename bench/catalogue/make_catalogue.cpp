// bench_catalogue SRC OUT SERIES [FANS]: a large catalogue for the timing
// scripts, made from the sample sources by the data kit.
//
// OUT becomes a data folder holding the sample catalogue followed by SERIES
// generated series of FANS fans each (default 40). The generated families
// copy the sample's in turn under codes of their own (CBK001 with the series
// R, H and P, CFW002 with S and T, ...), their series with FANS impeller sizes
// a fortieth of a decade apart, so every size gets its own performance,
// sound and energy data the way the sample gets them. Families hold up to
// three series, so a catalogue of 60 series stays within the program's 50
// families.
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
    json family;                // the sample family without its series
    std::vector<json> series;   // its series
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
            Template t;
            for (const auto& series : fam.at("series")) t.series.push_back(series);
            fam.erase("series");
            t.family = std::move(fam);
            templates.push_back(std::move(t));
        }

        // Families in turn until SERIES series are made; a part of the data
        // kit's at most 100 series holds whole families.
        std::vector<json> families;
        for (int made = 0, k = 0; made < count; ++k) {
            const Template& t = templates[static_cast<std::size_t>(k) % templates.size()];
            char number[16];
            std::snprintf(number, sizeof number, "%03d", k + 1);
            json fam = t.family;
            fam["code"] = fam.at("code").get<std::string>() + number;
            fam["series"] = json::array();
            for (const json& series : t.series) {
                if (made == count) break;
                json s = series;
                s["sizes"] = sizes_from(s.at("sizes").front().get<int>(), fans);
                fam["series"].push_back(std::move(s));
                ++made;
            }
            families.push_back(std::move(fam));
        }

        // The sources of the added series, in parts of at most 100 series.
        const fs::path work = out.parent_path() / (out.filename().string() + ".src");
        fs::remove_all(work);
        constexpr std::size_t kPart = 100;
        std::size_t next = 0;
        for (int part = 0; next < families.size(); ++part) {
            const fs::path dir = work / ("part" + std::to_string(part));
            fs::create_directories(dir / "families");
            fs::copy_file(src / top.at("accessories").get<std::string>(), dir / "accessories.json");
            fs::copy_file(src / top.at("belts").get<std::string>(), dir / "belts.json");
            json catalogue = top;
            catalogue["accessories"] = "accessories.json";
            catalogue["belts"] = "belts.json";
            catalogue["families"] = json::array();
            for (std::size_t in_part = 0; next < families.size(); ++next) {
                const std::size_t n = families[next].at("series").size();
                if (in_part + n > kPart) break;
                in_part += n;
                const std::string name = "families/f" + std::to_string(next) + ".json";
                write_json(dir / name, families[next]);
                catalogue["families"].push_back(name);
            }
            write_json(dir / "catalogue.json", catalogue);
            Catalogue added = load_catalogue(dir);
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
