// The printed reports. Each report paints from a sheet of plain data (built
// from the core's values by print/sheets.hpp, or by a window from what it
// shows), so it can be printed, previewed, saved as PDF and tested without a
// window. Painting reads the label tables and the display in force (the
// header's texts, the version line): a caller that switches them keeps its
// PresentationScope until the report is painted.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace soral::offer {

class MmPainter;

// The print options dialog's texts (the header of the data sheet and the belt
// report, and the data sheet's notes). An empty customer prints the company
// of the user data.
struct PrintOptions {
    QString notes;
    QString customer;
    QString project;
    QString reference;
};
// The program's, kept for the whole run: the print box shows and stores them.
PrintOptions& print_options();

// Report kinds as the calling windows set them.
enum ReportKind { kind_chart = 1, kind_drawing = 2, kind_datasheet = 3, kind_curves = 4, kind_belt = 5, kind_offer = 6 };

// What the offer request prints (kind 6); every text as the window shows it.
struct OfferSheet {
    QString subject;  // what the proposed file is named after: the fan, or the request
    QString title;
    QString sender_label, sender, receiver_label, receiver;
    QString compiled_label, compiled_by, date_label, date;
    QString products_title, standard_heading, special_heading;
    QStringList standard_columns;            // Code, Description, Quantity, Date
    QStringList special_columns;             // Code, Description, Notes, Actual, Annual Quantity, Date
    std::vector<QStringList> standard_rows;  // code, description, quantity, date
    std::vector<QStringList> special_rows;   // code, description, note, actual, annual quantity, date
    QString prescription;
    std::array<QString, 4> checks;  // in their order on the window, top to bottom
    std::array<bool, 4> ticked{};
    QString annexes, yes, no;
    bool annexes_yes = false;
    QString signature;
    QString continue_text;
    // The job of the print options (customer, project, reference) under the
    // compiled-by line, with its labels.
    std::array<QString, 3> job_labels;
    // The duties of the requested fans: code, description and the lines of
    // duty, working point and drive; printed after the product tables.
    QString duties_title;
    QStringList duties_columns;            // Code, Description, Duty / working point / drive
    std::vector<QStringList> duties_rows;  // code, description, lines joined by line breaks
};

// Paints the offer request on `device`, starting new pages on it as the
// tables need.
void print_offer(QPainter& painter, QPagedPaintDevice& device, const OfferSheet& sheet,
                 const PrintOptions& options = {});

// What the dimension drawing prints (kind 2).
struct DrawingSheet {
    QString subject;  // what the proposed file is named after: the fan, or the request
    QString title;
    QString units_line;  // "All dimensions in [mm]"
    QStringList job;     // the fan's duty and working point; none for a catalogue model
    QSizeF picture_size;  // the drawing's own size, any unit: its aspect ratio counts
    std::function<void(QPainter&, const QRectF& target)> paint_picture;
    std::array<QString, 25> letters;
    std::array<QString, 25> values;
};

// Where the drawing goes on a page of `page_width` x `page_height` mm: at
// (30, 40), as high as fits above the dimension table, as wide as its
// aspect ratio gives, but never wider than the page width - 60.
QRectF drawing_target(double page_width, double page_height, QSizeF picture);
void print_drawing(QPainter& painter, QPagedPaintDevice& device, const DrawingSheet& sheet,
                   const PrintOptions& options = {});

// The explorer's small logo (logo.bmp of the data folder); null when there is none.
QImage report_logo();
// The logo at its place: 32 x 17 mm from (x, y).
void paint_logo(MmPainter& mm, double x, double y);

// What the fan data sheet prints (kind 3), taken from the fan detail window
// and the selection inputs; the print options come from the dialog.
struct DatasheetSheet {
    QString subject;  // what the proposed file is named after: the fan, or the request
    QString fan_title;  // type label + " " + fan name
    int units = 1;      // 1, 2 or 3 units
    QString outlet;     // caption of the outlet choice
    std::function<void(QPainter&, const QRectF& target)> paint_chart;
    QString sound_caption;
    QStringList sound_row;                // 11 cells: outlet label, dB, unit, dB(A), unit, gap, inlet ...
    std::vector<QStringList> band_rows;   // 3 rows of 10 cells
    // The sound pressure where the listener stands: where that is, then each
    // side's A-weighted and overall level, on one line under the sound power.
    QString pressure_line;
    QString pressure_values;
    QString working_caption;
    std::vector<QStringList> working_rows;  // label, value, unit: the air as given, then the motor efficiency
    QStringList sfp_row;
    QStringList electric_sfp_row;  // the SFP from the energy data's electric input; empty without it
    QString limits_caption;
    std::vector<QStringList> limit_rows;    // 4 rows
    // The energy figures as the window's Energy frame shows them: caption,
    // rows of label, value and unit (the verdict first), and a note naming
    // the regulation and standard with their basis and why a figure is missing.
    QString energy_caption;
    std::vector<QStringList> energy_rows;
    QString energy_note;
    DrawingSheet drawing;
};

