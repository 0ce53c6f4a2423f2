#include "curves/frm_vcurves.hpp"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "catalogue/frm_explore.hpp"
#include "curves/frm_grafico.hpp"
#include "detail/frm_soral.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "shell/mdifrm.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"
#include "shell/window_actions.hpp"

namespace soral {

using namespace curves;

CurveGraphView::CurveGraphView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("graph"));
    setMinimumSize(twips_to_pixels(5170, this), twips_to_pixels(4810, this, false));
}

// Larger than its least size where the screen has room: the graph grows with the window.
QSize CurveGraphView::sizeHint() const { return minimumSize() * 3 / 2; }

void CurveGraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint_curve_graph(p, QRectF(rect()), curve_state().graph);
}

frmVcurves::frmVcurves(const FanResultRec& fan, QWidget* parent) : QDialog(parent), fan_(fan)
{
    setObjectName(QStringLiteral("frmVcurves"));
    setModal(true);
    graph_ = new CurveGraphView(this);
    grid_ = new QTableWidget(kRows + 2, kColumns, this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->installEventFilter(this);
    // The window's own type: the old 7 points are hard to read on today's screens.
    grid_->setFont(font());

    label1_ = new QLabel(this);
    label2_ = new QLabel(this);
    label2_->setAutoFillBackground(true);
    QPalette yellow = label2_->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    label2_->setPalette(yellow);
    label2_->setFrameShape(QFrame::Box);
    label3_ = new QLabel(this);
    label4_ = new QLabel(this);
    label6_ = new QLabel(this);
    label7_ = new QLabel(this);
    label10_ = new QLabel(this);
    y0_ = new QLabel(this);
    x0_ = new QLabel(this);
    for (auto& l : label8_) l = new QLabel(this);
    for (auto& l : label9_) l = new QLabel(this);
    copy_ = new QPushButton(this);
    print_ = new QPushButton(this);
    exit_ = new QPushButton(this);
    connect(copy_, &QPushButton::clicked, this, [this] { copy_with_headings(); });
    connect(print_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::print_curves, this); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
    print_->setEnabled(has_window_action(WindowAction::print_curves));

    auto* left = new QVBoxLayout;
    left->addWidget(label4_);
    left->addWidget(graph_, 1);
    auto* below = new QHBoxLayout;
    below->addWidget(y0_);
    below->addWidget(x0_);
    below->addStretch(1);
    below->addWidget(label6_);
    below->addWidget(label7_);
    left->addLayout(below);
    auto* legend_row = new QHBoxLayout;
    legend_row->addWidget(label10_);
    for (int i = 0; i < 4; ++i) {
        legend_row->addSpacing(8);
        legend_row->addWidget(label8_[static_cast<std::size_t>(i)]);
        legend_row->addWidget(label9_[static_cast<std::size_t>(i)]);
    }
    legend_row->addStretch(1);
    left->addLayout(legend_row);

    auto* right = new QVBoxLayout;
    auto* speed = new QHBoxLayout;
    speed->addWidget(label1_);
    speed->addWidget(label2_);
    speed->addWidget(label3_);
    speed->addStretch(1);
    right->addLayout(speed);
    right->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy_);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    right->addLayout(buttons);

    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right, 0);
    fill(fan);
    show_curve_legend();
}

QLabel* frmVcurves::label(int n) const
{
    switch (n) {
    case 1: return label1_;
    case 2: return label2_;
    case 3: return label3_;
    case 4: return label4_;
    case 6: return label6_;
    case 7: return label7_;
    case 10: return label10_;
    default: return nullptr;
    }
}

