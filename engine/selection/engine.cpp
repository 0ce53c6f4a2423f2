#include "selection/engine.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "frame/archive.hpp"
#include "frame/datadir.hpp"
#include "frame/file_memo.hpp"
#include "frame/finite.hpp"
#include "frame/native.hpp"
#include "frame/text.hpp"
#include "selection/solver.hpp"
#include "sound/sound_power.hpp"

namespace talvero::selection {

namespace {

// Candidate value positions.
enum : std::size_t {
    kEff = 0,
    kPower = 1,
    kDynamic = 2,
    kVelocity = 3,
    kTotal = 4,
    kSpeed = 5,
    kOutletLevel = 6,
    kDensity = 7,
    kStatic = 8,
    kRefSpeed = 9,
    kArchiveSpeed = 10,
    kInletLevel = 11,
};

// The single-precision value of the standard density used in the system constant.
constexpr double kStandardDensitySingle = 1.2230948209762573;

constexpr std::string_view kOutOfLimit = "OUT OF LIMIT";
constexpr std::string_view kTooLeft = "TOO LEFT";
constexpr std::string_view kTooRight = "TOO RIGHT";

double motor_power(double absorbed, double correction, const std::array<float, 91>& f)
{
    if (correction > 0) return correction * absorbed;
    if (absorbed <= f[65]) return f[67] * absorbed;
    if (f[66] <= 0 || absorbed <= f[66]) return f[68] * absorbed;
    return f[69] * absorbed;
}

std::string_view status_of(const EngineInput& in, const Candidate& c, double motor, double k,
                           const std::array<float, 91>& f)
{
    const double speed = c.values[kSpeed];
    if (in.temperature < f[2] || in.temperature > f[3] || motor > f[0] || speed > f[1] || speed < f[4])
        return kOutOfLimit;
    if (f[70] != 0 && k > f[70]) return kTooLeft;
    if (f[71] != 0 && k < f[71]) return kTooRight;
    return "";
}

void put_spectrum(const sound::Spectrum& s, float& lw, float (&bands)[8])
{
    lw = s[sound::kLw];
    for (std::size_t m = 0; m < 8; ++m) bands[m] = s[sound::kBand0 + m];
}

// Every single-precision value of a result record, from the efficiency on.
bool result_finite(const FanResult& r)
{
    constexpr std::size_t first = offsetof(FanResult, efficiency);
    constexpr std::size_t count = (sizeof(FanResult) - first) / sizeof(float);
    static_assert(first + count * sizeof(float) == sizeof(FanResult));
    std::array<float, count> values;
    std::memcpy(values.data(), reinterpret_cast<const char*>(&r) + first, sizeof values);
    return all_finite(values);
}

FanResult result_of(const EngineInput& in, const Candidate& c, const FanRecord& fan, std::string_view status);
void put_simple_spectra(const Candidate& c, const std::array<float, 91>& f, FanResult& r);

// Solves one fan record for the duty. Empty when the fan is not a candidate.
std::optional<Candidate> candidate_of(const EngineInput& in, const FanRecord& fan, std::size_t number, bool noise)
{
    // A record with a damaged number among the fields the selection reads
    // cannot give a meaningful point.
    if (!fan_head_finite(fan)) return std::nullopt;
    const auto& f = fan.param;
    // The duty flow is shared by the whole number of identical units; a record
    // without at least one unit, or with no outlet factor for a free outlet,
    // cannot carry it.
    if (!(f[5] >= 1.0f) || !std::isfinite(f[5])) return std::nullopt;
    const double units = std::trunc(static_cast<double>(f[5]));
    SolverInput s;
    s.flow = static_cast<double>(in.flow) / units;
    s.outlet_area = fan.outlet_area;
    if (in.free_outlet) {
        if (!(f[9] > 0)) return std::nullopt;
        s.outlet_area = fan.outlet_area / std::sqrt(static_cast<double>(f[9]));
    }
    s.pressure = in.pressure;
    s.pressure_type = in.pressure_type;
    s.temperature = in.temperature;
    s.altitude = in.altitude;
    s.density = in.density;
    s.has_noise_data = noise;

    OperatingPoint p;
    if (!operating_point(s, fan, p)) return std::nullopt;

    const double speed = static_cast<double>(f[7]) * p.speed;
    const double power = static_cast<double>(f[6]) * p.power + (static_cast<double>(f[72]) / 1000.0) * speed / fan.n_ref;
    const double level = p.level + static_cast<double>(f[8]);
    const double eff = efficiency(in.flow, p.total_pressure, power);

    Candidate c;
    c.record = static_cast<std::int32_t>(number);
    c.designation = padded(fan.designation, 18) + "  ";
    c.unit_flow = static_cast<float>(s.flow);
    auto& v = c.values;
    v[kEff] = static_cast<float>(eff);
    v[kPower] = static_cast<float>(power);
    v[kDynamic] = static_cast<float>(p.dynamic_pressure);
    v[kVelocity] = static_cast<float>(p.velocity);
    v[kTotal] = static_cast<float>(p.total_pressure);
    v[kSpeed] = static_cast<float>(speed);
    v[kDensity] = static_cast<float>(p.density);
    v[kStatic] = static_cast<float>(p.static_pressure);
    v[kRefSpeed] = static_cast<float>(fan.n_ref);
    v[kArchiveSpeed] = static_cast<float>(p.speed);
    if (!noise) {
        v[kOutletLevel] = static_cast<float>(sound::side_level(level, f[11]));
        v[kInletLevel] = static_cast<float>(sound::side_level(level, f[20]));
    }
    if (!all_finite(c.values) || !std::isfinite(c.unit_flow)) return std::nullopt;
    c.motor = motor_power(v[kPower], in.power_correction, f);
    // Everything the result record will carry, the simple-model spectra
    // included, must be a number; the noise-data spectra are checked where
    // they are computed.
    FanResult r = result_of(in, c, fan, "");
    if (!noise) put_simple_spectra(c, f, r);
    if (!result_finite(r)) return std::nullopt;
    return c;
}

// The result record of one ranked candidate, without its sound fields.
FanResult result_of(const EngineInput& in, const Candidate& c, const FanRecord& fan, std::string_view status)
{
    FanResult r;
    std::memset(&r, 0, sizeof r);
    write_field(r.designation, sizeof r.designation, c.designation);
    write_field(r.status, sizeof r.status, status);
    const auto& v = c.values;
    const auto& f = fan.param;
    r.record = c.record;
    r.efficiency = v[kEff];
    r.flow = in.flow;
    r.total_pressure = v[kTotal];
    r.static_pressure = v[kStatic];
    r.dynamic_pressure = v[kDynamic];
    r.speed = v[kSpeed];
    r.absorbed_power = v[kPower];
    r.motor_power = static_cast<float>(c.motor);
    r.tip_speed_term = static_cast<float>((static_cast<double>(v[kSpeed]) / 60.0) * f[31] / 2.0 / 1000.0);
    r.outlet_velocity = v[kVelocity];
    r.outlet_lwa = v[kOutletLevel];
    r.inlet_lwa = v[kInletLevel];
    r.density = v[kDensity];
    r.archive_speed = v[kArchiveSpeed];
    r.reference_speed = v[kRefSpeed];
    r.max_speed = static_cast<float>(fan.n_max);
    r.auxiliary = static_cast<float>(fan.auxiliary);
    r.impeller_diameter = f[31];
    r.parameter32 = f[32];
    for (std::size_t i = 0; i < 9; ++i) r.parameters[i] = f[i];
    r.parameter29 = f[29];
    r.parameter30 = f[30];
    return r;
}

void put_simple_spectra(const Candidate& c, const std::array<float, 91>& f, FanResult& r)
{
    const auto outlet = sound::simple_spectrum(c.values[kOutletLevel], std::span<const float, 8>(f.data() + 12, 8));
    const auto inlet = sound::simple_spectrum(c.values[kInletLevel], std::span<const float, 8>(f.data() + 21, 8));
    put_spectrum(outlet, r.outlet_lw, r.outlet_bands);
    put_spectrum(inlet, r.inlet_lw, r.inlet_bands);
}

// The 100 best of a longer list, in archive order, so that the exchange sort
// ranks them exactly as it ranks any list that fits.
void keep_best(std::vector<Candidate>& candidates)
{
    if (candidates.size() <= kMaxCandidates) return;
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return candidates[a].values[kEff] > candidates[b].values[kEff];
    });
    order.resize(kMaxCandidates);
    std::sort(order.begin(), order.end());
    std::vector<Candidate> kept;
    kept.reserve(kMaxCandidates);
    for (std::size_t i : order) kept.push_back(std::move(candidates[i]));
    candidates = std::move(kept);
}

