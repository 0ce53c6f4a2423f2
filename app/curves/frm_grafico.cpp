/*
 * A modal dialog that draws one fan's performance chart and offers buttons to switch its mode,
 * copy it, export it, print it and close. The fan is named by the text before any comma in the
 * entry and is looked up by that name. The constructor builds the buttons and layout, sets their
 * texts and then calls draw. draw reloads the curves into the chart state for the mode held in
 * bilog_ and repaints, toggle_mode flips bilog_ and redraws, and copy puts the drawn image on the
 * clipboard.
 */
#include "curves/frm_grafico.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/calcolo.hpp"
#include "detail/frm_soral.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/messages.hpp"
#include "core/work_texts.hpp"
#include "print/chart_export.hpp"
#include "shell/dialogs.hpp"
#include "shell/window_actions.hpp"

namespace soral {

frmGrafico::frmGrafico(const QString& entry, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGrafico"));
    setModal(true);
    // Example: "AB 315, 40" gives the name "AB 315"; an entry with no comma is used whole,
    // trimmed.
    const qsizetype comma = entry.indexOf(QLatin1Char(','));
    fan_.name = (comma < 0 ? entry : entry.left(comma)).trimmed();
    fan_.record = 0;   // found by name in the archive
    fan_.v[13] = 1.2f; // standard air density, kg/m³; flow 0: no working point

    chart_ = new ChartView(this);
    chart_->setObjectName(QStringLiteral("GBilog"));
    chart_->setCursor(Qt::ArrowCursor);
    mode_ = new QPushButton(this);
    copy_ = new QPushButton(this);
    print_ = new QPushButton(this);
    exit_ = new QPushButton(this);
    export_ = new QPushButton(this);
    export_->setObjectName(QStringLiteral("export"));
    connect(export_, &QPushButton::clicked, this, [this] {
        const QString file = ask_chart_file(this, fan_.name.trimmed() + QStringLiteral(" - ") + work_text(WorkText::report_chart));
        if (file.isEmpty()) return;
        const QString failed = offer::save_chart(offer::chart_picture(chart_state(), fan_, windowTitle().trimmed(), {}), file);
        // An empty reason means the file was written; otherwise the file and the reason go
        // together into the %1 of export_failed.
        if (!failed.isEmpty())
            messages().message(MessageKind::error, txt(Txt::warning),
                               work_text(WorkText::export_failed).arg(file + QStringLiteral(": ") + failed));
    });
    connect(mode_, &QPushButton::clicked, this, [this] { toggle_mode(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copy_chart(); });
    connect(print_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::print_chart, this); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
    // The print button stays disabled when no print_chart action is available.
    print_->setEnabled(has_window_action(WindowAction::print_chart));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(mode_);
    buttons->addWidget(copy_);
    buttons->addWidget(export_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(exit_);
    auto* all = new QHBoxLayout(this);
    all->addWidget(chart_);
    all->addLayout(buttons);

    // The negative indexes pick the title prefix for imperial or metric units, and the name is
    // padded or cut to exactly 18 characters.
    setWindowTitle(txt(Txt::curve_graph, g().imperial ? -2 : -1) + fan_.name.leftJustified(18, QLatin1Char(' '), true));
    exit_->setText(txt(Txt::curve_graph, 0));
    print_->setText(txt(Txt::curve_graph, 1));
    mode_->setText(txt(Txt::curve_graph, 3));
    copy_->setText(txt(Txt::curve_graph, 4));
    export_->setText(work_text(WorkText::export_button));
    draw();
}

void frmGrafico::draw()
{
    // Each drawing reads the fan's curves again (a new mode needs them).
    load_chart(chart_state(), fan_, bilog_, chart_units());
    chart_->redraw([this](chart::Surface& s) { soral::draw_chart(chart_state(), fan_, s); });
}

void frmGrafico::toggle_mode()
{
    bilog_ = !bilog_;
    // The label uses index 3 while bilog_ is true and index 2 otherwise.
    mode_->setText(txt(Txt::curve_graph, bilog_ ? 3 : 2));
    draw();
}

QImage frmGrafico::chart_image() const { return chart_->image(); }

// Draws the same chart onto a surface the caller supplies, from the state that draw last loaded.
void frmGrafico::draw_chart_on(chart::Surface& surface) { soral::draw_chart(chart_state(), fan_, surface); }

void frmGrafico::copy_chart() const
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(chart_->image());
}

}  // namespace soral
