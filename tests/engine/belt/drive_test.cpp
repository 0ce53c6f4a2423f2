// Sizing and checking through the belt request (what both exports run),
// on the plain SPA section of belt_fixture.hpp: flat 2 kW per belt, length
// and arc factors 1, small pulleys 100 112 125 140, lengths 600..10500 by 100.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "belt/drive.hpp"
#include "belt/request.hpp"
#include "belt_fixture.hpp"

using namespace talvero;
using namespace talvero::belt;

namespace {

BeltAnswer run(const BeltInput& in, std::string_view belt = "SPA", std::string_view fan = "FAM 400 R")
{
    const auto designation = test::designation_field(fan);
    const auto field = test::belt_field(belt);
    return calculate_belt(in, designation.data(), field.data());
}

// The section with 30 small pulleys 100, 110 .. 390 mm (also the full list)
// and 10 kW per belt, so that every diameter carries a drive with one belt.
BeltSectionRecord thirty_pulleys()
{
    BeltSectionRecord r = test::plain_section();
    r.diameter_count = r.small_count = 30;
    for (std::size_t k = 0; k < 30; ++k) {
        r.diameters[k] = r.small_diameters[k] = static_cast<std::int16_t>(100 + 10 * k);
        r.max_small_speed[k] = 6000;
        r.grooves[k] = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
    }
    r.coefficients[0] = 10.0f;
    return r;
}

}  // namespace

// 4-pole 50 Hz table motor (5.5 kW, 1430 rpm, 38 mm shaft, 1660 N, 20000 h),
// design power 7.15 kW: one to three belts carry too little, four suffice.
TEST(BeltSizing, TableMotorFanSlowerThanTheMotor)
{
    test::BeltData data;
    const BeltAnswer a = run(test::table_motor_request(1000));
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(a.drives.size(), 4u);
    // nearest standard fan pulley to d * 1.43 and fan speed trunc(1430 / i + 0.499999)
    const int motor[] = {100, 112, 125, 140};
    const int fan[] = {140, 160, 180, 200};
    const int speed[] = {1021, 1001, 993, 1001};
    for (std::size_t k = 0; k < 4; ++k) {
        const BeltResult& r = a.drives[k];
        EXPECT_EQ(r.belts, 4) << k;  // a diameter kept with 4 belts is not tried with 5
        EXPECT_EQ(r.motor_pulley, motor[k]) << k;
        EXPECT_EQ(r.fan_pulley, fan[k]) << k;
        EXPECT_EQ(r.fan_speed, speed[k]) << k;
    }
    const BeltResult& r = a.drives[0];
    EXPECT_EQ(r.poles, 4);
    EXPECT_EQ(r.motor_speed, 1430);
    EXPECT_FLOAT_EQ(r.motor_power, 5.5f);
    EXPECT_FLOAT_EQ(r.design_power, 1.3f * 5.5f);
    EXPECT_FLOAT_EQ(r.transmissible_power, 8.0f);
    EXPECT_FLOAT_EQ(r.fan_power, 5.0f);
    EXPECT_FLOAT_EQ(r.fan_speed_asked, 1000.0f);
    // hand: C0 = 220, L0 = 818 -> 800; A = trunc((800 - 240 pi / 2) / 4) = 105;
    // C = trunc(105 + sqrt(105^2 - 40^2 / 8)) = 209; theta = 2 acos(40 / 418) = 2.9501
    EXPECT_EQ(r.belt_length, 800);
    EXPECT_EQ(r.centre_distance, 209);
    EXPECT_EQ(r.arc_of_contact, 2);
    EXPECT_NEAR(r.belt_speed, 100 * 1430 * 3.1415927 / 60000, 1e-5);
    EXPECT_EQ(r.motor_shaft, 38);
    EXPECT_EQ(r.fan_shaft, 30);
    EXPECT_EQ(r.motor_bush, 1615);  // SPA 100 mm, 4 belts, 38 mm bore
    EXPECT_EQ(r.fan_bush, 2517);    // SPA 140 mm, 4 belts, 30 mm bore
    EXPECT_FLOAT_EQ(r.motor_radial_load, 1660.0f);
    EXPECT_FLOAT_EQ(r.motor_nominal_life, 20000.0f);
    EXPECT_FLOAT_EQ(r.motor_exponent, 3.0f);
    EXPECT_GT(r.static_tension, 0.0f);
    EXPECT_GT(r.dynamic_shaft_load, r.static_shaft_load * 0.5f);
    EXPECT_NEAR(r.test_force, 50.0f, 0);
    EXPECT_GT(r.test_deflection, 0.0f);
    EXPECT_GT(r.fan_bearing_life, 1e6f);
    EXPECT_GT(r.motor_bearing_life, 0.0f);
}

