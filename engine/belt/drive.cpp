#include "belt/drive.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "belt/motors.hpp"
#include "belt/numeric.hpp"
#include "belt/sections.hpp"
#include "frame/finite.hpp"
#include "frame/text.hpp"

namespace talvero::belt {

namespace {

constexpr int kDefaultLife = 40000;
constexpr float kDefaultSpeedChange = 50.0f;
constexpr float kDefaultServiceFactor = 1.3f;

// Everything one request works with once its entry checks have passed.
struct Context {
    DriveRequest& request;
    BeltSectionRecord record;
    SectionConstants constants;
    int pole_index = 0;
    int motor_speed = 0;  // truncated
    float service_factor = kDefaultServiceFactor;
    float speed_change = kDefaultSpeedChange;
    int prescribed_centre = 0;
    std::array<int, 2> grooves{};  // search range as given, ordered
};

struct Check {
    int code = 0;  // positive check code, 0 = passed
    std::array<float, 2> diagnostics{};
    std::vector<BeltResult> drives;
};

float transmissible_power(const Context& c, int small_speed, float i, int d, int belts, const BeltGeometry& g)
{
    return (wd(c.record, small_speed, i) + wb(c.record, small_speed, d)) * to_single(belts) *
           g.length_factor * g.arc_factor;
}

// RICERCA_TRASMISSIONE: returns 0 when nothing fits, -1 when the fast shaft
// turns slower than the catalogue's smallest small-pulley speed.
int ricerca_trasmissione(Context& c, std::vector<BeltResult>& drives)
{
    DriveRequest& rq = c.request;
    const MotorChoice motor =
        selez_motore(rq.fan_speed, rq.fan_power, c.pole_index, rq.frequency, rq.motor_speed, rq.motor_power);
    MotorBearing bearing = rq.motor_bearing;
    int motor_speed = c.motor_speed;
    if (motor.row > 0) {
        const Motor& m = motor_table()[static_cast<std::size_t>(motor.column - 1)]
                             .motors[static_cast<std::size_t>(motor.row - 1)];
        motor_speed = m.speed;
        if (rq.fan_power > 0) {
            bearing.life = m.life;
            bearing.exponent = 3.0f;
            bearing.radial_load = to_single(m.radial_load);
            bearing.rating = motor_bearing_rating(bearing.radial_load, bearing.life, bearing.exponent, m.speed);
            rq.motor_shaft = m.shaft;
        }
    }
    const float design_power = c.service_factor * motor.motor_power;
    if (to_single(c.record.min_small_speed) > motor.fast_speed) return -1;

    const Bearing fan_bearing{rq.fan_bearing_rating, rq.fan_bearing_exponent};
    const Bearing motor_bearing{static_cast<double>(bearing.rating), bearing.exponent};
    int low = std::min(c.grooves[0], 10);
    int high = std::min(c.grooves[1], 10);
    if (low < 1 || high < 1) {
        low = 1;
        high = 10;
    }
    const auto small = small_diameters(c.record);
    std::array<bool, kBeltMaxSmallDiameters> used{};
    for (int g = low; g <= high; ++g) {
        for (std::size_t j = 0; j < small.size(); ++j) {
            if (used[j]) continue;
            if (!verifica_ngole(c.record, g, groove_row(c.record, static_cast<int>(j + 1)))) continue;
            const int d = small[j];
            const int big = seleziona_diametro(c.record, to_single(d) * motor.ratio, 1, 2);
            if (big < 0) continue;
            const float i = to_single(big) / to_single(d);
            int fan_speed = 0;
            int small_speed = 0;
            if (motor.direction == 0) {
                fan_speed = trunc_int(motor_speed / i + 0.499999f);
                small_speed = motor_speed;
            } else {
                small_speed = trunc_int(motor_speed * i);
                fan_speed = small_speed;
            }
            if (small_speed > c.record.max_small_speed[j]) continue;
            const float v = to_single(d) * to_single(small_speed) * kPi / 60000.0f;
            if (v > to_single(c.record.max_belt_speed)) continue;
            if (std::fabs(to_single(fan_speed) - rq.fan_speed) > c.speed_change) continue;
            const BeltGeometry geo = dimens_cinghia(c.record, d, i, c.prescribed_centre);
            if (!geo.ok) continue;
            const Forces forces = spinta_trasm(v, design_power, geo.theta, geo.arc_factor, g, c.constants);
            if (!(forces.dynamic_load <= to_single(bearing_load(fan_bearing, fan_speed, rq.bearing_life)))) continue;
            const float power = transmissible_power(c, small_speed, i, d, g, geo);
            if (!(power >= design_power)) continue;
            if (static_cast<int>(drives.size()) >= kMaxDrives) return 0;

            BeltResult out{};
            out.motor_pulley = motor.direction == 0 ? d : big;
            out.fan_pulley = motor.direction == 0 ? big : d;
            out.fan_bush = codice_bussola(out.fan_pulley, g, rq.fan_shaft, rq.section);
            out.motor_bush = codice_bussola(out.motor_pulley, g, rq.motor_shaft, rq.section);
            if (rq.mode == 1 && (out.fan_bush == 0 || out.motor_bush == 0)) continue;
            const TestValues test = impronta(forces.static_tension, geo.centre, geo.theta, c.constants);

            out.poles = rq.poles;
            out.motor_speed = motor_speed;
            out.belts = g;
            out.fan_speed = fan_speed;
            out.fan_speed_asked = rq.fan_speed;
            out.transmissible_power = power;
            out.design_power = design_power;
            out.fan_power = rq.fan_power;
            out.motor_power = motor.motor_power;
            out.fan_bearing_life = to_single(bearing_life(fan_bearing, fan_speed, forces.dynamic_load));
            out.dynamic_shaft_load = forces.dynamic_load;
            out.centre_distance = geo.centre;
            out.belt_length = geo.length;
            out.arc_of_contact = trunc_int(geo.theta);
            out.length_factor = geo.length_factor;
            out.arc_factor = geo.arc_factor;
            out.belt_speed = v;
            out.motor_shaft = rq.motor_shaft;
            out.fan_shaft = rq.fan_shaft;
            out.motor_bearing_life =
                to_single(bearing_life(motor_bearing, motor_speed, forces.dynamic_load));
            out.static_tension = forces.static_tension;
            out.test_deflection = test.deflection;
            out.test_force = test.force;
            out.static_shaft_load = forces.static_load;
            out.motor_radial_load = bearing.radial_load;
            out.motor_nominal_life = to_single(bearing.life);
            out.motor_exponent = bearing.exponent;
            drives.push_back(out);
            used[j] = true;
        }
    }
    return 0;
}

// CALCOLA_DURATA: checks the caller's drive; code 0 and one drive when it
// holds, else the first failed check with its two diagnostic values.
Check calcola_durata(Context& c)
{
    DriveRequest& rq = c.request;
    Check out;
    const MotorChoice motor =
        selez_motore(rq.fan_speed, rq.fan_power, c.pole_index, rq.frequency, rq.motor_speed, rq.motor_power);
    const int motor_speed = motor.row > 0 ? trunc_int(motor.motor_speed) : c.motor_speed;
    const float design_power = c.service_factor * motor.motor_power;

    const int d = std::min(rq.motor_pulley, rq.fan_pulley);
    const int big = std::max(rq.motor_pulley, rq.fan_pulley);
    if (seleziona_diametro(c.record, d, 0, 3) != d) return {1, {}, {}};
    if (seleziona_diametro(c.record, big, 1, 3) != big) return {2, {}, {}};
    const float i = to_single(big) / to_single(d);
    int small_speed = 0;
    int fan_speed = 0;
    if (rq.motor_pulley > rq.fan_pulley) {
        small_speed = trunc_int(motor_speed * i);
        fan_speed = small_speed;
    } else {
        small_speed = motor_speed;
        fan_speed = trunc_int(motor_speed / i);
    }

    const BeltGeometry geo = dimens_cinghia(c.record, d, i, c.prescribed_centre);
    const float sum = to_single(big + d);
    // A standard length too short to go round the pulleys leaves no centre
    // distance at all: the shortest possible one is certainly too small.
    if (!geo.ok) return {5, {0.0f, 0.7f * sum}, {}};
    if (!(to_single(geo.centre) > 0.7f * sum)) return {5, {to_single(geo.centre), 0.7f * sum}, {}};
    if (!(to_single(geo.centre) < 2.0f * sum)) return {6, {to_single(geo.centre), 2.0f * sum}, {}};
    const float power = transmissible_power(c, small_speed, i, d, rq.belts, geo);
    if (!(power >= design_power)) return {3, {power, design_power}, {}};
    const float v = to_single(d) * to_single(small_speed) * kPi / 60000.0f;
    if (v > to_single(c.record.max_belt_speed)) return {4, {v, to_single(c.record.max_belt_speed)}, {}};

    const Forces forces = spinta_trasm(v, design_power, geo.theta, geo.arc_factor, rq.belts, c.constants);
    const Bearing fan_bearing{rq.fan_bearing_rating, rq.fan_bearing_exponent};
    BeltResult r{};
    r.poles = rq.poles;
    r.motor_speed = motor_speed;
    r.belts = rq.belts;
    r.motor_pulley = rq.motor_pulley;
    r.fan_pulley = rq.fan_pulley;
    r.fan_speed = fan_speed;
    r.fan_speed_asked = rq.fan_speed;
    r.transmissible_power = power;
    r.design_power = design_power;
    r.fan_power = rq.fan_power;
    r.motor_power = motor.motor_power;
    r.fan_bearing_life = to_single(bearing_life(fan_bearing, fan_speed, forces.dynamic_load));
    r.dynamic_shaft_load = forces.dynamic_load;
    r.centre_distance = geo.centre;
    r.belt_length = geo.length;
    r.arc_of_contact = trunc_int(geo.theta);
    r.length_factor = geo.length_factor;
    r.arc_factor = geo.arc_factor;
    r.belt_speed = v;
    out.drives.push_back(r);
    return out;
}

// The real-valued fields of a catalogue record that the computation reads.
bool record_finite(const BeltSectionRecord& r)
{
    if (!std::isfinite(r.arc_intercept) || !std::isfinite(r.arc_slope) || !std::isfinite(r.length_intercept) ||
        !std::isfinite(r.length_slope) || !all_finite(r.coefficients))
        return false;
    for (const auto& s : r.segments)
        if (!std::isfinite(s.lower) || !std::isfinite(s.intercept) || !std::isfinite(s.slope)) return false;
    return true;
}

// Every single-precision field of a drive record.
bool drive_finite(const BeltResult& r)
{
    const std::array<float, 18> reals = {
        r.fan_speed_asked,  r.transmissible_power, r.design_power,       r.fan_power,          r.motor_power,
        r.fan_bearing_life, r.dynamic_shaft_load,  r.length_factor,      r.arc_factor,         r.belt_speed,
        r.motor_bearing_life, r.static_tension,    r.test_deflection,    r.test_force,         r.static_shaft_load,
        r.motor_radial_load, r.motor_nominal_life, r.motor_exponent};
    return all_finite(reals);
}

}  // namespace

BeltGeometry dimens_cinghia(const BeltSectionRecord& r, int d, float i, int prescribed_centre)
{
    // Single-precision arithmetic throughout, as the values are stored: with
    // i = D/d, d * i must come out as D again, not a hair below it.
    BeltGeometry g;
    const float df = to_single(d);
    if (prescribed_centre > 0)
        g.provisional_centre = prescribed_centre;
    else if (i >= 3.0f)
        g.provisional_centre = trunc_int(df * i);
    else
        g.provisional_centre = trunc_int(df + df * (i + 1.0f) / 2.0f);
    if (g.provisional_centre <= 0) return g;
    const float c0 = to_single(g.provisional_centre);
    g.provisional_length =
        trunc_int(df * df * (i - 1.0f) * (i - 1.0f) / (4.0f * c0) + df * (i + 1.0f) * 1.57f + 2.0f * c0);

    const auto standard = lengths(r);
    if (standard.empty()) return g;
    // the first standard length above L0 and its predecessor; a tie goes to the longer
    std::size_t k = 0;
    while (k < standard.size() && standard[k] <= g.provisional_length) ++k;
    if (k == standard.size())
        g.length = standard.back();
    else if (k == 0)
        g.length = standard[0];
    else {
        const int shorter = standard[k - 1];
        const int longer = standard[k];
        g.length = g.provisional_length - shorter < longer - g.provisional_length ? shorter : longer;
    }

    const int a = trunc_int((to_single(g.length) - df * (i + 1.0f) * kPi / 2.0f) / 4.0f);
    const float af = to_single(a);
    const float span = df * (i - 1.0f);
    const float radicand = af * af - span * span / 8.0f;
    // A standard length shorter than an open belt around the two pulleys
    // leaves no real centre distance.
    if (!(radicand >= 0.0f)) return g;
    g.centre = trunc_int(af + std::sqrt(radicand));
    if (g.centre <= 0) return g;
    if (i <= 1.0f) {
        g.theta = kPi;
    } else {
        const float cosine = span / (2.0f * to_single(g.centre));
        if (!(cosine <= 1.0f)) return g;
        g.theta = 2.0f * std::acos(cosine);
    }
    g.length_factor = cl(r, g.length);
    g.arc_factor = cg(r, g.theta);
    g.ok = true;
    return g;
}

DriveOutcome trasmissione(DriveRequest& rq)
{
    DriveOutcome out;
    const SectionList list = tipocinghie();
    if (list.count <= 0) {
        out.result = -1;
        return out;
    }
    const int index = find_section(list, rq.section);
    // Only the four sections whose belt mass, test force and deflection are
    // known can be computed; any other record counts as not in the file.
    const auto constants = section_constants(rq.section);
    if (index == 0 || !constants) {
        out.result = -2;
        return out;
    }
    const int poles = pole_index(rq.poles);
    if (poles == 0) {
        out.result = -3;
        return out;
    }
    if (rq.motor_power > 0 && !(rq.frequency > 0 && rq.motor_speed > 0)) {
        out.result = -4;
        return out;
    }
    int prescribed = 0;
    float change = kDefaultSpeedChange;
    std::array<int, 2> grooves{};
    if (rq.mode == 1 || rq.mode == 2) {
        if (rq.bearing_life <= 0) rq.bearing_life = kDefaultLife;
        if (rq.speed_change > 0) change = rq.speed_change;
        if (rq.centre_distance >= 1) prescribed = rq.centre_distance;
        const int a = trunc_int(rq.groove_range[0]);
        const int b = trunc_int(rq.groove_range[1]);
        grooves = {std::min(a, b), std::max(a, b)};
        rq.groove_range = {to_single(grooves[0]), to_single(grooves[1])};
    } else if (rq.mode == 3) {
        if (rq.motor_pulley < 1 || rq.fan_pulley < 1 || rq.belts < 1) {
            out.result = -5;
            return out;
        }
    } else {
        out.result = -6;
        return out;
    }
    if (rq.fan_speed == 0 || !std::isfinite(rq.fan_speed)) {
        out.result = -7;
        return out;
    }

    const auto record = leggi_arc_cinghie(index);
    // A record with damaged numbers is as unreadable as a missing one.
    if (!record || !record_finite(*record)) {
        out.result = -1;
        return out;
    }
    Context c{rq, *record, *constants};
    c.pole_index = poles;
    c.motor_speed = trunc_int(rq.motor_speed);
    c.service_factor = rq.service_factor > 0 ? rq.service_factor : kDefaultServiceFactor;
    c.speed_change = change;
    c.prescribed_centre = prescribed;
    c.grooves = grooves;

    if (rq.mode == 3) {
        Check check = calcola_durata(c);
        // A drive whose figures are not all numbers is no drive.
        std::erase_if(check.drives, [](const BeltResult& r) { return !drive_finite(r); });
        if (!check.drives.empty()) {
            out.result = static_cast<int>(check.drives.size());
            out.drives = std::move(check.drives);
            rq.groove_range = {0, 0};
        } else {
            out.result = -100 * check.code;
            rq.groove_range = check.diagnostics;
        }
        return out;
    }
    const int code = ricerca_trasmissione(c, out.drives);
    std::erase_if(out.drives, [](const BeltResult& r) { return !drive_finite(r); });
    if (!out.drives.empty()) {
        out.result = static_cast<int>(out.drives.size());
        rq.groove_range = {0, 0};
    } else {
        out.result = code * 10;
    }
    return out;
}

}  // namespace talvero::belt
