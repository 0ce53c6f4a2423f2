#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fixture.hpp"
#include "frame/text.hpp"
#include "selection/engine.hpp"
#include "sound/sound_power.hpp"

using namespace talvero;
using namespace talvero::selection;

namespace {

// The sample fan on the curve 8 + 4x - 1.5x^2 hPa: at 2000 m3/h and 1000 Pa
// total at the standard density it runs at its reference speed 1450 rpm,
// absorbing 0.88 kW with a total efficiency of 0.631313 (hand calculation).
FanRecord fan(std::string_view designation)
{
    FanRecord f = test::sample_fan(designation);
    f.pressure = {8, 4, -1.5, 0, 0, 0, 0};
    return f;
}

EngineInput duty(std::string name)
{
    EngineInput in;
    in.name = std::move(name);
    in.flow = 2000;
    in.pressure = 1000;
    in.pressure_type = 1;
    in.density = 1.22309485549f;
    in.temperature = 20;
    return in;
}

std::string text(const char* field, std::size_t n) { return std::string(field, n); }

}  // namespace

TEST(Ranking, ExchangeSortOrderForEqualEfficiencies)
{
    // Traced by hand through the exchange sort: equal values are never swapped
    // with each other, but a swap with a better one moves them past each other.
    struct Row {
        std::vector<float> eff;
        std::string expected;  // ids in ranked order
    } rows[] = {
        {{0.5f, 0.7f, 0.5f, 0.7f}, "BDCA"},
        {{0.6f, 0.5f, 0.5f, 0.9f}, "DACB"},
        {{0.5f, 0.5f, 0.5f}, "ABC"},
    };
    for (const auto& r : rows) {
        std::vector<Candidate> c(r.eff.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            c[i].designation = std::string(1, static_cast<char>('A' + i));
            c[i].values[0] = r.eff[i];
        }
        rank_candidates(c);
        std::string order;
        for (const auto& x : c) order += x.designation;
        EXPECT_EQ(order, r.expected);
    }
}

TEST(SelectFans, OperatingPointFieldsOfTheResultRecord)
{
    test::DataDir dir;
    FanRecord f = fan("FAM 400 R");
    f.param[8] = 3;        // sound correction
    f.param[20] = 0;       // no inlet data
    for (int i = 12; i <= 19; ++i) f.param[static_cast<std::size_t>(i)] = -3;
    f.param[29] = 2.9f;
    f.param[30] = 30000;
    f.param[32] = 32;
    f.auxiliary = 7.5;
    dir.write_archive("FAM-R.DAT", "V1", {f});
    const EngineOutput out = select_fans(duty("FAM-R"), 31);
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.results.size(), 1u);
    const FanResult& r = out.results[0];
    EXPECT_EQ(text(r.designation, 18), "FAM 400 R         ");
    EXPECT_EQ(text(r.status, 12), std::string(12, ' '));
    EXPECT_EQ(r.record, 2);
    EXPECT_NEAR(r.efficiency, 0.631313, 1e-5);
    EXPECT_EQ(r.flow, 2000.0f);
    EXPECT_NEAR(r.total_pressure, 1000, 1e-3);
    EXPECT_NEAR(r.speed, 1450, 1e-3);
    EXPECT_NEAR(r.absorbed_power, 0.88, 1e-5);
    EXPECT_NEAR(r.motor_power, 1.144, 1e-5);          // 0.88 <= F65 = 1: factor F67 = 1.3
    EXPECT_NEAR(r.tip_speed_term, 4.833333, 1e-5);    // 1450 / 60 * 400 / 2 / 1000
    EXPECT_NEAR(r.outlet_velocity, 11.111111, 1e-5);
    EXPECT_NEAR(r.outlet_lwa, 77.4, 1e-3);            // 74.4 + 3, offset -9999
    EXPECT_EQ(r.inlet_lwa, 0.0f);
    EXPECT_NEAR(r.outlet_bands[0], 74.4, 1e-3);
    EXPECT_NEAR(r.outlet_lw, 74.4 + 9.0309, 1e-3);    // eight equal bands
    EXPECT_EQ(r.inlet_lw, 0.0f);
    EXPECT_EQ(r.inlet_bands[7], 0.0f);
    EXPECT_EQ(r.archive_speed, r.speed);
    EXPECT_EQ(r.reference_speed, 1450.0f);
    EXPECT_EQ(r.max_speed, 2900.0f);
    EXPECT_EQ(r.auxiliary, 7.5f);
    EXPECT_EQ(r.impeller_diameter, 400.0f);
    EXPECT_EQ(r.parameter32, 32.0f);
    EXPECT_EQ(r.parameters[5], 1.0f);
    EXPECT_EQ(r.parameter29, 2.9f);
    EXPECT_EQ(r.parameter30, 30000.0f);
}