TEST(BeltSizing, DirectionRatioAndBeltRange)
{
    test::BeltData data;
    struct Row {
        const char* why;
        double fan_speed, speed_change;
        const char* belt;
        std::vector<std::array<int, 4>> drives;  // belts, motor pulley, fan pulley, fan speed
    } rows[] = {
        // fan above 1500 rpm: the fan carries the small pulley, ratio 2000/1430;
        // fan speed trunc(1430 i): 2002, 2042, (125 -> 180: 2059, 59 off), 2042
        {"fan faster than synchronous", 2000, 0, "SPA", {{4, 140, 100, 2002}, {4, 160, 112, 2042}, {4, 200, 140, 2042}}},
        // 1430/1500 < 1 is raised to 1: equal pulleys, the fan at motor speed
        {"ratio below 1", 1500, 100, "SPA",
         {{4, 100, 100, 1430}, {4, 112, 112, 1430}, {4, 125, 125, 1430}, {4, 140, 140, 1430}}},
        {"5 belts only", 1000, 0, "SPA 5", {{5, 100, 140, 1021}, {5, 112, 160, 1001}, {5, 125, 180, 993}, {5, 140, 200, 1001}}},
        {"range 5 to 6: smaller count kept", 1000, 0, "SPA 6,5",
         {{5, 100, 140, 1021}, {5, 112, 160, 1001}, {5, 125, 180, 993}, {5, 140, 200, 1001}}},
        {"3 belts carry too little", 1000, 0, "SPA 3", {}},
        {"no pulley near 300 rpm", 300, 0, "SPA", {}},
    };
    for (const auto& row : rows) {
        BeltInput in = test::table_motor_request(row.fan_speed);
        in.speed_change = row.speed_change;
        const BeltAnswer a = run(in, row.belt);
        EXPECT_EQ(a.code, row.drives.empty() ? 206 : 0) << row.why;
        ASSERT_EQ(a.drives.size(), row.drives.size()) << row.why;
        for (std::size_t k = 0; k < a.drives.size(); ++k) {
            const BeltResult& r = a.drives[k];
            EXPECT_EQ((std::array<int, 4>{r.belts, r.motor_pulley, r.fan_pulley, r.fan_speed}), row.drives[k])
                << row.why << " drive " << k;
        }
    }
}

TEST(BeltSizing, HalfTurnArcOnEqualPulleys)
{
    test::BeltData data;
    BeltInput in = test::table_motor_request(1500);
    in.speed_change = 100;
    const BeltAnswer a = run(in);
    ASSERT_EQ(a.code, 0);
    const BeltResult& r = a.drives[0];
    // i = 1: C0 = 200, L0 = 714 -> 700, A = trunc((700 - 100 pi) / 4) = 96, C = 2A
    EXPECT_EQ(r.belt_length, 700);
    EXPECT_EQ(r.centre_distance, 192);
    EXPECT_EQ(r.arc_of_contact, 3);
    // theta = pi: static shaft load 2 z T, dynamic 1.4 (T1 + T2) = 1.4 F (2.04 - 1) / 1
    EXPECT_NEAR(r.static_shaft_load, 2 * 4 * r.static_tension, 1e-5);
    const double f = r.design_power / r.belt_speed;
    EXPECT_NEAR(r.dynamic_shaft_load, 1.4 * f * 1.04, 1e-4);
}

TEST(BeltSizing, PrescribedCentreDistance)
{
    test::BeltData data;
    BeltInput in = test::table_motor_request(1000);
    in.centre_distance = 500.9;  // truncated to 500
    const BeltAnswer a = run(in);
    ASSERT_EQ(a.code, 0);
    // hand: L0 = trunc(100^2 0.4^2 / 2000 + 240 * 1.57 + 1000) = 1377 -> 1400;
    // A = trunc((1400 - 376.99) / 4) = 255; C = trunc(255 + sqrt(255^2 - 200)) = 509
    EXPECT_EQ(a.drives[0].belt_length, 1400);
    EXPECT_EQ(a.drives[0].centre_distance, 509);
}

