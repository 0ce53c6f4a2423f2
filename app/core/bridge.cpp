/*
 * Loads the engine library at run time and resolves its exported entry points once. Each entry
 * point is wrapped in a method that builds the fixed-size name and text buffers the library
 * expects and converts its results into the program's records. api() loads lazily on first use and
 * never retries, and every wrapper checks its entry point before calling, returning an empty or
 * default result when it is absent. select_series appends to the global fan_list through fan_last,
 * and calculate_fan reads fan_list[current_fan] to keep the fields the single-fan call does not
 * return.
 */
#include "core/bridge.hpp"

#include <QCoreApplication>
#include <QLibrary>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ansi.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"

namespace soral {
namespace {

// Tries the executable's directory, then ../lib beside it, then the bare name. Without an
// application object only the bare name is tried.
QStringList default_candidates()
{
    QStringList list;
    if (QCoreApplication::instance()) {
        const QString own = QCoreApplication::applicationDirPath();
        list << own + QStringLiteral("/libtalvero.so") << own + QStringLiteral("/../lib/libtalvero.so");
    }
    list << QStringLiteral("talvero");  // the system's library search path
    return list;
}

void default_fatal(const QString& reason)
{
    // Shows the reason as an error and ends the process, so a missing library or function stops
    // the program with this handler.
    messages().message(MessageKind::error, kFatalTitle, reason);
    std::exit(EXIT_FAILURE);
}

QString right_trimmed(QString s)
{
    while (!s.isEmpty() && (s.back() == QLatin1Char(' ') || s.back() == QChar(0))) s.chop(1);
    return s;
}

template <typename F>
bool resolve(QLibrary& lib, const char* name, F& target, QString& missing)
{
    // Only the first missing name is recorded, so the fatal message names one function even when
    // several are absent.
    target = reinterpret_cast<F>(lib.resolve(name));
    if (!target && missing.isEmpty()) missing = QString::fromLatin1(name);
    return target != nullptr;
}

}  // namespace

Bridge::Bridge() : candidates_(), fatal_(default_fatal) {}
Bridge::~Bridge() = default;

void Bridge::set_api(const EngineApi& api)
{
    api_ = api;
    // Setting tried_ stops api() from loading a library over the injected table.
    loaded_ = tried_ = true;
}

const EngineApi& Bridge::api()
{
    if (!tried_) load();
    return api_;
}

bool Bridge::load()
{
    // Set before anything can fail, so later api() calls never retry a failed load.
    tried_ = true;
    const QStringList candidates = candidates_.isEmpty() ? default_candidates() : candidates_;
    QString errors;
    for (const QString& candidate : candidates) {
        // Each candidate gets its own QLibrary. A failed one is destroyed at the end of the
        // iteration, and only its error text is kept.
        auto lib = std::make_unique<QLibrary>(candidate);
        if (!lib->load()) {
            errors += QLatin1Char('\n') + lib->errorString();
            continue;
        }
        EngineApi api;
        QString missing;
        resolve(*lib, "GET_STANDARDS_FANALONE", api.standards, missing);
        resolve(*lib, "GET_ACCESSORY", api.accessory, missing);
        resolve(*lib, "GET_ARC_VERSION", api.arc_version, missing);
        resolve(*lib, "GET_CALCULATION_FANALONE", api.fan_alone, missing);
        resolve(*lib, "GET_CALCULATION_MULTIFANS", api.multi_fans, missing);
        resolve(*lib, "GET_CALCULATION_BELT", api.belt, missing);
        resolve(*lib, "GET_CALCULATION_MULTI_BELT", api.multi_belt, missing);
        resolve(*lib, "GET_PCURVES", api.curves, missing);
        resolve(*lib, "PRESS_DB_CONST", api.press_db, missing);
        resolve(*lib, "POINTS_DB_CONST", api.points_db, missing);
        // Resolved outside resolve(), so a library without this function still loads, and
        // energy_figures then returns code -1.
        api.energy = reinterpret_cast<decltype(api.energy)>(lib->resolve("GET_ENERGY_FIGURES"));
        library_path_ = lib->fileName();
        // The library is kept loaded even when a function is missing, so the message can name its
        // path.
        library_ = std::move(lib);
        if (!missing.isEmpty()) {
            fatal_(QStringLiteral("The function %1 is missing from the library %2.").arg(missing, library_path_));
            return false;
        }
        api_ = api;
        loaded_ = true;
        return true;
    }
    fatal_(QStringLiteral("The library libtalvero.so could not be loaded:") + errors);
    return false;
}

EnergyFigures Bridge::energy_figures(const FanResultRec& fan, int outlet)
{
    EnergyFigures f{};
    // Code -1 is what the caller gets when the entry point is absent.
    f.code = -1;
    const EngineApi& a = api();
    if (!a.energy) return f;
    const FanResult image = to_image(fan);
    const qint32 out = outlet;
    a.energy(&image, &out, &f);
    return f;
}

void Bridge::select_series(const QString& code, const EngineDuty& duty)
{
    const EngineApi& a = api();
    if (!a.multi_fans) return;
    const auto name = name_record(code);
    // The library takes its integer arguments by pointer; four zeros fill those slots.
    qint32 zero[4] = {0, 0, 0, 0};
    double error = 0;
    std::vector<FanResult> results(TALVERO_MULTIFAN_RESULTS);
    // Zeroed records make a blank designation end the loop below even when the library writes
    // fewer records.
    std::memset(results.data(), 0, results.size() * sizeof(FanResult));
    a.multi_fans(&zero[0], &zero[1], &duty, name.data(), &zero[2], &zero[3], &error, results.data());

    // Only the exact codes 101..105 are messages; anything else, 101.5 or a
    // negative value included, lets the returned records through.
    if (error > 0) {
        for (int k = 1; k <= 5; ++k) {
            if (error != 100.0 + k) continue;
            QString text = txt(Txt::dll_errors, k);
            // Texts 3 and 4 get the series code in front and text 5 gets it behind, e.g. "X - T"
            // or "T - X" for code X and text T.
            if (k == 3 || k == 4) text = code + QStringLiteral(" - ") + text;
            if (k == 5) text = text + QStringLiteral(" - ") + code;
            // Code 105 is the library's warning; the others are errors.
            messages().message(k == 5 ? MessageKind::warning : MessageKind::error, txt(Txt::dll_titles, k), text);
            return;
        }
    }
    for (const FanResult& r : results) {
        if (r.designation[0] == '\0') break;
        // Records are appended after fan_last, so repeated calls accumulate series in fan_list.
        ++fan_last;
        // kFanListSize - 1 is the last usable slot. On overflow fan_last is clamped there, and the
        // rest of this call's records are dropped.
        if (fan_last > kFanListSize - 1) {
            messages().message(MessageKind::error, QStringLiteral("FATAL ERROR!"),
                               QStringLiteral("Too many fans selected: more than") + QString::number(kFanListSize - 1) +
                                   QStringLiteral("!"));
            fan_last = kFanListSize - 1;
            return;
        }
        fan_list[static_cast<std::size_t>(fan_last)] = from_image(r);
    }
}

std::vector<QPointF> Bridge::sound_line(const QString& designation, float target, float cutoff, float highest,
                                       float density)
{
    const EngineApi& a = api();
    if (!a.points_db) return {};
    const auto field = name_record(designation);
    std::array<float, TALVERO_LINE_LEN> pressure{};
    std::array<float, TALVERO_LINE_LEN> flow{};
    const qint16 count = 60, selector = 2, side = 1;
    qint16 error = 0;
    a.points_db(field.data(), &target, &cutoff, &highest, pressure.data(), flow.data(), &count, &selector, &side,
                &density, &error);
    // The library returns the point count in pressure[0] and the points from index 1. The count is
    // capped at TALVERO_LINE_LEN - 1, and a NaN, zero or negative count yields no points.
    const float stored = pressure[0];
    const int n = std::isfinite(stored) && stored > 0 ? static_cast<int>(std::min<float>(stored, TALVERO_LINE_LEN - 1)) : 0;
    std::vector<QPointF> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const float q = flow[static_cast<std::size_t>(i)];
        const float p = pressure[static_cast<std::size_t>(i)];
        // Non-finite points are skipped, so the line can be shorter than the count.
        if (std::isfinite(q) && std::isfinite(p)) points.emplace_back(q, p);
    }
    return points;
}

