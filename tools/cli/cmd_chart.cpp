// talvero chart: the performance chart of one fan at a duty, drawn headless
// through the desktop program's chart core into an SVG, PNG or PDF file.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart.hpp"
#include "cli.hpp"
#include "core/write_file.hpp"
#include "drawn.hpp"
#include "duty_args.hpp"
#include "print/reports.hpp"
#include "talvero/talvero.h"
#include "units/units.hpp"

namespace talvero::cli {
namespace {

namespace fs = std::filesystem;

// Fixed size of each record in a series archive; the first record is skipped as a header, and the
// fan's record is returned at exactly this length.
constexpr std::size_t kRecordLength = 4942;

// Lowercases ASCII letters only and passes every other byte through unchanged, so file names
// compare without case only for A to Z.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Uppercases ASCII letters only; designations are compared with archive file names and record
// names in this form.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The entry of `dir` named `name` in any case; empty when there is none.
fs::path find_entry(const fs::path& dir, const std::string& name)
{
    std::error_code ec;
    // The exact name is tried first so a matching entry needs no scan; the error_code overloads
    // make a missing or unreadable folder yield the empty path instead of throwing.
    if (fs::exists(dir / name, ec)) return dir / name;
    // Otherwise the first entry whose name equals `name` ignoring ASCII case is returned; the
    // directory's iteration order decides between two entries that differ only in case.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (lower(e.path().filename().string()) == lower(name)) return e.path();
    return {};
}

// Splits on the space character only: runs of spaces give no empty words, so "FAM  400 R" gives
// FAM, 400, R, while tabs stay inside words.
std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// The fan's archive record, found by its designation in its series archive
// (family-series[-variant].DAT in the data folder).
QByteArray read_record(const std::string& designation)
{
    const std::vector<std::string> w = words_of(upper(designation));
    // Fewer than two words cannot name an archive, so this is reported as a command-line error
    // rather than a failure.
    if (w.size() < 2) throw UsageError("a fan designation has a family, a size and a series: \"FAM 400 R\"");
    // Example: "fam 400 r" gives FAM, 400, R and the archive FAM-R; "FAM 400 R X" gives FAM-R-X; a
    // two-word "FAM 400" uses its second word and gives FAM-400.
    std::string archive = w[0] + "-" + (w.size() >= 3 ? w[2] : w[1]);
    if (w.size() >= 4) archive += "-" + w[3];
    // The data folder TALVERO_IT is looked up in the process's current directory in any letter
    // case, and the archive inside it likewise.
    const fs::path data = find_entry(fs::current_path(), "TALVERO_IT");
    const fs::path file = data.empty() ? fs::path() : find_entry(data, archive + ".DAT");
    if (file.empty()) throw Failure("fan archive " + archive + ".DAT not found in the data folder");
    std::ifstream in(file, std::ios::binary);
    std::string wanted = upper(designation);
    // Trailing and then leading spaces are removed while inner spaces are kept, so the match
    // against a record's name is exact apart from case.
    wanted.erase(wanted.find_last_not_of(' ') + 1);
    wanted.erase(0, wanted.find_first_not_of(' '));
    std::vector<char> record(kRecordLength);
    // Reading starts at the second record; each pass reads one whole record, and the loop ends at
    // end of file, where a short last record is never compared.
    in.seekg(static_cast<std::streamoff>(kRecordLength));  // record 1 is the archive's header
    while (in.read(record.data(), static_cast<std::streamsize>(record.size()))) {
        // The first 18 bytes of a record hold its fan's name, padded on the right with spaces that
        // are stripped before comparing.
        std::string name(record.data(), 18);
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == wanted) return QByteArray(record.data(), static_cast<qsizetype>(record.size()));
    }
    // Reached when no whole record matches; the message names the archive file that was searched.
    throw Failure(designation + " is not in " + file.filename().string());
}

// Handed to the chart core as the source of sound power lines; the library fills the pressure and
// flow arrays, and element 0 of pressure carries the number of points.
std::vector<QPointF> sound_line(const QString& designation, float target, float cutoff, float highest, float density)
{
    const auto field = name_field(designation.toStdString());
    std::array<float, TALVERO_LINE_LEN> pressure{};
    std::array<float, TALVERO_LINE_LEN> flow{};
    const int16_t count = 60, selector = 2, side = 1;
    int16_t error = 0;
    POINTS_DB_CONST(field.data(), &target, &cutoff, &highest, pressure.data(), flow.data(), &count, &selector, &side,
                    &density, &error);
    std::vector<QPointF> points;
    const float n = pressure[0];
    // The count is a float: zero, negative, NaN or infinite gives no points; otherwise elements 1
    // to n, at most 100, become (flow, pressure) points.
    if (!(n > 0) || !std::isfinite(n)) return points;
    for (int i = 1; i <= static_cast<int>(std::min(n, 100.0f)); ++i)
        points.emplace_back(flow[static_cast<std::size_t>(i)], pressure[static_cast<std::size_t>(i)]);
    return points;
}

// The heading above the chart: the fan and its working point.
void heading(QPainter& p, const QRectF& area, const QString& line1, const QString& line2, const QFont& base)
{
    // The first line is bold at 1.4 times the base size, so 8 pt becomes 11.2 pt; the second line
    // uses the base font and sits at the bottom of the same area.
    QFont bold = base;
    bold.setBold(true);
    bold.setPointSizeF(base.pointSizeF() * 1.4);
    p.setPen(Qt::black);
    p.setFont(bold);
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop, line1);
    p.setFont(base);
    p.drawText(area, Qt::AlignLeft | Qt::AlignBottom, line2);
}

