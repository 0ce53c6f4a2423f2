/*
 * Builds and runs the basket dialog: fans on the left with the duty of the fan in hand, and
 * accessories on offer and chosen on the right. All data lives in session_, a BasketSession over
 * the Basket. After each change the widgets are refilled from it by fill_fans, fill_offered,
 * fill_chosen, show_current and update_enabled. The refilling_ flag is raised while the code
 * itself changes grid contents or the current cell, so fan_cell_changed and pick ignore the
 * signals this causes. Quantity cells are edited through two GridEditor objects, started by
 * double-click or by typing (through eventFilter). The buttons' actions and picking a fan first
 * call write_back on a GridEditor, so a pending edit reaches the session before the session
 * changes.
 */
#include "offer/frm_conferma.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "offer/grid_edit.hpp"
#include "shell/dialogs.hpp"
#include "core/global.hpp"
#include "shell/mdifrm.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"
#include <algorithm>

namespace soral::offer {

namespace {

// Turns a grid row into an index for the basket's vectors; every caller passes a row already known
// to be non-negative.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Each grid has three columns (name, quantity, special) of fixed width and starts with one row.
// Built-in editing and selection are off: quantities are edited through GridEditor, and the picked
// fan is marked by highlight().
QTableWidget* make_grid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(1, 3, parent);
    grid->setObjectName(QLatin1String(name));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// Puts new items into all three cells of a row, the table taking them over. The name is
// left-aligned and the other two are centred.
void set_row(QTableWidget* grid, int row, const QString& a, const QString& b, const QString& c)
{
    const QString texts[3] = {a, b, c};
    for (int col = 0; col < 3; ++col) {
        auto* item = new QTableWidgetItem(texts[col]);
        item->setTextAlignment(col == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
        grid->setItem(row, col, item);
    }
}

// A grid shows at least one row: an empty grid keeps one empty row.
void size_rows(QTableWidget* grid, int rows)
{
    // For example, rows 0 gives one row of blank cells and rows 3 gives three rows, which the
    // caller then fills.
    grid->setRowCount(std::max(rows, 1));
    if (rows == 0) set_row(grid, 0, {}, {}, {});
}

// The width that shows every column of a grid whole, with room for its
// vertical scroll bar.
int grid_width(const QTableWidget* g)
{
    // Adds both frame sides plus 4 spare pixels, every column, and the scroll bar's width. For
    // example, a frame of 1, columns of 100, 50 and 30 and a 15-pixel bar give 2+4+180+15 = 201.
    int w = g->frameWidth() * 2 + 4;
    for (int c = 0; c < g->columnCount(); ++c) w += g->columnWidth(c);
    return w + g->verticalScrollBar()->sizeHint().width();
}

}  // namespace

// The order matters: load_texts widens columns to fit their headings before the fills measure
// them, and fill_offered sets the chosen grid's name column before fill_chosen takes that width as
// its lower bound.
frmConferma::frmConferma(bool edit_mode, ExplorerPick pick, QWidget* parent, Basket& data)
    : QDialog(parent), session_(data, edit_mode, std::move(pick))
{
    setObjectName(QStringLiteral("frmConferma"));
    build();
    load_texts();
    fill_fans();
    fill_offered();
    fill_chosen();
    show_current();
    update_enabled();
}

frmConferma::~frmConferma()
{
    // The grids' editors must not write into a half torn-down window.
    fans_->removeEventFilter(this);
    chosen_->removeEventFilter(this);
    // Leaving refilling_ set makes any current-cell signal that arrives while the children are
    // torn down return at once in fan_cell_changed and pick.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
    refilling_ = true;
}

void frmConferma::build()
{
    auto* main = new QHBoxLayout(this);
    const QIcon right = style()->standardIcon(QStyle::SP_ArrowRight);
    const QIcon left = style()->standardIcon(QStyle::SP_ArrowLeft);

    fan_frame_ = new QGroupBox(this);
    auto* fl = new QGridLayout(fan_frame_);
    to_select_ = new QLabel(fan_frame_);
    model_ = new QLabel(fan_frame_);
    model_->setObjectName(QStringLiteral("model"));
    QFont bold = model_->font();
    bold.setBold(true);
    model_->setFont(bold);
    add_fan_ = new QPushButton(right, QString(), fan_frame_);
    add_fan_->setObjectName(QStringLiteral("add_fan"));
    remove_fan_ = new QPushButton(left, QString(), fan_frame_);
    remove_fan_->setObjectName(QStringLiteral("remove_fan"));
    selected_ = new QLabel(fan_frame_);
    fans_ = make_grid(fan_frame_, "fans");
    note_ = new QLabel(fan_frame_);
    note_->setWordWrap(true);
    note_->setMinimumHeight(note_->fontMetrics().lineSpacing() * 3);
    done_ = new QPushButton(fan_frame_);
    done_->setObjectName(QStringLiteral("done"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add_fan_);
    buttons->addWidget(remove_fan_);
    buttons->addStretch(1);
    // Fan panel grid: labels and model name in column 0, the arrow buttons in column 1, the fans
    // grid in column 2 spanning rows 1 and 2.
    fl->addWidget(to_select_, 0, 0);
    fl->addWidget(model_, 1, 0);
    fl->addLayout(buttons, 1, 1, 2, 1);
    fl->addWidget(selected_, 0, 2);
    fl->addWidget(fans_, 1, 2, 2, 1);
    // The duty, working point and drive of the fan in hand.
    job_caption_ = new QLabel(fan_frame_);
    QFont small_bold = job_caption_->font();
    small_bold.setBold(true);
    job_caption_->setFont(small_bold);
    job_ = new QLabel(fan_frame_);
    job_->setObjectName(QStringLiteral("job"));
    job_->setWordWrap(true);
    job_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    job_->setFrameShape(QFrame::StyledPanel);
    job_->setMinimumHeight(job_->fontMetrics().lineSpacing() * 4 + 6);
    job_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fl->addWidget(job_caption_, 3, 0, 1, 3);
    fl->addWidget(job_, 4, 0, 1, 3);
    fl->addWidget(note_, 5, 0, 1, 3);
    fl->addWidget(done_, 6, 2, Qt::AlignRight);
    // Row 2 takes the spare height, so the fans grid grows with the window.
    fl->setRowStretch(2, 1);
    main->addWidget(fan_frame_);

    acc_frame_ = new QGroupBox(this);
    auto* al = new QGridLayout(acc_frame_);
    offered_ = new QTreeWidget(acc_frame_);
    offered_->setObjectName(QStringLiteral("offered"));
    offered_->setColumnCount(2);
    offered_->setRootIsDecorated(false);
    offered_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    acc_selected_ = new QLabel(acc_frame_);
    current_model_ = new QLabel(acc_frame_);
    current_model_->setObjectName(QStringLiteral("current_model"));
    current_model_->setFont(bold);
    chosen_ = make_grid(acc_frame_, "accessories");
    add_acc_ = new QPushButton(right, QString(), acc_frame_);
    add_acc_->setObjectName(QStringLiteral("add_accessory"));
    remove_acc_ = new QPushButton(left, QString(), acc_frame_);
    remove_acc_->setObjectName(QStringLiteral("remove_accessory"));
    auto* acc_buttons = new QVBoxLayout;
    acc_buttons->addStretch(1);
    acc_buttons->addWidget(add_acc_);
    acc_buttons->addWidget(remove_acc_);
    acc_buttons->addStretch(1);
    auto* heading = new QHBoxLayout;
    heading->addWidget(acc_selected_);
    heading->addWidget(current_model_, 1);
    al->addLayout(heading, 0, 2);
    al->addWidget(offered_, 1, 0);
    al->addLayout(acc_buttons, 1, 1);
    al->addWidget(chosen_, 1, 2);
    main->addWidget(acc_frame_, 1);

    // Column widths are given in twips and turned into pixels for this window.
    const int fan_widths[3] = {1720, 700, 400};
    const int acc_widths[3] = {2000, 700, 400};
    for (int c = 0; c < 3; ++c) {
        fans_->setColumnWidth(c, twips_to_pixels(fan_widths[c], this));
        chosen_->setColumnWidth(c, twips_to_pixels(acc_widths[c], this));
    }
    offered_->setMinimumWidth(twips_to_pixels(2700, this));

    connect(add_fan_, &QPushButton::clicked, this, [this] { add_fan(); });
    connect(remove_fan_, &QPushButton::clicked, this, [this] { remove_fan(); });
    connect(add_acc_, &QPushButton::clicked, this, [this] { add_accessories(); });
    connect(remove_acc_, &QPushButton::clicked, this, [this] { remove_accessory(); });
    connect(done_, &QPushButton::clicked, this, [this] { done_pressed(); });
    connect(fans_, &QTableWidget::currentCellChanged, this, &frmConferma::fan_cell_changed);
    // A click on the name picks that fan as the one in hand; a click on the special column toggles
    // its mark.
    connect(fans_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) pick(row);
        if (column == 2) toggle(fans_, row);
    });
    connect(chosen_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 2) toggle(chosen_, row);
    });
    connect(fans_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // A double-click on the quantity column opens the editor with no starting text.
        if (column == 1) fan_edit_->start({});
    });
    connect(chosen_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 1) acc_edit_->start({});
    });

    // Quantity keys are digits and the decimal separator from the program's settings.
    const auto quantity_key = [](QChar ch) { return ch.isDigit() || ch == g().separators.decimal; };
    // Only the quantity column of real fan rows can be edited, not the blank row of an empty grid;
    // a finished edit goes straight to the session.
    fan_edit_ = new GridEditor(fans_, {[this](int row, int column) { return column == 1 && row < session_.fan_count(); },
                                       quantity_key,
                                       [this](int row, int, const QString& text) { session_.set_fan_quantity(row, text); }});
    acc_edit_ = new GridEditor(
        chosen_, {[this](int row, int column) { return column == 1 && row < static_cast<int>(session_.chosen().size()); },
                  quantity_key,
                  [this](int row, int, const QString& text) { session_.set_accessory_quantity(row, text); }});
    // The filter lets typing in a quantity cell start the editor, and Enter toggle the special
    // column (see grid_key).
    fans_->installEventFilter(this);
    chosen_->installEventFilter(this);

    setModal(true);
    // The grids get the room of their columns; the window grows to fit.
    fans_->setMinimumWidth(grid_width(fans_));
    chosen_->setMinimumWidth(grid_width(chosen_));
    // Room for ten rows.
    fans_->setMinimumHeight(fans_->verticalHeader()->defaultSectionSize() * 10);
    // The note and job texts are held to about the fan panel's width, so long text wraps rather
    // than widening the window.
    note_->setMaximumWidth(grid_width(fans_) + model_->sizeHint().width() + 120);
    job_->setMaximumWidth(note_->maximumWidth());
}

