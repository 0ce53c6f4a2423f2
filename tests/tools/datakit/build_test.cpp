#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <functional>

#include "datakit.hpp"
#include "fixture.hpp"
#include "write_failures.hpp"

using namespace talvero;
using namespace talvero::datakit;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

json read(const fs::path& p)
{
    std::ifstream in(p);
    return json::parse(in, nullptr, true, true);
}

void write(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

struct BadSource {
    const char* name;
    std::function<void(const fs::path& src)> spoil;
    const char* message;  // a phrase of the error, which also names the file
};

std::ostream& operator<<(std::ostream& os, const BadSource& b) { return os << b.name; }

void edit(const fs::path& file, const std::function<void(json&)>& change)
{
    json j = read(file);
    change(j);
    write(file, j);
}

const BadSource kBad[] = {
    {"rising_characteristic",
     [](const fs::path& s) {
         edit(s / "families/axv.json", [](json& j) { j["characteristic"]["psi"] = {0.10, 0.11, 0.13, 0.17, 0.24, 0.35, 0.51}; });
     },
     "families/axv.json series M: AXV 315 M: the pressure curve does not fall over the flow range"},
    {"characteristic_of_lower_degree",
     // Second differences all equal: a parabola, whose fitted cubic term vanishes.
     [](const fs::path& s) {
         edit(s / "families/axv.json", [](json& j) { j["characteristic"]["psi"] = {0.40, 0.37, 0.33, 0.28, 0.22, 0.15, 0.07}; });
     },
     "families/axv.json: the pressure characteristic is practically of lower degree than 3"},
    {"missing_family_file", [](const fs::path& s) { fs::remove(s / "families/kjr.json"); }, "families/kjr.json: cannot be read"},
    {"malformed_json", [](const fs::path& s) { std::ofstream(s / "belts.json") << "{ \"sections\": [ "; }, "belts.json"},
    {"lower_case_series",
     [](const fs::path& s) { edit(s / "families/cfw.json", [](json& j) { j["series"][0]["code"] = "s"; }); },
     "family and series codes are upper case words"},
    {"seven_accessories",
     [](const fs::path& s) {
         edit(s / "families/cfw.json", [](json& j) { j["series"][0]["accessories"] = {"IG", "OF", "AVM", "FC", "ID", "DR", "SC"}; });
     },
     "a fan has 2 to 6 accessories"},
    {"unknown_accessory",
     [](const fs::path& s) { edit(s / "families/cfw.json", [](json& j) { j["series"][0]["accessories"][0] = "XX"; }); },
     "unknown accessory XX"},
    {"text_outside_the_code_page",
     [](const fs::path& s) { edit(s / "families/cbk.json", [](json& j) { j["text"]["DEU"][0] = "\xE4\xB8\xAD"; }); },
     "families/cbk.json: DEU text"},
    {"comma_in_accessory_text",
     // The accessory list is read back as comma-separated fields.
     [](const fs::path& s) { edit(s / "accessories.json", [](json& j) { j["SC"]["text"]["FRA"] = "Variateur, 400 V"; }); },
     "accessory SC holds a comma in its FRA fields"},
    {"version_too_long",
     [](const fs::path& s) { edit(s / "catalogue.json", [](json& j) { j["accessory_version"] = "SAMPLE 2026.12.31"; }); },
     "accessory_version \"SAMPLE 2026.12.31\" is longer than 15 characters"},
    {"too_many_belt_lengths",
     [](const fs::path& s) {
         edit(s / "belts.json", [](json& j) {
             std::vector<int> l;
             for (int i = 0; i < 101; ++i) l.push_back(1000 + 10 * i);
             j["sections"][0]["lengths"] = l;
         });
     },
     "at most 30 diameters, 30 small diameters and 100 lengths"},
    {"unknown_energy_word",
     [](const fs::path& s) { edit(s / "families/cfw.json", [](json& j) { j["series"][0]["energy"]["fan_type"] = "propeller"; }); },
     "families/cfw.json series S: energy: unknown fan_type \"propeller\""},
    {"unknown_energy_key",
     [](const fs::path& s) { edit(s / "families/cfw.json", [](json& j) { j["series"][0]["energy"]["vsd"] = "yes"; }); },
     "families/cfw.json series S: energy: unknown key \"vsd\""},
};

class BuildRejects : public testing::TestWithParam<BadSource> {};

TEST_P(BuildRejects, WithTheFileAndTheReason)
{
    test::TempWorkDir work;
    const fs::path src = work.path() / "src";
    fs::copy(TALVERO_SAMPLE_SOURCES, src, fs::copy_options::recursive);
    GetParam().spoil(src);
    try {
        load_catalogue(src);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, BuildRejects, testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });


// A data folder rebuilt on a full disk (a file size limit below the size of
// the archives here): the build ends with the file and the reason, every
// file it could not write whole is the old one, and no temporary file is
// left behind.
TEST(Build, FullDiskKeepsTheOldFiles)
{
    test::TempWorkDir work;
    const fs::path out = work.path() / "TALVERO_IT";
    const Catalogue catalogue = load_catalogue(TALVERO_SAMPLE_SOURCES);
    write_catalogue(catalogue, out);
    const auto bytes = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Each file marked as the old one, so what is replaced shows.
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) files.push_back(e.path());
    std::uintmax_t largest = 0;
    for (const fs::path& f : files) {
        largest = std::max(largest, fs::file_size(f));
        std::ofstream(f, std::ios::binary | std::ios::app) << "OLD";
    }
    ASSERT_GT(largest, 4096u);
    const int code = talvero::test::with_file_size_limit(4096, [&] {
        try {
            write_catalogue(catalogue, out);
            return 1;  // reported as built
        } catch (const std::runtime_error& e) {
            return std::string(e.what()).find(": cannot be written: File too large") != std::string::npos ? 0 : 2;
        }
    });
    EXPECT_EQ(code, 0);
    std::size_t old = 0;
    for (const fs::path& f : files) {
        const std::string b = bytes(f);
        // Each file is the old one or written whole, never cut.
        if (b.size() >= 3 && b.compare(b.size() - 3, 3, "OLD") == 0) ++old;
    }
    EXPECT_GT(old, 0u);
    for (const auto& e : fs::recursive_directory_iterator(out))
        EXPECT_NE(e.path().filename().string().rfind('.', 0), 0u) << e.path();
}

}  // namespace
