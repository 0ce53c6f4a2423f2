/*
 * Shows the product catalogue as a tree (root, then families, series and models, built from
 * g().catalog) beside description boxes, a picture, action buttons and a two-row strip of model
 * figures. Each node stores a key under kKeyRole. react parses it back into pos_, the 1-based
 * family, series and model position, where 0 means not chosen. Clicks, expansions, collapses,
 * right clicks and Enter all end in react, and the reacting_ flag stops it re-entering while it or
 * other code changes the tree. Choosing a model fills the strip from standards kept in metric and
 * converted only for display. The tree is built on show when fill_tree was called while hidden.
 */
#include "catalogue/frm_explore.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/bridge.hpp"
#include "core/files.hpp"
#include "core/global.hpp"
#include "shell/icons.hpp"
#include "shell/mdifrm.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"
#include "core/units_ui.hpp"
#include "shell/window_actions.hpp"

namespace soral {

using namespace catalogue;

namespace {

// The key sits in its own role, apart from the displayed text.
constexpr int kKeyRole = Qt::UserRole + 1;
// Column 0 is the name and column 1 the code. Columns 2 to 13 show standards index column minus 2.
constexpr int kStripColumns = 14;

enum Image { kRootImage = 0, kClosedImage, kOpenImage, kModelImage };

// Root uses the computer icon, and families and series use closed or open folders. Models, and any
// value outside the enum, fall through to the file icon.
const QIcon& tree_image(Image image)
{
    switch (image) {
    case kRootImage: return standard_icon(QStyle::SP_ComputerIcon);
    case kClosedImage: return standard_icon(QStyle::SP_DirClosedIcon);
    case kOpenImage: return standard_icon(QStyle::SP_DirOpenIcon);
    case kModelImage: break;
    }
    return standard_icon(QStyle::SP_FileIcon);
}

// The item is created read-only and centred on first use. Later calls change only its text, so a
// font or tooltip set earlier stays.
void set_cell(QTableWidget* t, int row, int column, const QString& text)
{
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        t->setItem(row, column, item);
    }
    item->setText(text);
}

}  // namespace