int run_chart(const std::vector<std::string>& given, Context& context)
{
    std::vector<std::string> words;
    // -o is rewritten to --output before parsing, so both spellings reach the same option.
    for (std::size_t i = 0; i < given.size(); ++i) words.push_back(given[i] == "-o" ? "--output" : given[i]);
    // Flags are the options that take no value; the list of known options below adds output, which
    // takes one.
    std::vector<std::string> flags = duty_flags();
    flags.insert(flags.end(), {"linear", "us-units"});
    Args args(words, flags);
    std::vector<std::string> known = duty_options();
    known.insert(known.end(), {"linear", "us-units", "output"});
    args.reject_unknown(known);
    if (args.positional().size() != 1) throw UsageError("give exactly one fan designation, for example \"FAM 400 R\"");
    std::string designation = args.positional().front();
    // An all-space designation trims to empty and is refused below; the length limit applies after
    // trimming.
    designation.erase(designation.find_last_not_of(' ') + 1);
    designation.erase(0, designation.find_first_not_of(' '));
    if (designation.empty() || designation.size() > TALVERO_DESIGNATION_MAX)
        throw UsageError("a fan designation has 1 to 15 characters");
    const auto output = args.get("output");
    if (!output || output->empty()) throw UsageError("give the file to write with -o FILE.svg, .png or .pdf");
    // The extension's case is ignored, so chart.SVG is accepted and drawn as SVG.
    const std::string ext = lower(fs::path(*output).extension().string());
    if (ext != ".svg" && ext != ".png" && ext != ".pdf") throw UsageError("-o FILE must end in .svg, .png or .pdf");
    const DutyArgs duty = read_duty(args);
    const bool us = args.has("us-units");
    const bool bilog = !args.has("linear");
    // A folder, a device or a read-only file is refused before the work.
    const QString output_file = QString::fromStdString((start_directory() / fs::path(*output)).string());
    if (const QString reason = soral::unwritable_reason(output_file); !reason.isEmpty())
        throw Failure("cannot write " + *output + ": " + reason.toStdString());

    // Drawing and writing are separate steps: the whole file's bytes exist before the target is
    // touched.
    const QByteArray bytes = chart_bytes(designation, duty, bilog, us, ext);
    if (const QString error = soral::write_whole_file(output_file, bytes); !error.isEmpty())
        throw Failure("cannot write " + *output + ": " + error.toStdString());
    context.out << "wrote " << *output << "\n";
    return 0;
}