void frmConferma::load_texts()
{
    setWindowTitle(txt(Txt::basket, -1));
    fan_frame_->setTitle(txt(Txt::basket, 5));
    acc_frame_->setTitle(txt(Txt::basket, 6));
    to_select_->setText(txt(Txt::basket, 0));
    // In edit mode a single space keeps the label's height with no model; otherwise the picked
    // model's name is followed by a space.
    model_->setText(session_.edit_mode() ? QStringLiteral(" ") : session_.pick().model_name + QLatin1Char(' '));
    model_->setMinimumWidth(std::max(model_->fontMetrics().horizontalAdvance(QStringLiteral("WWW 0000 WWW")),
                                     model_->sizeHint().width()));
    add_fan_->setToolTip(txt(Txt::basket, 2));
    remove_fan_->setToolTip(txt(Txt::basket, 3));
    add_acc_->setToolTip(txt(Txt::basket, 2));
    remove_acc_->setToolTip(txt(Txt::basket, 3));
    selected_->setText(txt(Txt::basket, 1));
    acc_selected_->setText(txt(Txt::basket, 1));
    note_->setText(txt(Txt::basket, 10));
    job_caption_->setText(work_text(WorkText::basket_job_caption));
    done_->setText(txt(Txt::basket, 4));
    const QStringList headings = {txt(Txt::basket, 7), txt(Txt::basket, 9), txt(Txt::basket, 8)};
    fans_->setHorizontalHeaderLabels(headings);
    chosen_->setHorizontalHeaderLabels(headings);
    offered_->setHeaderLabels({txt(Txt::basket, 7), txt(Txt::basket, 9)});
    offered_->setColumnWidth(0, twips_to_pixels(1900, this));
    // A heading longer than its column widens the column.
    for (QTableWidget* grid : {fans_, chosen_}) {
        for (int c = 0; c < 3; ++c) {
            // For example, a heading 80 pixels wide needs 94, so a column of 70 grows to 94 while
            // one of 120 keeps its width.
            const int need = grid->horizontalHeader()->fontMetrics().horizontalAdvance(headings[c]) + 14;
            if (grid->columnWidth(c) < need) grid->setColumnWidth(c, need);
        }
    }
}

