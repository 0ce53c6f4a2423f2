// One damaged number in a data file never comes out of an export as a number:
// each field kind of the fan record and the noise table, damaged in a fan that
// is otherwise sound, against what every computing export then reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "fixture.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr unsigned char kMarker = 0xA5;

// The sample fan with a lowest chart speed and a flat simple-model level.
FanRecord sound_fan()
{
    FanRecord fan = test::sample_fan("FAM 400 R");
    fan.sound = {70.0, 0.0, 0.0};
    fan.curves[2].groups[0][0] = 300;
    return fan;
}

// Noise tables that hold at any point of the sample fan: every band is
// 20 + 40 log10(f_rot) dB (K from 1e-4 to 1e4, ratios -2 to 5).
NoiseRecord sound_noise()
{
    NoiseRecord record;
    record.designation = "FAM 400 R";
    for (auto& t : record.tables) {
        t.columns = 5;
        t.rows = 3;
        auto set = [&](int row, int col, float v) { t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = v; };
        set(1, 2, 1e-4f), set(1, 3, 1e4f), set(1, 4, 1e-4f), set(1, 5, 1e4f);
        set(2, 1, -2), set(3, 1, 5);
        for (int row = 2; row <= 3; ++row) set(row, 2, 20), set(row, 3, 20), set(row, 4, 40), set(row, 5, 40);
    }
    return record;
}

void set_cell(NoiseRecord& r, int row, int col, float v)
{
    for (auto& t : r.tables) t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = v;
}

EngineDuty duty()
{
    EngineDuty d{};
    d.pressure_option = 2;
    d.outlet = 2;
    d.temperature = 20;
    d.flow = 2000;
    d.total_pressure = 600;
    return d;
}

struct Damage {
    const char* field;
    bool noise;                                  // the series has a noise data file
    std::function<void(FanRecord&)> fan;         // damage of the fan record
    std::function<void(NoiseRecord&)> table;     // or of its noise record
    int selection;   // GET_CALCULATION_MULTIFANS code
    int records;     // result records it writes
    int single;      // GET_CALCULATION_FANALONE code
    bool curves_unusable;  // GET_PCURVES status 301
    int line;        // POINTS_DB_CONST error
};

std::ostream& operator<<(std::ostream& os, const Damage& d) { return os << d.field; }

// Expected outcomes: a damaged fan record is no candidate (105 when it is the
// only fan), its curve table is unusable (301) and its lines end with 114; a
// damaged noise table fails the spectrum with its own code, which ends the
// selection's list (code 0, nothing written), fails the single fan (105),
// ends the curve table at its first row and ends the line with that code.
const Damage kDamages[] = {
    {"pressure coefficient", false, [](FanRecord& f) { f.pressure[2] = static_cast<double>(kNaN); }, {}, 105, 0, 105, true, 114},
    {"sound coefficient", false, [](FanRecord& f) { f.sound[0] = static_cast<double>(kInf); }, {}, 105, 0, 105, true, 114},
    {"reference speed", false, [](FanRecord& f) { f.n_ref = static_cast<double>(kNaN); }, {}, 105, 0, 105, true, 114},
    {"Qmax", false, [](FanRecord& f) { f.qmax = static_cast<double>(kInf); }, {}, 105, 0, 105, true, 114},
    {"motor factor", false, [](FanRecord& f) { f.param[67] = kInf; }, {}, 105, 0, 105, true, 114},
    {"band offset", false, [](FanRecord& f) { f.param[14] = kNaN; }, {}, 105, 0, 105, true, 114},
    // The curve tables feed only the charts: the line's speed floor here.
    {"curve table value", false, [](FanRecord& f) { f.curves[2].groups[0][0] = static_cast<double>(kNaN); }, {}, 0, 1, 0, false, 114},
    {"noise coefficient", true, {}, [](NoiseRecord& r) { set_cell(r, 2, 2, kNaN); }, 0, 0, 105, false, 112},
    {"noise coefficient overflowing", true, {}, [](NoiseRecord& r) { set_cell(r, 2, 4, 3e38f), set_cell(r, 3, 4, 3e38f); }, 0, 0, 105, false, 112},
    {"noise K heading of the B half", true, {}, [](NoiseRecord& r) { set_cell(r, 1, 5, kNaN); }, 0, 0, 105, false, 108},
    {"noise frequency ratio", true, {}, [](NoiseRecord& r) { set_cell(r, 3, 1, kInf); }, 0, 0, 105, false, 110},
};

template <class T>
bool untouched(const T& value)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&value);
    return std::all_of(b, b + sizeof value, [](unsigned char c) { return c == kMarker; });
}

class DamagedField : public testing::TestWithParam<Damage> {};