// The records of a fan archive. The heads of an archive of ordinary size are
// read in one go (and kept for the next call) and both passes of the
// selection work from memory; a very large file is read record by record.
class ArchiveRecords {
public:
    static std::optional<ArchiveRecords> open(const DataFile& file)
    {
        if (auto heads = archive_heads(file.path, file.stamp)) return ArchiveRecords(std::move(heads));
        auto archive = FanArchive::open(file.path, file.stamp ? &*file.stamp : nullptr);
        if (!archive) return std::nullopt;
        return ArchiveRecords(std::move(*archive));
    }

    std::size_t count() const { return heads_ ? heads_->count() : archive_->count(); }

    // The record without its curve tables, into `fan`. False past the end.
    bool read_head(std::size_t number, FanRecord& fan)
    {
        if (!heads_) {
            auto full = archive_->read(number);
            if (!full) return false;
            fan = std::move(*full);
            return true;
        }
        if (number < 1 || number > count()) return false;
        decode_fan_head(heads_->head(number), fan);
        return true;
    }

private:
    explicit ArchiveRecords(FanArchive archive) : archive_(std::move(archive)) {}
    explicit ArchiveRecords(std::shared_ptr<const ArchiveHeads> heads) : heads_(std::move(heads)) {}
    std::optional<FanArchive> archive_;         // read record by record when there are no heads
    std::shared_ptr<const ArchiveHeads> heads_;  // every record's head
};

}  // namespace