const char* const kChartHelp =
    "usage: talvero chart \"DESIGNATION\" --flow Q --pressure P [duty options] [--linear] [--us-units]\n"
    "                     -o FILE.svg|FILE.png|FILE.pdf\n\n"
    "Draws the performance chart of one fan with its working point at the duty: speed curves,\n"
    "lines of constant power, sound power level and efficiency, the system curve through the\n"
    "working point and the limits of the recommended range.\n\n"
    "  --linear      linear scales with the origin in view (default: bilogarithmic)\n"
    "  --us-units    flow in cfm, pressure in in wg, power in hp\n"
    "  -o FILE       the file to write; its extension chooses SVG, PNG or PDF. It is written whole\n"
    "                or not at all: an existing file is replaced only on success and keeps its\n"
    "                permissions, a symbolic link is itself replaced, a folder or device is refused\n\n"
    "exit codes: 0 written; 1 unexpected failure; 2 bad command line (the message names the option);\n"
    "            3 unknown fan, no working point, or the file cannot be written (an existing one is\n"
    "            kept; the message says why)\n";

// Registers the command with its help followed by the shared duty help that documents the options
// read_duty reads.
const Register reg{{"chart", "performance chart of one fan as SVG, PNG or PDF",
                    std::string(kChartHelp) + "\n" + kDutyHelp, run_chart}};

}  // namespace