void frmConferma::fill_fans()
{
    // Raised while rows are rebuilt so grid signals do not count as the user picking a fan.
    refilling_ = true;
    const Basket& data = session_.data();
    size_rows(fans_, session_.fan_count());
    for (int i = 0; i < session_.fan_count(); ++i) {
        const BasketFan& f = data.fans[at(i)];
        set_row(fans_, i, entry_name(f.entry), f.quantity, f.special);
        // The name's tooltip lists the fan's duty lines, or the no-duty text when it has none.
        if (QTableWidgetItem* name = fans_->item(i, 0))
            name->setToolTip(f.job ? job_lines(*f.job).join(QLatin1Char('\n')) : work_text(WorkText::basket_no_duty));
    }
    refilling_ = false;
}

void frmConferma::fill_offered()
{
    offered_->clear();
    for (const QString& text : session_.offered()) {
        const OfferedAccessory a = split_accessory(text);
        // split_accessory parts each offered text into the name and number columns.
        auto* item = new QTreeWidgetItem(offered_, {a.name, a.number});
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    // Accessory names are long: the list shows them whole.
    offered_->resizeColumnToContents(0);
    // The name column is at least 1900 twips even when all names are short.
    offered_->setColumnWidth(0, std::max(offered_->columnWidth(0), twips_to_pixels(1900, this)));
    offered_->resizeColumnToContents(1);
    // The list is at least 2700 twips wide, or both columns plus 24 pixels for frame and margins.
    offered_->setMinimumWidth(std::max(twips_to_pixels(2700, this),
                                       offered_->columnWidth(0) + offered_->columnWidth(1) + 24));
    // The chosen accessories' grid is made wide enough for the longest name
    // on offer now, so the window grows once rather than cutting names.
    int widest = chosen_->columnWidth(0);
    for (const QString& text : session_.offered())
        widest = std::max(widest, chosen_->fontMetrics().horizontalAdvance(split_accessory(text).name) + 16);
    // The column widens to the longest name but stops at 4200 twips, or at its present width when
    // that is already larger. For example, present 140, cap 280 and widest 350 give 280; widest
    // 200 gives 200.
    chosen_->setColumnWidth(0, std::min(widest, std::max(chosen_->columnWidth(0), twips_to_pixels(4200, this))));
    chosen_->setMinimumWidth(grid_width(chosen_));
}

void frmConferma::fill_chosen()
{
    refilling_ = true;
    const auto& chosen = session_.chosen();
    size_rows(chosen_, static_cast<int>(chosen.size()));
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const QString name = split_accessory(chosen[k].text).name;
        set_row(chosen_, static_cast<int>(k), name, chosen[k].quantity, chosen[k].special);
        chosen_->item(static_cast<int>(k), 0)->setToolTip(name);
    }
    // Accessory names are long: the column shows them whole, within reason.
    const int before = chosen_->columnWidth(0);
    chosen_->resizeColumnToContents(0);
    // Clamped between the width before (never narrower) and that width or 4200 twips, whichever is
    // larger, after 8 pixels of padding.
    chosen_->setColumnWidth(0, std::clamp(chosen_->columnWidth(0) + 8, before, std::max(before, twips_to_pixels(4200, this))));
    chosen_->setMinimumWidth(grid_width(chosen_));
    refilling_ = false;
}