// Every small diameter gives a drive: thirty is as many as the record holds
// and as many as the caller has room for, also when the count claims more.
TEST(BeltSizing, ThirtyDrivesAtMost)
{
    for (const std::int16_t count : {std::int16_t{30}, std::int16_t{45}}) {
        BeltSectionRecord r = thirty_pulleys();
        r.small_count = count;
        test::BeltData data({r});
        BeltInput in = test::table_motor_request(1500);
        in.speed_change = 100;
        const BeltAnswer a = run(in);
        ASSERT_EQ(a.code, 0) << count;
        ASSERT_EQ(a.drives.size(), 30u) << count;
        EXPECT_EQ(a.drives[29].motor_pulley, 390);
        for (const auto& d : a.drives) EXPECT_EQ(d.belts, 1);
    }
}

// Mode 1 keeps only drives whose both pulleys take a bush; a 12 mm fan
// shaft fits none of the fan pulleys' bushes.
TEST(BeltSizing, BushesRequiredOrNot)
{
    test::BeltData data;
    FanRecord thin = test::belt_fan("FAM 400 R");
    thin.standard[10] = 12;
    data.dir.write_archive("FAM-R.DAT", "V1", {thin});
    EXPECT_EQ(run(test::table_motor_request(1000, 1)).code, 206);
    const BeltAnswer a = run(test::table_motor_request(1000, 2));
    ASSERT_EQ(a.drives.size(), 4u);
    EXPECT_EQ(a.drives[0].fan_bush, 0);
    EXPECT_EQ(a.drives[0].motor_bush, 1615);
    // mode 0 and any other mode of a table motor size with bushes required
    EXPECT_EQ(run(test::table_motor_request(1000, 0)).code, 206);
    EXPECT_EQ(run(test::table_motor_request(1000, 7.9)).code, 206);
}

TEST(BeltSizing, FanBearingLimitsTheShaftLoad)
{
    test::BeltData data;
    // 2000 N at p = 3 carries 2 (1e6 / (60 * 1001 * 40000))^(1/3) = 0.15 kN for
    // 40000 h, far below the ~1.5 kN of these drives
    data.dir.write_archive("FAM-R.DAT", "V1", {test::belt_fan("FAM 400 R", 2000, 3)});
    EXPECT_EQ(run(test::table_motor_request(1000)).code, 206);
    // a fan record without bearing data gives no drive rather than a division by zero
    data.dir.write_archive("FAM-R.DAT", "V1", {test::belt_fan("FAM 400 R", 0, 0)});
    EXPECT_EQ(run(test::table_motor_request(1000)).code, 206);
}

// When the nearest standard length is shorter than any open belt around the
// two pulleys there is no centre distance: sizing skips the pair, checking
// reports the centre distance as too small, and no NaN is ever truncated.
TEST(BeltSizing, StandardLengthTooShortForThePulleys)
{
    BeltSectionRecord r = test::plain_section();
    test::set_lengths(r, {400});  // 100 + 140 pulleys need more than 240 pi / 2 + 2 * 20
    test::BeltData data({r});
    EXPECT_EQ(run(test::table_motor_request(1000)).code, 206);

    DriveRequest rq;
    rq.section = "SPA";
    rq.poles = 4;
    rq.frequency = 50;
    rq.fan_speed = 1000;
    rq.fan_power = 5;
    rq.mode = 3;
    rq.motor_pulley = 100;
    rq.fan_pulley = 140;
    rq.belts = 4;
    const DriveOutcome out = trasmissione(rq);
    EXPECT_EQ(out.result, -500);
    EXPECT_EQ(rq.groove_range[0], 0.0f);
    EXPECT_FLOAT_EQ(rq.groove_range[1], 0.7f * 240);
}

