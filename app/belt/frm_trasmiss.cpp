/*
 * Builds and runs the drive list window. The constructor lays out five group boxes (drive grid,
 * twelve belt detail rows, motor rows, fan rows, new working point) in a scroll area above a
 * status bar, then runs load_text, fill_grid and load_value(1). The grid is filled from
 * state().list; when the current cell moves, cell_entered repaints the highlighted row and loads
 * the drive under it, while grid_busy_ holds back repaints during fill_grid. Save writes the shown
 * drive's motor back into the request, and Ctrl+C copies the whole grid as tab-separated text.
 */
#include "belt/frm_trasmiss.hpp"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/selection_state.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "core/work_texts.hpp"
#include "shell/screen_fit.hpp"
#include <QStatusBar>
#include "shell/window_actions.hpp"

namespace soral::belt {
namespace {

// Converts an int index to std::size_t for std::array access.
constexpr std::size_t at(int k) { return static_cast<std::size_t>(k); }

int twips(const QWidget* w, int value)
{
    // A logical DPI of 0 or less falls back to 96.
    const double dpi = w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    // 1440 twips make an inch; for example, 910 twips at 96 dpi gives 910*96/1440 = 60.67, rounded
    // by the +0.5 to 61 pixels.
    return static_cast<int>(value * dpi / 1440.0 + 0.5);
}

// Value labels are bordered and right-aligned; three of them light yellow.
void style_value(QLabel* label, const QString& background, bool red_text = false)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The whole style sheet is replaced on each call, so restyling a label also drops any red text
    // set before.
    label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #808080; padding: 1px 3px; background: %1; %2}")
                             .arg(background, red_text ? QStringLiteral("color: rgb(200, 0, 0); ") : QString()));
}

// Marks a below-speed cell, so paint_row can give back its red text after the highlight leaves the
// row.
constexpr int kBelowRole = Qt::UserRole + 1;  // the drive is slower than the duty needs

const QString kWhite = QStringLiteral("white");
const QString kYellow = QStringLiteral("rgb(255, 255, 192)");
const QString kRed = QStringLiteral("rgb(255, 0, 0)");

}  // namespace