void Bridge::calculate_fan(const QString& name, const EngineDuty& duty, FanResultRec& target)
{
    // Read before the call: this record is the fallback on failure and the source of the fields
    // the call does not return. An out-of-range current_fan gives a default record.
    const FanResultRec stored = current_fan >= 0 && current_fan < kFanListSize
                                    ? fan_list[static_cast<std::size_t>(current_fan)]
                                    : FanResultRec{};
    const EngineApi& a = api();
    std::array<double, TALVERO_FANALONE_LEN> r{};
    // r[0] is the status. It is preset to -1 so an absent entry point counts as failure, and reset
    // to 0 before the call so only a nonzero value from the library fails.
    r[0] = -1;
    if (a.fan_alone) {
        const auto field = name_record(name);
        qint32 zero[4] = {0, 0, 0, 0};
        r[0] = 0;
        a.fan_alone(&zero[0], &zero[1], &duty, field.data(), &zero[2], &zero[3], r.data());
    }
    if (r[0] != 0) {
        // On failure the target becomes the stored record unchanged, not an empty one.
        target = stored;
        return;
    }
    FanResultRec t;
    t.name = name.trimmed();
    t.limit = QString(12, QLatin1Char(' '));
    auto f = [](double x) { return static_cast<float>(x); };
    t.v[1] = f(r[10]);
    t.v[2] = f(r[5]);
    t.v[3] = f(r[7]);
    t.v[4] = f(r[6]);
    // Velocity pressure is derived as total minus static, e.g. 850 - 700 = 150 Pa.
    t.v[5] = f(r[7] - r[6]);
    t.v[6] = f(r[8]);
    t.v[7] = f(r[9]);
    t.v[8] = f(r[30]);
    t.v[11] = f(r[11]);
    t.v[12] = f(r[31]);
    t.v[13] = f(r[2]);
    t.v[29] = f(r[12]);
    for (int k = 0; k < 8; ++k) {
        // Two runs of eight values: results 14..21 go to v[30..37] and 22..29 to v[39..46], with
        // v[38] filled from r[13] between them.
        t.v[static_cast<std::size_t>(30 + k)] = f(r[static_cast<std::size_t>(14 + k)]);
        t.v[static_cast<std::size_t>(39 + k)] = f(r[static_cast<std::size_t>(22 + k)]);
    }
    t.v[38] = f(r[13]);
    t.record = stored.record;
    for (int k = 15; k <= 28; ++k) t.v[static_cast<std::size_t>(k)] = stored.v[static_cast<std::size_t>(k)];
    t.v[47] = stored.v[47];
    t.v[48] = stored.v[48];
    // Tip speed and the speed-proportional term scale with the speed, the
    // outlet velocity with the flow; a stored zero leaves them at zero
    // instead of dividing by it.
    auto ratio = [](float num, float den) { return den != 0 ? num / den : 0.0f; };
    // Stored speed 1450 rpm with value 30 and a new speed of 1595 rpm give a ratio of 1.1 and 33.
    t.v[9] = stored.v[9] * ratio(t.v[6], stored.v[6]);
    t.v[14] = stored.v[14] * ratio(t.v[6], stored.v[6]);
    t.v[10] = stored.v[10] * ratio(t.v[2], stored.v[2]);
    target = t;
}

