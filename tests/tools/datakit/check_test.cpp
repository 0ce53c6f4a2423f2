#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "belt/belt_catalogue.hpp"
#include "datakit.hpp"
#include "fixture.hpp"

using namespace talvero;
using namespace talvero::datakit;
namespace fs = std::filesystem;

namespace {

// A small sound data directory: two series of the sample catalogue, one of
// them with noise data, and the belt catalogue.
const Catalogue& small_catalogue()
{
    static const Catalogue c = [] {
        Catalogue all = load_catalogue(TALVERO_SAMPLE_SOURCES);
        Catalogue small = all;
        small.series.clear();
        for (const auto& s : all.series)
            if (s.code == "CBK-R" || s.code == "CBK-H") small.series.push_back(s);
        for (auto& s : small.series) {
            s.fans.resize(3);
            s.models.resize(3);
            if (!s.noise.empty()) s.noise.resize(3);
            for (auto& [lang, list] : s.accessories) list.resize(3);
        }
        return small;
    }();
    return c;
}

std::string read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Rewrites record `number` (1-based) of a record file through its codec.
template <class Record, std::size_t N>
void rewrite(const fs::path& path, std::size_t number, Record (*decode)(std::span<const char, N>),
             std::array<char, N> (*encode)(const Record&), const std::function<void(Record&)>& change)
{
    std::string bytes = read_all(path);
    ASSERT_GE(bytes.size(), number * N);
    const std::size_t at = (number - 1) * N;
    Record r = decode(std::span<const char, N>(bytes.data() + at, N));
    change(r);
    const auto out = encode(r);
    std::copy(out.begin(), out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    write_all(path, bytes);
}

void change_fan(const fs::path& p, const std::function<void(FanRecord&)>& f) { rewrite(p, 2, &decode_fan_record, &encode_fan_record, f); }

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* file;      // the file the report line must name
    const char* message;   // a phrase of the report line
};

std::ostream& operator<<(std::ostream& os, const Damage& d) { return os << d.name; }

const Damage kDamages[] = {
    {"partial_record", [](const fs::path& d) { write_all(d / "CBK-R.DAT", read_all(d / "CBK-R.DAT") + "1234567"); },
     "CBK-R.DAT", "not a whole number of 4942-byte records"},
    {"partial_accessory_record", [](const fs::path& d) { write_all(d / "CBK-R_ITA.ACS", read_all(d / "CBK-R_ITA.ACS") + "x"); },
     "CBK-R_ITA.ACS", "not a whole number of 1067-byte records"},
    {"code_without_archive", [](const fs::path& d) { fs::remove(d / "CBK-R.DAT"); }, "TAL_INI.INI", "has no CBK-R.DAT"},
    {"code_without_products", [](const fs::path& d) { fs::remove(d / "CBK-H.PRD"); }, "TAL_INI.INI", "has no CBK-H.PRD"},
    {"energy_facts_unreadable",
     [](const fs::path& d) { write_all(d / "CBK-R.NRG", read_all(d / "CBK-R.NRG") + "drive = chain\r\n"); },
     "CBK-R.NRG", "energy facts: line 7: drive given twice"},
    {"energy_facts_without_archive", [](const fs::path& d) { write_all(d / "XYZ-Q.NRG", "drive = belt\n"); },
     "XYZ-Q.NRG", "energy facts file without its fan archive"},
    {"noise_of_another_fan",
     [](const fs::path& d) {
         rewrite(d / "CBK-H.nse", 3, &decode_noise_record, &encode_noise_record,
                 std::function<void(NoiseRecord&)>([](NoiseRecord& r) { r.designation = "CBK 999 H"; }));
     },
     "CBK-H.nse", "does not match archive record \"CBK 355 H\""},
    {"flow_range_empty", [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.qmin = f.qmax; }); },
     "CBK-R.DAT", "is not below Qmax"},
    {"speed_range_inverted",
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.n_min = f.n_max + 10; }); },
     "CBK-R.DAT", "minimum speed 4200 is above maximum speed 4190"},
    {"lower_case_designation",
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.designation = "CBK 250 r"; }); },
     "CBK-R.DAT", "designation is not in upper case"},
    {"fan_in_another_series_file",
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.designation = "CBK 250 H"; }); },
     "CBK-R.DAT", "designation belongs in CBK-H.DAT"},
    {"model_not_in_archive",
     [](const fs::path& d) {
         rewrite(d / "CBK-R.PRD", 4, &decode_product_record, &encode_product_record,
                 std::function<void(ProductRecord&)>([](ProductRecord& p) { p.name = "CBK 290 R"; }));
     },
     "CBK-R.PRD", "model \"CBK 290 R\" of record 4 is not in the archive"},
    {"rising_pressure",
     // A steep linear term makes the curve rise over the whole range.
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.pressure[1] = 5.0; }); },
     "CBK-R.DAT", "pressure polynomial does not fall"},
    {"eleven_accessories",
     [](const fs::path& d) {
         rewrite(d / "CBK-R_DEU.ACS", 2, &decode_accessory_record, &encode_accessory_record,
                 std::function<void(AccessoryRecord&)>([](AccessoryRecord& a) { a.count = 11; }));
     },
     "CBK-R_DEU.ACS", "claims 11 entries"},
    {"belt_diameters_overflow",
     [](const fs::path& d) {
         rewrite(d / "cinghie.arc", 2, &decode_belt_record, &encode_belt_record,
                 std::function<void(BeltSectionRecord&)>([](BeltSectionRecord& b) { b.diameter_count = 31; }));
     },
     "cinghie.arc", "pulley diameter count 31 exceeds its 30 places"},
    {"belt_lengths_overflow",
     [](const fs::path& d) {
         rewrite(d / "cinghie.arc", 4, &decode_belt_record, &encode_belt_record,
                 std::function<void(BeltSectionRecord&)>([](BeltSectionRecord& b) { b.length_count = 101; }));
     },
     "cinghie.arc", "belt length count 101 exceeds its 100 places"},
    {"belt_coefficients_overflow",
     [](const fs::path& d) {
         rewrite(d / "cinghie.arc", 1, &decode_belt_record, &encode_belt_record,
                 std::function<void(BeltSectionRecord&)>([](BeltSectionRecord& b) { b.coefficient_count = 36; }));
     },
     "cinghie.arc", "power coefficient count 36 exceeds its 25 places"},
    {"belt_segments_overflow",
     [](const fs::path& d) {
         rewrite(d / "cinghie.arc", 3, &decode_belt_record, &encode_belt_record,
                 std::function<void(BeltSectionRecord&)>([](BeltSectionRecord& b) { b.segment_count = 11; }));
     },
     "cinghie.arc", "speed-ratio segment count 11 exceeds its 10 places"},
};

