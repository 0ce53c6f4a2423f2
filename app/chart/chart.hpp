// The performance chart of one fan: speed curves, lines of constant power,
// sound power level and efficiency, the system curves through the working
// point and along the limits of the recommended range, the working point,
// axes and captions, on bilogarithmic or linear scales in the user's units.
//
// The archive curves are evaluated once per reload into a ChartState and
// reused by every later drawing, so that moving the working point costs only
// the system curves and the sound lines.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "chart/surface.hpp"

namespace soral::chart {

inline constexpr int kIntervals = 60;               // grid points 0..60 per curve
inline constexpr int kMaxCurves = 15;               // per curve table
inline constexpr double kStandardDensity = 1.22309485549;  // kg/m³ of the archive curves

// One curve of a curve table: its parameter (label value), the coefficients
// c0..c5 of the total pressure in Pa against the flow in m³/h at the standard
// density, and the flow range of the curve in m³/h.
struct CurveGroup {
    double param = 0;
    std::array<double, 6> c{};
    double q_lo = 0;
    double q_hi = 0;
    double at(double q) const;
};

// What the chart uses of a fan's archive record.
struct FanCurves {
    QString designation;  // trailing blanks removed
    // Curve tables 1 (power), 2 (sound), 3 (speed), 4 (efficiency) at 0..3;
    // each ends before its first group whose parameter is 0.
    std::array<std::vector<CurveGroup>, 4> tables;
    double limit_left = 0;   // fan parameter 70, Pa per (m³/s)² at 1.2 kg/m³; 0: none
    double limit_right = 0;  // fan parameter 71
};

// Reads them from one archive record (4942 bytes; a shorter one yields what
// it holds). A group with a value that is not a finite number ends its table.
FanCurves curves_from_record(QByteArrayView record);

// Units of the chart: input unit indices of flow (0 m³/h, 1 m³/s, 2 l/s,
// 3 cfm) and pressure (0 Pa, 1 N/m², 2 mm wg, 3 in wg), U.S. customary
// result units (hp), and the decimal separator of the labels.
struct ChartUnits {
    int flow_unit = 0;
    int pressure_unit = 0;
    bool imperial = false;
    QChar decimal = QLatin1Char('.');
};

// The working point to draw, metric: m³/h and Pa. flow 0: none.
struct WorkingPoint {
    double flow = 0;
    double total_pressure = 0;
    double static_pressure = 0;
};

// One line of constant sound power level: the library's points (m³/h, Pa) for
// a fan designation, target level, flow cut-off, highest flow and density.
using SoundLineSource = std::function<std::vector<QPointF>(const QString& designation, float target, float cutoff,
                                                           float highest, float density)>;

// What one reload computes and every drawing reuses. Stored flows and values
// are in display units.
struct ChartState {
    bool loaded = false;  // a fan with usable curves was loaded
    bool bilog = true;
    ChartUnits units;
    QString designation;
    double rho = kStandardDensity;
    double q_factor = 1;  // m³/h -> display flow
    double p_factor = 1;  // Pa -> display pressure

    std::array<int, 5> count{};  // curves per family; family 4 always 3
    std::array<std::array<double, kMaxCurves>, 5> start{};
    std::array<std::array<double, kMaxCurves>, 5> end{};
    std::array<std::array<std::array<float, kIntervals + 1>, kMaxCurves>, 5> value{};
    std::array<double, 5> lowest{};   // lowest value per family
    std::array<double, 5> highest{};  // highest value per family
    std::array<double, 4> first_flow{};  // lowest start flow per family 0..3
    std::array<double, 4> last_flow{};   // highest end flow per family 0..3
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;

    std::array<std::vector<double>, 5> params;  // label value of each curve per family
    double value_param(int family, int curve) const;

    std::vector<CurveGroup> sound;  // curve table 2: target level, cut-off, highest flow
    double limit_left = 0, limit_right = 0;
    std::array<double, 3> k{};          // system constants, display units
    std::array<bool, 3> k_present{};

    // The scale of the last drawing and the text units xu, yu.
    double left = 0, right = 0, top = 0, bottom = 0, xu = 0, yu = 0;
    QString caption;  // "[" + flow unit + "]"
    int divisor = 1000;
    int decimals = 0;

    // The two result lines of the last sound-line call, elements 0..count.
    std::array<float, 101> line_pressure{};
    std::array<float, 101> line_flow{};

    // Grid flow j (display units) in the mode of the last reload.
    double grid(int j) const;
};

// Loads the archive curves into `state` for `bilog` mode; `density` is the
// fan's air density (kg/m³; 0 or less: the standard density). Returns false,
// leaving `state.loaded` false, when the record holds no usable curve.
bool reload_chart(ChartState& state, const FanCurves& curves, bool bilog, double density, const ChartUnits& units);

// Draws the chart of the loaded fan with working point `point`. Nothing is
// drawn (the surface keeps what it shows) when no fan is loaded.
void draw_chart(Surface& surface, ChartState& state, const WorkingPoint& point, const SoundLineSource& sound);

// A position in the chart's user scale -> flow (m³/h) and pressure (Pa).
QPointF duty_at(const ChartState& state, QPointF chart);
// Flow (m³/h) and pressure (Pa) -> the position in the chart's user scale.
QPointF chart_position(const ChartState& state, double flow, double pressure);
// A pixel of `area` (where the chart's scale was mapped) -> the user scale.
QPointF chart_point(const ChartState& state, const QRectF& area, QPointF pixel);

// The shortest decimal text of a value (at most 15 significant digits).
QString number_text(double value, QChar decimal = QLatin1Char('.'));

}  // namespace soral::chart
