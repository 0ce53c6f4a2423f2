/*
 * Builds and runs the offer request window: a receiver office with its address, the sender from
 * the user settings, two product grids filled from the basket, a per-row notes box for special
 * products, prescription ticks, an annexes choice, and the printout. Load data splits the basket
 * into standard and special rows and keeps them in rows_. The grids are read-only to Qt, and their
 * date columns are typed through a GridEditor for each grid, which this window starts from key
 * presses and double clicks. The note shown belongs to the current special row and is copied into
 * special_notes() whenever that row changes, data is reloaded or the sheet is printed. sheet()
 * reads every widget back into an OfferSheet, and the print hook passes that sheet on to the print
 * box.
 */
#include "offer/frm_ordine.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "offer/frm_conferma.hpp"
#include "offer/frm_printbox.hpp"
#include "offer/grid_edit.hpp"
#include "shell/dialogs.hpp"
#include "core/global.hpp"
#include "shell/mdifrm.hpp"
#include "core/settings.hpp"
#include "core/testi.hpp"
#include "core/job.hpp"
#include "core/work_texts.hpp"
#include "shell/length_guard.hpp"

namespace soral::offer {

namespace {

// Not a stored record's size: what the Notes column of the printed request
// holds for one product.
constexpr int kNotesLength = 300;

// Turns an int index into the size_t that std::array and std::vector subscripts take; callers keep
// it non-negative.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Makes a one-row grid with a column per entry of widths, each given in twips and converted for
// this parent. Qt editing and selection are switched off, so cells change only through set_cell
// and the GridEditor.
QTableWidget* make_grid(QWidget* parent, const char* name, const std::vector<int>& widths)
{
    auto* grid = new QTableWidget(1, static_cast<int>(widths.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setWordWrap(false);
    // Rows are six pixels taller than the font so that the centred text is not clipped.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    for (std::size_t c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(static_cast<int>(c), twips_to_pixels(widths[c], parent));
    return grid;
}

// Returns an empty string for a cell that has no item, so reading never needs a null check.
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void set_cell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Column 1 holds the description and reads left-aligned; code, quantity and the typed columns
    // are centred.
    item->setTextAlignment(column == 1 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
    grid->setItem(row, column, item);
}

// Relies on every header item existing, which load_testi sees to when it sets the labels.
QStringList headings(const QTableWidget* grid)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c) texts << grid->horizontalHeaderItem(c)->text();
    return texts;
}

}  // namespace

frmOrdine::frmOrdine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrdine"));
    // Default hooks; set_hooks replaces all three at once.
    hooks_.edit_basket = [](QWidget* p) { open_basket(p, true); };
    // Returns false when the user-data dialog is cancelled, so modify_sender neither stores nor
    // saves anything.
    hooks_.edit_sender = [](UserSettings& settings, QWidget* p) {
        frmUserData dialog(settings, p);
        if (open_centred(&dialog, true) != QDialog::Accepted) return false;
        dialog.store(settings);
        return true;
    };
    // The sheet is taken when Print is pressed, after print() has written back the editors and the
    // current note.
    hooks_.print = [](frmOrdine& w) {
        const OfferSheet sheet = w.sheet();
        open_print_box(report_job(sheet), &w);
    };
    // build() must run first, because the loading steps below write into the widgets it creates.
    build();
    // Load: the office list, the office in the settings, Annexes No, the texts.
    for (const Office& o : offices()) office_->addItem(o.name);
    // by_user is false, so the settings file is written only when the stored index differs from
    // the one shown.
    choose_office(g().settings.office_index, false);
    no_->setChecked(true);
    load_testi();
    build_sender();
}

