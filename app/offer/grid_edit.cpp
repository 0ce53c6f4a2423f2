#include "offer/grid_edit.hpp"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>

namespace soral::offer {

GridEditor::GridEditor(QTableWidget* grid, Hooks hooks)
    : QObject(grid), grid_(grid), hooks_(std::move(hooks)), box_(new QLineEdit(grid->viewport()))
{
    box_->setObjectName(QStringLiteral("cell_edit"));
    box_->hide();
    box_->setFrame(false);
    box_->setAcceptDrops(false);
    box_->setContextMenuPolicy(Qt::NoContextMenu);
    box_->installEventFilter(this);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { write_back(); });
    // The box would stay over another cell once the grid scrolls.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { write_back(); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { write_back(); });
}

// The box counts as open while not hidden, even in a window not yet shown.
bool GridEditor::editing() const { return !box_->isHidden(); }

void GridEditor::start(const QString& typed)
{
    const int row = grid_->currentRow();
    const int column = grid_->currentColumn();
    if (row < 0 || column < 0 || !hooks_.editable || !hooks_.editable(row, column)) return;
    QTableWidgetItem* item = grid_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row, column, item);
    }
    row_ = row;
    column_ = column;
    grid_->scrollToItem(item);
    box_->setGeometry(grid_->visualItemRect(item));
    box_->setAlignment(Qt::Alignment(item->textAlignment()) & Qt::AlignHorizontal_Mask);
    const bool printable = typed.size() == 1 && typed.at(0).isPrint() && typed.at(0) != QLatin1Char(' ');
    if (printable && hooks_.accept && hooks_.accept(typed.at(0))) {
        box_->setText(typed);
        box_->setCursorPosition(1);
    } else if (printable) {
        return;  // a character the box would refuse opens nothing
    } else {
        box_->setText(item->text());
        box_->selectAll();
    }
    box_->show();
    box_->raise();
    box_->setFocus();
}

void GridEditor::write_back()
{
    if (box_->isHidden()) return;
    box_->hide();
    const QString text = box_->text();
    if (QTableWidgetItem* item = grid_->item(row_, column_)) item->setText(text);
    if (hooks_.written) hooks_.written(row_, column_, text);
}

bool GridEditor::edit_key(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        box_->hide();  // hidden first: the focus change below saves nothing
        grid_->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        grid_->setFocus();
        write_back();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        grid_->setFocus();
        write_back();
        const int row = row_ + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < grid_->rowCount()) grid_->setCurrentCell(row, column_);
        return true;
    }
    default:
        return false;
    }
}

bool GridEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (edit_key(key->key())) return true;
            const QString typed = key->text();
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || typed.isEmpty()) return false;
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
                // Pasting would pass the key filter by; moving and selecting is fine.
                return key->matches(QKeySequence::Paste);
            }
            if (!typed.at(0).isPrint() || !hooks_.accept || !hooks_.accept(typed.at(0))) return true;
        } else if (event->type() == QEvent::FocusOut) {
            write_back();
        }
        return false;
    }
    if (watched == grid_ && event->type() == QEvent::FocusIn) write_back();
    return QObject::eventFilter(watched, event);
}

}  // namespace soral::offer