frmTrasmiss::frmTrasmiss(const QString& detail_caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      detail_caption_(detail_caption)
{
    setModal(true);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    for (auto& f : frames_) f = new QGroupBox(page);
    const int value_width = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
    // row indexes the label arrays, while grid_row and grid_column place the three labels of that
    // row side by side in the layout.
    auto add_row = [&](QGridLayout* grid, int row, int grid_row, int grid_column) {
        captions_[at(row)] = new QLabel(grid->parentWidget());
        values_[at(row)] = new QLabel(grid->parentWidget());
        units_[at(row)] = new QLabel(grid->parentWidget());
        captions_[at(row)]->setObjectName(QStringLiteral("Label1_%1").arg(row));
        values_[at(row)]->setObjectName(QStringLiteral("Label2_%1").arg(row));
        values_[at(row)]->setMinimumWidth(value_width);
        // Rows 0, 12 and 20 are the first rows of the details, motor and fan frames.
        style_value(values_[at(row)], row == 0 || row == 12 || row == 20 ? kYellow : kWhite);
        units_[at(row)]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("m³/h ")));
        grid->addWidget(captions_[at(row)], grid_row, grid_column);
        grid->addWidget(values_[at(row)], grid_row, grid_column + 1);
        grid->addWidget(units_[at(row)], grid_row, grid_column + 2);
    };

    // Belt details: twelve rows in three columns of four.
    auto* details = new QGridLayout(frames_[1]);
    // Row r goes to layout row r%4 and column block (r/4)*4; for example, row 9 lands in layout
    // row 1, columns 8 to 10.
    for (int row = 0; row < 12; ++row) add_row(details, row, row % 4, (row / 4) * 4);
    // Columns 3 and 7 hold no labels; they are 12-pixel gaps between the column blocks.
    details->setColumnMinimumWidth(3, 12);
    details->setColumnMinimumWidth(7, 12);
    auto* motor = new QGridLayout(frames_[2]);
    for (int row = 12; row < 20; ++row) add_row(motor, row, row - 12, 0);
    auto* fan = new QGridLayout(frames_[3]);
    for (int row = 20; row < 27; ++row) add_row(fan, row, row - 20, 0);
    fan->setRowStretch(7, 1);
    auto* point = new QGridLayout(frames_[4]);
    for (int row = 27; row < 33; ++row) add_row(point, row, row - 27, 0);
    // The required point: a centred caption, then pressure and flow.
    captions_[33] = new QLabel(frames_[4]);
    captions_[33]->setAlignment(Qt::AlignCenter);
    point->addWidget(captions_[33], 6, 0, 1, 3);
    for (int k = 0; k < 2; ++k) {
        const int row = 33 + k;
        required_[at(k)] = new QLabel(frames_[4]);
        required_[at(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_[at(row)] = new QLabel(frames_[4]);
        values_[at(row)]->setMinimumWidth(value_width);
        style_value(values_[at(row)], kWhite);
        units_[at(row)] = new QLabel(frames_[4]);
        point->addWidget(required_[at(k)], 7 + k, 0);
        point->addWidget(values_[at(row)], 7 + k, 1);
        point->addWidget(units_[at(row)], 7 + k, 2);
    }
    point->setRowStretch(9, 1);

    grid_ = new QTableWidget(frames_[0]);
    grid_->setObjectName(QStringLiteral("Trasmis_Grid"));
    grid_->setColumnCount(kGridColumns);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With selection off, the highlight comes only from paint_row painting the backgrounds.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::StrongFocus);
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    // The grid's own Copy takes one cell; this window copies the whole grid.
    grid_->installEventFilter(this);
    auto* grid_layout = new QVBoxLayout(frames_[0]);
    grid_layout->addWidget(grid_);
    // Only the row numbers reach cell_entered; column changes within a row repaint that row again.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous_row, int) { cell_entered(row, previous_row); });

    save_ = new QPushButton(this);
    print_ = new QPushButton(this);
    exit_ = new QPushButton(this);
    basket_ = new QPushButton(this);
    basket_->setObjectName(QStringLiteral("to_basket"));
    for (QPushButton* b : {save_, print_, exit_, basket_}) b->setAutoDefault(false);
    // Both buttons check for a registered action once, at construction.
    basket_->setEnabled(has_window_action(WindowAction::fan_to_basket));
    connect(basket_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::fan_to_basket, this); });
    save_->setObjectName(QStringLiteral("C_Salva"));
    print_->setObjectName(QStringLiteral("C_Stampa"));
    exit_->setObjectName(QStringLiteral("C_Esci"));
    connect(save_, &QPushButton::clicked, this, &frmTrasmiss::save);
    // Printing is another module's; its button waits until that is there.
    print_->setEnabled(has_window_action(WindowAction::print_belt));
    connect(print_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::print_belt, this); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);
    // The shortcut covers Copy when the focus is outside the grid; inside the grid, the event
    // filter handles it.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &frmTrasmiss::copy_grid);

    auto* middle = new QHBoxLayout;
    middle->addWidget(frames_[2]);
    middle->addWidget(frames_[3]);
    middle->addWidget(frames_[4]);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(save_);
    buttons->addWidget(print_);
    buttons->addWidget(basket_);
    buttons->addStretch();
    buttons->addWidget(exit_);
    // What the red marks of the drives mean, under the grid.
    legend_ = new QLabel(frames_[0]);
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setWordWrap(true);
    grid_layout->addWidget(legend_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frames_[0], 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frames_[1]);
    layout->addLayout(middle);
    layout->addLayout(bottom, 1);
    // The page scrolls on a small screen; the status line stays in view under it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new FitScrollArea(this);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setSizeGripEnabled(false);
    outer->addWidget(status_);

    // Load: captions, no cell events suppressed, the first drive current.
    load_text();
    // The value of grid_busy_ before this point is not relied on; fill_grid sets it and clears it
    // again.
    grid_busy_ = false;
    belt_current_ = 1;
    // fill_grid's setCurrentCell reaches cell_entered, which loads the first drive even while
    // busy, because loading sits outside the busy check.
    fill_grid();
    // This fills the value labels even when the list is empty and fill_grid selects no drive.
    load_value(1);
    // On a low screen the grid gives up rows, down to four, before the
    // whole window has to scroll; it scrolls its drives itself.
    // Sizes as they will be on the screen: fonts, styles and texts applied.
    ensurePolished();
    set_grid_height();
    refresh_size_hints(page);
    const int room = available_room(this).height() - status_->sizeHint().height();
    // Removes one visible drive row at a time until the page fits above the status bar or only
    // four rows remain.
    while (grid_rows_ > 4 && page->sizeHint().height() > room) {
        --grid_rows_;
        set_grid_height();
        refresh_size_hints(page);
    }
}