void frmConferma::show_current()
{
    // A negative current means no fan line is picked; the window then shows the fan about to be
    // added from the explorer.
    const int current = session_.current();
    if (current >= 0)
        current_model_->setText(entry_name(session_.data().fans[at(current)].entry));
    else
        current_model_->setText(session_.edit_mode() ? QString() : session_.pick().model_name);
    // The job of the fan in hand: the current line's, else the one about to be added.
    const std::optional<FanJob>& job =
        current >= 0 ? session_.data().fans[at(current)].job : session_.pick().job;
    // Nothing at all is shown when no line is current and the explorer's pick names no entry.
    const bool any = current >= 0 || !session_.pick().entry.isEmpty();
    job_->setText(job ? job_lines(*job).join(QLatin1Char('\n')) : (any ? work_text(WorkText::basket_no_duty) : QString()));
}

void frmConferma::update_enabled()
{
    // Edit mode only stops adding fans; removing stays possible. Whether the accessory side is
    // usable is up to the session.
    add_fan_->setEnabled(!session_.edit_mode());
    const bool on = session_.accessories_enabled();
    offered_->setEnabled(on);
    chosen_->setEnabled(on);
    add_acc_->setEnabled(on);
    remove_acc_->setEnabled(on);
}

void frmConferma::highlight(int row, bool on)
{
    QTableWidgetItem* item = fans_->item(row, 0);
    if (!item) return;
    // Drawn by hand because selection is turned off in the grids.
    item->setBackground(on ? QBrush(Qt::blue) : QBrush(Qt::white));
    item->setForeground(on ? QBrush(Qt::white) : QBrush(Qt::black));
}

