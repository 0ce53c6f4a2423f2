/*
 * Fan selection window. The user ticks product series, types a duty into masked fields with unit
 * lists, picks options, then presses Start. The fields do not store anything themselves: their
 * hooks call back into the window, which reads, normalises and converts each value into the shared
 * selection_state().input. The options go into selection_state().options. Start checks the duty,
 * runs the bridge once per ticked series with the message sinks wrapped, ranks bridge().fan_list
 * by efficiency and refills the result grid. In the grid the user can sort, mark rows for a
 * comparison and open a fan's details through a single opener that is registered for the whole
 * program.
 */
#include "selection/frm_selezione.hpp"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/bridge.hpp"
#include "selection/frm_compare.hpp"
#include "core/global.hpp"
#include "shell/mdifrm.hpp"
#include "core/messages.hpp"
#include "core/settings.hpp"
#include "core/testi.hpp"
#include "core/ui_texts.hpp"
#include "core/units_ui.hpp"
#include "core/energy_values.hpp"
#include "core/work_texts.hpp"
#include "units/units.hpp"

namespace soral {

using namespace selection;

namespace {

// Each column-0 item stores its fan's index into fan_list. Sorting moves whole items, so row_fan
// reads the right fan whatever order the rows are in.
constexpr int kFanRole = Qt::UserRole;  // hidden row data: index in fan_list

// Converts an int index to std::size_t for indexing std containers.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The two small images of the series list: an empty box, and the same box
// ticked.
QIcon series_icon(bool selected)
{
    // A transparent 16×16 pixmap. The box is drawn at half-pixel coordinates so that, with
    // antialiasing, its 1-pixel border stays sharp.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (selected) {
        // The tick is a green polyline 2.2 pixels wide, drawn on top of the same box.
        p.setPen(QPen(QColor(0, 128, 0), 2.2));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
    }
    return QIcon(pixmap);
}

// The unit lists stay in the same rows as their fields: every row is this
// high in both frames.
constexpr int kRowHeight = 22;

// While a run is in progress the wait cursor is shown; a message of the run
// is read under the normal pointer.
class BusyMessages : public MessageSink {
public:
    // Wraps another message sink and forwards every message and question to it. Around each one it
    // takes down the wait cursor that start() sets, then puts it back.
    explicit BusyMessages(MessageSink& inner) : inner_(inner) {}
    void message(const QString& title, const QString& text) override
    {
        // A message with only a title gets its kind from that title and goes through
        // message_of_kind, so both paths handle the cursor the same way.
        message_of_kind(kind_of_title(title), title, text);
    }
    void message_of_kind(MessageKind kind, const QString& title, const QString& text) override
    {
        // restore and set pop and push Qt's override cursor stack. Calling them as a pair leaves
        // the stack exactly as deep as before, so the single restore at the end of start() still
        // clears the wait cursor.
        QGuiApplication::restoreOverrideCursor();
        inner_.message(kind, title, text);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    bool ask(const QString& title, const QString& text) override
    {
        QGuiApplication::restoreOverrideCursor();
        const bool yes = inner_.ask(title, text);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    }

private:
    MessageSink& inner_;
};

}  // namespace

// ---- shared state ---------------------------------------------------------

namespace {
// A static inside a function, created the first time it is used. The setter and the getter below
// share this one opener.
FanDetailOpener& opener_slot()
{
    static FanDetailOpener opener;
    return opener;
}
}  // namespace

void set_fan_detail_opener(FanDetailOpener opener) { opener_slot() = std::move(opener); }
const FanDetailOpener& fan_detail_opener() { return opener_slot(); }

// ---- MaskField ------------------------------------------------------------

MaskField::MaskField(Hooks hooks, QWidget* parent) : QLineEdit(parent), hooks_(std::move(hooks))
{
    setAcceptDrops(false);  // dropped text would pass the key filter by
}

void MaskField::keyPressEvent(QKeyEvent* event)
{
    // pressed_ records that a key went down in this field. The text saved here is compared on key
    // release to see whether this key changed anything.
    pressed_ = true;
    pressed_text_ = text();
    // A paste goes through the same check as a typed number.
    if (event->matches(QKeySequence::Paste)) {
        paste_text(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The duty as typed so far is read before the search starts.
        if (hooks_.released) hooks_.released();
        // Enter starts the search (the window's hook calls start()) and does not reach QLineEdit.
        if (hooks_.enter) hooks_.enter();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys with no printable text, and any key held with Ctrl or Alt, go to QLineEdit unfiltered.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);  // Backspace, Tab, Delete, arrows, shortcuts
        return;
    }
    // The decimal key of the keypad and the main keyboard's "." and ","
    // all type the user's decimal separator.
    const QChar ch = hooks_.decimal ? selection::typed_char(typed.at(0), hooks_.decimal()) : typed.at(0);
    // A character the field refuses is consumed so QLineEdit does not insert it. With no accept
    // hook at all, no printable character is typed.
    if (!hooks_.accept || !hooks_.accept(ch)) {
        event->accept();
        return;
    }
    // When the decimal mapping replaced the character, the replacement is inserted here, because
    // QLineEdit would insert the key's original text.
    if (ch != typed.at(0)) {
        insert(QString(ch));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Builds the text as it would look after the paste: the selection is replaced, or the number goes
// in at the cursor. Pasting "5" into "12" with the cursor at the end gives "125". If the hook
// finds no number, the field is read-only, or valid rejects the result, the field beeps, stays
// unchanged and returns false. If it succeeds, the cursor goes after the inserted number and the
// window reads the new value at once, with no key release involved.
bool MaskField::paste_text(const QString& pasted)
{
    const QString number = hooks_.pasted ? hooks_.pasted(pasted) : QString();
    QString result = text();
    qsizetype cursor = cursorPosition();
    if (hasSelectedText()) {
        cursor = selectionStart();
        result.remove(cursor, selectedText().size());
    }
    result.insert(cursor, number);
    if (number.isEmpty() || isReadOnly() || !hooks_.valid || !hooks_.valid(result)) {
        QApplication::beep();
        return false;
    }
    setText(result);
    setCursorPosition(static_cast<int>(cursor + number.size()));
    pressed_text_ = text();
    if (hooks_.released) hooks_.released();
    return true;
}

QMenu* MaskField::create_context_menu()
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        // QAction::menu() is non-null only for submenu entries, such as the one for inserting
        // Unicode control characters.
        if (a->menu()) {
            // Inserting control characters would pass the key filter by.
            menu->removeAction(a);
        } else if (a->text().startsWith(QLineEdit::tr("&Paste"))) {
            a->setObjectName(QStringLiteral("edit-paste"));
            // The standard paste connection is removed, so this menu's Paste only goes through
            // paste_text's check.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this,
                    [this] { paste_text(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
        } else {
            // Cut, Delete, Undo change the text without a key: read it after.
            connect(a, &QAction::triggered, this, [this] { changed_by_menu(); });
        }
    }
    return menu;
}

void MaskField::changed_by_menu()
{
    // contextMenuEvent saved the text before the menu opened. If an action left it unchanged,
    // nothing is read again.
    if (text() == pressed_text_) return;
    pressed_text_ = text();
    if (hooks_.released) hooks_.released();
}

void MaskField::mousePressEvent(QMouseEvent* event)
{
    // On a middle-button press the cursor only moves to the click; the selection is pasted on
    // release.
    if (event->button() == Qt::MiddleButton) {
        // The X11 selection is pasted where the middle button clicks.
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void MaskField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        // Only platforms with a selection clipboard (X11) paste on middle click; elsewhere the
        // middle click does nothing.
        if (clipboard->supportsSelection()) {
            pressed_text_ = text();
            paste_text(clipboard->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskField::keyReleaseEvent(QKeyEvent* event)
{
    // The base class handles the release first.
    QLineEdit::keyReleaseEvent(event);
    // Read only what a key of this field changed: a Tab released here after
    // moving in from another field must not re-read the entry text.
    if (pressed_ && text() != pressed_text_) {
        if (hooks_.released) hooks_.released();
        pressed_text_ = text();
    }
}

void MaskField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Keys released after the focus arrived from elsewhere do not count until a key is pressed in
    // this field. The entered hook puts the raw number into the field for editing.
    pressed_ = false;
    if (hooks_.entered) hooks_.entered();
    // The select-all waits for the event loop, after the rest of the focus change and any click
    // that caused it. The hasFocus check skips it if the focus has already moved on.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

void MaskField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    pressed_ = false;
    // The left hook puts the formatted value back into the field.
    if (hooks_.left) hooks_.left();
}

void MaskField::contextMenuEvent(QContextMenuEvent* event)
{
    // Saves the text so changed_by_menu can tell whether an action changed it. The unique_ptr
    // deletes the menu once exec returns.
    pressed_text_ = text();
    const std::unique_ptr<QMenu> menu(create_context_menu());
    menu->exec(event->globalPos());
    event->accept();
}

// ---- SeriesList -----------------------------------------------------------

void SeriesList::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space tick or untick the current series, just as a click does. Any other
    // key navigates the list as usual.
    const bool toggle_key =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (toggle_key && currentItem()) {
        if (toggled) toggled(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- frmSelezione ---------------------------------------------------------

frmSelezione::frmSelezione(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSelezione"));
    // By default a comparison opens as a modal dialog that is destroyed when it closes. Callers
    // may replace this function.
    open_comparison = [](const std::vector<FanResultRec>& fans, QWidget* parent) {
        frmCompare window(fans, parent);
        window.exec();
    };
    // The order matters. build creates every widget the later steps use. The texts and ini_units
    // fill the grid headings, and fit_columns sizes the columns from them. load_defaults writes
    // the duty and applies the remembered units. update_details keeps Details disabled until a
    // run.
    build();
    fill_series();
    inizializzazione_testi();
    ini_units();
    load_defaults();
    update_details();
}

frmSelezione::~frmSelezione()
{
    // The children outlive this part of the window while they are torn
    // down: none may call back into it (a field losing the focus would).
    for (MaskField* f : fields_) f->detach();
    series_->toggled = nullptr;
    grid_->removeEventFilter(this);
    // Any signal still coming from a child during teardown finds no slot of this window.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// The duty is held in the program-wide selection state, not in the window, so the values typed
// here are the ones other parts of the program read.
DutyInput& frmSelezione::input() { return selection_state().input; }

QChar frmSelezione::decimal() const { return g().separators.decimal; }

void frmSelezione::build()
{
    // Layout: row 0 holds the series list, the inputs with their unit lists, and the options
    // column. Row 1 is the result grid across all three columns, and row 2 the legend.
    auto* main = new QGridLayout(this);

    // Series list.
    auto* series_box = new QVBoxLayout;
    series_heading_ = new QLabel(this);
    series_ = new SeriesList(this);
    series_->setObjectName(QStringLiteral("series"));
    series_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for a series code of this shape plus the icon and margins.
    series_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWW-WWWWW")) + 40);
    series_->toggled = [this](QListWidgetItem* item) { toggle_series(item); };
    // Both a click and the list's keys go through toggle_series.
    connect(series_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { toggle_series(item); });
    auto* series_head = new QHBoxLayout;
    series_head->addWidget(series_heading_, 1);
    all_series_ = new QPushButton(this);
    all_series_->setObjectName(QStringLiteral("all_series"));
    all_series_->setAutoDefault(false);
    connect(all_series_, &QPushButton::clicked, this, [this] { toggle_all_series(); });
    series_head->addWidget(all_series_);
    series_box->addLayout(series_head);
    series_box->addWidget(series_, 1);
    main->addLayout(series_box, 0, 0);

    // Input fields with their labels, and beside them the unit lists.
    input_frame_ = new QGroupBox(this);
    units_frame_ = new QGroupBox(this);
    auto* inputs = new QGridLayout(input_frame_);
    auto* unit_grid = new QGridLayout(units_frame_);
    // The order in which the fields appear on screen. r is the row on screen, i is the field's id.
    // Fields, labels and unit widgets are all stored by id, so this order affects only the layout
    // and the Tab order.
    const int order[kFieldCount] = {kFlow, kFlowReduction, kPressure, kTemperature, kAltitude, kDensity,
                                    kMotorEfficiency, kPowerCorrection};
    for (int r = 0; r < kFieldCount; ++r) {
        const int i = order[r];
        MaskField::Hooks hooks;
        // Each hook captures the field's id, so one set of window methods serves all eight fields.
        hooks.accept = [this, i](QChar ch) { return accept_key(i, ch); };
        hooks.decimal = [this] { return decimal(); };
        hooks.released = [this, i] { field_released(i); };
        hooks.entered = [this, i] { field_entered(i); };
        hooks.left = [this, i] { field_left(i); };
        hooks.pasted = [this, i](const QString& t) { return pasted_number(i, t, decimal()); };
        hooks.valid = [this, i](const QString& t) { return valid_field_text(i, t, decimal()); };
        hooks.enter = [this] { start(); };
        auto* f = new MaskField(std::move(hooks), input_frame_);
        f->setObjectName(QStringLiteral("field%1").arg(i));
        f->setAlignment(Qt::AlignRight);
        f->setFixedHeight(kRowHeight);
        f->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 8);
        f->setMaximumWidth(f->minimumWidth() + 20);
        fields_[at(i)] = f;
        labels_[at(i)] = new QLabel(input_frame_);
        labels_[at(i)]->setFixedHeight(kRowHeight);
        labels_[at(i)]->setBuddy(f);
        inputs->addWidget(labels_[at(i)], r, 0);
        inputs->addWidget(f, r, 1);
        // Fields with ids up to kDensity get a list of units whose changes go to unit_chosen. The
        // others get a fixed unit label.
        if (i <= kDensity) {
            auto* list = new QComboBox(units_frame_);
            list->setObjectName(QStringLiteral("units%1").arg(i));
            list->setFixedHeight(kRowHeight);
            for (int u = 0; u < talvero::units::unit_count(i); ++u) list->addItem(input_unit_symbol(i, u));
            connect(list, &QComboBox::currentIndexChanged, this, [this, i](int u) { unit_chosen(i, u); });
            units_[at(i)] = list;
            unit_grid->addWidget(list, r, 0);
        } else {
            unit_labels_[at(i)] = new QLabel(units_frame_);
            unit_labels_[at(i)]->setFixedHeight(kRowHeight);
            unit_grid->addWidget(unit_labels_[at(i)], r, 0);
        }
    }
    // Tab walks the fields top to bottom; the unit lists come after them.
    for (int r = 1; r < kFieldCount; ++r) setTabOrder(fields_[at(order[r - 1])], fields_[at(order[r])]);
    inputs->setVerticalSpacing(4);
    unit_grid->setVerticalSpacing(4);
    auto* input_row = new QHBoxLayout;
    input_row->addWidget(input_frame_);
    input_row->addWidget(units_frame_);
    main->addLayout(input_row, 0, 1);

    // Option groups.
    auto* option_column = new QVBoxLayout;
    // Each group is one frame holding two radio buttons stored at options_[first] and
    // options_[first + 1]. Radio buttons that share a parent exclude each other, so each frame
    // allows exactly one choice.
    auto make_group = [&](QGroupBox*& frame, int first) {
        frame = new QGroupBox(this);
        auto* l = new QHBoxLayout(frame);
        for (int k = 0; k < 2; ++k) {
            auto* b = new QRadioButton(frame);
            options_[at(first + k)] = b;
            l->addWidget(b);
            // Only the button being checked reacts. A switch fires two toggled signals, and
            // options_changed runs once for it.
            connect(b, &QRadioButton::toggled, this, [this](bool on) {
                if (on) options_changed();
            });
        }
        option_column->addWidget(frame);
    };
    make_group(pressure_frame_, 0);
    make_group(density_frame_, 2);
    make_group(outlet_frame_, 4);
    make_group(correction_frame_, 6);
    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("start"));
    details_ = new QPushButton(this);
    details_->setObjectName(QStringLiteral("details"));
    connect(start_, &QPushButton::clicked, this, [this] { start(); });
    connect(details_, &QPushButton::clicked, this, [this] { open_current_fan(); });
    compare_ = new QPushButton(this);
    compare_->setObjectName(QStringLiteral("compare"));
    connect(compare_, &QPushButton::clicked, this, [this] { compare(); });
    buttons->addWidget(start_);
    buttons->addWidget(details_);
    option_column->addLayout(buttons);
    buttons = new QHBoxLayout;
    buttons->addWidget(compare_);
    option_column->addLayout(buttons);
    option_column->addStretch(1);
    main->addLayout(option_column, 0, 2);

    // Result grid: row 0 holds the sort buttons, row 1 the units, fan rows
    // follow, and one empty row stays at the bottom.
    grid_ = new QTableWidget(3, kColumns, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // The grid is for display only: no editing, no Qt selection. The chosen row is painted by
    // highlight.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::StrongFocus);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grid_->setMinimumHeight((fontMetrics().height() + 6) * 9);
    for (int c = 0; c < kColumns; ++c) {
        auto* b = new QPushButton(grid_);
        b->setObjectName(QStringLiteral("sort%1").arg(c));
        // A cell widget that takes the focus makes its cell current, which
        // would move the chosen fan row to the heading row.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, c] { sort_by(c); });
        sort_buttons_[at(c)] = b;
        grid_->setCellWidget(0, c, b);
        // Empty items in the units row and the trailing row, so ini_units and fit_columns find
        // cells to read.
        grid_->setItem(1, c, new QTableWidgetItem);
        grid_->setItem(2, c, new QTableWidgetItem);
    }
    // The row of sort buttons is kept at least 20 pixels high.
    grid_->setRowHeight(0, std::max(twips_to_pixels(300, this, false), 20));
    // Moving the current cell moves the highlight from the previous row to the new one.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { row_changed(row, previous); });
    // Ctrl+click marks a row for the comparison.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) toggle_mark(row);
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Rows 0 and 1 are headings. The double-clicked row becomes current so that
        // open_current_fan reads it; row_fan also rejects the empty last row.
        if (row <= 1) return;
        grid_->setCurrentCell(row, 0);
        open_current_fan();
    });
    // The filter watches the grid's key releases; see eventFilter.
    grid_->installEventFilter(this);
    main->addWidget(grid_, 1, 0, 1, 3);
    main->setRowStretch(1, 1);
    // What the marks of the last column mean, always in sight.
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setWordWrap(true);
    main->addWidget(legend_, 2, 0, 1, 3);

    // The window's own size, or what its fonts need when they are larger.
    resize(QSize(twips_to_pixels(9552, this, true), twips_to_pixels(6264, this, false)).expandedTo(sizeHint()));
}

bool frmSelezione::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing Return or Enter on the grid opens the current fan, and the event is consumed.
    // Every other event goes on as usual.
    if (watched == grid_ && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            open_current_fan();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSelezione::fill_series()
{
    series_->clear();
    for (std::size_t k = 0; k < g().product_list.size(); ++k) {
        const ProductEntry& e = g().product_list[k];
        // Each item keeps its index into product_list, which toggle_series uses to find the entry.
        // Its icon shows whether the entry is selected.
        auto* item = new QListWidgetItem(series_icon(e.selected), e.code, series_);
        item->setData(Qt::UserRole, static_cast<int>(k));
    }
}

void frmSelezione::toggle_series(QListWidgetItem* item)
{
    if (!item) return;
    const int k = item->data(Qt::UserRole).toInt();
    // Items whose index no longer fits the product list are ignored.
    if (k < 0 || at(k) >= g().product_list.size()) return;
    ProductEntry& e = g().product_list[at(k)];
    e.selected = !e.selected;
    item->setIcon(series_icon(e.selected));
    // all_series_ may not exist yet when this runs.
    if (all_series_) update_all_series();
    // Series for inline installation take a flow reduction.
    if (e.selected && e.code.endsWith(QLatin1Char('I'))) {
        fields_[kFlowReduction]->setEnabled(true);
        labels_[kFlowReduction]->setEnabled(true);
    }
}

void frmSelezione::inizializzazione_testi()
{
    setWindowTitle(txt(Txt::selection, -1));
    series_heading_->setText(txt(Txt::selection, 0));
    input_frame_->setTitle(txt(Txt::selection, 1));
    units_frame_->setTitle(txt(Txt::selection, 2));
    density_frame_->setTitle(txt(Txt::selection, 3));
    // The selection text index of each field's label, indexed by field id: field 0's label is text
    // 4.
    const int label_index[kFieldCount] = {4, 7, 12, 13, 14, 5, 6, 17};
    for (int i = 0; i < kFieldCount; ++i) labels_[at(i)]->setText(QLatin1Char(' ') + txt(Txt::selection, label_index[i]));
    const int option_index[8] = {8, 9, 10, 11, 15, 16, 18, 19};
    for (int k = 0; k < 8; ++k) options_[at(k)]->setText(txt(Txt::selection, option_index[k]));
    // A mnemonic on a letter the main window's menus leave free.
    QString taken;
    // Collects the letter after '&' in the four menu titles, texts 0, 10, 20 and 30; a title
    // "&File" adds 'F'. with_mnemonic gives Start an access key none of those titles use.
    for (int m = 0; m < 4; ++m) {
        const QString title = txt(Txt::menu, m * 10);
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < title.size()) taken += title.at(amp + 1);
    }
    start_->setText(with_mnemonic(txt(Txt::selection, -2), taken));
    details_->setText(txt(Txt::selection, -3));
    compare_->setText(work_text(WorkText::compare_button));
    compare_->setToolTip(work_text(WorkText::compare_tip));
    update_all_series();
    legend_->setText(ui_text(UiText::limits_legend));
    show_sort_marks();
    series_tooltips();
    // Rows that already show fans get their tooltips in the new language as well.
    for (int r = kFirstFanRow; r < kFirstFanRow + fan_rows(); ++r) row_tooltips(r);
}

void frmSelezione::show_sort_marks()
{
    // The sorted column's button carries an arrow pointing the way the rows
    // run: up for ascending, down for descending.
    for (int c = 0; c < kColumns; ++c) {
        // The EU and FEI columns take their headings and tips from the work texts. Column c
        // otherwise uses selection text 20 + c for its caption and 30 + c for its tip.
        QString caption = c == kEuColumn    ? work_text(WorkText::eu_heading)
                          : c == kFeiColumn ? work_text(WorkText::fei_heading)
                                            : txt(Txt::selection, 20 + c);
        QString tip = c == kEuColumn    ? work_text(WorkText::eu_tip)
                      : c == kFeiColumn ? work_text(WorkText::fei_tip)
                                        : txt(Txt::selection, 30 + c);
        if (c == sorted_column_) {
            caption += sorted_descending_ ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2");
            tip += QStringLiteral(" (") +
                   ui_text(sorted_descending_ ? UiText::sorted_descending : UiText::sorted_ascending) +
                   QLatin1Char(')');
        }
        sort_buttons_[at(c)]->setText(caption);
        sort_buttons_[at(c)]->setToolTip(tip);
    }
    // The arrow and the new language can make a heading wider, so the columns are measured again.
    fit_columns();
}

void frmSelezione::series_tooltips()
{
    for (int k = 0; k < series_->count(); ++k) {
        QListWidgetItem* item = series_->item(k);
        item->setToolTip(series_description(item->text(), g().data_dir, g().settings.language));
    }
}

void frmSelezione::fit_columns()
{
    // The grid's column widths, widened where a heading or a unit in this
    // language and font needs more.
    const int widths[kColumns] = {1600, 800, 800, 800, 800, 800, 800, 800, 400, 700, 700};
    const QFontMetrics fm = grid_->fontMetrics();
    for (int c = 0; c < kColumns; ++c) {
        int w = twips_to_pixels(widths[c], this, true);
        if (const QTableWidgetItem* unit = grid_->item(1, c)) w = std::max(w, fm.horizontalAdvance(unit->text()) + 8);
        w = std::max(w, sort_buttons_[at(c)]->fontMetrics().horizontalAdvance(sort_buttons_[at(c)]->text()) + 12);
        grid_->setColumnWidth(c, w);
    }
}

void frmSelezione::ini_units()
{
    for (int c = 0; c < kColumns; ++c) {
        QTableWidgetItem* item = grid_->item(1, c);
        if (!item) grid_->setItem(1, c, item = new QTableWidgetItem);
        // Columns below kGridColumns show their unit for the current unit system; the columns
        // after them show a dash.
        item->setText(c < kGridColumns ? units_text(c, g().imperial) : QStringLiteral(" -  "));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    fit_columns();
}

void frmSelezione::load_defaults()
{
    // Every field starts from its program default in unit 0. The unit lists are set to the
    // remembered units further down, which converts these values.
    DutyInput& in = input();
    for (int i = 0; i < kFieldCount; ++i) {
        in.value[at(i)] = g().duty_defaults[at(i)];
        in.unit[at(i)] = 0;
    }
    // The flow reduction has no list of its own: its label follows the flow unit, here the first
    // one.
    unit_labels_[kFlowReduction]->setText(units_[kFlow]->itemText(0) + QLatin1Char(' '));
    unit_labels_[kMotorEfficiency]->setText(QStringLiteral(" %"));
    unit_labels_[kPowerCorrection]->setText(QStringLiteral(" %"));
    for (int i = 0; i < kFieldCount; ++i) show_value(i);

    options_[0]->setChecked(true);
    options_[2]->setChecked(true);
    options_[4]->setChecked(true);
    options_[6]->setChecked(true);
    // Called explicitly as well, so the options and the enabled fields are right even if
    // setChecked sent no toggled signal.
    options_changed();
    // The flow reduction is for inline series: it opens with the first one
    // ticked.
    fields_[kFlowReduction]->setEnabled(false);
    labels_[kFlowReduction]->setEnabled(false);

    // The remembered units convert the defaults as a choice in the list would.
    for (int i = 0; i <= kDensity; ++i) {
        int u = g().settings.default_units[at(i)];
        if (u < 0 || u >= units_[at(i)]->count()) u = 0;
        // The list is first put back to unit 0 without signals, matching the unit-0 defaults. The
        // unblocked change that follows then goes to unit_chosen, which converts the value. A
        // remembered unit 2 converts the default from unit 0 to unit 2; a remembered 0 needs no
        // conversion.
        QSignalBlocker block(units_[at(i)]);
        units_[at(i)]->setCurrentIndex(0);
        block.unblock();
        if (u != 0) units_[at(i)]->setCurrentIndex(u);
    }
    show_density();
}

bool frmSelezione::accept_key(int field, QChar ch) const
{
    const MaskField* f = fields_[at(field)];
    // When the whole text is selected, the next key replaces it, and accept_char judges the key
    // against that.
    const bool all_selected = f->hasSelectedText() && f->selectedText() == f->text();
    return accept_char(field, ch, f->text(), all_selected, decimal());
}

void frmSelezione::field_released(int i)
{
    MaskField* f = fields_[at(i)];
    // The typed text is normalised. It is written back only if it changed, and the cursor is
    // clamped to the new length: cursor 5 in a text cut to 3 characters ends at 3.
    const ReadField r = read_field(f->text(), decimal());
    if (r.text != f->text()) {
        const int cursor = f->cursorPosition();
        f->setText(r.text);
        f->setCursorPosition(std::min<int>(cursor, static_cast<int>(r.text.size())));
    }
    input().value[at(i)] = r.value;
    // Temperature and altitude feed the automatic density, so the density field is shown again.
    if (i == kTemperature || i == kAltitude) show_density();
}

void frmSelezione::show_density()
{
    // The density field always shows what Start will use: the stored value
    // with Fixed, the one worked out from temperature and altitude with Auto,
    // in the unit its list shows.
    if (selection_state().options.fixed_density) {
        show_value(kDensity);
        return;
    }
    const DutyInput& in = input();
    const double rho =
        display_density(in.value[kTemperature], in.unit_of(kTemperature), in.value[kAltitude], in.unit_of(kAltitude));
    // display_density's result is in density unit 0, so it is converted from 0 to the unit the
    // list shows.
    fields_[kDensity]->setText(field_text(kDensity, convert_input(kDensity, rho, 0, in.unit_of(kDensity)), decimal()));
}

// While it has the focus, a field shows the stored number in plain entry form; field_left puts the
// formatted text back.
void frmSelezione::field_entered(int i) { fields_[at(i)]->setText(entry_text(input().value[at(i)], decimal())); }

void frmSelezione::field_left(int i)
{
    show_value(i);
    if (i == kTemperature || i == kAltitude) show_density();
}

void frmSelezione::show_value(int i) { fields_[at(i)]->setText(field_text(i, input().value[at(i)], decimal())); }

void frmSelezione::unit_chosen(int i, int u)
{
    // An index outside the field's unit count is ignored.
    if (u < 0 || u >= talvero::units::unit_count(i)) return;
    DutyInput& in = input();
    const int o = in.unit_of(i);
    qint16& remembered = g().settings.default_units[at(i)];
    // The chosen unit becomes the remembered default, and the settings are saved only when it
    // actually changed.
    if (remembered != u) {
        remembered = static_cast<qint16>(u);
        save_settings();
    }
    if (i == kFlow) unit_labels_[kFlowReduction]->setText(units_[kFlow]->itemText(u) + QLatin1Char(' '));
    // The stored value is converted from the old unit o to u, so the quantity stays the same and
    // only its number changes. The flow reduction shares the flow's unit, so it is converted with
    // the flow's conversion as well.
    in.value[at(i)] = convert_input(i, in.value[at(i)], o, u);
    in.unit[at(i)] = u;
    show_value(i);
    if (i == kFlow) {
        in.value[kFlowReduction] = convert_input(kFlow, in.value[kFlowReduction], o, u);
        in.unit[kFlowReduction] = u;
        show_value(kFlowReduction);
    }
    if (i == kTemperature || i == kAltitude || i == kDensity) show_density();
}

void frmSelezione::options_changed()
{
    DutyOptions& o = selection_state().options;
    // In each pair the second button means the non-default choice: total pressure, fixed density,
    // free outlet, custom correction.
    o.total_pressure = options_[1]->isChecked();
    o.fixed_density = options_[3]->isChecked();
    o.free_outlet = options_[5]->isChecked();
    o.custom_correction = options_[7]->isChecked();

    // A fixed density disables temperature and altitude and enables the density field and its
    // list. Auto does the opposite.
    for (int i : {kTemperature, kAltitude}) {
        fields_[at(i)]->setEnabled(!o.fixed_density);
        units_[at(i)]->setEnabled(!o.fixed_density);
    }
    fields_[kDensity]->setEnabled(o.fixed_density);
    units_[kDensity]->setEnabled(o.fixed_density);
    show_density();

    fields_[kPowerCorrection]->setEnabled(o.custom_correction);
    if (!o.custom_correction) {
        // Automatic shows the default factor, and holds it.
        input().value[kPowerCorrection] = g().duty_defaults[kPowerCorrection];
        show_value(kPowerCorrection);
    }
}

void frmSelezione::start()
{
    const DutyInput& in = input();
    const QString warning = txt(Txt::warning);
    bool any = false;
    // The checks run in order, and the first failure warns, puts the focus on the field to fix and
    // stops: no series ticked, zero flow, zero pressure, or a zero fixed density.
    for (const ProductEntry& e : g().product_list) any = any || e.selected;
    if (!any) {
        messages().message(MessageKind::warning, warning, txt(Txt::messages, 3));
        series_->setFocus();
        return;
    }
    if (in.value[kFlow] == 0) {
        messages().message(MessageKind::warning, warning, txt(Txt::messages, 4));
        fields_[kFlow]->setFocus();
        return;
    }
    if (in.value[kPressure] == 0) {
        messages().message(MessageKind::warning, warning, txt(Txt::messages, 5));
        fields_[kPressure]->setFocus();
        return;
    }
    if (selection_state().options.fixed_density && in.value[kDensity] == 0) {
        messages().message(MessageKind::warning, warning, txt(Txt::messages, 6));
        fields_[kDensity]->setFocus();
        return;
    }

    SelectionState& s = selection_state();
    s.duty = build_engine_duty(in, s.options);
    // The efficiency is typed as a percentage and stored as a fraction: 85 becomes 0.85.
    s.motor_efficiency = in.value[kMotorEfficiency] / 100;

    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        MessageSink& outer = messages();
        // The sinks are stacked: collected gathers each message and passes it on through busy,
        // which handles the cursor, and busy passes it to the outer sink. The global sink points
        // at collected only for the run and is put back before the summary.
        BusyMessages busy(outer);
        // What the library says of each series is gathered and shown once,
        // after the results are in the grid.
        CollectedMessages collected(busy);
        set_messages(&collected);
        Bridge& b = bridge();
        // The fan list is cleared first, so that each select_series call adds its fans to the
        // results of the previous ones in this run.
        b.clear_fans();
        int searched = 0;
        for (const ProductEntry& e : g().product_list) {
            if (!e.selected) continue;
            b.select_series(e.code, s.duty);
            ++searched;
            // Keep the window painted between series of a long run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        set_messages(&outer);
        QGuiApplication::restoreOverrideCursor();
        last_summary_.clear();
        if (!collected.items.empty()) {
            // The summary's intro counts the series searched and the fans found. fan_last is -1
            // when there are none, which gives 0.
            last_summary_ = summary_text(collected.items, work_text(WorkText::summary_intro)
                                                              .arg(searched)
                                                              .arg(std::max(b.fan_last + 1, 0)));
            summary_kind_ = summary_kind(collected.items);
        }

        std::vector<float> efficiency;
        // Ranking by v[1], which fill_grid calls total efficiency. The order is applied through a
        // separate vector because rearranging fan_list in place would overwrite records not yet
        // copied.
        for (int k = 0; k <= b.fan_last; ++k) efficiency.push_back(b.fan_list[at(k)].v[1]);
        const std::vector<int> order = efficiency_order(efficiency);
        std::vector<FanResultRec> ranked;
        ranked.reserve(order.size());
        for (int k : order) ranked.push_back(b.fan_list[at(k)]);
        for (std::size_t k = 0; k < ranked.size(); ++k) b.fan_list[k] = std::move(ranked[k]);
    }

    fill_grid();
    // A run has taken place, so Details can be enabled.
    ran_ = true;
    update_details();
    if (!last_summary_.isEmpty()) {
        // After the grid is painted, so that the results are in view behind it.
        grid_->repaint();
        messages().message(summary_kind_, work_text(WorkText::summary_title), last_summary_);
    }
}

void frmSelezione::fill_grid()
{
    const Bridge& b = bridge();
    const int n = std::max(b.fan_last + 1, 0);
    // quiet_rows_ stops row_changed from highlighting while the grid is rebuilt. Shrinking to the
    // heading rows first drops every old fan row with its items. The grid then grows back to n fan
    // rows plus one empty row.
    quiet_rows_ = true;
    grid_->setRowCount(kFirstFanRow);
    grid_->setRowCount(kFirstFanRow + n + 1);
    for (int k = 0; k < n; ++k) write_fan_row(kFirstFanRow + k, k);
    for (int c = 0; c < kColumns; ++c) grid_->setItem(kFirstFanRow + n, c, new QTableWidgetItem);
    // Sort directions start over, and the marks are cleared because their fan indices referred to
    // the previous list.
    next_descending_.fill(false);
    marked_.clear();
    // The list comes ranked by total efficiency, highest first.
    sorted_column_ = n > 0 ? 1 : -1;
    sorted_descending_ = true;
    show_sort_marks();
    quiet_rows_ = false;
    select_first_row();
}

void frmSelezione::write_fan_row(int row, int fan)
{
    const FanResultRec& r = bridge().fan_list[at(fan)];
    FanValues values{r.name, r.limit, r.v};
    const double eta = selection_state().motor_efficiency;
    for (int c = 0; c < kGridColumns; ++c) {
        // One number of decimals a column, so that the figures line up.
        auto* item = new QTableWidgetItem(
            with_decimals(cell_text(values, c, g().imperial, eta, decimal()), column_decimals(c, g().imperial), decimal()));
        if (c == 0) {
            item->setData(kFanRole, fan);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else if (c == 8) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setForeground(Qt::red);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid_->setItem(row, c, item);
    }
    // The EU and FEI cells are written apart from the loop over the grid columns, then the row's
    // tooltips are set.
    write_energy_cells(row, fan);
    row_tooltips(row);
}

void frmSelezione::write_energy_cells(int row, int fan)
{
    // The EU grade and the FEI of the fan at the duty, as the Energy frame of
    // the fan detail window shows them; red when the grade misses the minimum.
    const FanResultRec& r = bridge().fan_list[at(fan)];
    // The energy figures use outlet 1 when the duty's outlet is 1, and 2 for any other value.
    const int outlet = static_cast<int>(selection_state().duty.outlet) == 1 ? 1 : 2;
    const EnergyValues e = energy_values(bridge().energy_figures(r, outlet));
    // values[0] is the grade and values[4] the FEI. Both cells share one tooltip: the verdict,
    // followed by the grade with its unit, the FEI and the note, each on its own line only when it
    // is present.
    auto* grade = new QTableWidgetItem(e.values[0]);
    auto* fei = new QTableWidgetItem(e.values[4]);
    QString tip = e.captions[0].trimmed() + QStringLiteral(": ") + e.verdict;
    if (!e.values[0].isEmpty()) tip += QStringLiteral("\n") + e.captions[1].trimmed() + QStringLiteral(": ") + e.values[0] + QLatin1Char(' ') + e.units[0];
    if (!e.values[4].isEmpty()) tip += QStringLiteral("\n") + e.captions[5].trimmed() + QStringLiteral(": ") + e.values[4];
    if (!e.note.isEmpty()) tip += QStringLiteral("\n") + e.note;
    const bool failed = e.verdict_kind == EnergyValues::Verdict::fail;
    // The failure flag is stored on the item, so highlight can make the grade red again when the
    // row loses the highlight.
    grade->setData(Qt::UserRole + 1, failed);
    for (QTableWidgetItem* item : {grade, fei}) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(tip);
    }
    if (failed) grade->setForeground(Qt::red);
    grid_->setItem(row, kEuColumn, grade);
    grid_->setItem(row, kFeiColumn, fei);
}

void frmSelezione::row_tooltips(int row)
{
    // The tooltip explains the mark: '+', '-' and '*' each have their own text, and any other mark
    // clears the tooltip. A space before a line break is removed.
    if (QTableWidgetItem* mark = grid_->item(row, 8)) {
        const QString m = mark->text();
        QString tip;
        if (m == QLatin1String("+")) tip = txt(Txt::messages, 7);
        if (m == QLatin1String("-")) tip = txt(Txt::messages, 8);
        if (m == QLatin1String("*")) tip = ui_text(UiText::mark_out_of_limits);
        mark->setToolTip(tip.replace(QStringLiteral(" \n"), QStringLiteral("\n")));
    }
    if (QTableWidgetItem* sfp = grid_->item(row, 7)) {
        // An empty SFP cell with a motor efficiency of zero gets a tooltip explaining why the cell
        // is empty.
        const bool no_efficiency = sfp->text().isEmpty() && selection_state().motor_efficiency == 0;
        sfp->setToolTip(no_efficiency ? ui_text(UiText::sfp_no_efficiency) : QString());
    }
}



// Rows minus the heading rows and the empty last row, never below 0. With kFirstFanRow + 5 + 1
// rows this gives 5.
int frmSelezione::fan_rows() const { return std::max(grid_->rowCount() - kFirstFanRow - 1, 0); }

int frmSelezione::row_fan(int row) const
{
    // -1 for heading rows, the empty last row, and any row without a stored fan index.
    if (row < kFirstFanRow) return -1;
    const QTableWidgetItem* item = grid_->item(row, 0);
    if (!item || item->text().isEmpty()) return -1;
    bool ok = false;
    const int fan = item->data(kFanRole).toInt(&ok);
    return ok ? fan : -1;
}

// A highlighted row is navy with white text. Otherwise the row takes the light tint if its fan is
// marked, and columns 8 and a failed EU grade turn red again.
void frmSelezione::highlight(int row, bool on)
{
    if (row < kFirstFanRow || row >= grid_->rowCount()) return;
    const int fan = row_fan(row);
    const bool marked = fan >= 0 && std::find(marked_.begin(), marked_.end(), fan) != marked_.end();
    for (int c = 0; c < kColumns; ++c) {
        QTableWidgetItem* item = grid_->item(row, c);
        if (!item) continue;
        if (on) {
            item->setBackground(QColor(0, 0, 128));
            item->setForeground(Qt::white);
        } else {
            // A row marked for the comparison keeps a light tint.
            item->setBackground(marked ? QBrush(QColor(200, 225, 255)) : QBrush());
            const bool red = c == 8 || (c == kEuColumn && item->data(Qt::UserRole + 1).toBool());
            item->setForeground(red ? QBrush(Qt::red) : QBrush());
        }
    }
}

// Marks are kept as fan indices, not rows, so they stay with their fans when the grid is sorted.
// The row is repainted and keeps the highlight if it is the current row.
void frmSelezione::toggle_mark(int row)
{
    const int fan = row_fan(row);
    if (fan < 0) return;
    const auto it = std::find(marked_.begin(), marked_.end(), fan);
    if (it == marked_.end()) marked_.push_back(fan);
    else marked_.erase(it);
    highlight(row, row == grid_->currentRow());
}

// Marked fans in the grid's current row order, not in the order they were marked.
std::vector<int> frmSelezione::marked_fans() const
{
    std::vector<int> fans;
    for (int r = kFirstFanRow; r < kFirstFanRow + fan_rows(); ++r) {
        const int fan = row_fan(r);
        if (fan >= 0 && std::find(marked_.begin(), marked_.end(), fan) != marked_.end()) fans.push_back(fan);
    }
    return fans;
}

void frmSelezione::compare()
{
    std::vector<int> fans = marked_fans();
    // The current row counts with one marked row.
    const int current = row_fan(grid_->currentRow());
    // With exactly one marked fan, the current row makes up the pair unless it is that same fan.
    // Fewer than two fans gives a notice instead of a comparison.
    if (fans.size() == 1 && current >= 0 && current != fans.front()) fans.push_back(current);
    if (fans.size() < 2) {
        messages().message(MessageKind::information, work_text(WorkText::compare_title),
                           work_text(WorkText::compare_need_two));
        return;
    }
    std::vector<FanResultRec> chosen;
    // The comparison gets copies of the records, so a later run does not change a comparison that
    // is open.
    for (int fan : fans) chosen.push_back(bridge().fan_list[at(fan)]);
    if (open_comparison) open_comparison(chosen, this);
}

void frmSelezione::toggle_all_series()
{
    // all is true only when the list is non-empty and every series is ticked. Items whose state
    // equals all are toggled: with everything ticked, every series is unticked, otherwise the
    // unticked ones are ticked.
    bool all = !g().product_list.empty();
    for (const ProductEntry& e : g().product_list) all = all && e.selected;
    for (int k = 0; k < series_->count(); ++k) {
        QListWidgetItem* item = series_->item(k);
        const int index = item->data(Qt::UserRole).toInt();
        if (index < 0 || at(index) >= g().product_list.size()) continue;
        if (g().product_list[at(index)].selected == all) toggle_series(item);
    }
    update_all_series();
}

void frmSelezione::update_all_series()
{
    bool all = !g().product_list.empty();
    for (const ProductEntry& e : g().product_list) all = all && e.selected;
    // The button offers to untick everything when every series is ticked, and to tick all of them
    // otherwise.
    all_series_->setText(work_text(all ? WorkText::no_series : WorkText::all_series));
}

void frmSelezione::row_changed(int row, int previous)
{
    // Changes made during a rebuild or sort, and moves within the same row, are ignored.
    if (quiet_rows_ || row == previous) return;
    highlight(previous, false);
    highlight(row, true);
}

void frmSelezione::select_first_row()
{
    quiet_rows_ = true;
    // Every highlight is cleared before the first fan row becomes current, with quiet_rows_ set so
    // row_changed cannot add another.
    for (int r = kFirstFanRow; r < grid_->rowCount(); ++r) highlight(r, false);
    grid_->setCurrentCell(kFirstFanRow, 0);
    // The empty last row is no fan to show as chosen.
    if (fan_rows() > 0) highlight(kFirstFanRow, true);
    quiet_rows_ = false;
}

void frmSelezione::order_rows(int column, bool descending)
{
    const int n = fan_rows();
    std::vector<QString> cells;
    // The column's texts are read, sorted_order turns them into a permutation, and every item is
    // taken out of the grid, which gives up ownership. Row k is then refilled from old row
    // order[k]: with order {2, 0, 1}, the first row receives what was the third.
    std::vector<std::vector<QTableWidgetItem*>> rows(at(n));
    for (int k = 0; k < n; ++k) {
        const QTableWidgetItem* item = grid_->item(kFirstFanRow + k, column);
        cells.push_back(item ? item->text() : QString());
    }
    const std::vector<int> order = sorted_order(cells, descending, decimal());
    quiet_rows_ = true;
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < kColumns; ++c) rows[at(k)].push_back(grid_->takeItem(kFirstFanRow + k, c));
    }
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < kColumns; ++c) grid_->setItem(kFirstFanRow + k, c, rows[at(order[at(k)])][at(c)]);
    }
    quiet_rows_ = false;
}

void frmSelezione::sort_by(int column)
{
    if (column < 0 || column >= kColumns || fan_rows() == 0) return;
    // Each column remembers the direction of its next sort, starting ascending and switching on
    // every click. fill_grid resets them all.
    const bool descending = next_descending_[at(column)];
    next_descending_[at(column)] = !descending;
    order_rows(column, descending);
    sorted_column_ = column;
    sorted_descending_ = descending;
    show_sort_marks();
    select_first_row();
}

void frmSelezione::change_units()
{
    // After a change of units the rows go back to the efficiency ranking. Only columns 3 and 5 are
    // rewritten from the records in the new units; the other cells keep their text.
    if (bridge().fan_last < 0 || fan_rows() == 0) return;
    order_rows(1, true);
    sorted_column_ = 1;
    sorted_descending_ = true;
    show_sort_marks();
    select_first_row();
    const double eta = selection_state().motor_efficiency;
    for (int r = kFirstFanRow; r < kFirstFanRow + fan_rows(); ++r) {
        const int fan = row_fan(r);
        if (fan < 0 || fan > bridge().fan_last) continue;
        const FanResultRec& f = bridge().fan_list[at(fan)];
        const FanValues values{f.name, f.limit, f.v};
        for (int c : {3, 5})
            grid_->item(r, c)->setText(with_decimals(cell_text(values, c, g().imperial, eta, decimal()),
                                                     column_decimals(c, g().imperial), decimal()));
    }
}

void frmSelezione::open_current_fan()
{
    const int fan = row_fan(grid_->currentRow());
    if (fan < 0) return;
    // The bridge's current fan is set before the opener runs, so the detail window opens on this
    // fan. Without an opener the status bar explains why nothing opened.
    bridge().current_fan = fan;
    if (const FanDetailOpener& open = fan_detail_opener()) {
        open(this);
    } else {
        tell(ui_text(UiText::no_fan_detail));
    }
}

void frmSelezione::tell(const QString& text)
{
    // The message appears only when the top-level window is a QMainWindow, and it stays for 10
    // seconds.
    if (auto* main = qobject_cast<QMainWindow*>(window())) main->statusBar()->showMessage(text, 10000);
}

// Details needs both a finished run and a registered opener.
void frmSelezione::update_details() { details_->setEnabled(ran_ && static_cast<bool>(fan_detail_opener())); }

void frmSelezione::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The opener may be registered after the window was built, so the Details button is checked
    // again whenever the window is shown.
    update_details();
}

}  // namespace soral