TEST(BeltCheck, OneGivenDrive)
{
    struct Row {
        const char* why;
        int motor, fan, belts;
        std::vector<std::int16_t> lengths;  // empty: the plain list
        int max_speed;
        int code;
        int fan_speed;
    } rows[] = {
        // fan pulley the larger: fan speed trunc(1430 / 1.4) = 1021
        {"fan pulley larger", 100, 140, 4, {}, 40, 0, 1021},
        // motor pulley the larger: small-pulley speed trunc(1430 * 1.4) = fan speed
        {"motor pulley larger", 140, 100, 4, {}, 40, 0, 2002},
        {"small pulley not standard", 101, 140, 4, {}, 40, 218, 0},
        {"small pulley only in the full list", 160, 180, 4, {}, 40, 218, 0},
        {"large pulley not standard", 100, 141, 4, {}, 40, 219, 0},
        {"3 belts carry 6 kW < 7.15 kW", 100, 140, 3, {}, 40, 220, 0},
        {"belt speed 7.49 m/s above 5", 100, 140, 4, {}, 5, 221, 0},
        // only 600 mm: C = trunc(55 + sqrt(55^2 - 200)) = 108 < 0.7 * 240
        {"centre distance too small", 100, 140, 4, {600}, 40, 222, 0},
        {"no centre distance at all", 100, 140, 4, {400}, 40, 222, 0},
        // only 2000 mm: C = trunc(405 + sqrt(405^2 - 200)) = 809 > 2 * 240
        {"centre distance too large", 100, 140, 4, {2000}, 40, 223, 0},
        {"no belts", 100, 140, 0, {}, 40, 214, 0},
        {"no pulley", 0, 140, 4, {}, 40, 214, 0},
    };
    for (const auto& row : rows) {
        BeltSectionRecord r = test::plain_section();
        if (!row.lengths.empty()) test::set_lengths(r, row.lengths);
        r.max_belt_speed = static_cast<std::int16_t>(row.max_speed);
        test::BeltData data({r});
        BeltInput in = test::table_motor_request(1000, 3);
        in.motor_pulley = row.motor;
        in.fan_pulley = row.fan;
        in.belts = row.belts;
        const BeltAnswer a = run(in);
        EXPECT_EQ(a.code, row.code) << row.why;
        if (row.code != 0) continue;
        ASSERT_EQ(a.drives.size(), 1u) << row.why;
        const BeltResult& d = a.drives[0];
        EXPECT_EQ(d.fan_speed, row.fan_speed) << row.why;
        EXPECT_EQ(d.motor_pulley, row.motor);
        EXPECT_EQ(d.fan_pulley, row.fan);
        EXPECT_EQ(d.belts, 4);
        EXPECT_EQ(d.centre_distance, 209);
        EXPECT_EQ(d.belt_length, 800);
        EXPECT_FLOAT_EQ(d.transmissible_power, 8.0f);
        EXPECT_GT(d.fan_bearing_life, 0.0f);
        // only the first 76 bytes of a checked drive are written
        EXPECT_EQ(d.fan_bush, 0);
        EXPECT_EQ(d.static_tension, 0.0f);
        EXPECT_EQ(d.motor_exponent, 0.0f);
    }
}

TEST(BeltCheck, DiagnosticValues)
{
    test::BeltData data;
    DriveRequest rq;
    rq.section = "SPA";
    rq.poles = 4;
    rq.frequency = 50;
    rq.fan_speed = 1000;
    rq.fan_power = 5;
    rq.mode = 3;
    rq.motor_pulley = 100;
    rq.fan_pulley = 140;
    rq.belts = 3;
    EXPECT_EQ(trasmissione(rq).result, -300);
    EXPECT_FLOAT_EQ(rq.groove_range[0], 6.0f);
    EXPECT_FLOAT_EQ(rq.groove_range[1], 1.3f * 5.5f);
    rq.belts = 4;
    EXPECT_EQ(trasmissione(rq).result, 1);
    EXPECT_EQ(rq.groove_range[0], 0.0f);
}

