// talvero report: the fan data sheet, the curve table or the belt drive
// report of one fan at a duty as an A4 PDF, computed by the program core and
// printed by its print module, without a window: the fan is found the way a
// user finds it (its series is selected at the duty), then the report is
// built from the same values the fan detail, curve table and belt drive
// windows show and print.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli.hpp"
#include "core/belt_logic.hpp"
#include "core/bridge.hpp"
#include "core/calcolo.hpp"
#include "core/curve_table.hpp"
#include "core/detail_values.hpp"
#include "core/fan_drawing.hpp"
#include "core/global.hpp"
#include "core/job.hpp"
#include "core/messages.hpp"
#include "core/selection_logic.hpp"
#include "core/selection_state.hpp"
#include "core/testi.hpp"
#include "core/write_file.hpp"
#include "drawn.hpp"
#include "duty_args.hpp"
#include "headless.hpp"
#include "print/reports.hpp"
#include "print/sheets.hpp"
#include "talvero/talvero.h"
#include "units/units.hpp"

namespace talvero::cli {
namespace {

namespace fs = std::filesystem;
using soral::g;

// A message as the program would show it in a box, on one line.
std::string said(const QString& title, const QString& text)
{
    QString line = title.trimmed();
    if (!line.isEmpty() && !text.trimmed().isEmpty()) line += QStringLiteral(": ");
    line += text.trimmed();
    return line.simplified().toStdString();
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// The selection window's inputs as a user would type them: each value in the
// unit written after it, else in the unit the program shows by default (a
// value without a unit is metric, as everywhere in this tool).
void fill_selection(const Args& args)
{
    using namespace soral::selection;
    soral::SelectionState& st = soral::selection_state();
    st = soral::SelectionState{};
    DutyInput& in = st.input;
    DutyOptions& o = st.options;
    in.value = g().duty_defaults;
    for (int f = soral::kFlow; f <= soral::kDensity; ++f)
        in.unit[static_cast<std::size_t>(f)] = g().settings.default_units[static_cast<std::size_t>(f)];
    // Defaults are metric: shown in the display units.
    for (int f = soral::kFlow; f <= soral::kDensity; ++f)
        in.value[static_cast<std::size_t>(f)] = convert_input(f, in.value[static_cast<std::size_t>(f)], 0, in.unit_of(f));

    const auto take = [&](const char* option, int field) {
        const auto text = args.get(option);
        if (!text) return;
        const double base = value_in_base_unit(*text, field, std::string("--") + option);
        const int unit = unit_written(*text, field);
        if (unit >= 0) {
            in.unit[static_cast<std::size_t>(field)] = unit;
            in.value[static_cast<std::size_t>(field)] = leading_number(*text)->value;
        } else {
            in.value[static_cast<std::size_t>(field)] = convert_input(field, base, 0, in.unit_of(field));
        }
    };
    take("flow", soral::kFlow);
    take("pressure", soral::kPressure);
    take("temperature", soral::kTemperature);
    take("altitude", soral::kAltitude);
    o.fixed_density = args.has("density");
    take("density", soral::kDensity);
    if (!o.fixed_density) {
        const double rho = display_density(in.value[soral::kTemperature], in.unit_of(soral::kTemperature),
                                           in.value[soral::kAltitude], in.unit_of(soral::kAltitude));
        in.value[soral::kDensity] = convert_input(soral::kDensity, rho, 0, in.unit_of(soral::kDensity));
    }
    o.total_pressure = args.has("total");
    o.free_outlet = args.has("free-outlet");
    if (auto pct = args.number("power-correction")) {
        o.custom_correction = true;
        in.value[soral::kPowerCorrection] = *pct;
    }
    if (auto eff = args.number("motor-efficiency")) in.value[soral::kMotorEfficiency] = *eff;
    st.duty = build_engine_duty(in, o);
    st.motor_efficiency = in.value[soral::kMotorEfficiency] / 100;
}

// Selects the fan's series at the duty, as the selection window's Start
// does, and makes the fan the current one. Throws Failure with the reason
// when the fan is unknown or has no operating point there.
void select_fan(const std::string& designation, CollectedMessages& sink)
{
    std::vector<std::string> w;
    {
        std::string word;
        for (char c : upper(designation) + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                w.push_back(word);
                word.clear();
            }
        }
    }
    soral::Bridge& b = soral::bridge();
    b.clear_fans();
    b.current_fan = -1;
    const std::string wanted = upper(trimmed(designation));
    if (w.size() >= 3) {
        std::string code = w[0] + "-" + w[2];
        if (w.size() >= 4) code += "-" + w[3];
        for (const soral::ProductEntry& e : g().product_list)
            if (e.code.trimmed().compare(QString::fromStdString(code), Qt::CaseInsensitive) == 0)
                b.select_series(e.code, soral::selection_state().duty);
        for (int k = 0; k <= b.fan_last; ++k)
            if (upper(b.fan_list[static_cast<std::size_t>(k)].name.trimmed().toStdString()) == wanted) {
                b.current_fan = k;
                return;
            }
    }
    // Not in the list: the single-fan calculation says why.
    std::array<double, TALVERO_FANALONE_LEN> out{};
    const auto name = name_field(designation);
    int32_t zero = 0;
    const EngineDuty duty = soral::selection_state().duty;
    GET_CALCULATION_FANALONE(&zero, &zero, &duty, name.data(), &zero, &zero, out.data());
    const double code = out[TALVERO_FA_CODE];
    const int c = std::isfinite(code) && std::abs(code) < 1e6 && code == std::trunc(code) ? static_cast<int>(code) : 0;
    if (c == 103 || c == 104) throw Failure(selection_message(c, designation), c);
    std::string message = designation + " has no operating point at this duty";
    if (c != 0)
        message += " (" + selection_message(c, designation) + ")";
    else if (!sink.said.empty())
        message += " (" + sink.joined() + ")";
    throw Failure(message, TALVERO_E_NO_FAN);
}

// The file the user named, relative to the folder the tool started in.
QString output_file(const std::string& output)
{
    return QString::fromStdString((start_directory() / fs::path(output)).string());
}

// Qt's own messages go to the error stream, save the one about a missing
// runtime folder that every headless run without a login session meets.
void qt_message(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    std::fprintf(stderr, "talvero: Qt: %s\n", qPrintable(text));
}

int run_report(const std::vector<std::string>& given, Context& context)
{
    std::vector<std::string> words;
    for (const std::string& w : given) words.push_back(w == "-o" ? "--output" : w);
    Args args(words, report_flags());
    args.reject_unknown(report_options());
    if (args.positional().size() != 2)
        throw UsageError("give the report (datasheet, curves or belt) and one fan designation, for example\n"
                         "  talvero report datasheet \"CBK 710 R\" --flow 10000 --pressure 500 -o sheet.pdf");
    const std::string kind = args.positional()[0];
    const std::string designation = trimmed(args.positional()[1]);
    const auto output = args.get("output");
    check_report_args(args, kind, designation, [&] {
        if (!output || output->empty()) throw UsageError("give the file to write with -o FILE.pdf");
        std::string ext = fs::path(*output).extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".pdf") throw UsageError("-o FILE must end in .pdf");
    });
    // A folder, a device or a read-only file is refused before the work.
    if (const QString reason = soral::unwritable_reason(output_file(*output)); !reason.isEmpty())
        throw Failure("cannot write " + *output + ": " + reason.toStdString());
    const std::vector<std::string> notes = print_report(args, kind, designation, output_file(*output), *output);
    for (const std::string& note : notes) context.err << "talvero: note: " << note << "\n";
    context.out << "wrote " << *output << "\n";
    return 0;
}

const char* const kReportHelp =
    "usage: talvero report datasheet|curves|belt \"DESIGNATION\" --flow Q --pressure P [duty options]\n"
    "                      [print options] [belt options] -o FILE.pdf\n\n"
    "Prints one report of the desktop program for one fan at the duty as an A4 PDF file, headless,\n"
    "with the program's own values and report code: the fan is selected in its series at the duty,\n"
    "as the selection window does, and its fan detail window prints\n"
    "  datasheet   the fan data sheet (chart, working point, sound, limits, drawing)\n"
    "  curves      the curve table with its graph\n"
    "  belt        the belt drive report of the standard-motor drive sizing\n\n"
    "Texts follow the program's language and units (tal_def.ini beside the data folder; English and\n"
    "metric units without one). Each duty value is shown in the unit written after it, else in the\n"
    "program's default unit; a value without a unit is metric, as in every command.\n\n"
    "print options:\n"
    "  --customer TEXT       customer (default: the company of the user data)\n"
    "  --project TEXT        project\n"
    "  --reference TEXT      reference\n"
    "  --notes TEXT          notes (fan data sheet only)\n"
    "  --distance R[UNIT] [--directivity Q] [--room-constant R | --room-volume V\n"
    "  --reverberation-time T]\n"
    "                        where the data sheet's sound pressure level is given (fan data\n"
    "                        sheet only; as `talvero fan`); default: the program's setting\n"
    "                        (1 m, Q = 2, free field without one)\n"
    "  --language LLL        DEU, ENU, ESP, FRA, ITA or CUS (default: the program's setting)\n"
    "  --us-units | --metric the program's unit system instead of its setting\n"
    "  -o FILE.pdf           the file to write, whole or not at all: an existing file is replaced\n"
    "                        only on success and keeps its permissions, a symbolic link is itself\n"
    "                        replaced, a folder or device is refused\n\n"
    "belt options (the fan detail window's belt frame; defaults as it opens):\n"
    "  --section SPZ|SPA|SPB|SPC   belt section (default SPA)\n"
    "  --poles 2|4|6|8             motor poles (default 4)\n"
    "  --frequency 50|60           mains frequency in Hz (default 50)\n"
    "  --bearing-life H            bearing life in hours (default 40000)\n"
    "  --speed-change RPM          speed change allowed (default 50)\n"
    "  --centre-distance D         centre distance, mm or in (default 0: the drive's own)\n"
    "  --drive N                   the N-th drive found (default 1, the one the window shows first)\n\n"
    "exit codes: 0 written; 1 unexpected failure; 2 bad command line (the message names the option);\n"
    "            3 unknown fan, no operating point or no drive at the duty, or the file cannot be\n"
    "            written (nothing is left behind)\n\n"
    "duty options:\n";

const Register reg{{"report", "fan data sheet, curve table or belt drive report as a PDF",
                    std::string(kReportHelp) + kDutyHelp, run_report}};

}  // namespace

