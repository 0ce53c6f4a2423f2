// frmDisegno: the dimension drawing of one fan model with its 25 dimension
// values; the drawing or the values go to the clipboard, or to the printer.
#pragma once

#include <QDialog>
#include <array>

#include "drawing/emf_picture.hpp"

class QLabel;
class QPushButton;
class QTableWidget;

namespace soral {

struct FanResultRec;

// The white area: the drawing at its own size from the top left corner.
class DrawingArea : public QWidget {
public:
    explicit DrawingArea(QWidget* parent);
    // `file_name` names the drawing in the message shown when it is damaged.
    void set_picture(const EmfPicture* picture, const QString& file_name = {});
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const EmfPicture* picture_ = nullptr;
    QString file_name_;
};

class frmDisegno : public QDialog {
public:
    // From the product explorer: the model `fan_name` is looked up by name
    // in its archive. From the fan detail window: `fan` (its record number
    // is found and kept when it is 0).
    frmDisegno(const QString& fan_name, QWidget* parent = nullptr);
    frmDisegno(FanResultRec& fan, QWidget* parent = nullptr);

    bool opened_from_explorer() const { return from_explorer_; }
    QString fan_name() const { return name_; }
    QString archive() const { return archive_; }
    const EmfPicture& drawing() const { return drawing_; }
    const std::array<QString, 25>& values() const { return values_; }
    QString units_line() const;

    void copy_drawing() const;
    void copy_data() const;

    QTableWidget* cells() const { return cells_; }
    DrawingArea* area() const { return area_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* copy_drawing_button() const { return copy_drawing_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* copy_data_button() const { return copy_data_; }

private:
    void build();
    void open(const std::array<float, 91>* parameters);

    bool from_explorer_ = false;
    QString name_;
    QString archive_;
    EmfPicture drawing_;
    std::array<QString, 25> values_;
    DrawingArea* area_ = nullptr;
    QLabel* units_ = nullptr;
    QTableWidget* cells_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* copy_drawing_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* copy_data_ = nullptr;
};

// Registers the windows this module opens for others: the drawing from the
// explorer and from the fan detail window.
void register_catalogue_windows();

}  // namespace soral