std::array<double, TALVERO_STANDARDS_LEN> Bridge::fan_standards(const QString& model)
{
    std::array<double, TALVERO_STANDARDS_LEN> data{};
    const EngineApi& a = api();
    // Without the entry point the zero-initialised array is returned.
    if (!a.standards) return data;
    const auto field = name_record(model);
    qint32 zero[2] = {0, 0};
    a.standards(field.data(), &zero[0], &zero[1], data.data());
    return data;
}

QString Bridge::fan_accessories(const QString& model, int language)
{
    const EngineApi& a = api();
    if (!a.accessory) return {};
    const auto field = name_record(model);
    const qint16 lang = static_cast<qint16>(language);
    // The library writes into a blank buffer of kTextBufferLength characters, and the unused tail
    // is trimmed, so a blank answer gives an empty string.
    std::vector<char> text(kTextBufferLength, ' ');
    a.accessory(field.data(), &lang, text.data());
    return right_trimmed(from_ansi(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
}

QString Bridge::archive_version(int language)
{
    const EngineApi& a = api();
    if (!a.arc_version) return {};
    const qint16 lang = static_cast<qint16>(language);
    std::vector<char> text(kTextBufferLength, ' ');
    a.arc_version(&lang, text.data());
    return right_trimmed(from_ansi(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
}

double Bridge::multi_belt(const std::array<double, TALVERO_BELT_INPUT_LEN>& input, const QString& name,
                          const QString& belt_type, std::array<BeltResult, TALVERO_BELT_RESULTS>& drives)
{
    // The drives are zeroed first, so on a missing entry point (code -1) or a short list,
    // drive_count stops at the first zero-belt record.
    std::memset(drives.data(), 0, drives.size() * sizeof(BeltResult));
    const EngineApi& a = api();
    if (!a.multi_belt) return -1;
    static_assert(sizeof(BeltInput) == sizeof(double) * TALVERO_BELT_INPUT_LEN);
    BeltInput request;
    // The static_assert guarantees equal sizes, so the array's bytes copy straight into BeltInput.
    std::memcpy(&request, input.data(), sizeof request);
    const auto field = name_record(name);
    // The section without trailing blanks, a NUL, blanks after it.
    std::array<char, TALVERO_BELT_DESCRIPTION_LEN> belt;
    belt.fill(' ');
    QString section = belt_type;
    while (!section.isEmpty() && section.back() == QLatin1Char(' ')) section.chop(1);
    // The section is cut to the field width, so "SPA " becomes S, P, A, NUL and blanks, while a
    // name of full width gets no NUL.
    const QByteArray text = to_ansi(section).left(TALVERO_BELT_DESCRIPTION_LEN);
    std::memcpy(belt.data(), text.constData(), static_cast<std::size_t>(text.size()));
    if (text.size() < TALVERO_BELT_DESCRIPTION_LEN) belt[static_cast<std::size_t>(text.size())] = '\0';
    // A blank 80-byte buffer fills an argument the call takes; it is not read afterwards.
    std::array<char, 80> unused;
    unused.fill(' ');
    qint32 zero[4] = {0, 0, 0, 0};
    double code = 0;
    a.multi_belt(&zero[0], &zero[1], &request, field.data(), belt.data(), unused.data(), &zero[2], &zero[3], &code,
                 drives.data());
    // The code is returned as is; calculate_drives treats anything above 0, or not a number, as an
    // error.
    return code;
}

Bridge& bridge()
{
    // One Bridge serves the whole run, so the library is loaded at most once.
    static Bridge b;
    return b;
}

}  // namespace soral
