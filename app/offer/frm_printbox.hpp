// frm_printbox: the print options dialog every report starts in. It takes
// the customer, project, reference and (for the fan data sheet) notes, and
// prints the report on the program's printer, as a PDF file or in a preview.
#pragma once

#include <QDialog>
#include <functional>

#include "print/reports.hpp"

class QPrinter;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace soral::offer {

// True when the system has a printer the program can print on.
bool printer_available();

// Runs the job on `printer` (its own page size, the job's orientation) with
// the program's print options; false when the printer could not be started.
bool run_report(QPrinter& printer, const ReportJob& job);

class frm_printbox : public QDialog {
public:
    explicit frm_printbox(ReportJob job, QWidget* parent = nullptr);

    void print_pressed();  // Print
    void setup_pressed();  // Printer SetUp
    void exit_pressed();   // Exit
    void pdf_pressed();    // Save as PDF...
    void preview_pressed();
    // The report as a PDF file; false (the user told) when it cannot be written.
    bool save_pdf(const QString& file);
    // The dialog's texts into the print options.
    void store() const;

    // Asks for the PDF file name; tests answer it themselves.
    std::function<QString()> ask_pdf_file;

    QGroupBox* notes_frame() const { return notes_frame_; }
    QPlainTextEdit* notes() const { return notes_; }
    QLineEdit* customer() const { return customer_; }
    QLineEdit* project() const { return project_; }
    QLineEdit* reference() const { return reference_; }
    QLabel* printer_line() const { return printer_; }
    QPushButton* print_button() const { return print_; }

private:
    void show_printer();

    ReportJob job_;
    QGroupBox* notes_frame_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLineEdit* customer_ = nullptr;
    QLineEdit* project_ = nullptr;
    QLineEdit* reference_ = nullptr;
    QLabel* printer_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* setup_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* preview_ = nullptr;
};

// Opens the dialog modal for `job`.
void open_print_box(ReportJob job, QWidget* parent);

}  // namespace soral::offer
