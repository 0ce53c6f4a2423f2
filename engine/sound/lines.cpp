#include "sound/lines.hpp"

#include <cmath>
#include <optional>

#include "frame/lookup.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/finite.hpp"
#include "sound/sound_power.hpp"
#include "talvero/talvero.h"

namespace talvero::sound {
namespace {

struct Point {
    double n = 0;     // speed, archive terms
    double flow = 0;  // whole fan, m3/h
    double p = 0;     // Pa
};

class LineBuilder {
public:
    LineBuilder(const FanLookup& found, const LineRequest& request, std::optional<std::filesystem::path> noise)
        : fan_(found.fan), number_(found.number), request_(request), noise_path_(std::move(noise))
    {
        multiplier_ = fan_.param[5];
        speed_factor_ = fan_.param[7];
        // The lowest speed curve of the chart bounds the line from below.
        speed_floor_ = fan_.curves[2].groups[0][0] / speed_factor_;
        level_ = request.target;
        if (multiplier_ > 1 && fan_.param[8] > 0) level_ = request.target - fan_.param[8];
        // With measured noise data the whole range is drawn: no cut-off.
        cutoff_ = noise_path_ ? 0.0 : static_cast<double>(request.cutoff);
    }

    bool has_noise() const { return noise_path_.has_value(); }
    // True once the noise model has given a point: only then does the caller's
    // cut-off become 0.
    bool noise_model_answered() const { return noise_answered_; }
    // The record's numbers the line reads, and what it derives from them once.
    bool usable() const
    {
        return fan_head_finite(fan_) && std::isfinite(speed_floor_) && std::isfinite(level_) &&
               std::isfinite(request_.density);
    }

    // One pass over `intervals` intervals of the record's flow range. Fills
    // `line` from point 1; returns the points stored, or the model error.
    struct Pass {
        int points = 0;
        int error = 0;
    };
    Pass run(int intervals, Line& line)
    {
        Pass pass;
        const int n_max = request_.count;
        const double dq = (fan_.qmax - fan_.qmin) / intervals;
        double q = fan_.qmin - dq;
        const double end = fan_.qmax - static_cast<double>(0.1f);
        bool first = true;
        double prev_flow = 0, prev_p = 0;
        int i = 0;
        // intervals + 1 flows make the grid; the bound also stops a range that
        // runs backwards.
        for (int step = 0; q < end && step <= intervals + 1; ++step) {
            ++i;
            q += dq;
            Point pt;
            if ((pass.error = evaluate(q, pt))) {
                pass.points = i - 1;
                return pass;
            }
            if (pt.flow < cutoff_) {
                prev_flow = pt.flow;
                prev_p = pt.p;
                --i;
                continue;
            }
            if (first) {
                first = false;
                if (cutoff_ != 0) {
                    // The line starts exactly at the cut-off flow.
                    if (pt.flow != prev_flow)
                        pt.p = prev_p + (cutoff_ - prev_flow) * (pt.p - prev_p) / (pt.flow - prev_flow);
                    pt.flow = cutoff_;
                }
            }
            if (below_floor(pt)) {
                --i;
                break;
            }
            if (i > n_max) {
                // The caller's points are used up: the last one goes to the end of the range.
                i = n_max;
                if ((pass.error = evaluate(fan_.qmax, pt))) {
                    pass.points = i - 1;
                    return pass;
                }
                if (pt.flow < cutoff_ || below_floor(pt)) {
                    --i;
                    break;
                }
                store(line, i, pt);
                break;
            }
            store(line, i, pt);
        }
        pass.points = i;
        return pass;
    }

private:
    bool below_floor(const Point& pt) const { return pt.n - speed_floor_ <= -1.0; }

    static void store(Line& line, int i, const Point& pt)
    {
        line.pressure[static_cast<std::size_t>(i)] = static_cast<float>(pt.p);
        line.flow[static_cast<std::size_t>(i)] = static_cast<float>(pt.flow);
    }

    int evaluate(double q, Point& pt)
    {
        SpeedForLevel speed;
        if (noise_path_) {
            if (!noise_) {
                NoiseRead read = read_noise_record(*noise_path_, number_, fan_.designation);
                if (read.error != 0) return kOtherFan;
                noise_ = std::move(read.record);
            }
            LevelQuery query;
            query.reference_flow = q;
            query.pressure = fan_.pressure;
            query.diameter_m = fan_.param[31] / 1000.0;
            query.density = request_.density;
            query.n_min = fan_.n_min;
            query.n_max = fan_.n_max;
            query.n_ref = fan_.n_ref;
            query.target = level_;
            query.selector = request_.selector;
            query.side = request_.side == 1 ? 1 : 2;
            query.flow_multiplier = multiplier_;
            query.speed_factor = speed_factor_;
            query.outlet_area = fan_.outlet_area;
            speed = speed_for_level(query, *noise_);
        } else {
            speed = simple_speed_for_level(level_, q, fan_.n_ref, fan_.pressure, fan_.sound, fan_.designation);
        }
        if (speed.error) return speed.error;
        if (noise_path_) noise_answered_ = true;
        pt.n = speed.speed;
        pt.p = speed.pressure;
        pt.flow = speed.speed / fan_.n_ref * q;
        if (multiplier_ > 0) pt.flow *= multiplier_;
        // Values that overflow (or a reference speed of 0) give no point.
        if (!std::isfinite(pt.n) || !std::isfinite(pt.p) || !std::isfinite(pt.flow) ||
            !std::isfinite(static_cast<float>(pt.p)) || !std::isfinite(static_cast<float>(pt.flow)))
            return kDamagedData;
        return 0;
    }

