#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "belt/belt_catalogue.hpp"
#include "datakit.hpp"
#include "fixture.hpp"
#include "talvero/talvero.h"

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
    // The program's own check of a drawing, in its words: a comment whose
    // data runs past its record, and a frame of 81 million pixels.
    {"drawing_the_program_refuses",
     [](const fs::path& d) {
         const std::string comment("\x46\0\0\0\x10\0\0\0\x90\x01\0\0\0\0\0\0", 16);  // 400 bytes of data in 16
         std::string emf = read_all(d / "CBK-R.emf");
         emf.insert(emf.size() - 20, comment);
         write_all(d / "CBK-R.emf", emf);
     },
     "CBK-R.emf", "drawing: record 307 (type 70): comment of 400 bytes does not fit the record"},
    {"drawing_too_large",
     [](const fs::path& d) {
         std::string emf = read_all(d / "CBK-H.emf");
         const std::uint32_t side = 238125;  // 9000 pixels in 0.01 mm
         std::memcpy(emf.data() + 32, &side, 4);
         std::memcpy(emf.data() + 36, &side, 4);
         write_all(d / "CBK-H.emf", emf);
     },
     "CBK-H.emf", "drawing: header: picture of 9000 x 9000 pixels is larger than 4096 pixels a side"},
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
    // Numbers the library would trip on, in every record kind.
    {"fan_motor_factor_not_a_number",
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.param[67] = std::nanf(""); }); },
     "CBK-R.DAT", "fan parameter 67 is not a number"},
    {"fan_curve_table_infinite",
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.curves[1].groups[0][2] = HUGE_VAL; }); },
     "CBK-R.DAT", "curve table 2 group 1 value 3 is not a number"},
    {"fan_without_diameter",
     [](const fs::path& d) { change_fan(d / "CBK-R.DAT", [](FanRecord& f) { f.param[31] = 0; }); },
     "CBK-R.DAT", "impeller diameter (fan parameter 31) 0 is not positive"},
    {"noise_cell_not_a_number",
     [](const fs::path& d) {
         rewrite(d / "CBK-H.nse", 2, &decode_noise_record, &encode_noise_record,
                 std::function<void(NoiseRecord&)>([](NoiseRecord& r) { r.tables[2].values[25 + 1] = std::nanf(""); }));
     },
     "CBK-H.nse", "record 2 table 3: cell at row 2 column 2 is not a number"},
    {"belt_coefficient_not_a_number",
     [](const fs::path& d) {
         rewrite(d / "cinghie.arc", 2, &decode_belt_record, &encode_belt_record,
                 std::function<void(BeltSectionRecord&)>([](BeltSectionRecord& b) { b.coefficients[0] = std::nanf(""); }));
     },
     "cinghie.arc", "power coefficient 1 is not a number"},
    {"belt_without_speed_limit",
     [](const fs::path& d) {
         rewrite(d / "cinghie.arc", 1, &decode_belt_record, &encode_belt_record,
                 std::function<void(BeltSectionRecord&)>([](BeltSectionRecord& b) { b.max_belt_speed = 0; }));
     },
     "cinghie.arc", "maximum belt speed 0 is not positive"},
    {"fan_filed_twice",
     [](const fs::path& d) {
         const std::string bytes = read_all(d / "CBK-R.DAT");
         write_all(d / "CBK-R.DAT", bytes + bytes.substr(kFanRecordLength, kFanRecordLength));
     },
     "CBK-R.DAT", "\"CBK 250 R\": fan filed again (first in record 2)"},
    {"empty_archive", [](const fs::path& d) { write_all(d / "CBK-R.DAT", ""); }, "CBK-R.DAT", "is empty (0 bytes)"},
    {"empty_code_list", [](const fs::path& d) { write_all(d / "TAL_INI.INI", ""); }, "TAL_INI.INI", "is empty (0 bytes)"},
    {"empty_products", [](const fs::path& d) { write_all(d / "CBK-R.PRD", ""); }, "CBK-R.PRD", "is empty (0 bytes)"},
    {"empty_accessories", [](const fs::path& d) { write_all(d / "CBK-R_ENU.ACS", ""); }, "CBK-R_ENU.ACS", "is empty (0 bytes)"},
    {"unreadable_archive",
     [](const fs::path& d) {
         fs::remove(d / "CBK-H.DAT");
         fs::create_symlink(d / "nowhere" / "CBK-H.DAT", d / "CBK-H.DAT");
     },
     "CBK-H.DAT", "cannot be read"},
    {"picture_the_library_refuses", [](const fs::path& d) { write_all(d / "CBK-R.bmp", "BM not a picture"); },
     "CBK-R.bmp", "picture cannot be decoded"},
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

