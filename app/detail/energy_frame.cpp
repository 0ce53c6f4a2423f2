#include "detail/energy_frame.hpp"

#include <QGridLayout>
#include <QLabel>

namespace soral {

namespace {

QLabel* value_box(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(72);
    return l;
}

}  // namespace

EnergyFrame::EnergyFrame(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("energy_frame"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    for (auto& c : captions_) c = new QLabel(this);
    for (auto& v : values_) v = value_box(this);
    for (auto& u : units_) u = new QLabel(this);
    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("energy_verdict"));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("energy_note"));
    note_->setWordWrap(true);
    // Caption | value | unit, the regulation's verdict on the first row.
    grid->addWidget(captions_[0], 0, 0);
    grid->addWidget(verdict_, 0, 1, 1, 2);
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(captions_[static_cast<std::size_t>(i + 1)], i + 1, 0);
        grid->addWidget(values_[static_cast<std::size_t>(i)], i + 1, 1);
        grid->addWidget(units_[static_cast<std::size_t>(i)], i + 1, 2);
    }
    grid->addWidget(note_, 6, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    figures_.code = -1;
}

void EnergyFrame::inizializza_testi() { show_figures(figures_); }

void EnergyFrame::show_figures(const EnergyFigures& f)
{
    figures_ = f;
    apply(energy_values(f));
}

void EnergyFrame::apply(const EnergyValues& e)
{
    setTitle(e.title);
    setToolTip(QStringLiteral("<p>") + e.basis.toHtmlEscaped() + QStringLiteral("</p>"));  // rich text wraps
    for (std::size_t i = 0; i < captions_.size(); ++i) captions_[i]->setText(e.captions[i]);
    for (std::size_t i = 0; i < values_.size(); ++i) {
        values_[i]->setText(e.values[i]);
        units_[i]->setText(e.units[i]);
    }
    verdict_->setText(e.verdict);
    switch (e.verdict_kind) {
    case EnergyValues::Verdict::pass:
        verdict_->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0); font-weight: bold;"));
        break;
    case EnergyValues::Verdict::fail:
        verdict_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
        break;
    case EnergyValues::Verdict::none: verdict_->setStyleSheet(QString()); break;
    }
    note_->setText(e.note);
    note_->setVisible(!e.note.isEmpty());
}

}  // namespace soral