TEST_P(DamagedField, NeverReachesAnOutputAsANumber)
{
    const Damage& d = GetParam();
    test::DataDir dir;
    const auto write = [&](const FanRecord& fan, const NoiseRecord& noise) {
        dir.write_archive("FAM-R.DAT", "V1", {fan});
        if (d.noise) dir.write_noise("FAM-R.nse", {noise});
    };
    FanRecord fan = sound_fan();
    NoiseRecord noise = sound_noise();
    write(fan, noise);
    const EngineDuty in = duty();
    const auto name = test::designation_field("FAM 400 R");
    const auto series = test::designation_field("FAM-R");

    // The sound fan's result record, for the curve table after the damage.
    FanResult sound[TALVERO_MULTIFAN_RESULTS];
    double code = -1;
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &in, series.data(), nullptr, nullptr, &code, sound);
    ASSERT_EQ(code, 0) << "the fixture must be sound";

    if (d.fan) d.fan(fan);
    if (d.table) d.table(noise);
    write(fan, noise);

    FanResult results[TALVERO_MULTIFAN_RESULTS];
    std::memset(results, kMarker, sizeof results);
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &in, series.data(), nullptr, nullptr, &code, results);
    EXPECT_EQ(code, d.selection);
    int written = 0;
    while (written < TALVERO_MULTIFAN_RESULTS && !untouched(results[written])) ++written;
    EXPECT_EQ(written, d.records);
    for (int i = 0; i < written; ++i) {
        EXPECT_TRUE(std::isfinite(results[i].motor_power) && std::isfinite(results[i].outlet_lw) &&
                    std::isfinite(results[i].inlet_bands[0]));
    }

    double single[TALVERO_FANALONE_LEN];
    std::fill(std::begin(single), std::end(single), -1.0);
    GET_CALCULATION_FANALONE(nullptr, nullptr, &in, name.data(), nullptr, nullptr, single);
    EXPECT_EQ(single[0], d.single);
    for (double v : single) EXPECT_TRUE(std::isfinite(v));

    CurveRow rows[TALVERO_CURVE_ROWS];
    std::memset(rows, kMarker, sizeof rows);
    int16_t status = -1;
    GET_PCURVES(&sound[0], rows, &status);
    EXPECT_EQ(status == TALVERO_E_CURVES, d.curves_unusable) << status;
    if (status == TALVERO_E_CURVES) EXPECT_TRUE(untouched(rows)) << "an unusable table is not written";
    else
        for (const CurveRow& r : rows) EXPECT_TRUE(std::isfinite(r.total_pressure) && std::isfinite(r.lwa) && std::isfinite(r.power));

    std::array<float, TALVERO_LINE_LEN> pressure, flow;
    pressure.fill(-7.0f);
    flow.fill(-7.0f);
    float target = 75, cutoff = 0;
    const float highest = 0, density = 1.2f;
    const int16_t count = 20, selector = 2, side = 1;
    int16_t error = -1;
    POINTS_DB_CONST(name.data(), &target, &cutoff, &highest, pressure.data(), flow.data(), &count, &selector, &side,
                    &density, &error);
    EXPECT_EQ(error, d.line);
    EXPECT_EQ(pressure[0], -7.0f) << "a failed line has no count";
    for (std::size_t i = 0; i < pressure.size(); ++i) EXPECT_TRUE(std::isfinite(pressure[i]) && std::isfinite(flow[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(Fields, DamagedField, testing::ValuesIn(kDamages), [](const auto& info) {
    std::string name = info.param.field;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The exports that pass stored values on: a damaged value there is no result.
TEST(DamagedField, PassedOnValuesAreReportedAsAFanNotThere)
{
    test::DataDir dir;
    FanRecord fan = sound_fan();
    fan.standard[4] = kNaN;                               // moment of inertia
    fan.curves[0].groups[0][0] = 1;                          // two power lines in use,
    fan.curves[0].groups[1][0] = 2;
    fan.curves[0].groups[1][3] = static_cast<double>(kInf);  // one of them damaged
    dir.write_archive("FAM-R.DAT", "V1", {fan});
    const auto name = test::designation_field("FAM 400 R");

    double standards[TALVERO_STANDARDS_LEN];
    std::fill(std::begin(standards), std::end(standards), -1.0);
    GET_STANDARDS_FANALONE(name.data(), nullptr, nullptr, standards);
    EXPECT_EQ(standards[0], TALVERO_SD_FAN);
    EXPECT_EQ(standards[2], -1.0);

    double graph[TALVERO_GRAPH_LEN];
    std::fill(std::begin(graph), std::end(graph), -1.0);
    GET_GRAPH_POWER(name.data(), nullptr, nullptr, graph);
    EXPECT_EQ(graph[0], TALVERO_SD_FAN);
    EXPECT_EQ(graph[1], -1.0);
    GET_GRAPH_RPM(name.data(), nullptr, nullptr, graph);
    EXPECT_EQ(graph[0], TALVERO_OK) << "the other tables are sound";
}

}  // namespace
}  // namespace talvero
