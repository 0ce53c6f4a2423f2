/*
 * Shows two or more fans from the result grid on one chart, in a dialog, and can export that
 * chart. The constructor builds the Comparison once from the given fans and the current selection
 * state, and the dialog owns it. CompareView keeps only a pointer to it and repaints it on a white
 * background. Export asks for a file name built from the fans' names, then hands a ChartPicture to
 * save_chart. That picture has a paint closure over the same Comparison and a CSV of its curves.
 * If saving fails, an error message names the file and the reason.
 */
#include "selection/frm_compare.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/surface.hpp"
#include "core/messages.hpp"
#include "core/selection_state.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"
#include "print/chart_export.hpp"
#include "shell/dialogs.hpp"

namespace soral {

CompareView::CompareView(const Comparison* comparison, QWidget* parent) : QWidget(parent), comparison_(comparison)
{
    // The object names give tests and style sheets a fixed handle on the widgets.
    setObjectName(QStringLiteral("compare_chart"));
    setMinimumSize(420, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CompareView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    chart::PainterSurface surface(p, QRectF(rect()), font());
    // The view has no data of its own: each repaint draws the Comparison owned by the dialog that
    // created it.
    draw_comparison(surface, *comparison_);
}

frmCompare::frmCompare(const std::vector<FanResultRec>& fans, QWidget* parent)
    : QDialog(parent), comparison_(make_comparison(fans, selection_state()))
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(work_text(WorkText::compare_title));
    view_ = new CompareView(&comparison_, this);
    export_ = new QPushButton(work_text(WorkText::export_button), this);
    export_->setObjectName(QStringLiteral("export"));
    close_ = new QPushButton(txt(Txt::curve_graph, 0), this);
    // Without autoDefault the export button does not become the dialog's default button, so
    // pressing Enter does not start an export.
    export_->setAutoDefault(false);
    connect(export_, &QPushButton::clicked, this, [this] {
        QStringList names;
        for (const CompareFan& f : comparison_.fans) names << f.name;
        // The name the file dialog offers is the fans' names joined by commas; a cancelled dialog
        // returns an empty name and nothing is saved.
        const QString file = ask_chart_file(this, names.join(QStringLiteral(", ")));
        if (!file.isEmpty()) export_chart(file);
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(export_);
    buttons->addWidget(close_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(view_, 1);
    all->addLayout(buttons);
}

void frmCompare::export_chart(const QString& file)
{
    offer::ChartPicture picture;
    QStringList names;
    for (const CompareFan& f : comparison_.fans) names << f.name;
    picture.title = work_text(WorkText::compare_title) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    // picture is local to this call, so the pointer captured by its paint closure does not outlive
    // comparison_.
    const Comparison* c = &comparison_;
    picture.paint = [c](QPainter& p, const QRectF& area, double pixel, const QFont& font) {
        // pixel is passed to the surface as its line width, so the export chooses how thick lines
        // come out.
        chart::PainterSurface surface(p, area, font, pixel);
        draw_comparison(surface, *c);
    };
    picture.csv = comparison_csv(comparison_);
    const QString failed = offer::save_chart(picture, file);
    if (!failed.isEmpty())
        messages().message(MessageKind::error, txt(Txt::warning),
                           work_text(WorkText::export_failed).arg(file + QStringLiteral(": ") + failed));
}

}  // namespace soral
