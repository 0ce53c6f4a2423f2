#include "detail/frm_soral.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/calcolo.hpp"
#include "core/detail_values.hpp"
#include "detail/energy_frame.hpp"
#include "core/selection_state.hpp"
#include "selection/frm_selezione.hpp"
#include "core/bridge.hpp"
#include "core/fan_archive.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"
#include "core/units_ui.hpp"
#include "core/job.hpp"
#include "core/work_texts.hpp"
#include "print/chart_export.hpp"
#include "shell/dialogs.hpp"
#include "shell/screen_fit.hpp"
#include <QDir>
#include "shell/window_actions.hpp"
#include "units/units.hpp"

namespace soral {
namespace {

std::function<void()>& beep_slot()
{
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

QString td(int i) { return txt(Txt::fan_detail, i); }

QString name_field(const QString& name)
{
    QString n = name;
    if (n.size() < 18) n += QString(18 - n.size(), QLatin1Char(' '));
    return n;
}

// Value labels: right-aligned in a sunken box.
QLabel* value_label(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(72);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

void set_red(QLabel* l, bool red)
{
    QFont f = l->font();
    f.setBold(red);
    l->setFont(f);
    l->setStyleSheet(red ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
}

}  // namespace

// ---------------------------------------------------------------- ChartView

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // 640 x 480 where there is room; smaller on a small screen.
    setMinimumSize(440, 330);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::redraw(const std::function<void(chart::Surface&)>& paint)
{
    last_paint_ = paint;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (image_.size() != pixels || image_.devicePixelRatio() != dpr) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(dpr);
        image_.fill(Qt::white);
    }
    {
        QPainter p(&image_);
        QFont f = font();
        chart::PainterSurface s(p, QRectF(QPointF(0, 0), QSizeF(size())), f);
        if (paint) paint(s);
    }
    update();
}

void ChartView::resizeEvent(QResizeEvent*)
{
    // The chart is drawn again at the new size from what it last drew.
    if (last_paint_) redraw(last_paint_);
}

void ChartView::paintEvent(QPaintEvent*)
{
    // A move to a screen of another pixel density draws the chart again
    // (without reloading it) so that it stays sharp.
    if (last_paint_ && image_.devicePixelRatio() != devicePixelRatioF()) redraw(last_paint_);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(QPointF(0, 0), image_);
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    if (pressed) pressed(event->position());
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (moved) moved(event->position());
}

void ChartView::leaveEvent(QEvent*)
{
    if (left) left();
}

// ---------------------------------------------------------------- frmSoral

void frmSoral::set_beep(std::function<void()> beep) { beep_slot() = std::move(beep); }

frmSoral::frmSoral(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSoral"));
    ask_export_file = [this](const QString& base) { return ask_chart_file(this, base); };
    const Bridge& b = bridge();
    if (b.current_fan >= 0 && b.current_fan < kFanListSize) fan_ = b.fan_list[static_cast<std::size_t>(b.current_fan)];
    build();
    inizializza_testi();
    fill_values();
    c_cambia_->setText(td(36));
    bilog_ = true;
    draw(true);
    // Key preview: every key released anywhere in the window comes here first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frmSoral::~frmSoral() = default;

void frmSoral::build()
{
    // Everything on one page that scrolls where the screen is too small.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    scroll_content(this, page);
    auto* top = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    for (auto& l : label1_) l = new QLabel(this);
    for (auto& l : label2_) l = value_label(this);
    for (auto& l : label3_) l = new QLabel(this);
    for (auto& l : label4_) {
        l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (auto& l : label5_) l = new QLabel(this);
    for (auto& l : label6_) l = new QLabel(this);
    label2_[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label2_[0]->setAutoFillBackground(true);
    label2_[0]->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
    label2_[0]->setMinimumWidth(160);

    // Working point: (caption, value, unit) rows in the window's order.
    working_frame_ = new QGroupBox(this);
    auto* wg = new QGridLayout(working_frame_);
    wg->setVerticalSpacing(2);
    wg->addWidget(label1_[0], 0, 0);
    wg->addWidget(label2_[0], 0, 1, 1, 2);
    const std::array<std::array<int, 3>, 11> rows = {{{10, 18, 16}, {1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3},
                                                      {5, 5, 4}, {6, 6, 5}, {7, 7, 6}, {8, 8, 7}, {9, 9, 8},
                                                      {20, 19, 17}}};
    int row = 1;
    for (const auto& [c, v, u] : rows) {
        wg->addWidget(label1_[static_cast<std::size_t>(c)], row, 0);
        wg->addWidget(label2_[static_cast<std::size_t>(v)], row, 1);
        wg->addWidget(label3_[static_cast<std::size_t>(u)], row, 2);
        ++row;
    }
    // The SFP from the electric input of the energy data, beside the one above.
    electric_caption_ = new QLabel(working_frame_);
    electric_value_ = value_label(working_frame_);
    electric_value_->setObjectName(QStringLiteral("electric_sfp"));
    electric_unit_ = new QLabel(working_frame_);
    wg->addWidget(electric_caption_, row, 0);
    wg->addWidget(electric_value_, row, 1);
    wg->addWidget(electric_unit_, row, 2);
    left->addWidget(working_frame_);

    limits_frame_ = new QGroupBox(this);
    auto* lg = new QGridLayout(limits_frame_);
    lg->setVerticalSpacing(2);
    label2_[10]->setFrameStyle(QFrame::NoFrame);
    label2_[10]->setAlignment(Qt::AlignCenter);
    label2_[10]->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    {
        QFont f = label2_[10]->font();
        f.setBold(true);
        f.setItalic(true);
        label2_[10]->setFont(f);
    }
    lg->addWidget(label2_[10], 0, 0, 1, 3);
    const std::array<std::array<int, 3>, 4> limit_rows = {{{11, 11, 9}, {12, 12, 10}, {13, 13, 11}, {14, 14, 12}}};
    row = 1;
    for (const auto& [c, v, u] : limit_rows) {
        lg->addWidget(label1_[static_cast<std::size_t>(c)], row, 0);
        lg->addWidget(label2_[static_cast<std::size_t>(v)], row, 1);
        lg->addWidget(label3_[static_cast<std::size_t>(u)], row, 2);
        ++row;
    }
    left->addWidget(limits_frame_);

    // Sound block.
    sound_frame_ = new QGroupBox(this);
    auto* sg = new QGridLayout(sound_frame_);
    sg->setVerticalSpacing(2);
    sg->setHorizontalSpacing(4);
    image1_ = new QLabel(sound_frame_);
    image2_ = new QLabel(sound_frame_);
    image1_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    image2_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    sg->addWidget(image1_, 0, 0, Qt::AlignLeft);
    sg->addWidget(image2_, 0, 0, Qt::AlignLeft);
    sg->addWidget(label1_[15], 0, 1, 1, 2, Qt::AlignRight);
    sg->addWidget(label2_[16], 0, 3, 1, 2);
    sg->addWidget(label3_[14], 0, 5);
    sg->addWidget(label2_[15], 0, 6, 1, 2);
    sg->addWidget(label3_[13], 0, 8);
    sg->addWidget(label1_[16], 1, 1, 1, 2, Qt::AlignRight);
    sg->addWidget(label2_[17], 1, 3, 1, 2);
    sg->addWidget(label3_[15], 1, 5);
    sg->addWidget(label2_[20], 1, 6, 1, 2);
    sg->addWidget(label3_[18], 1, 8);
    sg->addWidget(label1_[17], 2, 0);
    sg->addWidget(label1_[18], 3, 0);
    sg->addWidget(label1_[19], 4, 0);
    for (int k = 0; k < 8; ++k) {
        sg->addWidget(label4_[static_cast<std::size_t>(k)], 2, 1 + k);
        sg->addWidget(label4_[static_cast<std::size_t>(8 + k)], 3, 1 + k);
        sg->addWidget(label4_[static_cast<std::size_t>(16 + k)], 4, 1 + k);
    }
    sg->addWidget(label4_[24], 2, 9);
    sg->addWidget(label4_[25], 3, 9);
    sg->addWidget(label4_[26], 4, 9);
    for (int k : {24, 25, 26}) label4_[static_cast<std::size_t>(k)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int k = 0; k < 24; ++k) label4_[static_cast<std::size_t>(k)]->setMinimumWidth(34);
    for (int k : {15, 16, 17, 20}) label2_[static_cast<std::size_t>(k)]->setMinimumWidth(56);

    // The sound pressure where the listener stands: where that is, chosen
    // here and kept by the program, then the levels as the power's above.
    lp_caption_ = new QLabel(sound_frame_);
    {
        QFont f = lp_caption_->font();
        f.setBold(true);
        lp_caption_->setFont(f);
    }
    sg->addWidget(lp_caption_, 5, 0, 1, 10);
    auto* where = new QHBoxLayout;
    where->setSpacing(4);
    for (auto& l : listener_labels_) l = new QLabel(sound_frame_);
    for (auto& l : listener_units_) l = new QLabel(sound_frame_);
    const auto spin = [this](const char* name, int decimals, double low, double high, double step) {
        auto* b = new QDoubleSpinBox(sound_frame_);
        b->setObjectName(QLatin1String(name));
        b->setDecimals(decimals);
        b->setRange(low, high);
        b->setSingleStep(step);
        b->setKeyboardTracking(false);
        b->setAccelerated(true);
        return b;
    };
    distance_ = spin("listener_distance", 2, 0.01, 30000, 0.5);
    directivity_ = spin("listener_directivity", 1, 1, talvero::acoustics::kMaxDirectivity, 1);
    room_constant_ = spin("listener_room_constant", 0, 0, talvero::acoustics::kMaxRoomConstant, 10);
    where->addWidget(listener_labels_[0]);
    where->addWidget(distance_);
    where->addWidget(listener_units_[0]);
    where->addSpacing(8);
    where->addWidget(listener_labels_[1]);
    where->addWidget(directivity_);
    where->addSpacing(8);
    where->addWidget(listener_labels_[2]);
    where->addWidget(room_constant_);
    where->addWidget(listener_units_[1]);
    where->addStretch(1);
    sg->addLayout(where, 6, 0, 1, 10);
    for (auto& l : lp_sides_) l = new QLabel(sound_frame_);
    for (auto& l : lp_totals_) {
        l = value_label(sound_frame_);
        l->setMinimumWidth(56);
    }
    for (auto& l : lp_units_) l = new QLabel(sound_frame_);
    for (auto& l : lp_bands_) {
        l = new QLabel(sound_frame_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(34);
    }
    for (int side = 0; side < 2; ++side) {
        const int line = 7 + side;
        const auto k = static_cast<std::size_t>(side);
        sg->addWidget(lp_sides_[k], line, 1, 1, 2, Qt::AlignRight);
        sg->addWidget(lp_totals_[2 * k], line, 3, 1, 2);
        sg->addWidget(lp_units_[2 * k], line, 5);
        sg->addWidget(lp_totals_[2 * k + 1], line, 6, 1, 2);
        sg->addWidget(lp_units_[2 * k + 1], line, 8);
        sg->addWidget(lp_sides_[2 + k], line + 2, 0);
        for (int b = 0; b < 8; ++b) sg->addWidget(lp_bands_[8 * k + static_cast<std::size_t>(b)], line + 2, 1 + b);
        sg->addWidget(lp_units_[4 + k], line + 2, 9);
    }
    for (QDoubleSpinBox* b : {distance_, directivity_, room_constant_})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { listener_changed(); });
    left->addWidget(sound_frame_);
    energy_frame_ = new EnergyFrame(this);
    left->addWidget(energy_frame_);
    left->addStretch(1);

    // Chart, read-out, buttons, belt frame.
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    chart_ = new ChartView(this);
    chart_->setObjectName(QStringLiteral("GBilog"));
    right->addWidget(chart_);
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("readout"));
    readout_->setMinimumHeight(readout_->fontMetrics().height() + 4);
    right->addWidget(readout_);
    chart_->pressed = [this](QPointF pixel) {
        const chart::ChartState& st = chart_state();
        if (st.loaded) chart_click(chart::chart_point(st, QRectF(QPointF(0, 0), QSizeF(chart_->size())), pixel));
    };
    chart_->moved = [this](QPointF pixel) { show_readout(pixel); };
    chart_->left = [this] { readout_->clear(); };

    // A working point typed in, as a click in the chart gives one.
    auto* typed = new QHBoxLayout;
    typed_flow_ = new QLineEdit(this);
    typed_flow_->setObjectName(QStringLiteral("typed_flow"));
    typed_pressure_ = new QLineEdit(this);
    typed_pressure_->setObjectName(QStringLiteral("typed_pressure"));
    const QRegularExpression typed_number(QStringLiteral("[0-9]{0,9}([.,][0-9]{0,4})?"));
    for (QLineEdit* e : {typed_flow_, typed_pressure_}) {
        e->setValidator(new QRegularExpressionValidator(typed_number, e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
        connect(e, &QLineEdit::returnPressed, this, [this] { calculate_typed_point(); });
    }
    typed_flow_unit_ = new QLabel(this);
    typed_pressure_unit_ = new QLabel(this);
    typed_kind_ = new QComboBox(this);
    typed_kind_->setObjectName(QStringLiteral("typed_kind"));
    calculate_ = new QPushButton(this);
    calculate_->setObjectName(QStringLiteral("calculate"));
    calculate_->setAutoDefault(false);
    connect(calculate_, &QPushButton::clicked, this, [this] { calculate_typed_point(); });
    typed_label_ = new QLabel(this);
    typed->addWidget(typed_label_);
    typed->addWidget(typed_flow_);
    typed->addWidget(typed_flow_unit_);
    typed->addSpacing(6);
    typed->addWidget(typed_pressure_);
    typed->addWidget(typed_pressure_unit_);
    typed->addWidget(typed_kind_);
    typed->addWidget(calculate_);
    typed->addStretch(1);
    right->addLayout(typed);

    auto* buttons = new QHBoxLayout;
    c_cambia_ = new QPushButton(this);
    c_curve_ = new QPushButton(this);
    c_disegno_ = new QPushButton(this);
    c_stampa_ = new QPushButton(this);
    c_esci_ = new QPushButton(this);
    export_ = new QPushButton(this);
    export_->setObjectName(QStringLiteral("export"));
    to_basket_ = new QPushButton(this);
    to_basket_->setObjectName(QStringLiteral("to_basket"));
    for (QPushButton* b : {c_cambia_, export_, c_curve_, c_disegno_, c_stampa_, to_basket_, c_esci_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    connect(export_, &QPushButton::clicked, this, [this] { export_chart(); });
    connect(to_basket_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::fan_to_basket, this); });
    connect(c_cambia_, &QPushButton::clicked, this, [this] { toggle_mode(); });
    connect(c_curve_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::fan_curves, this); });
    connect(c_disegno_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::fan_drawing, this); });
    connect(c_stampa_, &QPushButton::clicked, this,
            [this] { run_window_action(WindowAction::print_datasheet, this); });
    connect(c_esci_, &QPushButton::clicked, this, [this] { exit_window(); });

    belt_frame_ = new QGroupBox(this);
    auto* bg = new QGridLayout(belt_frame_);
    tipo_cingh_ = new QComboBox(belt_frame_);
    tipo_cingh_->addItems({QStringLiteral("SPZ"), QStringLiteral("SPA"), QStringLiteral("SPB"), QStringLiteral("SPC")});
    poli_mot_ = new QComboBox(belt_frame_);
    poli_mot_->addItems({QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("2")});
    freq_mot_ = new QComboBox(belt_frame_);
    freq_mot_->addItems({QStringLiteral("50"), QStringLiteral("60")});
    const QRegularExpression number(QStringLiteral("[0-9]{0,7}([.,][0-9]{0,3})?"));
    for (auto& e : trasm_in_) {
        e = new QLineEdit(belt_frame_);
        e->setValidator(new QRegularExpressionValidator(number, e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
    }
    bg->addWidget(label5_[0], 0, 0);
    bg->addWidget(tipo_cingh_, 0, 1);
    bg->addWidget(label5_[1], 1, 0);
    bg->addWidget(poli_mot_, 1, 1);
    bg->addWidget(label5_[2], 2, 0);
    bg->addWidget(freq_mot_, 2, 1);
    bg->addWidget(label6_[3], 2, 2);
    for (int i = 0; i < 3; ++i) {
        bg->addWidget(label5_[static_cast<std::size_t>(3 + i)], i, 3);
        bg->addWidget(trasm_in_[static_cast<std::size_t>(i)], i, 4);
        bg->addWidget(label6_[static_cast<std::size_t>(i)], i, 5);
    }
    standard_ = new QPushButton(belt_frame_);
    custom_ = new QPushButton(belt_frame_);
    standard_->setAutoDefault(false);
    custom_->setAutoDefault(false);
    auto* belt_buttons = new QHBoxLayout;
    belt_buttons->addStretch(1);
    belt_buttons->addWidget(standard_);
    belt_buttons->addWidget(custom_);
    bg->addLayout(belt_buttons, 3, 0, 1, 6);
    bg->setColumnStretch(2, 1);
    right->addWidget(belt_frame_);
    connect(standard_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::belt_standard, this); });
    connect(custom_, &QPushButton::clicked, this, [this] { run_window_action(WindowAction::belt_custom, this); });

    update_buttons();
}

void frmSoral::update_buttons()
{
    standard_->setEnabled(has_window_action(WindowAction::belt_standard));
    custom_->setEnabled(has_window_action(WindowAction::belt_custom));
    c_curve_->setEnabled(has_window_action(WindowAction::fan_curves));
    c_disegno_->setEnabled(has_window_action(WindowAction::fan_drawing));
    c_stampa_->setEnabled(has_window_action(WindowAction::print_datasheet));
    to_basket_->setEnabled(has_window_action(WindowAction::fan_to_basket));
}

void frmSoral::inizializza_testi()
{
    setWindowTitle(td(-1) + QStringLiteral(" - ") + name_field(fan_.name));
    for (int i = 0; i <= 14; ++i) label1_[static_cast<std::size_t>(i)]->setText(QLatin1Char(' ') + td(i));
    sound_frame_->setTitle(td(15));
    label1_[15]->setText(td(16));
    label1_[16]->setText(td(17));
    image1_->setToolTip(td(18));
    image2_->setToolTip(td(38));
    label1_[17]->setText(td(19));
    label1_[18]->setText(td(16));
    label1_[19]->setText(td(17));
    label1_[20]->setText(td(22));
    lp_caption_->setText(work_text(WorkText::sound_pressure));
    listener_labels_[0]->setText(work_text(WorkText::listener_distance));
    listener_labels_[1]->setText(work_text(WorkText::directivity));
    listener_labels_[2]->setText(work_text(WorkText::room_constant));
    listener_units_[0]->setText(g().imperial ? QStringLiteral("ft") : QStringLiteral("m"));
    listener_units_[1]->setText(QStringLiteral("m²"));
    for (QWidget* w : std::initializer_list<QWidget*>{lp_caption_, distance_, directivity_, room_constant_,
                                                      listener_labels_[0], listener_labels_[1], listener_labels_[2]})
        w->setToolTip(work_text(WorkText::sound_pressure_tip));
    lp_sides_[0]->setText(td(16));
    lp_sides_[1]->setText(td(17));
    lp_sides_[2]->setText(td(16));
    lp_sides_[3]->setText(td(17));
    for (int k : {0, 2, 4, 5}) lp_units_[static_cast<std::size_t>(k)]->setText(unit_text::dB);
    for (int k : {1, 3}) lp_units_[static_cast<std::size_t>(k)]->setText(unit_text::dBA);
    set_listener_fields();
    limits_frame_->setTitle(td(20));
    working_frame_->setTitle(td(21));
    belt_frame_->setTitle(td(23));
    energy_frame_->inizializza_testi();
    for (int j = 0; j <= 5; ++j) label5_[static_cast<std::size_t>(j)]->setText(td(24 + j));
    standard_->setText(td(30));
    custom_->setText(td(31));
    c_curve_->setText(td(32));
    c_disegno_->setText(td(33));
    c_stampa_->setText(td(34));
    c_esci_->setText(td(35));
    export_->setText(work_text(WorkText::export_button));
    to_basket_->setText(work_text(WorkText::to_basket));
    to_basket_->setToolTip(work_text(WorkText::to_basket_tip));
    calculate_->setText(work_text(WorkText::calculate));
    typed_label_->setText(work_text(WorkText::working_point) + QLatin1Char(':'));
    for (QWidget* w : {static_cast<QWidget*>(typed_flow_), static_cast<QWidget*>(typed_pressure_),
                       static_cast<QWidget*>(calculate_), static_cast<QWidget*>(typed_label_)})
        w->setToolTip(work_text(WorkText::typed_point_tip));
    {
        const QSignalBlocker block(typed_kind_);
        const int kind = typed_kind_->currentIndex();
        typed_kind_->clear();
        typed_kind_->addItems({work_text(WorkText::static_word), work_text(WorkText::total_word)});
        typed_kind_->setCurrentIndex(kind >= 0 ? kind : (selection_state().options.total_pressure ? 1 : 0));
    }
    typed_flow_unit_->setText(input_unit_symbol(0, selection_state().input.unit_of(kFlow)));
    typed_pressure_unit_->setText(input_unit_symbol(1, selection_state().input.unit_of(kPressure)));

    const bool us = g().imperial;
    label3_[0]->setText(QStringLiteral(" %"));
    label3_[16]->setText(QStringLiteral(" %"));
    for (int i : {4, 5, 9}) label3_[static_cast<std::size_t>(i)]->setText(us ? QStringLiteral("hp") : unit_text::kW);
    label3_[7]->setText(us ? QStringLiteral("fpm") : unit_text::m_s);
    label3_[8]->setText(unit_text::rpm);
    label3_[10]->setText(unit_text::rpm);
    label3_[13]->setText(unit_text::dBA);
    label3_[18]->setText(unit_text::dBA);
    label3_[14]->setText(unit_text::dB);
    label3_[15]->setText(unit_text::dB);
    label3_[17]->setText(unit_text::sfp);
    static const std::array<const char*, 8> bands = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
    for (std::size_t k = 0; k < 8; ++k) label4_[k]->setText(QString::fromLatin1(bands[k]));
    label4_[24]->setText(unit_text::Hz);
    label4_[25]->setText(unit_text::dB);
    label4_[26]->setText(unit_text::dB);
    label6_[0]->setText(unit_text::h);
    label6_[1]->setText(unit_text::rpm);
    label6_[2]->setText(us ? QStringLiteral("in") : unit_text::mm);
    label6_[3]->setText(unit_text::Hz);

    tipo_cingh_->setCurrentText(QStringLiteral("SPA"));
    poli_mot_->setCurrentText(QStringLiteral("4"));
    freq_mot_->setCurrentText(QStringLiteral("50"));
    trasm_in_[0]->setText(QStringLiteral("40000"));
    trasm_in_[1]->setText(QStringLiteral("50"));
    trasm_in_[2]->setText(QStringLiteral("0"));

    const QString warning = range_warning(fan_.limit);
    if (!warning.isEmpty()) messages().message(MessageKind::warning, txt(Txt::warning), warning);
}

void frmSoral::fill_values()
{
    values_ = detail_values(fan_, selection_state());
    apply(values_);
}

void frmSoral::apply(const DetailValues& d)
{
    label2_[0]->setText(d.name);
    // Caption, value and unit labels of each row, as the window definition numbers them.
    const std::array<std::array<int, 3>, working_rows> working = {
        {{10, 18, 16}, {1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3}, {5, 5, 4}, {6, 6, 5}, {7, 7, 6}, {8, 8, 7}, {9, 9, 8}}};
    const auto show = [this](const std::array<int, 3>& labels, const ValueRow& row) {
        label1_[static_cast<std::size_t>(labels[0])]->setText(row.caption);
        label2_[static_cast<std::size_t>(labels[1])]->setText(row.value);
        label3_[static_cast<std::size_t>(labels[2])]->setText(row.unit);
    };
    for (std::size_t k = 0; k < working.size(); ++k) show(working[k], d.working[k]);
    show({20, 19, 17}, d.specific_fan_power);
    for (QLabel* l : {label1_[20], label2_[19]}) l->setToolTip(d.sfp_basis);
    electric_caption_->setText(d.electric_sfp.caption);
    electric_value_->setText(d.electric_sfp.value);
    electric_unit_->setText(d.electric_sfp.unit);
    for (QLabel* l : {electric_caption_, electric_value_, electric_unit_}) {
        l->setToolTip(d.electric_sfp_basis);
        l->setVisible(!d.electric_sfp.value.isEmpty());
    }
    for (QLabel* l : {label1_[11], label2_[11]}) l->setToolTip(d.max_power_basis);
    // The typed working point starts from the one shown.
    const bool total = typed_kind_->currentIndex() == 1;
    typed_flow_->setText(d.working[volume_flow].value);
    typed_pressure_->setText(total ? d.working[total_pressure].value : d.working[static_pressure].value);
    const std::array<std::array<int, 3>, limit_rows> limits = {{{11, 11, 9}, {12, 12, 10}, {13, 13, 11}, {14, 14, 12}}};
    for (std::size_t k = 0; k < limits.size(); ++k) {
        show(limits[k], d.limits[k]);
        set_red(label2_[static_cast<std::size_t>(limits[k][1])], d.limits[k].red);
    }

    label2_[10]->setText(d.out_of_limits);
    if (!d.out_of_limits.isEmpty()) {
        beep_slot()();
        beep_slot()();
    }

    const SoundValues& s = d.sound;
    label2_[15]->setText(s.outlet_dba);
    label2_[16]->setText(s.outlet_db);
    label2_[20]->setText(s.inlet_dba);
    label2_[17]->setText(s.inlet_db);
    for (std::size_t k = 0; k < 8; ++k) {
        label4_[k]->setText(s.bands[k]);
        label4_[8 + k]->setText(s.outlet_bands[k]);
        label4_[16 + k]->setText(s.inlet_bands[k]);
    }
    image2_->setVisible(s.noise_file);
    image1_->setVisible(!s.noise_file);
    apply_pressure(s);

    energy_frame_->apply(d.energy);
}

void frmSoral::apply_pressure(const SoundValues& s)
{
    lp_caption_->setText(s.listener_line);
    lp_totals_[0]->setText(s.outlet_lp);
    lp_totals_[1]->setText(s.outlet_lpa);
    lp_totals_[2]->setText(s.inlet_lp);
    lp_totals_[3]->setText(s.inlet_lpa);
    for (std::size_t k = 0; k < 8; ++k) {
        lp_bands_[k]->setText(s.outlet_lp_bands[k]);
        lp_bands_[8 + k]->setText(s.inlet_lp_bands[k]);
    }
}

void frmSoral::set_listener_fields()
{
    const talvero::acoustics::Listener& at = g().listener;
    const QSignalBlocker a(distance_), b(directivity_), c(room_constant_);
    // Feet reach as far as metres do.
    distance_->setRange(0.01, listener_shown(talvero::acoustics::kMaxDistance));
    distance_->setValue(listener_shown(at.distance));
    directivity_->setValue(at.directivity);
    room_constant_->setValue(at.room_constant);
}

void frmSoral::listener_changed()
{
    talvero::acoustics::Listener at;
    at.distance = listener_metres(distance_->value());
    at.directivity = directivity_->value();
    at.room_constant = room_constant_->value();
    if (!talvero::acoustics::listener_problem(at).empty()) return;
    g().listener = at;
    fill_sound_pressure(values_.sound, fan_);
    apply_pressure(values_.sound);
}

void frmSoral::draw(bool reload)
{
    if (reload) load_chart(chart_state(), fan_, bilog_, chart_units());
    chart_->redraw([this](chart::Surface& s) { soral::draw_chart(chart_state(), fan_, s); });
}

void frmSoral::toggle_mode()
{
    bilog_ = !bilog_;
    c_cambia_->setText(bilog_ ? td(36) : td(37));
    draw(true);
}

void frmSoral::chart_click(QPointF at)
{
    const chart::ChartState& st = chart_state();
    if (!st.loaded) return;
    const QPointF duty_point = chart::duty_at(st, at);
    EngineDuty duty = selection_state().duty;
    duty.pressure_option = 2;
    duty.flow = duty_point.x();
    duty.static_pressure = 0;
    duty.total_pressure = duty_point.y();
    bridge().calculate_fan(fan_.name, duty, fan_);
    fill_values();
    draw(false);
}

void frmSoral::calculate_typed_point()
{
    const auto duty = typed_point_duty(selection_state(), parse_number(typed_flow_->text()),
                                       parse_number(typed_pressure_->text()), typed_kind_->currentIndex() == 1);
    if (!duty) {
        messages().message(MessageKind::warning, txt(Txt::warning), work_text(WorkText::typed_point_bad));
        return;
    }
    bridge().calculate_fan(fan_.name, *duty, fan_);
    fill_values();
    draw(false);
}

void frmSoral::export_chart()
{
    const QString base = fan_.name.trimmed() + QStringLiteral(" - ") + work_text(WorkText::report_chart);
    QString file = ask_export_file ? ask_export_file(base) : QString();
    if (file.isEmpty()) return;
    const QString failed = offer::save_chart(
        offer::chart_picture(chart_state(), fan_, fan_.name.trimmed(), job_lines(make_job(fan_, selection_state()))), file);
    if (!failed.isEmpty()) {
        messages().message(MessageKind::error, txt(Txt::warning),
                           work_text(WorkText::export_failed).arg(QDir::toNativeSeparators(file) + QStringLiteral(": ") + failed));
        return;
    }
    readout_->setText(work_text(WorkText::chart_saved).arg(QDir::toNativeSeparators(file)));
}

void frmSoral::show_readout(QPointF pixel)
{
    const chart::ChartState& st = chart_state();
    if (!st.loaded) return;
    const QPointF d = chart::duty_at(st, chart::chart_point(st, QRectF(QPointF(0, 0), QSizeF(chart_->size())), pixel));
    const double q = d.x() * st.q_factor;
    const double p = d.y() * st.p_factor;
    if (!(q > 0 && p > 0) || !std::isfinite(q) || !std::isfinite(p)) {
        readout_->clear();
        return;
    }
    const int uq = st.units.flow_unit, up = st.units.pressure_unit;
    readout_->setText(QStringLiteral(" %1: %2 %3     %4: %5 %6")
                          .arg(td(7).trimmed(), display_number(q, uq == 1 ? 3 : 0), input_unit_symbol(0, uq),
                               td(4).trimmed(), display_number(p, up == 3 ? 2 : 0), input_unit_symbol(1, up)));
}

BeltChoices frmSoral::belt_choices() const
{
    BeltChoices c;
    c.section = tipo_cingh_->currentText();
    c.poles = poli_mot_->currentText().toInt();
    c.frequency = freq_mot_->currentText().toInt();
    c.bearing_life = parse_number(trasm_in_[0]->text());
    c.speed_change = parse_number(trasm_in_[1]->text());
    c.centre_distance = parse_number(trasm_in_[2]->text());
    return c;
}

void frmSoral::draw_chart_on(chart::Surface& surface) { soral::draw_chart(chart_state(), fan_, surface); }

const QImage& frmSoral::chart_image() const { return chart_->image(); }

void frmSoral::exit_window()
{
    run_window_action(WindowAction::clear_custom_motor, this);
    accept();
}

QString frmSoral::copy_text() const
{
    const QString crlf = QStringLiteral("\r\n");
    const QChar tab = QLatin1Char('\t');
    QString t = fan_.name + crlf + crlf;
    const std::array<std::array<int, 3>, 7> rows = {
        {{7, 7, 6}, {4, 4, 3}, {2, 2, 1}, {9, 9, 8}, {5, 5, 4}, {10, 18, 16}, {1, 1, 0}}};
    for (const auto& [c, v, u] : rows)
        t += label1_[static_cast<std::size_t>(c)]->text() + tab + tab + tab + label2_[static_cast<std::size_t>(v)]->text() +
             tab + label3_[static_cast<std::size_t>(u)]->text() + crlf;
    t += crlf;
    t += QStringLiteral("dBW") + tab + label1_[16]->text() + tab + label1_[15]->text() + crlf;
    t += QStringLiteral("Lin.") + tab + label2_[17]->text() + tab + label2_[16]->text() + crlf;
    t += QStringLiteral("AW") + tab + label2_[20]->text() + tab + label2_[15]->text() + crlf;
    static const std::array<const char*, 8> bands = {"63 Hz", "125 Hz", "250 Hz", "500 Hz",
                                                     "1 kHz", "2 kHz",  "4 kHz",  "8 kHz"};
    QStringList lines;
    for (std::size_t k = 0; k < 8; ++k)
        lines << QString::fromLatin1(bands[k]) + tab + label4_[16 + k]->text() + tab + label4_[8 + k]->text();
    return t + lines.join(crlf);
}

QString frmSoral::numbers_text() const
{
    const QString crlf = QStringLiteral("\r\n");
    const QChar tab = QLatin1Char('\t');
    QStringList lines;
    lines << label2_[20]->text() + tab + label2_[15]->text();
    for (std::size_t k = 0; k < 8; ++k) lines << label4_[16 + k]->text() + tab + label4_[8 + k]->text();
    return lines.join(crlf);
}

bool frmSoral::key_released(QKeyEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier) return false;
    if (event->key() != Qt::Key_C && event->key() != Qt::Key_N) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(event->key() == Qt::Key_C ? copy_text() : numbers_text());
    return true;
}

void frmSoral::keyReleaseEvent(QKeyEvent* event)
{
    if (!key_released(event)) QDialog::keyReleaseEvent(event);
}

bool frmSoral::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && key_released(key)) return true;
    } else if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* e : trasm_in_)
            if (watched == e) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

void register_fan_detail()
{
    set_fan_detail_opener([](QWidget* parent) {
        frmSoral window(parent);
        window.exec();
    });
}

}  // namespace soral