void frmTrasmiss::load_text()
{
    setWindowTitle(txt(Txt::belt, -1) + QStringLiteral(" - ") + detail_caption_);
    frames_[0]->setTitle(txt(Txt::belt_grid, -1));
    frames_[1]->setTitle(txt(Txt::belt_grid, -4));
    frames_[2]->setTitle(txt(Txt::belt_grid, -3));
    frames_[3]->setTitle(txt(Txt::belt_grid, -2));
    frames_[4]->setTitle(txt(Txt::belt_grid, -5));
    const QChar blank = QLatin1Char(' ');
    // Captions 0 to 26 come from the belt table and 27 to 30 from fan_detail entries 2 to 5, each
    // with a leading blank; caption 33 has no blank because it is centred.
    for (int i = 0; i <= 26; ++i) captions_[at(i)]->setText(blank + txt(Txt::belt, i));
    for (int i = 27; i <= 30; ++i) captions_[at(i)]->setText(blank + txt(Txt::fan_detail, i - 25));
    captions_[31]->setText(blank + txt(Txt::fan_detail, 7));
    captions_[32]->setText(blank + txt(Txt::belt, 27));
    captions_[33]->setText(txt(Txt::belt, 28));
    // required_[0] is set in load_value from the point rows.
    required_[1]->setText(QStringLiteral("V"));
    save_->setText(txt(Txt::belt, -4));
    print_->setText(txt(Txt::belt, -3));
    exit_->setText(txt(Txt::belt, -2));
    basket_->setText(work_text(WorkText::to_basket));
    basket_->setToolTip(work_text(WorkText::to_basket_tip));
    legend_->setText(work_text(WorkText::belt_legend));
    QStringList headings;
    // Headings come from grid_heading, not from the table, so grid_text can rebuild them the same
    // way.
    for (int c = 0; c < kGridColumns; ++c) headings << grid_heading(c);
    grid_->setHorizontalHeaderLabels(headings);
}