frmOrdine::~frmOrdine()
{
    // Raising filling_ makes special_row_changed ignore any currentCellChanged emitted while the
    // children are torn down. Without it, a note could be saved from a half-destroyed window.
    filling_ = true;
    standard_->removeEventFilter(this);
    special_->removeEventFilter(this);
    // Cuts every child's connection to this window, so no signal reaches a lambda that captures
    // this during destruction.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void frmOrdine::build()
{
    auto* main = new QVBoxLayout(this);

    // Receiver and sender.
    people_frame_ = new QGroupBox(this);
    auto* pl = new QGridLayout(people_frame_);
    receiver_label_ = new QLabel(people_frame_);
    office_ = new QComboBox(people_frame_);
    office_->setObjectName(QStringLiteral("office"));
    office_->setEditable(false);
    receiver_ = new QPlainTextEdit(people_frame_);
    receiver_->setObjectName(QStringLiteral("receiver"));
    receiver_->setReadOnly(true);
    sender_label_ = new QLabel(people_frame_);
    sender_ = new QPlainTextEdit(people_frame_);
    sender_->setObjectName(QStringLiteral("sender"));
    sender_->setReadOnly(true);
    // Six text lines plus room for the frame, so that a whole office address or sender block shows
    // without scrolling.
    const int box_height = receiver_->fontMetrics().lineSpacing() * 6 + 12;
    receiver_->setFixedHeight(box_height);
    sender_->setFixedHeight(box_height);
    modify_sender_ = new QPushButton(people_frame_);
    modify_sender_->setObjectName(QStringLiteral("modify_sender"));
    compiled_label_ = new QLabel(people_frame_);
    compiled_ = new QLineEdit(people_frame_);
    compiled_->setObjectName(QStringLiteral("compiled_by"));
    // The user name as tal_def.ini keeps it.
    guard_length(compiled_, 80, work_text(WorkText::reason_record).arg(80));
    date_label_ = new QLabel(people_frame_);
    date_ = new QLineEdit(people_frame_);
    date_->setObjectName(QStringLiteral("date"));
    date_->setMaxLength(10);
    // Fixed to the width of eleven digit places plus padding, so a ten-character date always shows
    // in full.
    date_->setMinimumWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    date_->setMaximumWidth(date_->minimumWidth());
    auto* receiver_head = new QHBoxLayout;
    receiver_head->addWidget(receiver_label_);
    receiver_head->addWidget(office_, 1);
    pl->addLayout(receiver_head, 0, 0);
    pl->addWidget(receiver_, 1, 0);
    auto* sender_head = new QHBoxLayout;
    sender_head->addWidget(sender_label_);
    sender_head->addStretch(1);
    sender_head->addWidget(modify_sender_);
    pl->addLayout(sender_head, 0, 1);
    pl->addWidget(sender_, 1, 1);
    auto* people_row = new QHBoxLayout;
    people_row->addWidget(compiled_label_);
    people_row->addWidget(compiled_, 1);
    people_row->addSpacing(20);
    people_row->addWidget(date_label_);
    people_row->addWidget(date_);
    pl->addLayout(people_row, 2, 0, 1, 2);
    main->addWidget(people_frame_);

    // Requested products.
    products_frame_ = new QGroupBox(this);
    auto* gl = new QGridLayout(products_frame_);
    standard_heading_ = new QLabel(products_frame_);
    special_heading_ = new QLabel(products_frame_);
    // Widths are in twips. The special grid has one more column, and in both grids the last column
    // is the typed date.
    standard_ = make_grid(products_frame_, "standard", {1000, 1960, 800, 760});
    special_ = make_grid(products_frame_, "special", {1000, 1960, 880, 760, 760});
    special_->horizontalHeader()->setMinimumHeight(twips_to_pixels(400, this, false));
    // Special headings wrap on word boundaries; load_testi sizes their columns and header height
    // on that basis.
    special_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    notes_label_ = new QLabel(products_frame_);
    notes_ = new QPlainTextEdit(products_frame_);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 12);
    guard_length(notes_, kNotesLength, work_text(WorkText::reason_offer_note));
    // The duty, working point and drive of the product row in hand.
    job_ = new QLabel(products_frame_);
    job_->setObjectName(QStringLiteral("job"));
    job_->setWordWrap(true);
    job_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Three lines are reserved so that the layout does not jump as duty texts of different lengths
    // are shown.
    job_->setMinimumHeight(job_->fontMetrics().lineSpacing() * 3);
    job_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gl->addWidget(standard_heading_, 0, 0);
    gl->addWidget(standard_, 1, 0, 3, 1);
    gl->addWidget(special_heading_, 0, 1);
    gl->addWidget(special_, 1, 1);
    gl->addWidget(notes_label_, 2, 1);
    gl->addWidget(notes_, 3, 1);
    gl->addWidget(job_, 4, 0, 1, 2);
    gl->setRowStretch(1, 1);
    main->addWidget(products_frame_, 1);

    // Prescriptions, annexes and the buttons.
    auto* bottom = new QHBoxLayout;
    prescription_frame_ = new QGroupBox(this);
    auto* rl = new QGridLayout(prescription_frame_);
    // Object names run from check7 to check10, matching the text indices 7 + i that load_testi
    // gives them.
    for (int i = 0; i < 4; ++i) {
        checks_[at(i)] = new QCheckBox(prescription_frame_);
        checks_[at(i)]->setObjectName(QStringLiteral("check%1").arg(7 + i));
    }
    // On the window from top to bottom: serial number, documents, packaging, tests.
    rl->addWidget(checks_[1], 0, 0);
    rl->addWidget(checks_[0], 1, 0);
    rl->addWidget(checks_[2], 0, 1);
    rl->addWidget(checks_[3], 1, 1);
    annexes_label_ = new QLabel(prescription_frame_);
    yes_ = new QRadioButton(prescription_frame_);
    no_ = new QRadioButton(prescription_frame_);
    auto* annexes = new QHBoxLayout;
    annexes->addWidget(annexes_label_);
    annexes->addWidget(yes_);
    annexes->addWidget(no_);
    annexes->addStretch(1);
    rl->addLayout(annexes, 2, 0, 1, 2);
    bottom->addWidget(prescription_frame_, 1);
    auto* buttons = new QVBoxLayout;
    load_ = new QPushButton(this);
    load_->setObjectName(QStringLiteral("load"));
    modify_ = new QPushButton(this);
    modify_->setObjectName(QStringLiteral("modify"));
    print_ = new QPushButton(this);
    print_->setObjectName(QStringLiteral("print"));
    buttons->addWidget(load_);
    buttons->addWidget(modify_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    bottom->addLayout(buttons);
    main->addLayout(bottom);

    // activated fires only on a user choice, so choose_office's by_user default of true applies
    // here.
    connect(office_, &QComboBox::activated, this, [this](int index) { choose_office(index); });
    connect(load_, &QPushButton::clicked, this, [this] { load_data(); });
    connect(modify_, &QPushButton::clicked, this, [this] { modify(); });
    connect(modify_sender_, &QPushButton::clicked, this, [this] { modify_sender(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    // Two slots hang on this one signal and Qt calls them in connection order. The note is saved
    // and loaded first, and the job text is shown after it.
    connect(special_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { special_row_changed(row, previous); });
    connect(standard_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { show_job(rows_.standard, row); });
    connect(special_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { show_job(rows_.special, row); });
    // A double click opens the editor with no starting text. The editor's predicate decides
    // whether the clicked cell may be edited.
    connect(standard_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { standard_edit_->start({}); });
    connect(special_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { special_edit_->start({}); });

    // The character test shared by both editors rejects CR and LF, so a typed cell stays on one
    // line.
    const auto any_but_enter = [](QChar ch) { return ch != QLatin1Char('\r') && ch != QLatin1Char('\n'); };
    standard_edit_ = new GridEditor(standard_, {[this](int row, int column) {
                                                    // Only the date column of a product row can be
                                                    // edited; the trailing blank row, at index
                                                    // product_rows, is refused.
                                                    return column == 3 && row < product_rows(standard_);
                                                },
                                                any_but_enter, {}});
    special_edit_ = new GridEditor(special_, {[this](int row, int column) {
                                                  return (column == 3 || column == 4) && row < product_rows(special_);
                                              },
                                              any_but_enter, {}});
    // eventFilter turns printable key presses on the grids into edits.
    standard_->installEventFilter(this);
    special_->installEventFilter(this);

    const auto grid_width = [](QTableWidget* g) {
        // This is a first minimum width from the twips columns; fit_grids later widens it to allow
        // for the scroll bar.
        int w = g->frameWidth() * 2 + 4;
        for (int c = 0; c < g->columnCount(); ++c) w += g->columnWidth(c);
        return w;
    };
    standard_->setMinimumWidth(grid_width(standard_));
    special_->setMinimumWidth(grid_width(special_));
    // The twips size is the designed window size, but it never goes below what the layout asks
    // for.
    resize(QSize(twips_to_pixels(9552, this, true), twips_to_pixels(6264, this, false)).expandedTo(sizeHint()));
}

void frmOrdine::load_testi()
{
    setWindowTitle(txt(Txt::offer, -1));
    people_frame_->setTitle(txt(Txt::offer, 0));
    receiver_label_->setText(txt(Txt::offer, 1));
    sender_label_->setText(txt(Txt::offer, 2));
    compiled_label_->setText(txt(Txt::user_data, 1));
    // The compiled-by line is prefilled from the second user-data entry and refreshed again after
    // Modify Sender.
    compiled_->setText(g().settings.user_data[1].trimmed());
    date_label_->setText(txt(Txt::offer, -2));
    // The short date in figures: a month name would not fit the 10 characters.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Any locale format with a month name falls back to day/month/year in figures; left(10) then
    // keeps the text within the field's maximum length.
    if (format.contains(QStringLiteral("MMM"))) format = QStringLiteral("dd/MM/yyyy");
    date_->setText(QDate::currentDate().toString(format).left(10));
    modify_sender_->setText(txt(Txt::offer, 15) + QLatin1Char(' ') + txt(Txt::offer, 2));
    products_frame_->setTitle(txt(Txt::offer, 3));
    standard_heading_->setText(txt(Txt::offer, 4));
    special_heading_->setText(txt(Txt::offer, 5));
    notes_label_->setText(txt(Txt::offer, 17));
    prescription_frame_->setTitle(txt(Txt::offer, 6));
    for (int i = 0; i < 4; ++i) checks_[at(i)]->setText(txt(Txt::offer, 7 + i));
    annexes_label_->setText(txt(Txt::offer, 11));
    yes_->setText(txt(Txt::offer, 12));
    no_->setText(txt(Txt::offer, 13));
    load_->setText(txt(Txt::offer, 14));
    modify_->setText(txt(Txt::offer, 15));
    print_->setText(txt(Txt::offer, 16));
    standard_->setHorizontalHeaderLabels(
        {txt(Txt::offer, 20), txt(Txt::offer, 21), txt(Txt::offer, 19), txt(Txt::offer, 24)});
    special_->setHorizontalHeaderLabels(
        {txt(Txt::offer, 20), txt(Txt::offer, 21), txt(Txt::offer, 22), txt(Txt::offer, 23), txt(Txt::offer, 24)});
    // Headings that need more room than their twips widths get it.
    for (QTableWidget* grid : {standard_, special_}) {
        const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
        // The date column holds a whole date as typed: "31/01/2026".
        const int date_column = grid->columnCount() - 1;
        // The date column gets at least the width of "00/00/0000" plus padding, whatever its twips
        // width was.
        grid->setColumnWidth(date_column, std::max(grid->columnWidth(date_column),
                                                   grid->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 14));
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QStringList words = grid->horizontalHeaderItem(c)->text().split(QLatin1Char(' '));
            int need = 0;
            // The longest single word sets the width because special headings wrap. With words of
            // 40 and 70 pixels, need becomes 84.
            for (const QString& w : words) need = std::max(need, fm.horizontalAdvance(w) + 14);
            // Standard headings do not wrap, so the whole heading must fit on one line.
            if (grid == standard_) need = std::max(need, fm.horizontalAdvance(grid->horizontalHeaderItem(c)->text()) + 14);
            if (grid->columnWidth(c) < need) grid->setColumnWidth(c, need);
        }
    }
    // At least two text lines plus a margin, so that a wrapped special heading shows both of its
    // lines.
    special_->horizontalHeader()->setMinimumHeight(
        std::max(twips_to_pixels(400, this, false), special_->horizontalHeader()->fontMetrics().lineSpacing() * 2 + 8));
    fit_grids();
    // After a text reload no special row owns the notes box; it stays locked until update_note
    // picks a row.
    note_row_ = -1;
    notes_->clear();
    notes_->setReadOnly(true);
}

void frmOrdine::fit_grids()
{
    // Every column in view: the grids are as wide as their columns.
    for (QTableWidget* grid : {standard_, special_}) {
        // The width of a vertical scroll bar is included, so all columns stay visible once there
        // are enough rows to need one.
        int w = grid->frameWidth() * 2 + grid->verticalScrollBar()->sizeHint().width() + 2;
        for (int c = 0; c < grid->columnCount(); ++c) w += grid->columnWidth(c);
        grid->setMinimumWidth(w);
    }
}

void frmOrdine::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

void frmOrdine::choose_office(int index, bool by_user)
{
    // Any out-of-range index falls back to the first office. For example, a stored 7 with three
    // offices becomes 0, changed is true, and the corrected choice is saved.
    if (index < 0 || index >= static_cast<int>(offices().size())) index = 0;
    // Showing the stored office at load is no change: the settings file is
    // written when the user chooses, or when the stored one had to be put right.
    const bool changed = g().settings.office_index != index;
    g().settings.office_index = static_cast<qint16>(index);
    // The combo box is set only when it differs, so a user's choice does not set the same index
    // again.
    if (office_->currentIndex() != index) office_->setCurrentIndex(index);
    receiver_->setPlainText(receiver_text(index));
    if (by_user || changed) save_settings();
}

void frmOrdine::build_sender() { sender_->setPlainText(sender_text(g().settings)); }

// Every grid keeps one trailing blank row, so an empty basket gives 0 product rows.
int frmOrdine::product_rows(const QTableWidget* grid) const { return grid->rowCount() - 1; }

void frmOrdine::show_job(const std::vector<OfferRow>& rows, int row)
{
    // A row of -1 (no current cell), the blank row, or a row without duty data all clear the job
    // line.
    if (row < 0 || row >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(row)].job) {
        job_->clear();
        return;
    }
    const OfferRow& r = rows[static_cast<std::size_t>(row)];
    job_->setText(r.description + QStringLiteral(": ") + job_lines(*r.job).join(QStringLiteral("; ")));
}

void frmOrdine::fill_grid(QTableWidget* grid, const std::vector<OfferRow>& rows)
{
    // With three basket rows this gives four grid rows, and product_rows is 3.
    grid->setRowCount(static_cast<int>(rows.size()) + 1);  // the blank row stays last
    for (int c = 0; c < grid->columnCount(); ++c) set_cell(grid, static_cast<int>(rows.size()), c, {});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        set_cell(grid, row, 0, rows[r].code);
        set_cell(grid, row, 1, rows[r].description);
        // Each fan's duty at hand: the whole of it in the tooltip.
        if (rows[r].job) grid->item(row, 1)->setToolTip(job_lines(*rows[r].job).join(QLatin1Char('\n')));
        set_cell(grid, row, 2, rows[r].quantity);
        // Typed columns start empty on every load, so dates typed before a reload are cleared.
        for (int c = 3; c < grid->columnCount(); ++c) set_cell(grid, row, c, {});
    }
}

void frmOrdine::load_data()
{
    // Open edits and the current note are committed before the grids are replaced.
    standard_edit_->write_back();
    special_edit_->write_back();
    save_note();
    // filling_ keeps the currentCellChanged signals raised while the grids refill from triggering
    // a note save or load.
    filling_ = true;
    // rows_ is kept so that show_job and the duties table in sheet() use exactly the rows now
    // shown.
    rows_ = offer_rows(basket());
    // special_notes() is not cleared here, so notes stay tied to row positions across reloads.
    const OfferRows& rows = rows_;
    fill_grid(standard_, rows.standard);
    fill_grid(special_, rows.special);
    job_->clear();
    for (QTableWidget* grid : {standard_, special_}) {
        const int before = grid->columnWidth(1);
        grid->resizeColumnToContents(1);
        // The description column grows to fit its contents, but only up to 3600 twips, and never
        // shrinks. If that cap were 240 pixels, with a previous width of 120 and contents of 400,
        // the column would become 240.
        grid->setColumnWidth(1, std::max(before, std::min(grid->columnWidth(1), twips_to_pixels(3600, this))));
    }
    fit_grids();
    filling_ = false;
    note_row_ = -1;
    notes_->clear();
    notes_->setReadOnly(true);
    notes_label_->setText(txt(Txt::offer, 17));
}

void frmOrdine::modify()
{
    if (hooks_.edit_basket) hooks_.edit_basket(this);
    // The grids are reloaded even when no basket hook is set.
    load_data();
}

void frmOrdine::modify_sender()
{
    // The settings are saved only when the dialog reports a change, but the sender box and
    // compiled-by line are rebuilt in every case.
    if (hooks_.edit_sender && hooks_.edit_sender(g().settings, this)) save_settings();
    build_sender();
    compiled_->setText(g().settings.user_data[1].trimmed());
}

void frmOrdine::print()
{
    // Open cell edits and the note being typed are committed before the print hook reads the
    // window.
    standard_edit_->write_back();
    special_edit_->write_back();
    save_note();
    if (hooks_.print) hooks_.print(*this);
}

void frmOrdine::save_note()
{
    // Nothing is stored when no row owns the box, when the row has no note slot, or when the box
    // is locked.
    if (note_row_ < 0 || note_row_ >= kSpecialNotes || notes_->isReadOnly()) return;
    special_notes()[at(note_row_)] = notes_->toPlainText();
}

void frmOrdine::update_note(int row)
{
    // note_row_ is set first and is reset to -1 below if the row has no note slot.
    note_row_ = row;
    // Only the first kSpecialNotes product rows carry notes; the trailing blank row and any rows
    // past that limit lock the box.
    if (row < 0 || row >= kSpecialNotes || row >= product_rows(special_)) {
        note_row_ = -1;
        notes_label_->setText(txt(Txt::offer, 17));
        notes_->clear();
        notes_->setReadOnly(true);
        return;
    }
    // The label shows which product the note belongs to by appending its description.
    notes_label_->setText(txt(Txt::offer, 17) + QLatin1Char(' ') + cell(special_, row, 1).trimmed());
    notes_->setPlainText(special_notes()[at(row)]);
    notes_->setReadOnly(false);
}

void frmOrdine::special_row_changed(int row, int previous)
{
    // Changes made while the grids are refilled are ignored, and so are column-only moves within
    // the same row.
    if (filling_ || row == previous) return;
    save_note();
    update_note(row);
}

OfferSheet frmOrdine::sheet() const
{
    OfferSheet s;
    s.title = windowTitle();
    s.sender_label = sender_label_->text();
    s.sender = sender_->toPlainText();
    s.receiver_label = receiver_label_->text();
    s.receiver = receiver_->toPlainText();
    s.compiled_label = compiled_label_->text();
    s.compiled_by = compiled_->text();
    s.date_label = date_label_->text();
    s.date = date_->text();
    s.products_title = products_frame_->title();
    s.standard_heading = standard_heading_->text();
    s.special_heading = special_heading_->text();
    s.standard_columns = headings(standard_);
    const QStringList special = headings(special_);
    // A notes column from the print texts is inserted third, matching the note placed third in
    // each special row below.
    s.special_columns = {special.value(0), special.value(1), txt(Txt::print, 10), special.value(2), special.value(3),
                         special.value(4)};
    for (int r = 0; r < product_rows(standard_); ++r)
        s.standard_rows.push_back({cell(standard_, r, 0), cell(standard_, r, 1), cell(standard_, r, 2),
                                   cell(standard_, r, 3)});
    for (int r = 0; r < product_rows(special_); ++r) {
        // The row whose note is being typed prints what it holds now.
        QString note = r < kSpecialNotes ? special_notes()[at(r)] : QString();
        // A note that is still unlocked in the box may not have been copied into special_notes
        // yet, so the box text takes precedence.
        if (r == note_row_ && !notes_->isReadOnly()) note = notes_->toPlainText();
        s.special_rows.push_back({cell(special_, r, 0), cell(special_, r, 1), note, cell(special_, r, 2),
                                  cell(special_, r, 3), cell(special_, r, 4)});
    }
    s.prescription = prescription_frame_->title();
    // Maps print positions to checks_ indices in on-screen top-to-bottom order: [1], [0], [2],
    // [3].
    const int order[4] = {1, 0, 2, 3};
    for (std::size_t k = 0; k < 4; ++k) {
        s.checks[k] = checks_[at(order[k])]->text();
        s.ticked[k] = checks_[at(order[k])]->isChecked();
    }
    s.annexes = annexes_label_->text();
    s.yes = yes_->text();
    s.no = no_->text();
    s.annexes_yes = yes_->isChecked();
    s.signature = txt(Txt::print, 9);
    s.continue_text = txt(Txt::print, 11);
    // The ISO date keeps the subject the same whatever the locale, unlike the localized date
    // field.
    s.subject = windowTitle() + QLatin1Char(' ') + QDate::currentDate().toString(Qt::ISODate);
    for (std::size_t i = 0; i < 3; ++i) s.job_labels[i] = txt(Txt::print_box, 5 + static_cast<int>(i));
    // The fans requested for a duty: their duty, working point and drive.
    s.duties_title = work_text(WorkText::duties_title);
    s.duties_columns = {txt(Txt::offer, 20), txt(Txt::offer, 21), work_text(WorkText::duties_column)};
    // Standard rows are listed before special ones, and only rows that carry duty data get a line.
    for (const std::vector<OfferRow>* rows : {&rows_.standard, &rows_.special}) {
        for (const OfferRow& r : *rows)
            if (r.job) s.duties_rows.push_back({r.code, r.description, job_lines(*r.job).join(QLatin1Char('\n'))});
    }
    return s;
}

bool frmOrdine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == standard_ || watched == special_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys with no text, Escape, Tab and Ctrl or Alt chords go to the grid, so navigation and
        // shortcuts keep working.
        const bool control = typed.isEmpty() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
                             (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!control) {
            GridEditor* editor = watched == standard_ ? standard_edit_ : special_edit_;
            auto* grid = static_cast<QTableWidget*>(watched);
            // Only the column is tested here; the editor's own predicate also limits which rows
            // may be edited.
            if (watched == standard_ ? grid->currentColumn() == 3
                                     : (grid->currentColumn() == 3 || grid->currentColumn() == 4)) {
                // The typed character becomes the editor's first text, and the event is consumed
                // so the grid does not act on it as well.
                editor->start(typed);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace soral::offer