TEST(SelectFans, MotorPowerBandsAndCorrection)
{
    // Absorbed power 0.88 kW (hand calculation).
    struct Row {
        float f65, f66, correction;
        double expected;
    } rows[] = {
        {1.0f, 5.0f, 0, 0.88 * 1.3},     // up to the first threshold: F67
        {0.5f, 5.0f, 0, 0.88 * 1.2},     // up to the second: F68
        {0.5f, 0.0f, 0, 0.88 * 1.2},     // no second threshold: F68
        {0.5f, 0.6f, 0, 0.88 * 1.1},     // above both: F69
        {1.0f, 5.0f, 1.15f, 0.88 * 1.15},  // a correction factor overrides the bands
    };
    for (const auto& r : rows) {
        test::DataDir dir;
        FanRecord f = fan("FAM 400 R");
        f.param[65] = r.f65;
        f.param[66] = r.f66;
        dir.write_archive("FAM-R.DAT", "V1", {f});
        EngineInput in = duty("FAM-R");
        in.power_correction = r.correction;
        const EngineOutput out = select_fans(in, 31);
        ASSERT_EQ(out.results.size(), 1u);
        EXPECT_NEAR(out.results[0].motor_power, r.expected, 1e-5) << r.f65 << " " << r.f66 << " " << r.correction;
    }
}

TEST(SelectFans, LimitStatus)
{
    // Speed 1450 rpm, motor power 1.144 kW, system constant
    // 1000 / (2000 / 3600)^2 = 3240 at the standard density (hand calculation).
    struct Row {
        const char* what;
        std::size_t index;
        float value;
        const char* status;
    } rows[] = {
        {"no limits touched", 70, 0, "            "},
        {"motor power above F0", 0, 1.0f, "OUT OF LIMIT"},
        {"temperature below F2", 2, 25, "OUT OF LIMIT"},
        {"temperature above F3", 3, 15, "OUT OF LIMIT"},
        {"speed above F1", 1, 1400, "OUT OF LIMIT"},
        {"speed below F4", 4, 1500, "OUT OF LIMIT"},
        {"K above F70", 70, 3000, "TOO LEFT    "},
        {"K below F71", 71, 3500, "TOO RIGHT   "},
    };
    for (const auto& r : rows) {
        test::DataDir dir;
        FanRecord f = fan("FAM 400 R");
        f.param[r.index] = r.value;
        dir.write_archive("FAM-R.DAT", "V1", {f});
        const EngineOutput out = select_fans(duty("FAM-R"), 31);
        ASSERT_EQ(out.results.size(), 1u) << r.what;
        EXPECT_EQ(text(out.results[0].status, 12), r.status) << r.what;
    }
}

TEST(SelectFans, OutOfLimitFanIsRankedInSeriesButGetsNoRecordAlone)
{
    test::DataDir dir;
    FanRecord limited = fan("FAM 400 R");
    limited.param[0] = 1.0f;  // motor power 1.144 above the limit
    dir.write_archive("FAM-R.DAT", "V1", {limited});
    EXPECT_EQ(select_fans(duty("FAM-R"), 31).results.size(), 1u);
    const EngineOutput alone = select_fans(duty("FAM 400 R"), 31);
    EXPECT_EQ(alone.code, 0);
    EXPECT_TRUE(alone.results.empty());
}

TEST(SelectFans, ArchiveCodes)
{
    test::DataDir dir;
    dir.write_archive("HDR-R.DAT", "V1", {});
    dir.write("NIL-R.DAT", "");
    FanRecord high = fan("FAM 400 R");
    high.n_max = 1000;  // the duty needs 1450 rpm
    dir.write_archive("FAM-R.DAT", "V1", {high});
    struct Row {
        const char* name;
        int code;
    } rows[] = {
        {"MISSING-R", kNoArchive},
        {"NIL-R", kNoArchive},        // no records at all
        {"HDR-R", kNoCandidate},      // header only, series
        {"HDR 400 R", kFanNotFound},  // header only, one fan
        {"FAM 450 R", kFanNotFound},
        {"FAM 400 R", kNoCandidate},
        {"FAM-R", kNoCandidate},
    };
    for (const auto& r : rows) EXPECT_EQ(select_fans(duty(r.name), 31).code, r.code) << r.name;
}

