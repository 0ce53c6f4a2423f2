// The bridge to the computation library: loads libtalvero at the first call,
// resolves its exports by name, converts records to the library's byte
// layout, turns outcome codes into messages of the current language and
// keeps the accumulated result list of a selection run.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLibrary;

#include "core/fan_result.hpp"
#include "talvero/talvero.h"

namespace soral {

// The ten exports the program declares. GET_CALCULATION_BELT and
// PRESS_DB_CONST are resolved like the others but not called.
struct EngineApi {
    decltype(&::GET_STANDARDS_FANALONE) standards = nullptr;
    decltype(&::GET_ACCESSORY) accessory = nullptr;
    decltype(&::GET_ARC_VERSION) arc_version = nullptr;
    decltype(&::GET_CALCULATION_FANALONE) fan_alone = nullptr;
    decltype(&::GET_CALCULATION_MULTIFANS) multi_fans = nullptr;
    decltype(&::GET_CALCULATION_BELT) belt = nullptr;
    decltype(&::GET_CALCULATION_MULTI_BELT) multi_belt = nullptr;
    decltype(&::GET_PCURVES) curves = nullptr;
    decltype(&::PRESS_DB_CONST) press_db = nullptr;
    decltype(&::POINTS_DB_CONST) points_db = nullptr;
    // Resolved when the library has it; an older library leaves it empty and
    // the energy figures are shown as not available.
    decltype(&::GET_ENERGY_FIGURES) energy = nullptr;
};

inline constexpr int kFanListSize = 301;  // entries 0..300
inline constexpr int kTextBufferLength = 20000;

class Bridge {
public:
    Bridge();
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Where the library is looked for, in order (default: the program's own
    // folder, then the system's library path).
    void set_library_candidates(const QStringList& candidates) { candidates_ = candidates; }
    // Called with the reason when the library or an export is missing; the
    // default tells the user and ends the program.
    void set_fatal_handler(std::function<void(const QString&)> handler) { fatal_ = std::move(handler); }
    // Replaces the library (tests); the bridge then loads nothing.
    void set_api(const EngineApi& api);

    // The resolved exports, loading the library first; nullptr members only
    // when loading failed and the fatal handler returned.
    const EngineApi& api();
    bool loaded() const { return loaded_; }
    QString library_path() const { return library_path_; }

    // Selection results.
    std::array<FanResultRec, kFanListSize> fan_list;
    int fan_last = -1;
    int current_fan = -1;
    void clear_fans() { fan_last = -1; }

    // One product code of a selection run: its fans are appended to fan_list.
    void select_series(const QString& code, const EngineDuty& duty);

    // Recomputes fan `name` at `duty` into `target`; on failure `target`
    // becomes entry current_fan unchanged.
    void calculate_fan(const QString& name, const EngineDuty& duty, FanResultRec& target);

    // The line of constant sound power level `target` (dB(A)) of fan
    // `designation`: its points as (flow m³/h, total pressure Pa), at most
    // 100, from the library's POINTS_DB_CONST with 60 points, ducted outlet
    // tables, inlet side and density `density`. The library's error code is
    // not looked at: a line it could not compute has no points.
    std::vector<QPointF> sound_line(const QString& designation, float target, float cutoff, float highest,
                                    float density);

    // Standard data of a model: elements 2..13 are the values; element 0
    // the library's outcome.
    std::array<double, TALVERO_STANDARDS_LEN> fan_standards(const QString& model);

    // The accessory lines of a model (CR LF separated, heading first).
    QString fan_accessories(const QString& model, int language);

    // The energy figures of a selected fan (outlet 1 free, 2 ducted); code -1
    // when the library has no GET_ENERGY_FIGURES.
    EnergyFigures energy_figures(const FanResultRec& fan, int outlet);

    // The archive versions text, trailing blanks removed.
    QString archive_version(int language);

    // The belt drives between a motor and fan `name` for the request `input`
    // and the section `belt_type`; `drives` is cleared first, so the records
    // after the last drive are zero. Returns the library's code.
    double multi_belt(const std::array<double, TALVERO_BELT_INPUT_LEN>& input, const QString& name,
                      const QString& belt_type, std::array<BeltResult, TALVERO_BELT_RESULTS>& drives);

private:
    bool load();

    QStringList candidates_;
    std::function<void(const QString&)> fatal_;
    EngineApi api_;
    bool loaded_ = false;
    bool tried_ = false;
    QString library_path_;
    // Never unloaded: the library stays loaded until the program ends.
    std::unique_ptr<QLibrary> library_;
};

// The program's bridge.
Bridge& bridge();

}  // namespace soral