const std::vector<std::string>& report_options()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> known = duty_options();
        known.insert(known.end(), {"output", "customer", "project", "reference", "notes", "language", "us-units",
                                   "metric", "section", "poles", "frequency", "bearing-life", "speed-change",
                                   "centre-distance", "drive"});
        known.insert(known.end(), listener_options().begin(), listener_options().end());
        return known;
    }();
    return names;
}

const std::vector<std::string>& report_flags()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> flags = duty_flags();
        flags.insert(flags.end(), {"us-units", "metric"});
        return flags;
    }();
    return names;
}

void check_report_args(const Args& args, const std::string& kind, const std::string& designation,
                       const std::function<void()>& check_output)
{
    if (kind != "datasheet" && kind != "curves" && kind != "belt")
        throw UsageError("the report is datasheet, curves or belt, not \"" + printable(kind) + "\"");
    name_field(designation);  // 1 to 15 characters
    if (check_output) check_output();
    if (args.has("notes") && kind != "datasheet") throw UsageError("--notes belong on the fan data sheet only");
    for (const char* option : {"section", "poles", "frequency", "bearing-life", "speed-change", "centre-distance", "drive"})
        if (args.has(option) && kind != "belt")
            throw UsageError(std::string("--") + option + " belongs to the belt drive report only");
    if (args.has("us-units") && args.has("metric")) throw UsageError("--us-units and --metric exclude each other");
    read_duty(args);  // the duty options checked as every command checks them
    if (read_listener(args) && kind != "datasheet") throw UsageError("--distance belongs to the fan data sheet only");

    // The belt frame of the fan detail window.
    const QString section = QString::fromStdString(upper(args.get_or("section", "SPA")));
    if (!QStringList{"SPZ", "SPA", "SPB", "SPC"}.contains(section))
        throw UsageError("--section must be SPZ, SPA, SPB or SPC");
    const std::string poles = args.get_or("poles", "4");
    if (poles != "2" && poles != "4" && poles != "6" && poles != "8") throw UsageError("--poles must be 2, 4, 6 or 8");
    const std::string frequency = args.get_or("frequency", "50");
    if (frequency != "50" && frequency != "60") throw UsageError("--frequency must be 50 or 60");
    // Within the ranges every command shares (a centre distance in inches
    // with U.S. units is held to the same number; a drive is a whole number
    // from 1 to 30).
    for (const char* option : {"bearing-life", "speed-change", "centre-distance", "drive"}) args.number(option);
    if (const auto l = args.get("language")) language_index(upper(*l));
}