bool is_fan_designation(std::string_view name)
{
    const std::string_view text = trim_right(name);
    return text.find(' ') != std::string_view::npos;
}

void rank_candidates(std::vector<Candidate>& c)
{
    // The exchanges run on positions; the candidates move once at the end.
    const std::size_t n = c.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            if (c[order[j]].values[kEff] > c[order[i]].values[kEff]) std::swap(order[i], order[j]);
    std::vector<Candidate> ranked;
    ranked.reserve(n);
    for (std::size_t i : order) ranked.push_back(std::move(c[i]));
    c = std::move(ranked);
}

EngineOutput select_fans(const EngineInput& in, std::size_t capacity)
{
    EngineOutput out;
    const std::string name(trim_right(in.name));
    const bool single = is_fan_designation(name);

    // One data folder for the archive and its noise data file.
    const auto folder = DataFolder::current();
    const std::string archive_file = archive_file_name(name);
    const auto archive_found = folder && !archive_file.empty() ? folder->find(archive_file) : std::nullopt;
    if (!archive_found) {
        out.code = kNoArchive;
        return out;
    }
    const auto archive_name = ansi_text(archive_found->path.filename());
    const auto noise_found = archive_name ? folder->find(replace_extension(*archive_name, "nse")) : std::nullopt;
    const bool noise = noise_found.has_value();

    auto archive = ArchiveRecords::open(*archive_found);
    if (!archive || archive->count() == 0) {
        out.code = kNoArchive;
        return out;
    }

    std::vector<Candidate> candidates;
    FanRecord fan;
    for (std::size_t number = 2; number <= archive->count(); ++number) {
        if (!archive->read_head(number, fan)) break;  // unreadable from here on: as the end of the file
        if (single && !equal_padded(fan.designation, name)) continue;
        auto c = candidate_of(in, fan, number, noise);
        if (!c) {
            if (single) {
                out.code = kNoCandidate;
                return out;
            }
            continue;
        }
        candidates.push_back(std::move(*c));
        if (single) break;
    }
    if (candidates.empty()) {
        out.code = single ? kFanNotFound : kNoCandidate;
        return out;
    }
    if (!single) {
        keep_best(candidates);
        rank_candidates(candidates);
        out.code = static_cast<int>(candidates.size()) - 1;
    }

    const int selector = in.free_outlet ? 0 : 2;
    std::optional<RecordFile> noise_file;  // opened once, at the first ranked fan
    for (const Candidate& c : candidates) {
        if (out.results.size() >= capacity) break;
        if (!archive->read_head(static_cast<std::size_t>(c.record), fan)) break;
        const auto& f = fan.param;
        const double motor = c.motor;
        const double q = static_cast<double>(in.flow) / 3600.0;
        const double k = static_cast<double>(c.values[kTotal]) * kStandardDensitySingle /
                         (static_cast<double>(c.values[kDensity]) * q * q);
        const std::string_view status = status_of(in, c, motor, k, f);
        if (single && status == kOutOfLimit) continue;
        FanResult r = result_of(in, c, fan, status);

        if (noise) {
            // Noise data out of step with the archive, or a point outside the
            // tables, ends the list here: what is written stays.
            if (!noise_file)
                noise_file = RecordFile::open(noise_found->path, kNoiseRecordLength,
                                              noise_found->stamp ? &*noise_found->stamp : nullptr);
            if (!noise_file) break;
            const NoiseRead read = read_noise_record(*noise_file, static_cast<std::size_t>(c.record), fan.designation);
            if (read.error != 0) break;
            const double whole_flow = static_cast<double>(c.unit_flow) * static_cast<double>(f[5]) / 3600.0;
            const double kp = sound::point_parameter(static_cast<double>(f[31]) / 1000.0, c.values[kTotal],
                                                     c.values[kDensity], whole_flow);
            sound::SidePair sides;
            if (sound::generalised_spectrum(kp, selector, c.values[kArchiveSpeed], read.record, fan.outlet_area, sides) != 0)
                break;
            r.outlet_lwa = sides.outlet[sound::kLwA];
            r.inlet_lwa = sides.inlet[sound::kLwA];
            put_spectrum(sides.outlet, r.outlet_lw, r.outlet_bands);
            put_spectrum(sides.inlet, r.inlet_lw, r.inlet_bands);
        } else {
            put_simple_spectra(c, f, r);
        }
        // The spectra are checked where they are made; this keeps the rule
        // whole should a later value join the record.
        if (!result_finite(r)) continue;
        out.results.push_back(r);
    }
    return out;
}

}  // namespace talvero::selection