class CheckFindsDamage : public testing::TestWithParam<Damage> {};

TEST_P(CheckFindsDamage, OneLineNamingTheFile)
{
    test::DataDir dir;
    write_catalogue(small_catalogue(), dir.path());
    GetParam().apply(dir.path());
    const auto lines = check_directory(dir.path());
    const std::string prefix = std::string(GetParam().file) + ": ";
    const auto hit = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0 && l.find(GetParam().message) != std::string::npos;
    });
    EXPECT_NE(hit, lines.end()) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CheckFindsDamage, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Check, SoundCopyHasNoFinding)
{
    test::DataDir dir;
    write_catalogue(small_catalogue(), dir.path());
    EXPECT_EQ(check_directory(dir.path()), std::vector<std::string>{});
}

TEST(Check, FileNamesInAnyCase)
{
    // Data copied from Windows keeps its mixed-case names.
    test::DataDir dir;
    write_catalogue(small_catalogue(), dir.path());
    fs::rename(dir.path() / "TAL_INI.INI", dir.path() / "tal_ini.ini");
    fs::rename(dir.path() / "CBK-R.DAT", dir.path() / "cbk-r.dat");
    EXPECT_EQ(check_directory(dir.path()), std::vector<std::string>{});
}

TEST(Check, MissingListAndNotADirectory)
{
    test::DataDir dir;
    const auto lines = check_directory(dir.path());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TAL_INI.INI: missing"), lines.end());
    EXPECT_EQ(check_directory(dir.path() / "nothing").size(), 1u);
}

}  // namespace