void frmConferma::fan_cell_changed(int row, int column, int previous_row, int previous_column)
{
    if (refilling_) return;
    // Leaving the name column removes the old row's mark; arriving in it picks the new row.
    if (previous_column == 0) highlight(previous_row, false);
    if (column == 0) pick(row);
}

void frmConferma::pick(int row)
{
    // The blank row of an empty grid lies at or past fan_count and is ignored. The accessory
    // editor is written back first, because picking shows another fan's accessories.
    if (refilling_ || row < 0 || row >= session_.fan_count()) return;
    acc_edit_->write_back();
    session_.pick_fan(row);
    highlight(row, true);
    show_current();
    fill_offered();
    fill_chosen();
    update_enabled();
}

void frmConferma::add_fan()
{
    fan_edit_->write_back();
    // A negative index means no fan was added, and nothing changes on screen.
    const int index = session_.add_fan();
    if (index < 0) return;
    // The mark is cleared before the refill, since the rows it sits on are rebuilt.
    if (fans_->currentColumn() == 0) highlight(fans_->currentRow(), false);
    fill_fans();
    fill_offered();
    fill_chosen();
    show_current();
    update_enabled();
    // Moving to the new row's quantity cell under refilling_ keeps it from counting as a pick; the
    // editor then opens so the quantity can be typed at once.
    refilling_ = true;
    fans_->setCurrentCell(index, 1);
    refilling_ = false;
    fans_->setFocus();
    fan_edit_->start({});
}

