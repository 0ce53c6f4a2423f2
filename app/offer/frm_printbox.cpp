/*
 * Implements the modal print box that sends a prepared ReportJob to the program's printer, to a
 * PDF file or to a preview. The notes, customer, project and reference fields are loaded from the
 * shared print options, and every button stores them back before it acts, including Exit. Printing
 * with no printer falls through to the PDF path. Both the PDF and printer paths close the dialog
 * only on completion, and a cancelled file choice leaves it open.
 */
#include "offer/frm_printbox.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/offer_texts.hpp"
#include "shell/dialogs.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "shell/printer.hpp"
#include "core/testi.hpp"
#include "core/work_texts.hpp"
#include "shell/length_guard.hpp"
#include "shell/screen_fit.hpp"
#include <QGuiApplication>
#include <QScreen>

namespace soral::offer {

namespace {
constexpr int kNotesLength = 300;
// Not a stored record's size: what the header of the printed sheets holds
// (in smaller type or on two lines when it is long).
constexpr int kFieldLength = 80;
}  // namespace

// The job's orientation is applied first, so the shared printer follows each report's orientation.
bool run_report(QPrinter& printer, const ReportJob& job)
{
    printer.setPageOrientation(job.orientation);
    return paint_report(printer, job, print_options());
}

// Requires both at least one installed printer and a named program printer.
bool printer_available()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty() && !program_printer().printerName().isEmpty();
}