TEST(Check, EmptyFilesTogetherAreNoCleanBill)
{
    // Emptied together they used to read as an installation without products.
    test::DataDir dir;
    write_catalogue(small_catalogue(), dir.path());
    for (const char* name : {"TAL_INI.INI", "CBK-R.DAT", "CBK-R.PRD", "CBK-R_DEU.ACS"}) write_all(dir.path() / name, "");
    const auto lines = check_directory(dir.path());
    for (const char* name : {"TAL_INI.INI", "CBK-R.DAT", "CBK-R.PRD", "CBK-R_DEU.ACS"})
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(std::string(name) + ": is empty", 0) == 0; }),
                  lines.end())
            << name << testing::PrintToString(lines);
}

// The library's energy figures and the check judge a facts file alike: what
// the check passes, the library reads whole; what the library refuses or
// cannot find, the check reports.
TEST(Check, EnergyFactsAsTheLibraryReadsThem)
{
    const std::string facts = "fan_type = backward_curved_housed\nmeasurement_category = D\ndrive = belt\nmotor = 91.4\n";
    auto with_eol = [&](const std::string& eol) {
        std::string t = facts;
        for (std::size_t at = 0; (at = t.find('\n', at)) != std::string::npos; at += eol.size()) t.replace(at, 1, eol);
        return t;
    };
    auto with_motor = [&](const std::string& motor) {
        std::string t = facts;
        t.replace(t.find("91.4"), 4, motor);
        return t;
    };
    const std::string pad_line = "#" + std::string(1022, '-') + "\n";  // 1 KB of comment
    std::string at_limit = facts, over_limit;
    while (at_limit.size() + pad_line.size() <= 64 * 1024) at_limit += pad_line;
    at_limit += std::string(64 * 1024 - at_limit.size(), '\n');
    over_limit = at_limit + "\n";

    struct Row {
        const char* name;
        std::string bytes;  // empty: a folder bears the file's name
        int status;         // the library's ecodesign status
        const char* finding;  // what the check says of FAM-R.NRG; empty: nothing
    } rows[] = {
        {"LF", facts, TALVERO_ENERGY_OK, ""},
        {"CRLF", with_eol("\r\n"), TALVERO_ENERGY_OK, ""},
        {"CR alone (an old Mac)", with_eol("\r"), TALVERO_ENERGY_OK, ""},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + facts, TALVERO_ENERGY_OK, ""},
        {"mark and CRLF", "\xEF\xBB\xBF" + with_eol("\r\n"), TALVERO_ENERGY_OK, ""},
        {"64 KB", at_limit, TALVERO_ENERGY_OK, ""},
        {"motor 100 %", with_motor("100"), TALVERO_ENERGY_OK, ""},
        {"motor 10 %", with_motor("10"), TALVERO_ENERGY_OK, ""},
        {"motor 1e-300 %", with_motor("1e-300"), TALVERO_ENERGY_DAMAGED, "line 4: motor \"1e-300\" is neither"},
        {"motor as a fraction", with_motor("0.914"), TALVERO_ENERGY_DAMAGED, "line 4: motor \"0.914\""},
        {"motor 1e300 %", with_motor("1e300"), TALVERO_ENERGY_DAMAGED, "line 4: motor"},
        {"one byte over 64 KB", over_limit, TALVERO_ENERGY_DAMAGED, "longer than 64 KB"},
        {"mark inside a line", "fan_type = \xEF\xBB\xBF" "axial\n", TALVERO_ENERGY_DAMAGED, "unknown fan_type"},
        {"folder", "", TALVERO_ENERGY_NO_FILE, "is a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::DataDir dir;
        dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R")});
        if (row.bytes.empty()) fs::create_directory(dir.path() / "FAM-R.NRG");
        else dir.write("FAM-R.NRG", row.bytes);

        EngineDuty duty{};
        duty.pressure_option = 2;
        duty.outlet = 2;
        duty.density = 1.2;
        duty.temperature = 20;
        duty.flow = 2000;
        duty.total_pressure = 800;
        std::vector<FanResult> results(TALVERO_MULTIFAN_RESULTS);
        double code = -1;
        const auto name = test::designation_field("FAM-R");
        GET_CALCULATION_MULTIFANS(nullptr, nullptr, &duty, name.data(), nullptr, nullptr, &code, results.data());
        ASSERT_EQ(code, 0);
        const int32_t ducted = 2;
        EnergyFigures figures{};
        GET_ENERGY_FIGURES(&results[0], &ducted, &figures);
        EXPECT_EQ(figures.code, 0);
        EXPECT_EQ(figures.ecodesign_status, row.status);

        std::vector<std::string> about;
        for (const auto& line : check_directory(dir.path()))
            if (line.rfind("FAM-R.NRG: ", 0) == 0) about.push_back(line);
        if (*row.finding == '\0') {
            EXPECT_EQ(about, std::vector<std::string>{});
        } else {
            ASSERT_EQ(about.size(), 1u) << testing::PrintToString(about);
            EXPECT_NE(about[0].find(row.finding), std::string::npos) << about[0];
        }
    }
}

TEST(Check, MissingListAndNotADirectory)
{
    test::DataDir dir;
    const auto lines = check_directory(dir.path());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TAL_INI.INI: missing"), lines.end());
    EXPECT_EQ(check_directory(dir.path() / "nothing").size(), 1u);
}

}  // namespace