void frmTrasmiss::fill_grid()
{
    const BeltState& s = state();
    const bool imperial = g().imperial;
    // clearContents, setRowCount and setCurrentCell can all fire currentCellChanged; while busy,
    // cell_entered does no painting.
    grid_busy_ = true;
    grid_->clearContents();
    // Table row 0 holds the units and drive k sits at table row 1+k; the window's own numbering
    // adds 1 for the heading.
    grid_->setRowCount(1 + s.count);
    for (int c = 0; c < kGridColumns; ++c) {
        auto* unit = new QTableWidgetItem(grid_unit(c, imperial));
        unit->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(0, c, unit);
    }
    for (int k = 0; k < s.count; ++k) {
        const BeltResult& d = s.list[at(k)];
        const auto cells = grid_cells(d, imperial);
        for (int c = 0; c < kGridColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[at(c)]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A drive slower than the duty needs: the fan falls short of it.
            if (c == 3 && below_required_speed(d)) {
                item->setData(kBelowRole, true);
                item->setForeground(QColor(200, 0, 0));
                item->setToolTip(work_text(WorkText::below_speed_tip).arg(display_number(d.fan_speed_asked, 0)));
            }
            grid_->setItem(1 + k, c, item);
        }
    }
    // Each column 910 twips, or wider where its heading or figures need it;
    // the frame's extra width is shared out.
    QHeaderView* header = grid_->horizontalHeader();
    grid_->resizeColumnsToContents();
    int width = 2 * grid_->frameWidth();
    // Each column takes its content width plus 8 or 910 twips, whichever is larger; at 96 dpi that
    // minimum is 61 pixels.
    for (int c = 0; c < kGridColumns; ++c) width += std::max(grid_->columnWidth(c) + 8, twips(this, 910));
    header->setMinimumSectionSize(twips(this, 910));
    header->setSectionResizeMode(QHeaderView::Stretch);
    // The scroll bar's width is added so a vertical scroll bar does not make the columns overflow.
    grid_->setMinimumWidth(width + grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    set_grid_height();
    if (s.count >= 1) {
        grid_->setCurrentCell(kFirstDriveRow - 1, 0);
        // Painted here because cell_entered skips painting while grid_busy_ is set.
        paint_row(kFirstDriveRow - 1, true);
    }
    grid_busy_ = false;
}

void frmTrasmiss::set_grid_height()
{
    // The units row counts as a shown row; for example, 3 drives with grid_rows_ 9 gives min(4, 9)
    // = 4 rows.
    const int rows_shown = std::min(1 + state().count, grid_rows_);
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() + 2 * grid_->frameWidth() +
                            rows_shown * grid_->verticalHeader()->defaultSectionSize() + 2);
}

void frmTrasmiss::paint_row(int table_row, bool on)
{
    // Out-of-range rows are ignored, including the -1 that currentCellChanged reports as the
    // previous row at first.
    if (table_row < 0 || table_row >= grid_->rowCount()) return;
    for (int c = 0; c < kGridColumns; ++c) {
        QTableWidgetItem* item = grid_->item(table_row, c);
        if (!item) continue;
        item->setBackground(on ? QBrush(QColor(0, 0, 255)) : QBrush());
        const bool below = item->data(kBelowRole).toBool();
        // When the highlight goes off, a below-speed cell gets its red back and every other cell
        // gets the default colour.
        item->setForeground(on ? QBrush(Qt::white) : (below ? QBrush(QColor(200, 0, 0)) : QBrush()));
    }
}

bool frmTrasmiss::row_highlighted(int row) const
{
    // row uses the window's numbering, so it is one above the table row.
    const QTableWidgetItem* item = grid_->item(row - 1, 0);
    // A default QBrush has style NoBrush, so an unpainted row does not count even if its colour
    // compares equal.
    return item && item->background().color() == QColor(0, 0, 255) && item->background().style() != Qt::NoBrush;
}

// Converts to the table row; currentCellChanged then runs cell_entered just as a click does.
void frmTrasmiss::select_grid_row(int row) { grid_->setCurrentCell(row - 1, 0); }

void frmTrasmiss::cell_entered(int table_row, int previous_row)
{
    if (!grid_busy_) {
        // The previous row is unpainted only when it differs, so moving along a row keeps it
        // highlighted.
        if (previous_row != table_row) paint_row(previous_row, false);
        paint_row(table_row, true);
        if (QTableWidgetItem* item = grid_->item(table_row, 0)) {
            const QRect cell = grid_->visualItemRect(item);
            // Scrolls only when the row's first cell is not fully visible, putting it at the top.
            if (!grid_->viewport()->rect().contains(cell))
                grid_->scrollToItem(item, QAbstractItemView::PositionAtTop);
        }
    }
    const int row = table_row + 1;  // as the window counts grid rows
    const QTableWidgetItem* first = grid_->item(table_row, 0);
    // Table row 0 (units) and cells with empty text load nothing; for example, table row 3 gives
    // row 4, so drive 3 is loaded and becomes current.
    if (row >= kFirstDriveRow && table_row < grid_->rowCount() && first && !first->text().isEmpty()) {
        load_value(row - 1);
        belt_current_ = row - 1;
    }
}

