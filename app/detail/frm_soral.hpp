// frmSoral: the fan detail window. It shows one fan of the selection result
// in full (working point, operating limits, sound power levels and octave
// spectrum at outlet and inlet) with its performance chart, on which a click
// moves the working point, and starts the belt drive sizing, the curve
// table, the drawing and the data sheet printout.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

#include "chart/surface.hpp"
#include "core/detail_values.hpp"
#include "core/fan_result.hpp"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace soral {

class EnergyFrame;

// The picture box of the chart: keeps its drawing as an image at the
// screen's pixel density and repaints from it; reports presses and the
// pointer position in the chart's user scale.
class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);

    // Draws through `paint` onto the kept image (sized to the widget at the
    // current device pixel ratio) and shows it.
    void redraw(const std::function<void(chart::Surface&)>& paint);
    // The kept drawing.
    const QImage& image() const { return image_; }

    std::function<void(QPointF pixel)> pressed;  // widget pixel of a press
    std::function<void(QPointF pixel)> moved;    // pointer over the chart
    std::function<void()> left;                  // pointer gone

    QSize sizeHint() const override { return {640, 480}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage image_;
    std::function<void(chart::Surface&)> last_paint_;
};

// The choices of the belt frame, as the belt request reads them.
struct BeltChoices {
    QString section;         // "SPZ", "SPA", "SPB" or "SPC"
    int poles = 4;           // 8, 6, 4 or 2
    int frequency = 50;      // 50 or 60 Hz
    double bearing_life = 0; // h, as typed
    double speed_change = 0; // rpm, as typed
    double centre_distance = 0;  // mm, or inches in U.S. customary units, as typed
};

class frmSoral : public QDialog {
public:
    // Opens on a copy of entry `current_fan` of the bridge's fan list.
    explicit frmSoral(QWidget* parent = nullptr);
    ~frmSoral() override;

    // Captions, the belt frame's defaults, and the warning for a working
    // point left or right of the recommended range.
    void inizializza_testi();
    // Every value row from the window's fan: the core's values, then applied.
    void fill_values();
    // The chart of the window's fan, first reading its curves again when `reload`.
    void draw(bool reload);
    // C_cambia: bilogarithmic <-> linear, with a reload.
    void toggle_mode();
    // A press at `chart` (the chart's user scale): the working point moves there.
    void chart_click(QPointF chart);
    // Calculate: the working point moves to the flow and pressure typed in.
    void calculate_typed_point();
    // Export…: the chart as a PNG, SVG or CSV file.
    void export_chart();
    // Asks for the file of an export; tests answer it themselves.
    std::function<QString(const QString& base)> ask_export_file;

    // What other windows read.
    const FanResultRec& fan() const { return fan_; }
    // What the window shows of its fan, as fill_values last made it.
    const DetailValues& values() const { return values_; }
    bool bilog() const { return bilog_; }
    BeltChoices belt_choices() const;
    // The chart as it stands (no reload) drawn onto another surface, for
    // printing and copying.
    void draw_chart_on(chart::Surface& surface);
    const QImage& chart_image() const;

    // The beep of "OUT OF LIMITS" (QApplication::beep unless replaced).
    static void set_beep(std::function<void()> beep);

    // The controls, for the shell and for tests; indices as the window
    // definition numbers them.
    QLabel* label1(int i) const { return label1_.at(static_cast<std::size_t>(i)); }
    QLabel* label2(int i) const { return label2_.at(static_cast<std::size_t>(i)); }
    QLabel* label3(int i) const { return label3_.at(static_cast<std::size_t>(i)); }
    QLabel* label4(int i) const { return label4_.at(static_cast<std::size_t>(i)); }
    QLabel* label5(int i) const { return label5_.at(static_cast<std::size_t>(i)); }
    QLabel* label6(int i) const { return label6_.at(static_cast<std::size_t>(i)); }
    QLabel* image1() const { return image1_; }
    QLabel* image2() const { return image2_; }
    QLabel* readout() const { return readout_; }
    ChartView* chart_view() const { return chart_; }
    QComboBox* tipo_cingh() const { return tipo_cingh_; }
    QComboBox* poli_mot() const { return poli_mot_; }
    QComboBox* freq_mot() const { return freq_mot_; }
    QLineEdit* trasm_in(int i) const { return trasm_in_.at(static_cast<std::size_t>(i)); }
    QPushButton* c_cambia() const { return c_cambia_; }
    QPushButton* c_curve() const { return c_curve_; }
    QPushButton* c_disegno() const { return c_disegno_; }
    QPushButton* c_stampa() const { return c_stampa_; }
    QPushButton* c_esci() const { return c_esci_; }
    QPushButton* standard_button() const { return standard_; }
    QPushButton* custom_button() const { return custom_; }
    EnergyFrame* energy_frame() const { return energy_frame_; }
    QLineEdit* typed_flow() const { return typed_flow_; }
    QLineEdit* typed_pressure() const { return typed_pressure_; }
    QComboBox* typed_kind() const { return typed_kind_; }
    QPushButton* calculate_button() const { return calculate_; }
    QPushButton* export_button() const { return export_; }
    QPushButton* to_basket_button() const { return to_basket_; }
    QLabel* electric_sfp() const { return electric_value_; }

