/*
 * Shows a modal dialog with one fan model's dimension drawing in a white area and 25 letter and
 * value pairs in a 4 by 18 grid beneath it. Both constructors call build first to create the
 * widgets. They then get the 91 parameters, either from the record found by name or from a loaded
 * fan result, and pass them, or null, to open. open sets the texts, loads the drawing file named
 * from the archive and fills the grid. The DrawingArea keeps only a pointer to the dialog's own
 * drawing_. Printing and both ways of opening the dialog go through window actions.
 */
#include "catalogue/frm_disegno.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/catalogue_logic.hpp"
#include "catalogue/frm_explore.hpp"
#include "core/bridge.hpp"
#include "core/fan_archive.hpp"
#include "core/global.hpp"
#include "shell/mdifrm.hpp"
#include "core/testi.hpp"
#include "core/ui_texts.hpp"
#include "core/work_texts.hpp"
#include "shell/window_actions.hpp"

namespace soral {

namespace {

// Copies parameters 0 to 90 of the record into the fixed array that dimension_values takes.
std::array<float, 91> parameters_of(const FanRecordBuffer& record)
{
    std::array<float, 91> f{};
    for (int i = 0; i < 91; ++i) f[static_cast<std::size_t>(i)] = record.parameter(i);
    return f;
}

// Cells 0..17 in the first pair of rows, 18..24 in the second.
QPoint cell_of(int index) { return index < 18 ? QPoint(index, 0) : QPoint(index - 18, 2); }

}  // namespace

// Auto-filling the background with a white Window colour keeps the drawing on white whatever the
// style.
DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Only the pointer is kept, so the picture must outlive this area; here it is always the dialog's
// drawing_. updateGeometry makes the layout ask sizeHint again, because the hint depends on the
// picture.
void DrawingArea::set_picture(const EmfPicture* picture, const QString& file_name)
{
    picture_ = picture;
    file_name_ = file_name;
    updateGeometry();
    update();
}

QSize DrawingArea::sizeHint() const
{
    // The base size is 8775 by 4095 twips. A loaded picture can only enlarge it, separately in
    // each direction.
    QSize s(twips_to_pixels(8775, this), twips_to_pixels(4095, this, false));
    if (picture_ && !picture_->is_null()) s = s.expandedTo(picture_->size().toSize());
    return s;
}

void DrawingArea::paintEvent(QPaintEvent*)
{
    // A null picture with a problem text shows the message. A missing or null picture with no
    // problem leaves the area plain white.
    if (picture_ && picture_->is_null() && !picture_->problem().isEmpty()) {
        // A damaged drawing says so in its place, with the reason.
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   ui_text(UiText::drawing_damaged).arg(file_name_) + QLatin1Char('\n') + picture_->problem());
        return;
    }
    if (!picture_ || picture_->is_null()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The drawing is painted unscaled at its own size from the top left corner.
    picture_->render(p, QRectF(QPointF(0, 0), picture_->size()));
}

frmDisegno::frmDisegno(const QString& fan_name, QWidget* parent) : QDialog(parent), from_explorer_(true), name_(fan_name)
{
    build();
    // When no record is found, the drawing is still looked up by name and every value cell stays
    // empty.
    const auto record = find_fan_record(name_);
    if (record) {
        const auto f = parameters_of(*record);
        open(&f);
    } else {
        open(nullptr);
    }
}

frmDisegno::frmDisegno(FanResultRec& fan, QWidget* parent) : QDialog(parent), name_(fan.name)
{
    build();
    // fan_record() is read only after load_fan_data succeeds. A failed load gives empty values.
    if (load_fan_data(fan)) {
        const auto f = parameters_of(fan_record());
        open(&f);
    } else {
        open(nullptr);
    }
}

// Must run before open, which writes into each of these widgets. The grid has no scroll bars
// because open gives it a fixed size that holds every cell.
void frmDisegno::build()
{
    setObjectName(QStringLiteral("frmDisegno"));
    setModal(true);
    area_ = new DrawingArea(this);
    units_ = new QLabel(this);
    cells_ = new QTableWidget(4, 18, this);
    cells_->horizontalHeader()->hide();
    cells_->verticalHeader()->hide();
    cells_->setSelectionMode(QAbstractItemView::NoSelection);
    cells_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cells_->setFocusPolicy(Qt::NoFocus);
    cells_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cells_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cells_->setShowGrid(true);
    exit_ = new QPushButton(this);
    copy_drawing_ = new QPushButton(this);
    print_ = new QPushButton(this);
    copy_data_ = new QPushButton(this);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy_drawing_, &QPushButton::clicked, this, [this] { copy_drawing(); });
    connect(copy_data_, &QPushButton::clicked, this, [this] { copy_data(); });
    connect(print_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::print_drawing, this); });
    // Print stays disabled when no print_drawing action exists at build time.
    print_->setEnabled(has_window_action(WindowAction::print_drawing));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(units_, 1);
    buttons->addWidget(copy_data_);
    buttons->addWidget(copy_drawing_);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(area_, 1);
    all->addWidget(cells_);
    all->addLayout(buttons);
}

