// The "Energy" frame of the fan detail window: the EU ecodesign grade of the
// fan at its best-efficiency point with pass/fail, and its Fan Energy Index at
// the working point, or why a figure is missing.
#pragma once

#include <QGroupBox>
#include <array>

#include "core/energy_values.hpp"
#include "talvero/talvero.h"

class QLabel;

namespace soral {

class EnergyFrame : public QGroupBox {
public:
    explicit EnergyFrame(QWidget* parent = nullptr);

    // Captions in the current language.
    void inizializza_testi();
    // The figures as the library gave them (code -1: the library has none).
    void show_figures(const EnergyFigures& figures);
    // Shows values the core made.
    void apply(const EnergyValues& values);

    QLabel* verdict() const { return verdict_; }
    QLabel* value(int i) const { return values_.at(static_cast<std::size_t>(i)); }  // 0 N, 1 overall, 2 target, 3 input, 4 FEI
    QLabel* note() const { return note_; }
    QLabel* caption(int i) const { return captions_.at(static_cast<std::size_t>(i)); }  // 0 the verdict's, 1..5 the values'
    QLabel* unit(int i) const { return units_.at(static_cast<std::size_t>(i)); }

private:
    EnergyFigures figures_{};
    std::array<QLabel*, 6> captions_{};
    std::array<QLabel*, 5> values_{};
    std::array<QLabel*, 5> units_{};
    QLabel* verdict_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace soral