void frmTrasmiss::load_value(int i)
{
    const BeltState& s = state();
    // Entries are 1-based and checked against the list's capacity, not against the drive count.
    if (i < 1 || i > TALVERO_BELT_RESULTS) return;
    const BeltResult& d = s.list[at(i - 1)];
    const bool imperial = g().imperial;
    frames_[1]->setTitle(details_caption(d, s.belt_type, imperial));
    // shown_ is kept for save, which reads its values and units.
    shown_ = detail_rows(d, s.belt_type, s.input[6], imperial);
    for (int row = 0; row < kValueRows; ++row) {
        values_[at(row)]->setText(shown_.value[at(row)]);
        units_[at(row)]->setText(shown_.unit[at(row)]);
    }
    // Value rows 14 and 22 are the motor and fan bushes; each call resets them, so a drive with
    // its bushes present clears an earlier red.
    style_value(values_[14], bush_missing(d.motor_bush) ? kRed : kWhite);
    style_value(values_[22], bush_missing(d.fan_bush) ? kRed : kWhite);
    values_[14]->setToolTip(bush_missing(d.motor_bush) ? work_text(WorkText::bush_missing_tip) : QString());
    values_[22]->setToolTip(bush_missing(d.fan_bush) ? work_text(WorkText::bush_missing_tip) : QString());
    const bool below = below_required_speed(d);
    // Rows 25 and 26 get red text and a tooltip when the drive falls below the required speed.
    for (int row : {25, 26}) {
        style_value(values_[at(row)], kWhite, below);
        values_[at(row)]->setToolTip(below ? work_text(WorkText::below_speed_tip).arg(display_number(d.fan_speed_asked, 0))
                                           : QString());
    }

    const SelectionState& sel = selection_state();
    // The point rows are worked out at the speed this drive gives the fan, using the user's flow
    // and pressure units.
    const PointRows p = point_rows(new_point(s.fan, d.fan_speed), s.fan, sel.duty.total_pressure != 0,
                                   sel.input.unit_of(kFlow), sel.input.unit_of(kPressure), imperial);
    for (int k = 0; k < 6; ++k) {
        values_[at(27 + k)]->setText(p.value[at(k)]);
        units_[at(27 + k)]->setText(p.unit[at(k)]);
    }
    required_[0]->setText(p.required_caption);
    values_[33]->setText(p.required_pressure);
    units_[33]->setText(p.pressure_unit);
    values_[34]->setText(p.required_flow);
    units_[34]->setText(p.flow_unit);
}

QString frmTrasmiss::grid_text() const
{
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < kGridColumns; ++c) cells << grid_heading(c);
    lines << cells.join(QLatin1Char('\t'));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < kGridColumns; ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            // A missing item becomes an empty field, so every line keeps one field per column.
            cells << (item ? item->text().trimmed() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    // Lines are joined with CR LF; the first line is the headings, then the units row, then one
    // line per drive.
    return lines.join(QStringLiteral("\r\n"));
}

bool frmTrasmiss::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is accepted too, so Copy arrives here as a KeyPress instead of going to the
    // grid's own handling.
    if (watched == grid_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            // Copies only on KeyPress, so one key press copies once.
            if (event->type() == QEvent::KeyPress) copy_grid();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTrasmiss::copy_grid() const
{
    // Nothing is copied when there is no clipboard.
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(grid_text());
}

void frmTrasmiss::save()
{
    BeltState& s = state();
    // belt_current_ is checked against the drive count, so Save does nothing when no drive is
    // shown.
    if (belt_current_ < 1 || belt_current_ > s.count) return;
    // Writes the motor shown in shown_ into the request's custom motor elements, which the next
    // Custom start reads.
    save_motor(s.input, s.list[at(belt_current_ - 1)], shown_, g().imperial);
    // Saved data do nothing visible until the next Custom start: say so.
    status_->showMessage(work_text(WorkText::belt_saved)
                             .arg(shown_.value[17], shown_.value[16], shown_.unit[16], shown_.value[13], shown_.unit[13]));
}

}  // namespace soral::belt
