#include "energy/facts.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>
#include <utility>

#include "frame/text.hpp"
#include "talvero/talvero.h"
#include "text/utf8_bom.hpp"

namespace talvero::energy {

namespace {

constexpr std::array<std::pair<std::string_view, FanType>, 7> kTypes{{
    {"axial", FanType::axial},
    {"forward_curved", FanType::forward_curved},
    {"backward_curved_unhoused", FanType::backward_curved_unhoused},
    {"backward_curved_housed", FanType::backward_curved_housed},
    {"mixed_flow", FanType::mixed_flow},
    {"cross_flow", FanType::cross_flow},
    {"backward_inclined", FanType::backward_inclined},
}};

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<Motor> parse_motor(std::string_view value)
{
    const std::string up = ucase(value);
    if (up == "IE3") return Motor{Motor::Kind::ie3, 0, up};
    if (up.size() == 3 && up[0] == 'I' && up[1] == 'E' && up[2] >= '0' && up[2] <= '9')
        return Motor{Motor::Kind::other_class, 0, up};
    double percent = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), percent);
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    if (!(percent >= kMinMotorPercent && percent <= kMaxMotorPercent)) return std::nullopt;
    return Motor{Motor::Kind::fixed, percent / 100.0, std::string(value)};
}

}  // namespace

std::optional<SeriesFacts> parse_facts(std::string_view text, std::string* error)
{
    SeriesFacts facts;
    std::size_t number = 0;
    text = talvero::text::without_utf8_bom(text);
    auto fail = [&](std::string_view why) -> std::optional<SeriesFacts> {
        if (error) *error = "line " + std::to_string(number) + ": " + std::string(why);
        return std::nullopt;
    };
    while (!text.empty()) {
        ++number;
        const std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, eol);
        if (eol == std::string_view::npos) text = {};
        else text = text.substr(eol + (text.substr(eol, 2) == "\r\n" ? 2 : 1));
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail("no \"=\"");
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string_view value = trim(line.substr(eq + 1));
        if (key == "fan_type") {
            if (facts.type) return fail("fan_type given twice");
            const std::string v = lower(value);
            for (const auto& [name, type] : kTypes)
                if (v == name) facts.type = type;
            if (!facts.type) return fail("unknown fan_type \"" + std::string(value) + "\"");
        } else if (key == "measurement_category") {
            if (facts.measurement) return fail("measurement_category given twice");
            const std::string v = ucase(value);
            if (v.size() != 1 || v[0] < 'A' || v[0] > 'D') return fail("measurement_category is not one of A, B, C, D");
            facts.measurement = static_cast<Measurement>(v[0] - 'A' + 1);
        } else if (key == "drive") {
            if (facts.drive) return fail("drive given twice");
            const std::string v = lower(value);
            if (v == "direct") facts.drive = Drive::direct;
            else if (v == "belt") facts.drive = Drive::belt;
            else return fail("drive is not direct or belt");
        } else if (key == "motor") {
            if (facts.motor) return fail("motor given twice");
            facts.motor = parse_motor(value);
            if (!facts.motor)
                return fail("motor \"" + std::string(value) + "\" is neither a class IEn nor an efficiency of " +
                            std::to_string(static_cast<int>(kMinMotorPercent)) + " to " +
                            std::to_string(static_cast<int>(kMaxMotorPercent)) + " percent");
        } else {
            return fail("unknown key \"" + key + "\"");
        }
    }
    return facts;
}

FactsFile read_facts_file(const std::filesystem::path& path)
{
    FactsFile r;
    r.status = TALVERO_ENERGY_DAMAGED;
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) {
        r.status = TALVERO_ENERGY_NO_FILE;
        r.error = "names no file (a broken link?)";
        return r;
    }
    if (type == std::filesystem::file_type::directory) {
        r.error = "is a folder, not a facts file";
        return r;
    }
    if (type != std::filesystem::file_type::regular) {
        r.error = "is not a regular file";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot be read";
        return r;
    }
    // A piece at a time up to one byte past the limit: a facts file is a few
    // hundred bytes, and a buffer of the limit's size would be filled for
    // nothing.
    std::string text;
    std::array<char, 4096> piece;
    while (text.size() <= kMaxFactsBytes && in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        r.error = "cannot be read";
        return r;
    }
    if (text.size() > kMaxFactsBytes) {
        r.error = "is longer than " + std::to_string(kMaxFactsBytes / 1024) + " KB: not a facts file";
        return r;
    }
    auto facts = parse_facts(text, &r.error);
    if (!facts) return r;
    r.facts = std::move(*facts);
    r.status = TALVERO_ENERGY_OK;
    return r;
}

std::optional<double> motor_efficiency(const Motor& motor, double output_kw)
{
    switch (motor.kind) {
    case Motor::Kind::ie3: return ie3_motor_efficiency(output_kw);
    case Motor::Kind::fixed: return motor.efficiency;
    case Motor::Kind::other_class: return std::nullopt;
    }
    return std::nullopt;
}

double drive_efficiency(Drive drive, double shaft_kw)
{
    return drive == Drive::belt ? vbelt_efficiency(shaft_kw) : 1.0;
}

std::string_view fan_type_name(FanType type)
{
    for (const auto& [name, t] : kTypes)
        if (t == type) return name;
    return {};
}

}  // namespace talvero::energy