TEST(SelectFans, RanksBestFirstAndSplitsFlowOverUnits)
{
    test::DataDir dir;
    FanRecord a = fan("FAM 400 R");
    a.param[6] = 1.25f;  // power factor: efficiency 0.631313 / 1.25
    FanRecord b = fan("FAM 450 R");
    FanRecord twin = fan("FAM 500 R");
    twin.param[5] = 2;   // two units share the flow: each at 1000 m3/h, 1000 Pa
    twin.param[6] = 2;   // and both absorb power: efficiency 0.519341 (hand calculation)
    dir.write_archive("FAM-R.DAT", "V1", {a, b, twin});
    const EngineOutput out = select_fans(duty("FAM-R"), 31);
    ASSERT_EQ(out.code, 2);
    ASSERT_EQ(out.results.size(), 3u);
    EXPECT_EQ(text(out.results[0].designation, 9), "FAM 450 R");
    EXPECT_EQ(text(out.results[2].designation, 9), "FAM 400 R");
    EXPECT_NEAR(out.results[2].efficiency, 0.631313 / 1.25, 1e-5);
    // Each twin unit moves 1000 m3/h: v = 1000 / (0.05 * 3600).
    EXPECT_EQ(text(out.results[1].designation, 9), "FAM 500 R");
    EXPECT_NEAR(out.results[1].efficiency, 0.519341, 1e-5);
    EXPECT_NEAR(out.results[1].outlet_velocity, 5.555556, 1e-5);
    EXPECT_EQ(out.results[1].flow, 2000.0f);
}

TEST(SelectFans, DamagedRecordsAreSkipped)
{
    test::DataDir dir;
    FanRecord broken = fan("FAM 350 R");
    broken.pressure[2] = std::nan("");
    FanRecord no_units = fan("FAM 380 R");
    no_units.param[5] = 0;
    dir.write_archive("FAM-R.DAT", "V1", {broken, no_units, fan("FAM 400 R")});
    // A truncated tail: half a record more.
    {
        std::ofstream out(dir.path() / "FAM-R.DAT", std::ios::binary | std::ios::app);
        out << std::string(2000, '\x7f');
    }
    const EngineOutput out = select_fans(duty("FAM-R"), 31);
    EXPECT_EQ(out.code, 0);
    ASSERT_EQ(out.results.size(), 1u);
    EXPECT_EQ(out.results[0].record, 4);
}

TEST(SelectFans, ManyQualifyingFansKeepTheBestHundred)
{
    // 130 fans whose efficiencies fall with their power factor, stored worst
    // first: the best 100 are ranked, the first `capacity` written.
    test::DataDir dir;
    std::vector<FanRecord> fans;
    for (int i = 129; i >= 0; --i) {
        FanRecord f = fan("FAM " + std::to_string(1000 + i) + " R");
        f.param[6] = 1.0f + 0.01f * static_cast<float>(i);
        fans.push_back(f);
    }
    dir.write_archive("FAM-R.DAT", "V1", fans);
    const EngineOutput all = select_fans(duty("FAM-R"), 1000);
    EXPECT_EQ(all.code, 99);
    ASSERT_EQ(all.results.size(), 100u);
    EXPECT_EQ(text(all.results[0].designation, 10), "FAM 1000 R");
    EXPECT_EQ(text(all.results[99].designation, 10), "FAM 1099 R");
    for (std::size_t i = 1; i < all.results.size(); ++i)
        EXPECT_GE(all.results[i - 1].efficiency, all.results[i].efficiency);
    EXPECT_EQ(select_fans(duty("FAM-R"), 31).results.size(), 31u);
}

namespace {

// A noise table independent of K (columns K = 10, 100), A = 100 - 6x and
// B = 10 on ratio rows -1 and 3: every band is 100 - 6 log10(f / f_rot) +
// 10 log10(f_rot).
NoiseRecord noise_for(std::string_view designation)
{
    NoiseRecord record;
    record.designation = std::string(designation);
    SpectrumTable t;
    t.columns = 5;
    t.rows = 3;
    auto set = [&](int row, int col, float v) { t.values[static_cast<std::size_t>((row - 1) * 25 + col - 1)] = v; };
    set(1, 2, 10), set(1, 3, 100), set(1, 4, 10), set(1, 5, 100);
    set(2, 1, -1), set(3, 1, 3);
    for (int c = 2; c <= 3; ++c) set(2, c, 106), set(3, c, 82);
    for (int c = 4; c <= 5; ++c) set(2, c, 10), set(3, c, 10);
    for (auto& table : record.tables) table = t;
    return record;
}

}  // namespace

