#include "belt/request.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "belt/drive.hpp"
#include "belt/motors.hpp"
#include "belt/numeric.hpp"
#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"

namespace talvero::belt {

namespace {

// A belt count as typed: a plain decimal number, blanks around it allowed.
std::optional<float> read_count(std::string_view text)
{
    text = trim(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    if (std::fabs(value) > 1e6) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

std::optional<BeltDescription> parse_belt_description(const char field[TALVERO_BELT_DESCRIPTION_LEN])
{
    // left-aligned and upper-cased, still 30 characters
    std::string text = ucase(trim_left(std::string_view(field, TALVERO_BELT_DESCRIPTION_LEN)));
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos || nul + 1 < 4) return std::nullopt;
    const std::string_view body = std::string_view(text).substr(0, nul);
    BeltDescription out;
    const std::size_t blank = body.find(' ');
    // The section alone (the caller's blank padding then follows the NUL).
    if (blank == std::string_view::npos || trim(body.substr(blank)).empty()) {
        out.section = std::string(trim_right(body));
        return out;
    }
    out.section = std::string(body.substr(0, blank));
    const std::string_view rest = body.substr(blank + 1);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        const auto n = read_count(rest);
        if (!n) return std::nullopt;
        out.low = out.high = *n;
        return out;
    }
    const auto low = read_count(rest.substr(0, comma));
    if (!low) return std::nullopt;
    out.low = *low;
    const std::string_view after = rest.substr(comma + 1);
    if (trim(after).empty()) {
        out.high = 0;
    } else {
        const auto high = read_count(after);
        if (!high) return std::nullopt;
        out.high = *high;
    }
    if (out.high == 0) out.high = out.low;
    return out;
}

int belt_error_code(int result)
{
    if (result > 0) return 0;
    switch (result) {
    case 0: return 206;
    case -1: return 210;
    case -2: return 211;
    case -3: return 212;
    case -4: return 213;
    case -5: return 214;
    case -6: return 215;
    case -7: return 216;
    case -10: return 217;
    case -100: return 218;
    case -200: return 219;
    case -300: return 220;
    case -400: return 221;
    case -500: return 222;
    case -600: return 223;
    default: return 206;
    }
}

BeltAnswer calculate_belt(const BeltInput& input, const char designation[TALVERO_DESIGNATION_LEN],
                          const char belt[TALVERO_BELT_DESCRIPTION_LEN])
{
    BeltAnswer answer;
    const std::string name = designation_text(designation);
    const auto description = parse_belt_description(belt);
    if (!description) {
        answer.code = 201;
        return answer;
    }

    const std::string file = data_file_name_of(name, "DAT");
    const auto path = file.empty() ? std::nullopt : find_data_file(file);
    auto archive = path ? FanArchive::open(*path) : std::nullopt;
    if (!archive) {
        answer.code = 202;
        return answer;
    }
    const auto number = archive->find(name, 1);
    const auto fan = number ? archive->read(*number) : std::nullopt;
    if (!fan) {
        answer.code = 203;
        return answer;
    }

    // Damaged bearing data are no bearing data: no drive can be checked against them.
    if (!std::isfinite(fan->param[29]) || !std::isfinite(fan->param[30])) {
        answer.code = belt_error_code(0);
        return answer;
    }

    DriveRequest rq;
    rq.fan_bearing_exponent = fan->param[29];
    rq.fan_bearing_rating = fan->param[30];
    rq.fan_shaft = trunc_int(fan->standard[10]);

    int mode = trunc_int(input.mode);
    rq.centre_distance = trunc_int(input.centre_distance);
    rq.bearing_life = trunc_int(input.bearing_life);
    rq.fan_speed = to_single(input.fan_speed);
    rq.fan_power = to_single(input.fan_power);
    rq.frequency = to_single(input.frequency);
    rq.poles = trunc_int(input.poles);
    rq.motor_speed = to_single(input.motor_speed);
    rq.motor_power = to_single(input.motor_power);
    rq.motor_shaft = trunc_int(input.motor_shaft);
    rq.service_factor = to_single(input.service_factor);
    rq.speed_change = to_single(input.speed_change);
    rq.motor_pulley = trunc_int(input.motor_pulley);
    rq.fan_pulley = trunc_int(input.fan_pulley);
    rq.belts = trunc_int(input.belts);
    rq.groove_range = {description->low, description->high};
    rq.section = description->section;

    if (!(rq.motor_power > 0) || !(rq.motor_speed > 0)) {
        if (!(rq.fan_power > 0) || rq.poles < 1) {
            answer.code = 204;
            return answer;
        }
        if (mode != 2 && mode != 3) mode = 1;
    } else {
        // A motor of the caller's own is always sized, with a wider speed band.
        mode = 2;
        rq.speed_change = 100.0f;
        MotorBearing& b = rq.motor_bearing;
        b.radial_load = to_single(input.motor_radial_load);
        b.life = trunc_int(input.motor_life);
        b.exponent = to_single(input.motor_exponent);
        if (!(b.exponent > 0) || !(b.radial_load > 0) || b.life < 1) {
            answer.code = 205;
            return answer;
        }
        b.rating = motor_bearing_rating(b.radial_load, b.life, b.exponent, rq.motor_speed);
    }
    rq.mode = mode;
    answer.checking = mode == 3;
    if (mode == 3) {
        rq.bearing_life = 0;
        rq.speed_change = 0;
        rq.groove_range = {0, 0};
    } else {
        rq.motor_pulley = 0;
        rq.fan_pulley = 0;
        rq.belts = 0;
    }

    DriveOutcome outcome = trasmissione(rq);
    answer.code = belt_error_code(outcome.result);
    if (answer.code == 0) answer.drives = std::move(outcome.drives);
    return answer;
}

}  // namespace talvero::belt

extern "C" {

TALVERO_API void TALVERO_CALL GET_CALCULATION_MULTI_BELT(void*, void*, const BeltInput* input,
                                                         const char designation[TALVERO_DESIGNATION_LEN],
                                                         const char belt[TALVERO_BELT_DESCRIPTION_LEN], void*, void*,
                                                         void*, double* code, BeltResult drives[TALVERO_BELT_RESULTS])
{
    if (!code) return;
    talvero::guarded(
        [&] {
            if (!input || !belt) {
                *code = 201;
                return;
            }
            if (!designation) {
                *code = 203;
                return;
            }
            const auto answer = talvero::belt::calculate_belt(*input, designation, belt);
            *code = answer.code;
            if (answer.code == 0 && drives) {
                const std::size_t n = std::min<std::size_t>(answer.drives.size(), TALVERO_BELT_RESULTS);
                if (answer.checking) {
                    // Checking fills offsets 0 to 72; the rest of the record
                    // keeps the caller's bytes.
                    constexpr std::size_t kCheckedBytes = offsetof(BeltResult, belt_speed) + sizeof(float);
                    static_assert(kCheckedBytes == 76);
                    for (std::size_t i = 0; i < n; ++i) std::memcpy(drives + i, &answer.drives[i], kCheckedBytes);
                } else {
                    std::memcpy(drives, answer.drives.data(), n * sizeof(BeltResult));
                }
            }
        },
        [&] { *code = 210; });
}

TALVERO_API void TALVERO_CALL GET_CALCULATION_BELT(void*, void*, const BeltInput* input,
                                                   const char designation[TALVERO_DESIGNATION_LEN],
                                                   const char belt[TALVERO_BELT_DESCRIPTION_LEN], void*, void*, void*,
                                                   double results[TALVERO_BELT_OUTPUT_LEN])
{
    if (!results) return;
    talvero::guarded(
        [&] {
            if (!input || !belt) {
                results[0] = 201;
                return;
            }
            if (!designation) {
                results[0] = 203;
                return;
            }
            const auto answer = talvero::belt::calculate_belt(*input, designation, belt);
            results[0] = answer.code;
            if (answer.code != 0 || answer.drives.empty()) return;
            const BeltResult& r = answer.drives.front();
            const double values[TALVERO_BELT_OUTPUT_LEN] = {
                0.0,
                static_cast<double>(r.fan_speed),
                static_cast<double>(r.belts),
                static_cast<double>(r.fan_pulley),
                static_cast<double>(r.fan_bush),
                static_cast<double>(r.fan_shaft),
                static_cast<double>(r.motor_pulley),
                static_cast<double>(r.motor_bush),
                static_cast<double>(r.motor_shaft),
                static_cast<double>(r.motor_bearing_life),
                static_cast<double>(r.belt_length),
                static_cast<double>(r.centre_distance),
                static_cast<double>(r.transmissible_power),
                static_cast<double>(r.belt_speed),
                static_cast<double>(r.dynamic_shaft_load) * 1000.0,
                static_cast<double>(r.static_tension) * 1000.0,
                static_cast<double>(r.static_shaft_load) * 1000.0,
                static_cast<double>(r.test_force),
                static_cast<double>(r.test_deflection),
                static_cast<double>(r.fan_bearing_life),
            };
            std::memcpy(results, values, sizeof values);
        },
        [&] { results[0] = 210; });
}

}  // extern "C"
