/*
 * Implements the custom motor dialog and the number box it is built from. The constructor makes
 * six NumberBox rows, each bound to the element of the caller's request named in kElements, plus a
 * bearing combo that feeds element 16. OK runs salva, which writes every positive value back, then
 * either puts the focus on the first invalid box or accepts. The request and the confirm flag are
 * held by reference, so the caller must keep both alive while the dialog exists.
 */
#include "belt/frm_custom.hpp"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"

namespace soral::belt {

void NumberBox::keyPressEvent(QKeyEvent* event)
{
    // Pasting would let anything past the filter.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Backspace and Tab pass even though they type no printable character.
    const bool editing = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Tab ||
                         event->key() == Qt::Key_Backtab;
    // Keys that type no character (arrows, Delete, Home, shortcuts) move and
    // edit as usual.
    const bool types = !typed.isEmpty() && typed.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys with Ctrl or Alt, and keys with no printable text, go to QLineEdit unchanged; Paste was
    // already caught above.
    if (editing || !types) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar ch = typed.at(0);
    // Only a single digit or the decimal separator from the program's settings passes; a minus
    // sign, letters and spaces are all dropped.
    if (typed.size() == 1 && ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == g().separators.decimal)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepting the event without passing it on drops the character.
    event->accept();
}

void NumberBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] { selectAll(); });
    // This selects at once for Tab focus; the deferred call above selects again once the mouse
    // press has run.
    selectAll();
}

// The menu is never shown, so its Paste entry can't bring text in either.
void NumberBox::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

frmCustom::frmCustom(BeltRequest& input, bool& confirmed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      input_(input), confirmed_(confirmed)
{
    setWindowTitle(txt(Txt::custom_belt, -1));
    setModal(true);
    auto* frame = new QGroupBox(txt(Txt::custom_belt, -2), this);
    auto* grid = new QGridLayout(frame);
    const bool imperial = g().imperial;
    // The unit labels follow the order of kElements; box 3 has no unit, and imperial switches only
    // the length and force units.
    const std::array<QString, kBoxes> unit_names{unit_text::rpm,
                                                 unit_text::kW,
                                                 imperial ? QStringLiteral("in") : unit_text::mm,
                                                 QStringLiteral(" - "),
                                                 imperial ? QStringLiteral("lb") : unit_text::N,
                                                 unit_text::h};
    for (int k = 0; k < kBoxes; ++k) {
        const auto i = static_cast<std::size_t>(k);
        grid->addWidget(new QLabel(txt(Txt::custom_belt, k), frame), k, 0);
        boxes_[i] = new NumberBox(frame);
        boxes_[i]->setObjectName(QStringLiteral("MaskEdBox1_%1").arg(k));
        boxes_[i]->setAlignment(Qt::AlignRight);
        boxes_[i]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
        // The box opens with the request's current value, so what was typed or saved before
        // reappears.
        boxes_[i]->setText(shortest_text(input_[static_cast<std::size_t>(kElements[i])], g().separators.decimal));
        grid->addWidget(boxes_[i], k, 1);
        units_[i] = new QLabel(unit_names[i], frame);
        grid->addWidget(units_[i], k, 2);
    }
    grid->addWidget(new QLabel(txt(Txt::custom_belt, 6), frame), kBoxes, 0);
    combo_ = new QComboBox(frame);
    combo_->addItems({txt(Txt::custom_belt, 7), txt(Txt::custom_belt, 8)});
    grid->addWidget(combo_, kBoxes, 1);
    connect(combo_, &QComboBox::currentIndexChanged, this,
            [this](int index) { exponent_ = index == 1 ? kRollerExponent : kBallExponent; });
    const double stored = input_[16];
    // A stored 0 or the ball exponent selects ball; any other stored value selects roller.
    combo_->setCurrentIndex(stored != 0 && stored != kBallExponent ? 1 : 0);
    // After addItems the index is already 0, so setCurrentIndex(0) emits no signal; this line sets
    // the exponent for that case.
    exponent_ = combo_->currentIndex() == 1 ? kRollerExponent : kBallExponent;

    ok_ = new QPushButton(txt(Txt::custom_belt, 9), this);
    cancel_ = new QPushButton(txt(Txt::custom_belt, 10), this);
    // Enter confirms, as in the program's other dialogs.
    ok_->setDefault(true);
    // With Cancel kept from auto-default, Enter always reaches OK.
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &frmCustom::ok);
    connect(cancel_, &QPushButton::clicked, this, &frmCustom::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its size hint, matching the fixed-size window flag.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    boxes_[0]->setFocus();
}

void frmCustom::salva()
{
    for (int k = 0; k < kBoxes; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double v = parse_number(boxes_[i]->text());
        // A box whose text parses to 0 or less is marked invalid and leaves its element as it was.
        valid_[i] = v > 0;
        if (valid_[i]) input_[static_cast<std::size_t>(kElements[i])] = v;
    }
    // The exponent is written on every call, whatever the boxes hold.
    input_[16] = exponent_;
}

void frmCustom::ok()
{
    // salva stores the valid boxes even when OK then refuses, so those values stay in the request.
    salva();
    for (int k = 0; k < kBoxes; ++k) {
        // The first invalid box in row order gets the focus with its text selected; the dialog
        // stays open.
        if (!valid_[static_cast<std::size_t>(k)]) {
            boxes_[static_cast<std::size_t>(k)]->setFocus();
            boxes_[static_cast<std::size_t>(k)]->selectAll();
            return;
        }
    }
    accept();
}

void frmCustom::cancel()
{
    // The flag is cleared only here.
    confirmed_ = false;
    reject();
}

}  // namespace soral::belt