// A damaged catalogue record (any bytes, NaN reals and counts far beyond the
// lists included) gives an answer, never a read past the record or a NaN
// truncated into an integer (the sanitizer build checks both).
TEST(BeltSizing, DamagedCatalogueRecords)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        std::array<char, kBeltRecordLength> bytes;
        for (char& c : bytes) c = static_cast<char>(random() & 0xff);
        BeltSectionRecord r = decode_belt_record(bytes);
        r.section = "SPA";
        if (round % 2) {  // keep the lists, spoil only the counts and reals
            BeltSectionRecord plain = test::plain_section();
            plain.diameter_count = r.diameter_count;
            plain.small_count = r.small_count;
            plain.length_count = r.length_count;
            plain.coefficient_count = r.coefficient_count;
            plain.segment_count = r.segment_count;
            plain.arc_slope = r.arc_slope;
            r = plain;
        }
        test::BeltData data({r});
        for (const double mode : {2.0, 3.0}) {
            BeltInput in = test::table_motor_request(1000, mode);
            in.motor_pulley = 100;
            in.fan_pulley = 140;
            in.belts = 4;
            const BeltAnswer a = run(in);
            EXPECT_TRUE(a.code == 0 || (a.code >= 206 && a.code <= 223)) << a.code;
            EXPECT_LE(a.drives.size(), 30u);
            for (const auto& d : a.drives) {
                EXPECT_GT(d.belts, 0);
                EXPECT_GT(d.centre_distance, 0);
                EXPECT_FALSE(std::isnan(d.transmissible_power));
            }
        }
    }
}

// For ratios of 3 or more the provisional centre distance is d * i = D: in
// single precision 100 * (355/100) is 355 again, where a wider product of the
// stored ratio, 354.99999523, would truncate to 354.
TEST(BeltGeometry, ProvisionalCentreOfALargeRatio)
{
    const BeltSectionRecord r = test::plain_section();
    struct Row {
        int d, big;
    } rows[] = {{100, 355}, {112, 400}, {125, 630}, {140, 500}};
    for (const auto& row : rows) {
        const BeltGeometry g = dimens_cinghia(r, row.d, static_cast<float>(row.big) / static_cast<float>(row.d), 0);
        EXPECT_EQ(g.provisional_centre, row.big) << row.d << "/" << row.big;
        EXPECT_TRUE(g.ok);
    }
}

// Each row breaks two entry checks; the earlier one decides the code.
TEST(BeltEntryChecks, FirstFailureDecides)
{
    test::BeltData data;
    auto base = [] {
        DriveRequest rq;
        rq.section = "SPA";
        rq.poles = 4;
        rq.frequency = 50;
        rq.fan_speed = 1000;
        rq.fan_power = 5;
        rq.mode = 2;
        rq.fan_bearing_rating = 1e6f;
        rq.fan_bearing_exponent = 3;
        return rq;
    };
    struct Row {
        const char* why;
        int result;
        std::function<void(DriveRequest&)> change;
    } rows[] = {
        {"section missing before poles", -2, [](DriveRequest& r) { r.section = "SPZ"; r.poles = 5; }},
        {"poles before motor data", -3, [](DriveRequest& r) { r.poles = 5; r.motor_power = 3; }},
        {"motor data before mode", -4, [](DriveRequest& r) { r.motor_power = 3; r.motor_speed = 1450; r.frequency = 0; r.mode = 9; }},
        {"checking values before fan speed", -5, [](DriveRequest& r) { r.mode = 3; r.fan_speed = 0; }},
        {"mode before fan speed", -6, [](DriveRequest& r) { r.mode = 0; r.fan_speed = 0; }},
        {"fan speed", -7, [](DriveRequest& r) { r.fan_speed = 0; }},
        {"a negative fan speed is no drive, not an error", 0, [](DriveRequest& r) { r.fan_speed = -1000; }},
    };
    for (const auto& row : rows) {
        DriveRequest rq = base();
        row.change(rq);
        EXPECT_EQ(trasmissione(rq).result, row.result) << row.why;
    }
    {
        test::DataDir empty;  // no catalogue at all comes first
        DriveRequest rq = base();
        rq.poles = 5;
        EXPECT_EQ(trasmissione(rq).result, -1);
    }
    // sizing writes back the default life and the ordered, truncated range
    DriveRequest rq = base();
    rq.groove_range = {6.7f, 5.2f};
    EXPECT_EQ(trasmissione(rq).result, 4);
    EXPECT_EQ(rq.bearing_life, 40000);
    EXPECT_EQ(rq.groove_range[0], 0.0f);  // drives found: the range is cleared
    rq.groove_range = {2.9f, 1.5f};
    EXPECT_EQ(trasmissione(rq).result, 0);
    EXPECT_EQ(rq.groove_range[0], 1.0f);
    EXPECT_EQ(rq.groove_range[1], 2.0f);
}
