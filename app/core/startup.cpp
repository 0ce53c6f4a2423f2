/*
 * Runs the start-up sequence in a fixed order: paths and flags in g(), the archive installer, the
 * listener from soral.ini, tal_def.ini, the labels and the product tables. A settings file that
 * cannot be read, or whose language is impossible, leads to the first-run questions. Every dialog
 * and message goes through the StartupUi, and any step can end the sequence with quit.
 */
#include "core/startup.hpp"

#include <QDir>

#include "core/catalog.hpp"
#include "core/files.hpp"
#include "core/installer.hpp"
#include "core/settings.hpp"
#include "core/testi.hpp"
#include "units/units.hpp"

namespace soral {

LabelLoad load_startup_labels(int language, const QString& start_dir, MessageSink& sink)
{
    // load_builtin rejects only values outside 0..255, and those come back as bad_language so that
    // run_startup treats the record as damaged.
    if (!load_builtin(language)) return LabelLoad::bad_language;
    if (language != 6) return LabelLoad::ok;
    switch (load_custom(start_dir)) {
    case CustomLoad::ok:
        return LabelLoad::ok;
    case CustomLoad::end_of_file:
        sink.message(MessageKind::error, kErrorTitle, QString::fromLatin1(kEndOfFileMessage));
        return LabelLoad::quit;
    // A custom file that cannot be read ends the program without a message.
    case CustomLoad::failed:
        break;
    }
    return LabelLoad::quit;
}

namespace {

// A stored language the tables have no texts for (0, 7..255, or Custom
// whose file has gone) would leave every caption empty: English stands in.
bool has_texts(int language) { return (language >= 1 && language <= 5) || (language == 6 && g().custom_language); }

}  // namespace

StartupResult first_run(StartupUi& ui)
{
    int language = ui.ask_language(g().settings.language, g().custom_language);
    // Any answer without texts, such as 0, or 6 with no tal_lang.ini, becomes English (2).
    if (!has_texts(language)) language = 2;  // closed without a choice: English
    g().settings.language = static_cast<qint16>(language);
    if (load_startup_labels(language, g().start_dir, ui) != LabelLoad::ok) return StartupResult::quit;
    ui.ask_user_data(g().settings);
    // Any answer other than 1 counts as metric.
    const int system = ui.ask_default_units() == 1 ? 1 : 0;
    g().settings.measure_system = static_cast<qint16>(system);
    const auto units = talvero::units::default_units(system);
    for (std::size_t i = 0; i < units.size(); ++i) g().settings.default_units[i] = static_cast<qint16>(units[i]);
    // The result is not checked here, because save_settings reports a failure to the user itself.
    save_settings();
    return StartupResult::ok;
}

StartupResult run_startup(const QString& start_dir, StartupUi& ui)
{
    Global& s = g();
    s.starting = true;
    s.imperial = false;
    s.separators = locale_separators();

    s.start_dir = QDir::cleanPath(start_dir);
    s.data_dir = data_dir_of(s.start_dir);
    s.custom_language = !find_path(s.start_dir, QStringLiteral("tal_lang.ini")).isEmpty();

    run_archive_installer(s.data_dir, ui);

    s.listener = read_listener_settings(s.start_dir);
    // With no tal_def.ini, reading is skipped and the first-run questions follow.
    bool ask = !settings_exist(s.start_dir);
    if (!ask) {
        const SettingsRead r = read_settings();
        LabelLoad labels = LabelLoad::bad_language;
        if (r.ok) {
            int language = s.settings.language;
            // A value in 0..255 without texts becomes English in memory, while one outside that
            // range is left for load_startup_labels to reject. For example, 0 becomes 2, and 300
            // gives bad_language.
            if (language >= 0 && language <= 255 && !has_texts(language)) {
                language = 2;
                s.settings.language = 2;
            }
            labels = load_startup_labels(language, s.start_dir, ui);
            if (labels == LabelLoad::quit) return StartupResult::quit;
        }
        if (labels == LabelLoad::bad_language) {
            // A file that was read but holds an impossible language is reported as error 6,
            // "Overflow".
            const ErrorInfo error = r.ok ? ErrorInfo{6, kAppTitle, QStringLiteral("Overflow")} : r.error;
            ui.message(MessageKind::error, kErrorTitle, general_error_text(error));
            ui.message(MessageKind::error, kErrorTitle,
                       QStringLiteral("Configuration file Tal_def.ini was unreadable. It will be erased "
                                      "and re-written from scratch."));
            // The settings go back to their defaults, so the first-run answers replace the damaged
            // record.
            s.settings = UserSettings{};
            ask = true;
        }
    }
    if (ask && first_run(ui) == StartupResult::quit) return StartupResult::quit;

    // This is taken after first_run, so a unit system chosen just now counts.
    s.imperial = s.settings.measure_system == 1;
    ProductTables products = read_product_tables(s.data_dir);
    if (!products.ok) {
        ui.message(MessageKind::error, products.title, products.message);
        return StartupResult::quit;
    }
    s.product_list = std::move(products.products);
    s.catalog = std::move(products.families);
    s.basket_count = 0;
    s.duty_defaults = default_duty();
    return StartupResult::ok;
}

}  // namespace soral