frmExplore::frmExplore(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExplore"));
    range_heading_ = new QLabel(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("tvSoral"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Double click does not expand, because react toggles a branch on a single click.
    tree_->setExpandsOnDoubleClick(false);
    // The columns keep their share whatever the tree holds.
    tree_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    tree_->setMinimumWidth(twips_to_pixels(2600, this));
    // Mouse presses arrive at the viewport, so right clicks are caught there. Key presses are
    // caught on the tree itself.
    tree_->viewport()->installEventFilter(this);
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { react(node, Cause::click); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { react(node, Cause::expand); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { react(node, Cause::collapse); });

    family_heading_ = new QLabel(this);
    series_heading_ = new QLabel(this);
    for (QLabel* l : {range_heading_, family_heading_, series_heading_}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    family_box_ = new QTextEdit(this);
    series_box_ = new QTextEdit(this);
    for (QTextEdit* box : {family_box_, series_box_}) {
        box->setReadOnly(true);
        box->setAcceptRichText(false);
    }
    picture_ = new QLabel(this);
    picture_->setScaledContents(true);
    picture_->setFrameShape(QFrame::StyledPanel);
    picture_->setMinimumSize(twips_to_pixels(2400, this), twips_to_pixels(1800, this, false));
    picture_->setMaximumSize(twips_to_pixels(3600, this), twips_to_pixels(2700, this, false));

    drawing_ = new QPushButton(this);
    graph_ = new QPushButton(this);
    to_select_ = new QPushButton(this);
    connect(drawing_, &QPushButton::clicked, this, [this] { press_drawing(); });
    connect(graph_, &QPushButton::clicked, this, [this] { press_graph(); });
    connect(to_select_, &QPushButton::clicked, this, [this] { press_to_select(); });

    strip_ = new QTableWidget(2, kStripColumns, this);
    strip_->setObjectName(QStringLiteral("strip"));
    strip_->horizontalHeader()->hide();
    strip_->verticalHeader()->hide();
    strip_->setSelectionMode(QAbstractItemView::NoSelection);
    strip_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strip_->setFocusPolicy(Qt::NoFocus);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setMouseTracking(true);
    strip_->viewport()->setMouseTracking(true);
    strip_->viewport()->installEventFilter(this);
    // Every strip cell exists from the start with row 0 bold. set_cell later only replaces text,
    // so the captions stay bold.
    for (int c = 0; c < kStripColumns; ++c) {
        set_cell(strip_, 0, c, QString());
        set_cell(strip_, 1, c, QString());
        QFont f = strip_->item(0, c)->font();
        f.setBold(true);
        strip_->item(0, c)->setFont(f);
    }

    // The accessories list is never placed in a layout and stays hidden. accessories() reads it
    // back.
    accessories_ = new QTreeWidget(this);
    accessories_->setObjectName(QStringLiteral("accessories"));
    accessories_->setColumnCount(3);
    accessories_->setRootIsDecorated(false);
    accessories_->hide();

    tooltip_ = new QLabel(this);
    tooltip_->setFrameShape(QFrame::Box);
    tooltip_->setAutoFillBackground(true);
    QPalette pal = tooltip_->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    tooltip_->setPalette(pal);
    tooltip_->hide();
    // The timer repeats, hiding the hover label each second while it runs.
    tooltip_timer_ = new QTimer(this);
    tooltip_timer_->setInterval(1000);
    connect(tooltip_timer_, &QTimer::timeout, tooltip_, &QLabel::hide);

    auto* left = new QVBoxLayout;
    left->addWidget(range_heading_);
    left->addWidget(tree_, 1);
    auto* texts = new QVBoxLayout;
    texts->addWidget(family_heading_);
    texts->addWidget(family_box_, 1);
    texts->addWidget(series_heading_);
    texts->addWidget(series_box_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(picture_);
    side->addStretch(1);
    side->addWidget(drawing_);
    side->addWidget(graph_);
    side->addWidget(to_select_);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(texts, 4);
    top->addLayout(side, 0);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(strip_);

    // The texts and units run before the resize, because fit_strip sets the strip's minimum width,
    // which sizeHint includes.
    inizializza_testi();
    ini_units();
    update_buttons(false);
    // At least 9552 by 6264 twips, larger if the layout asks for more.
    resize(QSize(twips_to_pixels(9552, this), twips_to_pixels(6264, this, false)).expandedTo(sizeHint()));
}

frmExplore::~frmExplore() = default;

// While hidden, only the flag is set, and showEvent builds the tree.
void frmExplore::fill_tree()
{
    tree_pending_ = true;
    if (isVisible()) build_tree();
}

void frmExplore::build_tree()
{
    tree_pending_ = false;
    tree_->clear();
    // The root is recognised by pointer in react, not by this key.
    root_ = new QTreeWidgetItem(tree_, QStringList(txt(Txt::tree_root)));
    root_->setData(0, kKeyRole, QStringLiteral("Root"));
    root_->setIcon(0, tree_image(kRootImage));
    const auto& catalog = g().catalog;
    for (std::size_t f = 0; f < catalog.size(); ++f) {
        const FamilyEntry& fam = catalog[f];
        auto* fnode = new QTreeWidgetItem(root_, QStringList(fam.name));
        // Keys are 1-based with 0 for levels not reached. For example, family 3 is {3,0,0}, its
        // series 2 is {3,2,0} and that series' first model is {3,2,1}.
        fnode->setData(0, kKeyRole, node_key({int(f) + 1, 0, 0}));
        fnode->setIcon(0, tree_image(kClosedImage));
        for (std::size_t s = 0; s < fam.series.size(); ++s) {
            const SeriesEntry& ser = fam.series[s];
            auto* snode = new QTreeWidgetItem(fnode, QStringList(ser.name));
            snode->setData(0, kKeyRole, node_key({int(f) + 1, int(s) + 1, 0}));
            snode->setIcon(0, tree_image(kClosedImage));
            for (int m = 0; m < ser.models.size(); ++m) {
                auto* mnode = new QTreeWidgetItem(snode, QStringList(split_entry(ser.models[m]).name));
                mnode->setData(0, kKeyRole, node_key({int(f) + 1, int(s) + 1, m + 1}));
                mnode->setIcon(0, tree_image(kModelImage));
            }
        }
    }
    // Families are visible as soon as they exist.
    reacting_ = true;
    root_->setExpanded(true);
    reacting_ = false;
    root_->setIcon(0, tree_image(kRootImage));
    tree_->setCurrentItem(root_);

}

void frmExplore::inizializza_testi()
{
    setWindowTitle(txt(Txt::catalog, -1));
    range_heading_->setText(txt(Txt::catalog, 1));
    drawing_->setText(txt(Txt::catalog, 8));
    graph_->setText(txt(Txt::catalog, 9));
    to_select_->setText(txt(Txt::catalog, 10));
    set_cell(strip_, 0, 0, txt(Txt::catalog, 3));
    set_cell(strip_, 0, 1, txt(Txt::catalog, 4));
    accessories_->setHeaderLabels({txt(Txt::catalog, 5), txt(Txt::catalog, 4), txt(Txt::catalog, 6)});
    // While g().starting is set, the root text and the descriptions are not touched.
    if (root_ && !g().starting) root_->setText(0, txt(Txt::tree_root));
    // The headings and descriptions follow the language too.
    if (last_family_.isEmpty()) {
        family_heading_->setText(txt(Txt::catalog, 2));
    } else {
        family_heading_->setText(last_family_ + QStringLiteral(" - ") + txt(Txt::catalog, 2));
        if (!g().starting) family_box_->setPlainText(description_text(last_family_, g().settings.language));
    }
    if (last_series_.isEmpty()) {
        series_heading_->setText(txt(Txt::catalog, 7));
    } else {
        series_heading_->setText(last_series_ + QStringLiteral(" - ") + txt(Txt::catalog, 7));
        if (!g().starting) series_box_->setPlainText(description_text(last_series_, g().settings.language));
    }
    fit_strip();
}

void frmExplore::ini_units()
{
    const QStringList captions = strip_unit_captions(g().imperial);
    // The caption list must hold at least 12 entries, one for each of columns 2 to 13.
    for (int c = 2; c < kStripColumns; ++c) set_cell(strip_, 0, c, captions[c - 2]);
    // What the figures rest on where they differ from the fan detail window's
    // and the drawing's: the power at the maximum speed, the overall size.
    for (int row = 0; row < 2; ++row) {
        // Columns 5, 9, 10 and 11 get the tooltip in both rows. Each uses the same standards
        // index, column minus 2, as the captions.
        for (int c : {5, 9, 10, 11}) {
            QTableWidgetItem* item = strip_->item(row, c);
            if (!item) continue;
            item->setToolTip(txt(Txt::standards, c - 2).trimmed() + QStringLiteral(": ") +
                             work_text(c == 5 ? WorkText::strip_power_tip : WorkText::strip_size_tip));
        }
    }
    fit_strip();
}

void frmExplore::fit_strip()
{
    // Column widths: 1400, 800 and 600 twips, wider where a text needs it.
    strip_->resizeColumnsToContents();
    for (int c = 0; c < kStripColumns; ++c) {
        const int twips = c == 0 ? 1400 : c == 1 ? 800 : 600;
        // Content width plus 6 pixels, never below the column's minimum in twips.
        strip_->setColumnWidth(c, std::max(strip_->columnWidth(c) + 6, twips_to_pixels(twips, this)));
    }
    strip_->resizeRowsToContents();
    // The whole strip is visible: the window grows to hold it.
    int width = 2 * strip_->frameWidth();
    for (int c = 0; c < kStripColumns; ++c) width += strip_->columnWidth(c);
    strip_->setMinimumWidth(width);
    // The height fits exactly two rows plus the frame.
    strip_->setFixedHeight(strip_->rowHeight(0) + strip_->rowHeight(1) + 2 * strip_->frameWidth());
}

void frmExplore::change_units()
{
    // With no model shown, row 1 stays empty after a unit switch.
    if (!model_shown_) return;
    // Converted again from the stored metric values, rounded with 0.1 as the
    // window always has after a switch.
    const Standards shown = g().imperial ? us_standards(standards_, 0.1) : standards_;
    for (int c = 2; c < kStripColumns; ++c)
        set_cell(strip_, 1, c, shortest_text(shown[static_cast<std::size_t>(c - 2)], g().separators.decimal));
}

// Collapses every family and series without triggering react. The root is left expanded and
// current, and the chosen position is reset.
void frmExplore::clear_all()
{
    if (root_) {
        reacting_ = true;  // collapsing here is no user reaction
        for (int i = 0; i < root_->childCount(); ++i) {
            QTreeWidgetItem* fam = root_->child(i);
            for (int j = 0; j < fam->childCount(); ++j) {
                fam->child(j)->setExpanded(false);
                fam->child(j)->setIcon(0, tree_image(kClosedImage));
            }
            fam->setExpanded(false);
            fam->setIcon(0, tree_image(kClosedImage));
        }
        root_->setExpanded(true);
        tree_->setCurrentItem(root_);
        reacting_ = false;
    }
    pos_ = {};
    update_buttons(false);
    clear_contents();
}

// last_family_ and last_series_ are kept, so headings and later comparisons in show_model still
// refer to them.
void frmExplore::clear_contents()
{
    family_box_->clear();
    series_box_->clear();
    clear_strip_row();
    show_logo();
}

void frmExplore::clear_strip_row()
{
    for (int c = 0; c < kStripColumns; ++c) set_cell(strip_, 1, c, QString());
    accessories_->clear();
    // Cleared so that change_units and showEvent treat the window as showing no model.
    model_shown_ = false;
}

void frmExplore::show_logo()
{
    const QString path = find_path(g().data_dir, QStringLiteral("logo.bmp"));
    // A missing logo file leaves the picture empty.
    picture_->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
}

// Returns the raw catalogue string for pos_, or an empty string when any index is 0 or out of
// range. For example, {2,1,3} reads catalog[1].series[0].models[2].
QString frmExplore::model_entry() const
{
    const auto& catalog = g().catalog;
    if (pos_.family < 1 || pos_.series < 1 || pos_.model < 1) return {};
    if (std::size_t(pos_.family) > catalog.size()) return {};
    const FamilyEntry& fam = catalog[std::size_t(pos_.family) - 1];
    if (std::size_t(pos_.series) > fam.series.size()) return {};
    const SeriesEntry& ser = fam.series[std::size_t(pos_.series) - 1];
    if (pos_.model > ser.models.size()) return {};
    return ser.models[pos_.model - 1];
}

std::vector<Accessory> frmExplore::accessories() const
{
    std::vector<Accessory> list;
    for (int i = 0; i < accessories_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = accessories_->topLevelItem(i);
        list.push_back({item->text(0), item->text(1), item->text(2)});
    }
    return list;
}

// Setting reacting_ means the itemExpanded and itemCollapsed signals raised by setExpanded below
// return at once.
void frmExplore::react(QTreeWidgetItem* node, Cause cause)
{
    if (!node || reacting_) return;
    reacting_ = true;
    tree_->setCurrentItem(node);
    // Collapsing a family or series clears its descriptions and picture. Expanding only changes
    // the icon.
    if (cause == Cause::collapse && node != root_) {
        node->setIcon(0, tree_image(kClosedImage));
        clear_contents();
    } else if (cause == Cause::expand && node != root_) {
        node->setIcon(0, tree_image(kOpenImage));
    }

    // The root resets the position. Any other node takes its position from its key, and an
    // unparsable key leaves pos_ as it was.
    if (node == root_) {
        pos_ = {};
        family_box_->clear();
        show_logo();
    } else if (auto p = parse_key(node->data(0, kKeyRole).toString())) {
        pos_ = *p;
    }
    // Every reaction clears the figures. Only a leaf fills them again, below.
    clear_strip_row();

    if (node->childCount() > 0) {
        // Branches toggle on click. Expanding and collapsing by the arrow arrive with their own
        // cause and do not toggle again.
        if (cause == Cause::click) {
            node->setExpanded(!node->isExpanded());
            if (node != root_) node->setIcon(0, tree_image(node->isExpanded() ? kOpenImage : kClosedImage));
        }
        const auto& catalog = g().catalog;
        if (node != root_ && pos_.family >= 1 && std::size_t(pos_.family) <= catalog.size()) {
            const FamilyEntry& fam = catalog[std::size_t(pos_.family) - 1];
            // A family node shows its text and the logo in place of the picture that show_family
            // clears. A series node shows both texts and the series picture.
            if (pos_.series == 0) {
                show_family(fam.name.trimmed());
                show_logo();
            } else if (std::size_t(pos_.series) <= fam.series.size()) {
                show_family(fam.name.trimmed());
                // The series code joins the trimmed names with a hyphen, for example family AB and
                // series 12 give AB-12.
                show_series(fam.name.trimmed() + QLatin1Char('-') + fam.series[std::size_t(pos_.series) - 1].name.trimmed());
            }
        } else if (node == root_) {
            family_heading_->setText(txt(Txt::catalog, 2));
            series_heading_->setText(txt(Txt::catalog, 7));
        }
        update_buttons(false);
    } else {
        // A leaf enables the buttons and shows the model. It is confirmed only if a right click,
        // Enter or the select button set its flag.
        update_buttons(true);
        show_model();
        conferma_selezione();
    }
    // The flags last for one reaction only, so a later plain click never confirms.
    right_press_ = enter_pressed_ = to_select_pressed_ = false;
    reacting_ = false;
}

void frmExplore::show_family(const QString& family)
{
    last_family_ = family;
    picture_->setPixmap(QPixmap());
    family_heading_->setText(family + QStringLiteral(" - ") + txt(Txt::catalog, 2));
    family_box_->setPlainText(description_text(family, g().settings.language));
}

void frmExplore::show_series(const QString& code)
{
    last_series_ = code;
    series_heading_->setText(code + QStringLiteral(" - ") + txt(Txt::catalog, 7));
    series_box_->setPlainText(description_text(code, g().settings.language));
    // A code containing a slash is not looked up as a file, and the picture stays blank.
    const QString path = code.contains(QLatin1Char('/')) ? QString() : find_path(g().data_dir, code + QStringLiteral(".bmp"));
    picture_->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
}

void frmExplore::show_model()
{
    const ModelEntry entry = split_entry(model_entry());
    if (entry.name.isEmpty()) return;
    // Family and series come from the model name and are redrawn only when they differ from the
    // last ones shown.
    const QString family = family_word(entry.name);
    if (family != last_family_) show_family(family);
    const QString series = series_code(entry.name);
    if (series != last_series_) show_series(series);

    const auto data = bridge().fan_standards(entry.name);
    set_cell(strip_, 1, 0, entry.name);
    set_cell(strip_, 1, 1, entry.code);
    // Kept in metric so every later conversion starts from the same numbers.
    standards_ = metric_standards(data);
    model_shown_ = true;
    show_standards();

    accessories_->clear();
    // The accessory list comes from the bridge text in the current language.
    for (const Accessory& a : parse_accessories(bridge().fan_accessories(entry.name, g().settings.language))) {
        auto* item = new QTreeWidgetItem(accessories_);
        item->setText(0, a.text);
        item->setText(1, a.code);
        item->setText(2, a.quantity);
    }
}

void frmExplore::show_standards()
{
    // The first display rounds with 0.5, while change_units uses 0.1.
    const Standards shown = g().imperial ? us_standards(standards_, 0.5) : standards_;
    for (int c = 2; c < kStripColumns; ++c)
        set_cell(strip_, 1, c, shortest_text(shown[static_cast<std::size_t>(c - 2)], g().separators.decimal));
}

void frmExplore::conferma_selezione()
{
    QTreeWidgetItem* node = tree_->currentItem();
    // Needs a current leaf with a valid entry and at least one of the three flags. The hover label
    // is hidden while the action runs.
    if (!node || node->childCount() > 0 || model_entry().isEmpty()) return;
    if (!(right_press_ || enter_pressed_ || to_select_pressed_)) return;
    tooltip_timer_->stop();
    tooltip_->hide();
    run_window_action(WindowAction::explorer_to_basket, this);
    tooltip_timer_->start();
    tree_->setFocus();
}

void frmExplore::press_drawing()
{
    // Only entries whose split finds a comma open the drawing or the graph.
    if (!split_entry(model_entry()).has_comma) return;
    run_window_action(WindowAction::explorer_drawing, this);
}

void frmExplore::press_graph()
{
    if (!split_entry(model_entry()).has_comma) return;
    run_window_action(WindowAction::explorer_graph, this);
}

void frmExplore::press_to_select()
{
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || node->childCount() > 0) return;
    // The flag is raised only for the length of the call.
    to_select_pressed_ = true;
    conferma_selezione();
    to_select_pressed_ = false;
}

void frmExplore::update_buttons(bool model)
{
    drawing_->setEnabled(model && has_window_action(WindowAction::explorer_drawing));
    graph_->setEnabled(model && has_window_action(WindowAction::explorer_graph));
    // Select stays enabled without a model because conferma_selezione checks the selection itself.
    to_select_->setEnabled(has_window_action(WindowAction::explorer_to_basket));
}

void frmExplore::showEvent(QShowEvent* event)
{
    // A pending tree is built before the base class shows the window.
    if (tree_pending_) build_tree();
    QWidget::showEvent(event);
    update_buttons(model_shown_);
    tooltip_timer_->start();
}

bool frmExplore::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        // right_press_ stays true through react, so a right click on a model leaf confirms it. The
        // press is consumed so the tree does not handle it as well.
        right_press_ = e->button() == Qt::RightButton;
        if (right_press_) {
            // A right click is a click on the node as well.
            if (QTreeWidgetItem* node = tree_->itemAt(e->position().toPoint())) react(node, Cause::click);
            right_press_ = false;
            return true;
        }
    } else if (watched == tree_ && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            QTreeWidgetItem* node = tree_->currentItem();
            // Enter on a leaf is consumed. On a branch it passes on to the tree.
            if (node && node->childCount() == 0) {
                enter_pressed_ = true;
                react(node, Cause::click);
                enter_pressed_ = false;
                return true;
            }
        }
    } else if (watched == strip_->viewport()) {
        if (event->type() == QEvent::MouseMove) strip_hover(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave) tooltip_->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void frmExplore::strip_hover(const QPoint& at)
{
    const int row = strip_->rowAt(at.y()), column = strip_->columnAt(at.x());
    // Only caption cells in columns 2 and up have a tooltip. Anything else hides it.
    if (row != 0 || column < 2) {
        tooltip_->hide();
        return;
    }
    const int i = column - 2;
    tooltip_->setText(QLatin1Char(' ') + txt(Txt::standards, i) + QLatin1Char(' '));
    tooltip_->adjustSize();
    // Just above the strip, at the column; kept inside the window.
    const QPoint cell = strip_->viewport()->mapTo(this, QPoint(strip_->columnViewportPosition(column), 0));
    // Shifted 100 twips left, kept 80 twips inside the right edge, and never placed at a negative
    // position.
    int x = cell.x() - twips_to_pixels(100, this);
    x = std::min(x, width() - tooltip_->width() - twips_to_pixels(80, this));
    tooltip_->move(std::max(0, x), std::max(0, cell.y() - tooltip_->height() - 2));
    tooltip_->raise();
    tooltip_->show();
}

}  // namespace soral