TEST(SelectFans, NoiseDataGivesTheSpectrumAndAMismatchEndsTheList)
{
    test::DataDir dir;
    FanRecord a = fan("FAM 400 R");
    FanRecord b = fan("FAM 450 R");
    b.param[6] = 1.25f;  // ranked second
    dir.write_archive("FAM-R.DAT", "V1", {a, b});
    dir.write_noise("fam-r.NSE", {noise_for("fam 400 r"), noise_for("FAM 999 R")});
    EngineInput in = duty("FAM-R");
    in.free_outlet = true;  // tables 1 and 2, no end reflection
    const EngineOutput out = select_fans(in, 31);
    EXPECT_EQ(out.code, 1);        // both ranked...
    ASSERT_EQ(out.results.size(), 1u);  // ...but the second's noise record is another fan's
    const FanResult& r = out.results[0];
    const double f_rot = static_cast<double>(r.archive_speed) / 60.0;
    for (std::size_t m = 0; m < 8; ++m) {
        const double band = 100 - 6 * std::log10(sound::kBandFrequency[m] / f_rot) + 10 * std::log10(f_rot);
        EXPECT_NEAR(r.outlet_bands[m], band, 1e-3) << m;
        EXPECT_NEAR(r.inlet_bands[m], band, 1e-3) << m;
    }
    EXPECT_GT(r.outlet_lwa, 0.0f);
    EXPECT_LT(r.outlet_lwa, r.outlet_lw);
}

TEST(SelectFans, SeveralPointsOnAHighDegreeCurveOnlyDropThatFan)
{
    // (x - 1)(x - 3)(x^2 + 1)(x - 10) = 0 at 1000 m3/h and 100 Pa: two
    // intersections in 500..4000 m3/h. The other fan meets the duty at 525 rpm.
    test::DataDir dir;
    FanRecord quintic = fan("FAM 300 R");
    quintic.pressure = {-30, 43, -43, 44, -14, 1, 0};
    quintic.qmax = 4000;
    dir.write_archive("FAM-R.DAT", "V1", {quintic, fan("FAM 400 R")});
    EngineInput in = duty("FAM-R");
    in.flow = 1000;
    in.pressure = 100;
    const EngineOutput out = select_fans(in, 31);
    EXPECT_EQ(out.code, 0);
    ASSERT_EQ(out.results.size(), 1u);
    EXPECT_EQ(text(out.results[0].designation, 9), "FAM 400 R");
    in.name = "FAM 300 R";
    EXPECT_EQ(select_fans(in, 31).code, kNoCandidate);
}

TEST(SelectFans, ArbitraryBytesNeverCrashOrHang)
{
    // Archives and noise files of random bytes, and random bytes in the
    // number fields of otherwise sound records: every call returns.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int round = 0; round < 8; ++round) {
        test::DataDir dir;
        std::string archive(kFanRecordLength * 20 + 77, '\0');
        for (auto& c : archive) c = static_cast<char>(next() >> 24);
        std::vector<FanRecord> fans;
        for (int i = 0; i < 20; ++i) {
            FanRecord f = fan("FAM " + std::to_string(400 + i) + " R");
            auto bytes = encode_fan_record(f);
            for (std::size_t k = 18; k < 622; k += 1 + next() % 16) bytes[k] = static_cast<char>(next() >> 24);
            fans.push_back(decode_fan_record(bytes));
        }
        if (round % 2 == 0) {
            dir.write("FAM-R.DAT", archive);
        } else {
            dir.write_archive("FAM-R.DAT", "V1", fans);
        }
        std::string noise(kNoiseRecordLength * 21, '\0');
        for (auto& c : noise) c = static_cast<char>(next() >> 24);
        for (std::size_t i = 0; i < 20; ++i) {
            // Records that belong to their fans, with table shapes in range and random contents.
            char* record = noise.data() + (i + 1) * kNoiseRecordLength;
            write_field(record, 25, "FAM " + std::to_string(400 + i) + " R");
            for (std::size_t t = 0; t < 4; ++t) {
                const auto columns = static_cast<std::int16_t>(5 + next() % 21);
                const auto rows = static_cast<std::int16_t>(3 + next() % 28);
                std::memcpy(record + 25 + t * 3004, &columns, 2);
                std::memcpy(record + 25 + t * 3004 + 2, &rows, 2);
            }
        }
        if (round % 4 >= 2) dir.write("FAM-R.nse", noise);
        for (bool free_outlet : {false, true}) {
            EngineInput in = duty("FAM-R");
            in.free_outlet = free_outlet;
            const EngineOutput out = select_fans(in, 31);
            EXPECT_LE(out.results.size(), 31u);
            for (const auto& r : out.results) EXPECT_TRUE(std::isfinite(r.efficiency));
        }
    }
}
