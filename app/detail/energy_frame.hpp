// The "Energy" frame of the fan detail window: the EU ecodesign grade of the
// fan at its best-efficiency point with pass/fail, and its Fan Energy Index at
// the working point, or why a figure is missing.
#pragma once

#include <QGroupBox>
#include <array>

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

// The frame's texts: 0 title, 1..6 captions, 7 "total pressure", 8 pass,
// 9 fail, 10 not available, 11.. the reasons of the statuses 1..11, then
// kEnergyBasisText, what the figures rest on; in the language 1..5 (Deutsch,
// English, Español, Français, Italiano), English otherwise.
QString energy_text(int index, int language);
inline constexpr int kEnergyBasisText = 22;

}  // namespace soral