    const FanRecord& fan_;
    std::size_t number_;
    LineRequest request_;
    std::optional<std::filesystem::path> noise_path_;
    std::optional<NoiseRecord> noise_;
    double multiplier_ = 1, speed_factor_ = 1, speed_floor_ = 0, level_ = 0, cutoff_ = 0;
    bool noise_answered_ = false;
};

}  // namespace

Line constant_level_line(const char* designation_field, const LineRequest& request)
{
    Line line;
    if (request.count < 2 || request.count > 100) {
        line.error = kPointCount;
        return line;
    }
    const FanLookup found = lookup_fan(designation_field);
    if (found.outcome != FanLookup::Outcome::Found) {
        line.error = found.outcome == FanLookup::Outcome::NoArchive ? kFanArchiveMissing : kFanMissing;
        return line;
    }
    LineBuilder builder(found, request, find_data_file(replace_extension(found.archive_name, "nse")));
    if (!builder.usable()) {
        line.error = kDamagedData;
        return line;
    }
    line.written = true;

    int intervals = request.count - 1;
    for (;;) {
        const auto pass = builder.run(intervals, line);
        line.points = pass.points;
        line.cutoff_cleared = builder.noise_model_answered();
        if (pass.error) {
            // The points this pass stored stay; the count is not written.
            line.error = pass.error;
            return line;
        }
        // A short line (near the top of the speed range, or cut off) is
        // recomputed on a finer grid. Once a pass has filled the caller's
        // points a finer grid cannot add any, so refining stops there.
        const int i = pass.points;
        if (i >= 1 && i <= 14 && i < intervals && i < request.count && 2 * intervals - i <= kMaxIntervals) {
            intervals = 2 * intervals - i;
            continue;
        }
        break;
    }
    line.pressure[0] = static_cast<float>(line.points);
    line.flow[0] = request.target;
    line.header = true;
    return line;
}

namespace {

void line_export(const char* designation, const float* target, float* cutoff, float* pressure, float* flow,
                 const int16_t* count, int selector, int side, float density, int16_t* error)
{
    if (!designation || !target || !cutoff || !pressure || !flow || !count || !error) return;
    guarded(
        [&] {
            LineRequest request;
            request.target = *target;
            request.cutoff = *cutoff;
            request.count = *count;
            request.selector = selector;
            request.side = side;
            request.density = density;
            const Line line = constant_level_line(designation, request);
            if (line.written) {
                for (int i = 1; i <= line.points; ++i) {
                    pressure[i] = line.pressure[static_cast<std::size_t>(i)];
                    flow[i] = line.flow[static_cast<std::size_t>(i)];
                }
                if (line.header) {
                    pressure[0] = line.pressure[0];
                    flow[0] = line.flow[0];
                }
                if (line.cutoff_cleared) *cutoff = 0;
            }
            *error = static_cast<int16_t>(line.error);
        },
        // Only a failing system gets here (no memory, an unreadable file):
        // reported as the data not being there.
        [&] { *error = static_cast<int16_t>(kFanArchiveMissing); });
}

}  // namespace
}  // namespace talvero::sound

extern "C" {

TALVERO_API void TALVERO_CALL PRESS_DB_CONST(const char designation[TALVERO_DESIGNATION_LEN], const float* target,
                                             float* cutoff, const float*, float pressure[TALVERO_LINE_LEN],
                                             float flow[TALVERO_LINE_LEN], const int16_t* count, int16_t* error)
{
    talvero::sound::line_export(designation, target, cutoff, pressure, flow, count, 2, 1, 1.2f, error);
}

TALVERO_API void TALVERO_CALL POINTS_DB_CONST(const char designation[TALVERO_DESIGNATION_LEN], const float* target,
                                              float* cutoff, const float*, float pressure[TALVERO_LINE_LEN],
                                              float flow[TALVERO_LINE_LEN], const int16_t* count,
                                              const int16_t* selector, const int16_t* side, const float* density,
                                              int16_t* error)
{
    if (!selector || !side || !density) return;
    talvero::sound::line_export(designation, target, cutoff, pressure, flow, count, *selector, *side, *density, error);
}

}  // extern "C"