QByteArray chart_bytes(const std::string& designation, const DutyArgs& duty, bool bilog, bool us, const std::string& ext)
{
    // The operating point is computed first, so an unknown fan or an impossible duty fails before
    // the archive is read or Qt is started.
    std::array<double, TALVERO_FANALONE_LEN> out{};
    const auto name = name_field(designation);
    int32_t zero = 0;
    GET_CALCULATION_FANALONE(&zero, &zero, &duty.duty, name.data(), &zero, &zero, out.data());
    const double code = out[TALVERO_FA_CODE];
    if (code != 0) {
        // Only a finite, integral code below a million is passed on: 3.0 gives 3, while 2.5 or NaN
        // is reported as code 0.
        const int c = std::isfinite(code) && std::abs(code) < 1e6 ? static_cast<int>(code) : 0;
        throw Failure(selection_message(c == code ? c : 0, designation), c == code ? c : 0);
    }
    const QByteArray record = read_record(designation);

    // The chart core paints with Qt Gui; without a display it paints offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are static to outlive it; an
    // application created here is destroyed when the function returns, and an existing one is
    // reused.
    static int argc = 1;
    static char arg0[] = "talvero";
    static char* argv[] = {arg0, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);

    soral::chart::ChartUnits units;
    // The same unit indexes drive the chart's axes and the heading numbers below, so both show one
    // set of units.
    units.flow_unit = us ? 3 : 0;
    units.pressure_unit = us ? 3 : 0;
    units.imperial = us;
    soral::chart::ChartState state;
    // reload_chart fills state from the archive record's curves at the operating density; false
    // means the record had nothing to draw.
    if (!soral::chart::reload_chart(state, soral::chart::curves_from_record(record), bilog, out[TALVERO_FA_DENSITY],
                                    units))
        throw Failure(designation + " has no performance curves to draw");
    const soral::chart::WorkingPoint point{out[TALVERO_FA_FLOW], out[TALVERO_FA_TOTAL_PRESSURE],
                                           out[TALVERO_FA_STATIC_PRESSURE]};

    // Factors from unit 0 into the chosen units; here they scale the working point only in the
    // heading text.
    const double qf = units::conv(units::Flow, 0, units.flow_unit);
    const double pf = units::conv(units::Pressure, 0, units.pressure_unit);
    const QString qs = QString::fromUtf8(units::unit_symbol(units::Flow, units.flow_unit).data());
    const QString ps = QString::fromUtf8(units::unit_symbol(units::Pressure, units.pressure_unit).data());
    // Pressures in the heading show two decimals in US units and none in metric.
    const int pd = us ? 2 : 0;
    const double power = out[TALVERO_FA_ABSORBED_POWER] * (us ? units::imperial_factors()[3] : 1.0);
    const QString line1 = QString::fromStdString(upper(designation));
    // Each arg call with two strings fills the next two placeholders, so the ten placeholders take
    // flow, total and static pressure as value and unit pairs, then speed, then power with its
    // unit, then density.
    const QString line2 =
        QStringLiteral("%1 %2   Ptot %3 %4   Pst %5 %6   %7 rpm   %8 %9   %10 kg/m³")
            .arg(QString::number(point.flow * qf, 'f', us ? 0 : 0), qs)
            .arg(QString::number(point.total_pressure * pf, 'f', pd), ps)
            .arg(QString::number(point.static_pressure * pf, 'f', pd), ps)
            .arg(QString::number(out[TALVERO_FA_SPEED], 'f', 0))
            .arg(QString::number(power, 'f', 2), us ? QStringLiteral("hp") : QStringLiteral("kW"))
            .arg(QString::number(out[TALVERO_FA_DENSITY], 'f', 3));

    // The layout is designed on a 1000 by 760 page; the top 56 units hold the heading and the rest
    // holds the chart.
    const QSizeF page(1000, 760);  // logical pixels
    const double head = 56;
    auto paint = [&](QPainter& p, const QRectF& area, double pixel, const QFont& font) {
        p.fillRect(area, Qt::white);
        // scale maps design units onto the target area: 1 for SVG and PNG, larger on the PDF page,
        // so margins and heading height grow with it.
        const double scale = area.width() / page.width();
        heading(p, QRectF(area.left() + 20 * scale, area.top() + 10 * scale, area.width() - 40 * scale, (head - 14) * scale),
                line1, line2, font);
        const QRectF chart_area(area.left(), area.top() + head * scale, area.width(), area.height() - head * scale);
        // pixel tells the chart core how many device units make one logical pixel: 1 here, 300/96
        // on the PDF.
        soral::chart::PainterSurface surface(p, chart_area, font, pixel);
        soral::chart::draw_chart(surface, state, point, &sound_line);
    };

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    // Drawn in memory, then written whole or not at all: a painter does not
    // report a write that failed on the way.
    QBuffer bytes;
    // The buffer collects the whole file in memory, and ok records whether each device finished
    // its work.
    bytes.open(QIODevice::WriteOnly);
    bool ok = true;
    if (ext == ".svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(page.toSize());
        // The view box equals the design page, so one SVG unit is one design unit.
        svg.setViewBox(QRectF(QPointF(0, 0), page));
        svg.setTitle(line1);
        QPainter p;
        ok = p.begin(&svg);
        if (ok) {
            paint(p, QRectF(QPointF(0, 0), page), 1, font);
            ok = p.end();
        }
        // A finished SVG ends with its closing tag; any other ending counts as a failed drawing.
        ok = ok && bytes.data().trimmed().endsWith("</svg>");
    } else if (ext == ".png") {
        // A 2000 by 1520 image with device pixel ratio 2: painting still uses 1000 by 760
        // coordinates, but every line lands at double resolution.
        QImage image((page * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        {
            // The painter ends when this block closes, which has to happen before the image is
            // saved.
            QPainter p(&image);
            paint(p, QRectF(QPointF(0, 0), page), 1, font);
        }
        ok = image.save(&bytes, "PNG");
    } else {
        QPdfWriter pdf(&bytes);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // At 300 dpi, pdf.width() and pdf.height() below are in device pixels of the landscape A4
        // page.
        pdf.setResolution(300);
        pdf.setTitle(line1);
        pdf.setCreator(QStringLiteral("talvero"));
        QPainter p;
        ok = p.begin(&pdf);
        if (ok) {
            const QRectF full(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
            // The area keeps the 1000:760 ratio and fits whichever side limits it: on a 3000 by
            // 2000 page, h = min(2000, 2280) = 2000 and the width is about 2632.
            const double h = std::min(full.height(), full.width() * page.height() / page.width());
            const QRectF area(0, 0, h * page.width() / page.height(), h);
            paint(p, area, 300.0 / 96, font);
            ok = p.end();
        }
        // The PDF is kept only if is_whole_pdf finds the document complete.
        ok = ok && soral::offer::is_whole_pdf(bytes.data());
    }
    // Any failed step ends here with one message and no bytes returned, so nothing is written.
    if (!ok) throw Failure(designation + ": the chart could not be drawn");
    return bytes.data();
}

}  // namespace talvero::cli
