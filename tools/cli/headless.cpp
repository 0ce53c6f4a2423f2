#include "headless.hpp"

#include <QDir>
#include <filesystem>

#include "cli.hpp"
#include "core/headless.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {

namespace fs = std::filesystem;

void CollectedMessages::message(const QString& title, const QString& text)
{
    QString line = title.trimmed();
    if (!line.isEmpty() && !text.trimmed().isEmpty()) line += QStringLiteral(": ");
    line += text.trimmed();
    said.push_back(line.simplified().toStdString());
}

std::string CollectedMessages::joined() const
{
    std::string out;
    for (const std::string& s : said) out += (out.empty() ? "" : "; ") + s;
    return out;
}

namespace {

// The library this tool is linked with, handed to the program's bridge
// instead of the copy the program loads by file name.
soral::EngineApi linked_library()
{
    soral::EngineApi a;
    a.standards = &::GET_STANDARDS_FANALONE;
    a.accessory = &::GET_ACCESSORY;
    a.arc_version = &::GET_ARC_VERSION;
    a.fan_alone = &::GET_CALCULATION_FANALONE;
    a.multi_fans = &::GET_CALCULATION_MULTIFANS;
    a.belt = &::GET_CALCULATION_BELT;
    a.multi_belt = &::GET_CALCULATION_MULTI_BELT;
    a.curves = &::GET_PCURVES;
    a.press_db = &::PRESS_DB_CONST;
    a.points_db = &::POINTS_DB_CONST;
    a.energy = &::GET_ENERGY_FIGURES;
    return a;
}

}  // namespace

void start_program(const std::optional<int>& language, const std::optional<int>& system, CollectedMessages& sink)
{
    soral::HeadlessOptions o;
    std::error_code ec;
    const bool data_dir_given = fs::current_path(ec) != start_directory();
    if (data_dir_given) {
        fs::path given = fs::read_symlink(fs::current_path(ec) / "TALVERO_IT", ec).lexically_normal();
        if (given.filename().empty()) given = given.parent_path();
        o.data_dir = QString::fromStdString(given.string());
        o.start_dir = QString::fromStdString(given.parent_path().string());
    } else {
        o.start_dir = QDir::currentPath();
    }
    o.language = language;
    o.measure_system = system;
    o.library = linked_library();
    o.sink = &sink;
    const soral::HeadlessStart started = soral::start_headless(o);
    using Status = soral::HeadlessStart::Status;
    switch (started.status) {
    case Status::ok: break;
    case Status::no_data_folder: throw Failure("no data folder TALVERO_IT here; give its place with --data-dir DIR");
    case Status::no_custom_file: throw UsageError("--language CUS needs tal_lang.ini beside the data folder");
    case Status::no_texts:
        throw Failure("the texts of the language cannot be read" + (sink.said.empty() ? "" : ": " + sink.joined()));
    case Status::no_products: throw Failure(started.error.toStdString());
    }
    if (started.settings_unreadable)
        sink.said.insert(sink.said.begin(), "tal_def.ini cannot be read: the report has no company and uses the defaults");
}

}  // namespace talvero::cli