void print_datasheet(QPainter& painter, QPagedPaintDevice& device, const DatasheetSheet& sheet,
                     const PrintOptions& options);

// What the curve table prints (kind 4), from the curve table window.
struct CurvesSheet {
    QString subject;  // what the proposed file is named after: the fan, or the request
    QString title;
    QString label4;          // above the graph
    QString head;            // Label1 + ":  " + Label2 + "  " + Label3, over the table
    QString y0, x0, label67, label10;
    std::array<QString, 4> legends;  // Label8(i) + " - " + Label9(i)
    std::function<void(QPainter&, const QRectF& target)> paint_graph;
    std::vector<QStringList> grid_rows;  // the heading row and rows 1..21, 7 cells each
    int red_row = -1;                    // the working point's row
    QStringList job;                     // the fan's duty and working point
};

void print_curves(QPainter& painter, QPagedPaintDevice& device, const CurvesSheet& sheet,
                  const PrintOptions& options = {});

// What the performance chart prints (kind 1).
struct ChartSheet {
    QString subject;  // what the proposed file is named after: the fan, or the request
    QString title;
    std::function<void(QPainter&, const QRectF& target)> paint_chart;
    QStringList job;  // the duty and working point of the fan(s) drawn; none for a catalogue model
};
void print_chart(QPainter& painter, QPagedPaintDevice& device, const ChartSheet& sheet,
                 const PrintOptions& options = {});

// What the belt drive report prints (kind 5): the belt drive window's blocks,
// each a caption over rows of caption, value and unit.
struct BeltBlock {
    QString caption;
    std::vector<QStringList> rows;
};
struct BeltSheet {
    QString subject;  // what the proposed file is named after: the fan, or the request
    QString title;
    BeltBlock results;  // the chosen drive
    BeltBlock point;    // the new working point (no rows: not shown)
    BeltBlock motor;
    BeltBlock fan;
    QString required_caption;
    QStringList required_row;  // pressure symbol, value, unit, flow symbol, value, unit
};
void print_belt(QPainter& painter, QPagedPaintDevice& device, const BeltSheet& sheet, const PrintOptions& options);

// The head office, customer, project and reference header of kinds 3 and 5.
void paint_sheet_header(MmPainter& mm, const PrintOptions& options);
// Customer, project and reference with their labels in a block `width`
// wide from (x, y), for the reports without the sheet header (kinds 1, 2
// and 4); long texts take smaller type or a second line (cut visibly only
// when even 4 pt cannot hold them). An
// empty customer is the company of the user data. Returns the y below it.
double paint_job_header(MmPainter& mm, const PrintOptions& options, double x, double y, double width);
// The lines of a fan's job (duty, working point, drive), wrapped within
// `width` from (x, y) in small type; returns the y below them.
double paint_job_lines(MmPainter& mm, const QStringList& lines, double x, double y, double width, double size = 8);
// The customer printed: the dialog's, else the company of the user data.
QString printed_customer(const PrintOptions& options);
// The footer of kinds 3 and 5 from `top`: the maker's notice, the notice
// that data may change (wrapped within `width`) and the version line.
// Returns the y below the version line.
double paint_sheet_footer(MmPainter& mm, double x, double top, double width);
// "Version" + program version + "printed" + date + "at" + time, small, from (x, y);
// returns the number of lines.
int paint_version_line(MmPainter& mm, double x, double y, double width);

// One print job: the kind, the page orientation and the painting on a page
// device (printer, PDF writer) with the print options.
struct ReportJob {
    int kind = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::function<void(QPainter&, QPagedPaintDevice&, const PrintOptions&)> paint;
    // The PDF file name proposed for it: the fan (or the request) and the report.
    QString file_name;
};

// Each report's job, painting its own copy of the sheet: the program's
// print box, the command line and the tests print the same way.
ReportJob report_job(OfferSheet sheet);
ReportJob report_job(DrawingSheet sheet);
ReportJob report_job(DatasheetSheet sheet);
ReportJob report_job(CurvesSheet sheet);
ReportJob report_job(ChartSheet sheet);
ReportJob report_job(BeltSheet sheet);

// Paints the job on a page device that has been set up (page size,
// orientation); false when painting could not start or end.
bool paint_report(QPagedPaintDevice& device, const ReportJob& job, const PrintOptions& options);
// The job as a PDF file on A4 paper, written whole or not at all by the
// rule of core/write_file.hpp (an existing file is replaced only on success
// and keeps its permissions, a link is replaced, a folder or device is
// refused); its title is the file's base name. An empty text on success,
// else why it could not be written ("No space left on device").
QString report_to_pdf(const ReportJob& job, const QString& file, const PrintOptions& options = print_options());
// The same PDF in memory, titled `title`; empty when it could not be made
// whole. For callers that send it rather than keep it (the web service).
QByteArray report_pdf(const ReportJob& job, const QString& title, const PrintOptions& options = print_options());
// A PDF from its head to its end-of-file mark.
bool is_whole_pdf(QByteArrayView bytes);

}  // namespace soral::offer