QString frmDisegno::units_line() const
{
    // The unit suffix follows g().imperial at the time open runs.
    return txt(Txt::drawing, 0) + (g().imperial ? QStringLiteral(" [in]") : QStringLiteral(" [mm]"));
}

void frmDisegno::open(const std::array<float, 91>* parameters)
{
    units_->setText(units_line());
    exit_->setText(txt(Txt::drawing, 1));
    copy_drawing_->setText(txt(Txt::drawing, 2));
    print_->setText(txt(Txt::drawing, 3));
    copy_data_->setText(txt(Txt::drawing, 4));
    setWindowTitle(txt(Txt::drawing, -1) + name_);
    // The archive name gives the base name of the .emf file loaded below.
    archive_ = archive_name(name_);

    const QString drawing_file = archive_file(archive_, QStringLiteral(".emf"));
    drawing_ = EmfPicture::from_file(drawing_file);
    area_->set_picture(&drawing_, QFileInfo(drawing_file).fileName());
    // A drawing that failed to load, damaged or missing, cannot be copied.
    copy_drawing_->setEnabled(!drawing_.is_null());

    // Reset first so that, without parameters, all 25 value cells are empty strings.
    values_ = {};
    if (parameters) values_ = catalogue::dimension_values(*parameters, g().imperial);

    const auto& letters = catalogue::dimension_letters();
    QFont bold = cells_->font();
    bold.setBold(true);
    for (int i = 0; i < 25; ++i) {
        // For example, index 20 lands in column 2, with its letter in row 2 and its value in row
        // 3.
        const QPoint at = cell_of(i);
        auto* letter = new QTableWidgetItem(letters[static_cast<std::size_t>(i)]);
        letter->setFont(bold);
        letter->setBackground(QColor(255, 255, 192));
        letter->setTextAlignment(Qt::AlignCenter);
        letter->setFlags(Qt::ItemIsEnabled);
        letter->setToolTip(work_text(WorkText::drawing_letters_tip));
        cells_->setItem(at.y(), at.x(), letter);
        auto* value = new QTableWidgetItem(values_[static_cast<std::size_t>(i)]);
        value->setBackground(Qt::white);
        value->setTextAlignment(Qt::AlignCenter);
        value->setFlags(Qt::ItemIsEnabled);
        cells_->setItem(at.y() + 1, at.x(), value);
    }
    // Index 24 is column 6 of rows 2 and 3, so columns 7 to 17 there get disabled items in the
    // window colour and read as blank.
    for (int c = 7; c < 18; ++c) {  // the second pair of rows ends at cell 24
        for (int r = 2; r < 4; ++r) {
            auto* none = new QTableWidgetItem;
            none->setFlags(Qt::NoItemFlags);
            none->setBackground(palette().window());
            cells_->setItem(r, c, none);
        }
    }
    cells_->resizeColumnsToContents();
    for (int c = 0; c < 18; ++c)
        cells_->setColumnWidth(c, std::max(cells_->columnWidth(c) + 6, twips_to_pixels(c == 6 ? 600 : 480, this)));
    cells_->resizeRowsToContents();
    // The fixed size is the sum of rows and columns plus the frame on both sides, so nothing
    // scrolls. adjustSize then fits the dialog around it.
    int h = 2 * cells_->frameWidth(), w = 2 * cells_->frameWidth();
    for (int r = 0; r < 4; ++r) h += cells_->rowHeight(r);
    for (int c = 0; c < 18; ++c) w += cells_->columnWidth(c);
    cells_->setFixedSize(w, h);
    adjustSize();
}

void frmDisegno::copy_drawing() const
{
    QClipboard* clipboard = QApplication::clipboard();
    // Cleared first, so with no drawing the clipboard ends up empty rather than keeping older
    // contents.
    clipboard->clear();
    if (drawing_.is_null()) return;
    // release hands the mime data over, because QClipboard takes ownership of it.
    clipboard->setMimeData(drawing_.mime_data().release());
}

void frmDisegno::copy_data() const
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(catalogue::dimension_clipboard_text(values_, name_,
                                                           g().imperial ? QStringLiteral("[in]") : QStringLiteral("[mm]")));
}

void register_catalogue_windows()
{
    // Opens only from a frmExplore whose selected entry has a comma. The dialog lives on the
    // stack, and exec blocks until it closes.
    set_window_action(WindowAction::explorer_drawing, [](QWidget* from) {
        auto* explorer = dynamic_cast<frmExplore*>(from);
        if (!explorer) return;
        const auto entry = catalogue::split_entry(explorer->model_entry());
        if (!entry.has_comma) return;
        frmDisegno dialog(entry.name, from);
        dialog.exec();
    });
    set_window_action(WindowAction::fan_drawing, [](QWidget* from) {
        Bridge& b = bridge();
        // current_fan must lie within 0 to fan_last and inside the list's capacity before it is
        // used as an index.
        if (b.current_fan < 0 || b.current_fan > b.fan_last || b.current_fan >= kFanListSize) return;
        frmDisegno dialog(b.fan_list[static_cast<std::size_t>(b.current_fan)], from);
        dialog.exec();
    });
}

}  // namespace soral