void frmConferma::remove_fan()
{
    // Shows the pressed look even when called without a click.
    press(remove_fan_);
    fan_edit_->write_back();
    const int row = fans_->currentRow();
    if (session_.fan_count() == 0) return;
    // With no current row the first fan is removed.
    session_.remove_fan(row >= 0 ? row : 0);
    fill_fans();
    fill_offered();
    fill_chosen();
    show_current();
    update_enabled();
    // When the session makes the first line current after a removal, row 0 is made current and
    // marked without running pick again.
    if (session_.current() == 0) {
        refilling_ = true;
        fans_->setCurrentCell(0, 0);
        refilling_ = false;
        highlight(0, true);
    }
}

void frmConferma::add_accessories()
{
    acc_edit_->write_back();
    std::vector<int> rows;
    // Selected offered rows are gathered in list order.
    for (int i = 0; i < offered_->topLevelItemCount(); ++i)
        if (offered_->topLevelItem(i)->isSelected()) rows.push_back(i);
    if (rows.empty()) return;
    // The result is the chosen grid's row to focus; a negative value means there is none, and the
    // grid is refilled either way.
    const int last = session_.add_accessories(rows);
    fill_chosen();
    if (last < 0) return;
    refilling_ = true;
    chosen_->setCurrentCell(last, 1);
    refilling_ = false;
    chosen_->setFocus();
    acc_edit_->start({});
}

void frmConferma::remove_accessory()
{
    press(remove_acc_);
    acc_edit_->write_back();
    if (session_.chosen().empty()) return;
    const int row = chosen_->currentRow();
    // With no current row the first accessory is removed.
    session_.remove_accessory(row >= 0 ? row : 0);
    fill_chosen();
}

void frmConferma::done_pressed()
{
    // Both editors are written back so a quantity still being typed is kept before the dialog
    // closes.
    fan_edit_->write_back();
    acc_edit_->write_back();
    accept();
}

void frmConferma::press(QPushButton* button)
{
    // The button's pressed picture, held for a moment.
    button->setDown(true);
    // The button is the timer's context, so the call is dropped if the button is destroyed first.
    QTimer::singleShot(200, button, [button] { button->setDown(false); });
}

void frmConferma::toggle(QTableWidget* grid, int row)
{
    if (grid == fans_) {
        if (row < 0 || row >= session_.fan_count()) return;
        session_.toggle_fan_special(row);
        // The cell shows the special text as the session now holds it.
        fans_->item(row, 2)->setText(session_.data().fans[at(row)].special);
    } else {
        if (row < 0 || row >= static_cast<int>(session_.chosen().size())) return;
        session_.toggle_accessory_special(row);
        chosen_->item(row, 2)->setText(session_.chosen()[at(row)].special);
    }
}

bool frmConferma::grid_key(QTableWidget* grid, GridEditor* editor, QKeyEvent* key)
{
    const int column = grid->currentColumn();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter in the special column toggles it, as a click does.
    if (column == 2 && enter) {
        toggle(grid, grid->currentRow());
        return true;
    }
    if (column != 1) return false;
    const QString typed = key->text();
    // Keys with no text, and Escape and Tab, are left to the grid for its usual handling.
    if (typed.isEmpty() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab) return false;
    // Shortcuts with Ctrl or Alt are not treated as typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // The typed character becomes the editor's first text.
    editor->start(typed);
    return true;
}

bool frmConferma::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // True means the key was used here and the grid does not see it.
        if (watched == fans_ && grid_key(fans_, fan_edit_, key)) return true;
        if (watched == chosen_ && grid_key(chosen_, acc_edit_, key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void open_basket(QWidget* parent, bool edit_mode, const ExplorerPick& pick)
{
    // The dialog lives only for this call and works on the default basket().
    frmConferma window(edit_mode, pick, parent);
    open_centred(&window, true);
}

}  // namespace soral::offer