frm_printbox::frm_printbox(ReportJob job, QWidget* parent) : QDialog(parent), job_(std::move(job))
{
    setObjectName(QStringLiteral("frm_printbox"));
    setWindowTitle(txt(Txt::print_box, -1));
    auto* main = new QVBoxLayout(this);

    notes_frame_ = new QGroupBox(txt(Txt::print_box, 0), this);
    auto* nl = new QVBoxLayout(notes_frame_);
    notes_ = new QPlainTextEdit(notes_frame_);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setTabChangesFocus(true);
    notes_->setPlainText(print_options().notes);
    guard_length(notes_, kNotesLength, work_text(WorkText::reason_notes));
    nl->addWidget(notes_);
    // The notes print only on the fan data sheet; the frame always shows.
    notes_->setVisible(job_.kind == kind_datasheet);
    // The frame keeps a minimum height even when the notes editor is hidden for other report
    // kinds.
    notes_frame_->setMinimumHeight(notes_->sizeHint().height() / 2 + 30);
    main->addWidget(notes_frame_, 1);

    auto* fields = new QGridLayout;
    // Adds one labelled, length-guarded header field on the given grid row and returns the edit
    // widget.
    const auto field = [&](int row, int label_index, const QString& value, const char* name) {
        auto* label = new QLabel(txt(Txt::print_box, label_index), this);
        auto* edit = new QLineEdit(value, this);
        edit->setObjectName(QLatin1String(name));
        guard_length(edit, kFieldLength, work_text(WorkText::reason_header));
        // About 22 wide characters, enough to show most of the 80 allowed.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 22);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    // An empty customer is the user's own company.
    QString customer = print_options().customer;
    if (customer.trimmed().isEmpty()) customer = g().settings.user_data[0].trimmed();
    customer_ = field(0, 5, customer, "customer");
    project_ = field(1, 6, print_options().project, "project");
    reference_ = field(2, 7, print_options().reference, "reference");
    main->addLayout(fields);

    printer_ = new QLabel(this);
    printer_->setObjectName(QStringLiteral("printer"));
    main->addWidget(printer_);

    auto* buttons = new QHBoxLayout;
    print_ = new QPushButton(txt(Txt::print_box, 1), this);
    setup_ = new QPushButton(txt(Txt::print_box, 2), this);
    pdf_ = new QPushButton(extra(Extra::save_pdf), this);
    preview_ = new QPushButton(extra(Extra::preview), this);
    exit_ = new QPushButton(txt(Txt::print_box, 3), this);
    for (QPushButton* b : {print_, setup_, pdf_, preview_, exit_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    print_->setDefault(true);
    main->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this] { print_pressed(); });
    connect(setup_, &QPushButton::clicked, this, [this] { setup_pressed(); });
    connect(pdf_, &QPushButton::clicked, this, [this] { pdf_pressed(); });
    connect(preview_, &QPushButton::clicked, this, [this] { preview_pressed(); });
    connect(exit_, &QPushButton::clicked, this, [this] { exit_pressed(); });

    // A member so the file prompt can be replaced; with no job file name it proposes report.pdf in
    // the current directory.
    ask_pdf_file = [this] {
        return QFileDialog::getSaveFileName(this, extra(Extra::save_pdf).remove(QChar(0x2026)),
                                            QDir::current().filePath(job_.file_name.isEmpty()
                                                                         ? QStringLiteral("report.pdf")
                                                                         : job_.file_name),
                                            extra(Extra::pdf_files));
    };
    show_printer();
    setModal(true);
}

void frm_printbox::show_printer()
{
    const QString name = printer_available() ? program_printer().printerName() : QString();
    printer_->setText(txt(Txt::print_box, 4) + QStringLiteral(":  ") + name);
    // Print stays enabled without a printer because print_pressed then falls back to PDF.
    print_->setEnabled(true);
}

void frm_printbox::store() const
{
    PrintOptions& o = print_options();
    o.notes = notes_->toPlainText();
    o.customer = customer_->text();
    o.project = project_->text();
    o.reference = reference_->text();
}

void frm_printbox::print_pressed()
{
    // The fields are stored before the printer check, so they are kept even when the output goes
    // to PDF.
    store();
    if (!printer_available()) {
        // Nothing is lost without a printer: the report can go to a file.
        messages().message(MessageKind::warning, txt(Txt::warning), extra(Extra::no_printer));
        pdf_pressed();
        return;
    }
    QPrinter& printer = program_printer();
    // The shared printer is reset to native output before each print.
    printer.setOutputFormat(QPrinter::NativeFormat);
    run_report(printer, job_);
    accept();
}

void frm_printbox::setup_pressed()
{
    QPrintDialog dialog(&program_printer(), this);
    dialog.exec();
    // The printer line is refreshed whether the setup dialog was accepted or cancelled.
    show_printer();
}

void frm_printbox::exit_pressed()
{
    // Typed values are kept even though the dialog is dismissed.
    store();
    reject();
}

void frm_printbox::pdf_pressed()
{
    store();
    QString file = ask_pdf_file ? ask_pdf_file() : QString();
    if (file.isEmpty()) return;  // the user changed his mind: the dialog stays
    // "offer" becomes "offer.pdf", while "Offer.PDF" is left as it is.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    if (save_pdf(file)) accept();
}

bool frm_printbox::save_pdf(const QString& file)
{
    // Stores as well, so a direct call to save_pdf writes the current fields.
    store();
    // An empty result means success; any other text is the reason shown to the user.
    const QString failed = report_to_pdf(job_, file);
    if (failed.isEmpty()) return true;
    messages().message(MessageKind::error, txt(Txt::warning),
                       extra(Extra::pdf_failed) + QFileInfo(file).absoluteFilePath() + QStringLiteral(": ") + failed);
    return false;
}

void frm_printbox::preview_pressed()
{
    store();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    // The preview uses full A4 with no margins, so the job paints the whole page itself.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageOrientation(job_.orientation);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        // The job's orientation is applied again at each repaint requested by the preview.
        p->setPageOrientation(job_.orientation);
        QPainter painter(p);
        if (job_.paint) job_.paint(painter, *p, print_options());
    });
    // A page at a readable size, within the screen it opens on.
    QSize size(900, 900);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    preview.resize(size);
    fit_to_screen(&preview);
    preview.exec();
}

void open_print_box(ReportJob job, QWidget* parent)
{
    // The dialog is modal and lives on the stack, so the call returns only after it closes.
    frm_printbox dialog(std::move(job), parent);
    open_centred(&dialog, true);
}

}  // namespace soral::offer
