// In-cell editing of a grid: an edit box placed exactly over the current
// cell. The basket and the offer request share it; each says which cells
// may be edited, which characters the box takes, and what to do with the
// text written back.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <functional>

class QTableWidget;

namespace soral::offer {

class GridEditor : public QObject {
public:
    struct Hooks {
        std::function<bool(int row, int column)> editable;
        std::function<bool(QChar ch)> accept;  // the box's key filter
        std::function<void(int row, int column, const QString& text)> written;
    };
    GridEditor(QTableWidget* grid, Hooks hooks);

    // `MSFlexGridEdit`: opens the box over the current cell. A printable
    // `typed` character starts the text with it, caret after it; an empty
    // or control character starts with the cell's text, all selected.
    void start(const QString& typed);
    // `EditKeyCode`: the navigation keys of the box; true when handled.
    bool edit_key(int key);
    // The box's text into the cell, box hidden (nothing when not shown).
    void write_back();
    bool editing() const;
    QLineEdit* box() const { return box_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* grid_;
    Hooks hooks_;
    QLineEdit* box_;
    int row_ = -1;
    int column_ = -1;
};

}  // namespace soral::offer
