// What `talvero chart` and `talvero report` draw, as bytes in memory, for the
// command to write to a file and for the web service to answer with.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "cli.hpp"
#include "duty_args.hpp"

namespace talvero::cli {

// The performance chart of one fan at the duty; `ext` is ".svg", ".png" or
// ".pdf". Throws Failure with the library's code (103/104 unknown fan, 105 no
// operating point). Uses Qt Gui: a QGuiApplication is made when there is none.
QByteArray chart_bytes(const std::string& designation, const DutyArgs& duty, bool bilog, bool us, const std::string& ext);

// The options and flags of `talvero report`.
const std::vector<std::string>& report_options();
const std::vector<std::string>& report_flags();

// Checks `args` as `talvero report` does for report `kind` (datasheet,
// curves, belt) of the fan, `check_output` (may be empty) after the
// designation; throws UsageError.
void check_report_args(const Args& args, const std::string& kind, const std::string& designation,
                       const std::function<void()>& check_output);

// Prints the report to the PDF file `file` through the program core, which
// keeps its state in one place: callers on several threads take turns.
// Returns the notes worth saying. Throws UsageError or Failure (code 103/104
// unknown fan, 105 no operating point); a failed write names `shown`.
std::vector<std::string> print_report(const Args& args, const std::string& kind, const std::string& designation,
                                      const QString& file, const std::string& shown);

// The same report as PDF bytes in memory, titled by its kind, for a caller
// that sends it on (the web service); throws as print_report does.
struct PrintedReport {
    QByteArray pdf;
    std::vector<std::string> notes;
};
PrintedReport report_pdf(const Args& args, const std::string& kind, const std::string& designation);

// The dimension drawing of a catalogue fan as SVG (the series' metafile
// converted), through the program core: callers on several threads take
// turns. `svg` is empty when the series has no drawing or its metafile was
// refused; `problem` then says which.
struct DimensionDrawing {
    QByteArray svg;
    std::string problem;
};
DimensionDrawing dimension_drawing(const std::string& designation);

}  // namespace talvero::cli
