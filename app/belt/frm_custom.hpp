// frmCustom: the motor of the user's own choice for a belt drive. The values
// live in the belt request, so the next opening shows what was typed or
// saved before.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <array>

#include "core/belt_logic.hpp"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace soral::belt {

// A number box: digits, the decimal separator, Backspace and Tab pass, any
// other typed key is discarded; the whole text is selected on entering.
class NumberBox : public QLineEdit {
public:
    explicit NumberBox(QWidget* parent) : QLineEdit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class frmCustom : public QDialog {
public:
    // Edits the motor data of `input` (elements 8, 9, 12..16); Cancel clears
    // `confirmed`.
    frmCustom(BeltRequest& input, bool& confirmed, QWidget* parent = nullptr);

    // Stores every box holding a number above 0 into its element and the
    // bearing exponent into element 16; the other boxes are marked invalid.
    void salva();

    static constexpr int kBoxes = 6;
    // Elements of the request edited by boxes 0..5.
    static constexpr std::array<int, kBoxes> kElements{8, 9, 12, 13, 14, 15};

    NumberBox* box(int k) const { return boxes_[static_cast<std::size_t>(k)]; }
    QComboBox* bearing() const { return combo_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* unit_label(int k) const { return units_[static_cast<std::size_t>(k)]; }
    double exponent() const { return exponent_; }

private:
    void ok();
    void cancel();

    BeltRequest& input_;
    bool& confirmed_;
    double exponent_ = kBallExponent;
    std::array<bool, kBoxes> valid_{};
    std::array<NumberBox*, kBoxes> boxes_{};
    std::array<QLabel*, kBoxes> units_{};
    QComboBox* combo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace soral::belt