void frmVcurves::fill(const FanResultRec& fan)
{
    const CurveState& s = curve_state();
    const CurveUnits u = current_units();
    const Bridge& b = bridge();
    QString designation = fan.name;
    if (b.current_fan >= 0 && b.current_fan <= b.fan_last && b.current_fan < kFanListSize)
        designation = b.fan_list[static_cast<std::size_t>(b.current_fan)].name;
    designation_ = designation;
    setWindowTitle(txt(Txt::curve_table, -1) + designation.leftJustified(18, QLatin1Char(' '), true));
    label1_->setText(QLatin1Char(' ') + txt(Txt::curve_table, -2));
    label2_->setText(QString::number(s.speed));
    label3_->setText(QStringLiteral("rpm"));
    label4_->setText(txt(Txt::chart, 0));
    label6_->setText(txt(Txt::chart, 1));

    QFont bold = grid_->font();
    bold.setBold(true);
    for (int c = 0; c < kColumns; ++c) {
        auto* head = new QTableWidgetItem(txt(Txt::curve_table, c));
        auto* unit = new QTableWidgetItem(unit_caption(c, u));
        for (QTableWidgetItem* item : {head, unit}) {
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette().button());
        }
        grid_->setItem(0, c, head);
        grid_->setItem(1, c, unit);
        for (int r = 0; r < kRows; ++r) {
            auto* cell = new QTableWidgetItem(cell_text(s, r, c, u));
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (r + 1 == s.wp_row) {
                cell->setFont(bold);
                cell->setBackground(QColor(0, 255, 255));
            }
            grid_->setItem(r + 2, c, cell);
        }
    }
    grid_->resizeColumnsToContents();
    for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, std::max(grid_->columnWidth(c) + 6, twips_to_pixels(540, this)));
    const int row_h = std::max(twips_to_pixels(216, this, false), QFontMetrics(bold).height() + 2);
    for (int r = 0; r < kRows + 2; ++r) grid_->setRowHeight(r, row_h);
    int w = 2 * grid_->frameWidth(), h = 2 * grid_->frameWidth();
    for (int c = 0; c < kColumns; ++c) w += grid_->columnWidth(c);
    for (int r = 0; r < kRows + 2; ++r) h += grid_->rowHeight(r);
    grid_->setFixedSize(w, h);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setCurrentCell(1, 0);

    const CurveGraph& gr = s.graph;
    label4_->setText(gr.pressure_caption);
    y0_->setText(gr.y0);
    label7_->setText(gr.flow_caption);
    x0_->setText(gr.x0);

    copy_->setText(txt(Txt::curve_table, 7));
    copy_->setToolTip(work_text(WorkText::copy_with_units_tip));
    print_->setText(txt(Txt::curve_table, 8));
    exit_->setText(txt(Txt::curve_table, 9));
}

void frmVcurves::show_curve_legend()
{
    label10_->setText(legend_title());
    const auto entries = legend(curve_state().graph);
    for (std::size_t i = 0; i < 4; ++i) {
        label8_[i]->setText(entries[i].text);
        QPalette p = label8_[i]->palette();
        p.setColor(QPalette::WindowText, entries[i].colour);
        label8_[i]->setPalette(p);
        label9_[i]->setText(entries[i].factor);
    }
}

QString frmVcurves::grid_text() const
{
    QString text;
    for (int r = 2; r < grid_->rowCount(); ++r) {
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            text += (item ? item->text() : QString()) + QLatin1Char('\t');
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString frmVcurves::table_text() const
{
    // The fan and its speed, then the headings, the units and the rows.
    QString text = windowTitle().trimmed() + QStringLiteral("\r\n") + label1_->text().trimmed() + QStringLiteral(": ") +
                   label2_->text() + QLatin1Char(' ') + label3_->text() + QStringLiteral("\r\n");
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            cells << (item ? item->text().trimmed() : QString());
        }
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

void frmVcurves::copy_with_headings() const
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(table_text());
}

void frmVcurves::copy_grid() const
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(grid_text());
}

bool frmVcurves::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        if (e->key() == Qt::Key_C && mods == Qt::ControlModifier) {
            copy_grid();
            return true;
        }
        // The view's own copy (of one cell) would put something else on
        // the clipboard; only Ctrl+C copies here.
        if (e->matches(QKeySequence::Copy)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void open_curve_table(const FanResultRec& fan, QWidget* parent)
{
    if (!get_curve_table(fan)) return;
    CurveState& s = curve_state();
    s.speed = speed_of(fan);
    s.graph = build_curve_graph(s, fan, current_units());
    frmVcurves window(fan, parent);
    window.exec();
}

void register_curve_windows()
{
    // The fan detail window's own fan: its working point may have moved
    // since the selection.
    set_window_action(WindowAction::fan_curves, [](QWidget* from) {
        if (auto* detail = dynamic_cast<frmSoral*>(from)) {
            open_curve_table(detail->fan(), from);
            return;
        }
        const Bridge& b = bridge();
        if (b.current_fan < 0 || b.current_fan > b.fan_last || b.current_fan >= kFanListSize) return;
        open_curve_table(b.fan_list[static_cast<std::size_t>(b.current_fan)], from);
    });
    set_window_action(WindowAction::explorer_graph, [](QWidget* from) {
        auto* explorer = dynamic_cast<frmExplore*>(from);
        if (!explorer) return;
        const QString entry = explorer->model_entry();
        if (!entry.contains(QLatin1Char(','))) return;
        frmGrafico window(entry, from);
        window.exec();
    });
}

}  // namespace soral