namespace {

// Qt Gui's application, without a display, made when there is none yet.
std::unique_ptr<QGuiApplication> gui_application()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qt_message);
    static int argc = 1;
    static char arg0[] = "talvero";
    static char* argv[] = {arg0, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    return app;
}

// The program core keeps its state (settings, texts, selection, fan list,
// belt frame) in one place: one caller at a time per process.
std::mutex& core_mutex()
{
    static std::mutex core;
    return core;
}

}  // namespace

namespace {

// The report as the fan detail window would print it, handed to `take`
// while the program core is still set up for it; the notes worth saying.
std::vector<std::string> make_report(
    const Args& args, const std::string& kind, const std::string& designation,
    const std::function<void(const soral::offer::ReportJob&, const soral::offer::PrintOptions&)>& take)
{
    // The belt frame of the fan detail window (checked by check_report_args).
    const QString section = QString::fromStdString(upper(args.get_or("section", "SPA")));
    const std::string poles = args.get_or("poles", "4");
    const std::string frequency = args.get_or("frequency", "50");
    const auto bearing_life = args.number("bearing-life");
    const auto speed_change = args.number("speed-change");
    const auto centre_distance = args.number("centre-distance");
    int drive = 1;
    if (const auto d = args.number("drive")) drive = static_cast<int>(*d);
    std::optional<int> language;
    if (const auto l = args.get("language")) language = language_index(upper(*l));
    std::optional<int> system;
    if (args.has("us-units")) system = 1;
    if (args.has("metric")) system = 0;

    // Fonts and the PDF writer need Qt Gui's application, without a display.
    const auto app = gui_application();
    const std::lock_guard<std::mutex> turn(core_mutex());
    CollectedMessages sink;
    SinkScope scope(&sink);
    start_program(language, system, sink);
    std::vector<std::string> notes = sink.said;  // said on success too
    // The listener given here; else the one the program keeps.
    if (const auto listener = read_listener(args)) g().listener = *listener;
    fill_selection(args);
    sink.said.clear();
    select_fan(designation, sink);
    sink.said.clear();
    const soral::SelectionState& duty = soral::selection_state();
    const soral::Bridge& b = soral::bridge();
    soral::FanResultRec fan = b.fan_list[static_cast<std::size_t>(b.current_fan)];

    // The print options dialog's texts; an empty customer prints the company.
    soral::offer::PrintOptions options;
    options.customer = QString::fromStdString(args.get_or("customer", ""));
    options.project = QString::fromStdString(args.get_or("project", ""));
    options.reference = QString::fromStdString(args.get_or("reference", ""));
    options.notes = QString::fromStdString(args.get_or("notes", ""));

    // The fan as the fan detail window opens on it: what it tells the user,
    // its values, its chart (which finds the fan's archive record).
    const QString warning = soral::range_warning(fan.limit);
    if (!warning.isEmpty()) notes.push_back(said(soral::txt(soral::Txt::warning), warning));
    if (soral::selection::limit_mark(fan.limit) == QLatin1String("*"))
        notes.push_back(designation + " works outside its limits at this duty: " + fan.limit.trimmed().toStdString());
    const soral::DetailValues values = soral::detail_values(fan, duty);
    soral::chart::ChartState chart;
    soral::load_chart(chart, fan, true, soral::chart_units(duty));

    soral::offer::ReportJob job;
    if (kind == "datasheet") {
        soral::offer::DatasheetSheet sheet = soral::offer::datasheet_sheet(values, fan, duty);
        sheet.paint_chart = soral::offer::chart_paint(std::move(chart), fan, 5.5);
        soral::FanResultRec copy = fan;
        sheet.drawing = soral::offer::drawing_sheet(soral::fan_drawing(copy));
        job = soral::offer::report_job(std::move(sheet));
    } else if (kind == "curves") {
        // As the Curves button opens the curve table: the table, then its graph.
        if (!soral::curves::get_curve_table(fan))
            throw Failure(designation + ": the curve table cannot be made" + (sink.said.empty() ? "" : ": " + sink.joined()));
        soral::curves::CurveState& state = soral::curves::curve_state();
        state.speed = soral::curves::speed_of(fan);
        state.graph = soral::curves::build_curve_graph(state, fan, soral::curves::current_units());
        job = soral::offer::report_job(soral::offer::curves_sheet(state, fan.name, soral::curves::current_units(),
                                                                     soral::job_lines(soral::make_job(fan, duty))));
    } else {
        // The belt frame of the fan detail window, its defaults as it opens.
        soral::belt::BeltFrame frame;
        frame.belt_type = section;
        frame.poles = std::stod(poles);
        frame.frequency = std::stod(frequency);
        frame.bearing_life = bearing_life.value_or(40000);
        frame.speed_change = speed_change.value_or(50);
        frame.centre_distance = centre_distance.value_or(0);
        soral::belt::BeltState& belts = soral::belt::state();
        soral::belt::fill_standard(belts.input, frame, fan);
        if (const auto failed = soral::belt::calculate_drives(belts, fan, section))
            throw Failure(designation + ": no belt drive: " + said(failed->title, failed->text));
        if (drive > belts.count)
            throw Failure("--drive " + std::to_string(drive) + ": the belt calculation found " +
                          std::to_string(belts.count) + " drive" + (belts.count == 1 ? "" : "s"));
        job = soral::offer::report_job(soral::offer::belt_sheet(belts, drive, values.title, duty));
    }

    take(job, options);
    return notes;
}

}  // namespace