    // The clipboard texts of Ctrl+C and Ctrl+N.
    QString copy_text() const;
    QString numbers_text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void build();
    void apply(const DetailValues& values);
    void apply_pressure(const SoundValues& sound);
    void set_listener_fields();
    void listener_changed();
    void update_buttons();
    bool key_released(QKeyEvent* event);
    void show_readout(QPointF pixel);
    void exit_window();

    FanResultRec fan_;
    DetailValues values_;
    bool bilog_ = true;

    std::array<QLabel*, 21> label1_{};
    std::array<QLabel*, 21> label2_{};
    std::array<QLabel*, 19> label3_{};
    std::array<QLabel*, 27> label4_{};
    std::array<QLabel*, 6> label5_{};
    std::array<QLabel*, 4> label6_{};
    QLabel* image1_ = nullptr;
    QLabel* image2_ = nullptr;
    QLabel* readout_ = nullptr;
    QGroupBox* working_frame_ = nullptr;
    QGroupBox* limits_frame_ = nullptr;
    QGroupBox* sound_frame_ = nullptr;
    QGroupBox* belt_frame_ = nullptr;
    ChartView* chart_ = nullptr;
    QComboBox* tipo_cingh_ = nullptr;
    QComboBox* poli_mot_ = nullptr;
    QComboBox* freq_mot_ = nullptr;
    std::array<QLineEdit*, 3> trasm_in_{};
    QPushButton* c_cambia_ = nullptr;
    QPushButton* c_curve_ = nullptr;
    QPushButton* c_disegno_ = nullptr;
    QPushButton* c_stampa_ = nullptr;
    QPushButton* c_esci_ = nullptr;
    QPushButton* standard_ = nullptr;
    QPushButton* custom_ = nullptr;
    EnergyFrame* energy_frame_ = nullptr;
    QLabel* electric_caption_ = nullptr;
    QLabel* electric_value_ = nullptr;
    QLabel* electric_unit_ = nullptr;
    QLabel* typed_label_ = nullptr;
    QLineEdit* typed_flow_ = nullptr;
    QLineEdit* typed_pressure_ = nullptr;
    QLabel* typed_flow_unit_ = nullptr;
    QLabel* typed_pressure_unit_ = nullptr;
    QComboBox* typed_kind_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* to_basket_ = nullptr;
    // The sound pressure where the listener stands, in the sound frame.
    QLabel* lp_caption_ = nullptr;
    std::array<QLabel*, 3> listener_labels_{};  // distance, directivity, room constant
    std::array<QLabel*, 2> listener_units_{};   // m or ft, m²
    QDoubleSpinBox* distance_ = nullptr;
    QDoubleSpinBox* directivity_ = nullptr;
    QDoubleSpinBox* room_constant_ = nullptr;
    std::array<QLabel*, 4> lp_sides_{};     // outlet and inlet captions of the totals, then of the bands
    std::array<QLabel*, 4> lp_totals_{};    // outlet Lp, LpA, inlet Lp, LpA
    std::array<QLabel*, 6> lp_units_{};     // dB, dBA, dB, dBA, then the bands' dB twice
    std::array<QLabel*, 16> lp_bands_{};    // outlet, then inlet
};

// Registers how the selection window opens the fan detail window.
void register_fan_detail();

}  // namespace soral