std::vector<std::string> print_report(const Args& args, const std::string& kind, const std::string& designation,
                                      const QString& file, const std::string& shown)
{
    return make_report(args, kind, designation,
                       [&](const soral::offer::ReportJob& job, const soral::offer::PrintOptions& options) {
                           const QString failed = soral::offer::report_to_pdf(job, file, options);
                           if (!failed.isEmpty()) throw Failure("cannot write " + shown + ": " + failed.toStdString());
                       });
}

PrintedReport report_pdf(const Args& args, const std::string& kind, const std::string& designation)
{
    PrintedReport printed;
    printed.notes = make_report(args, kind, designation,
                                [&](const soral::offer::ReportJob& job, const soral::offer::PrintOptions& options) {
                                    printed.pdf = soral::offer::report_pdf(job, QString::fromStdString(kind), options);
                                    if (printed.pdf.isEmpty()) throw Failure(kind + ": the PDF could not be made");
                                });
    return printed;
}

DimensionDrawing dimension_drawing(const std::string& designation)
{
    name_field(designation);  // 1 to 15 characters
    const auto app = gui_application();
    const std::lock_guard<std::mutex> turn(core_mutex());
    CollectedMessages sink;
    SinkScope scope(&sink);
    start_program(std::nullopt, std::nullopt, sink);
    // The catalogue model's drawing as the drawing window opens it: the
    // metafile checked whole before it is converted.
    const soral::FanDrawing drawing = soral::model_drawing(QString::fromStdString(designation));
    DimensionDrawing d;
    d.svg = drawing.picture.svg();
    if (drawing.picture.is_null() || d.svg.isEmpty()) {
        d.svg.clear();
        d.problem = drawing.picture.problem().isEmpty()
                        ? "the series " + drawing.archive.toStdString() + " has no dimension drawing"
                        : "the dimension drawing of the series " + drawing.archive.toStdString() +
                              " is refused: " + drawing.picture.problem().toStdString();
    }
    return d;
}

}  // namespace talvero::cli
