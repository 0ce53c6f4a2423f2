/*
 * Resets the global state and fills it in start-up order: directories, separators, the
 * custom-language flag, the library, the listener and the settings, then the language labels, the
 * unit system and the product tables. The settings file is only read, never written. Each step
 * after the data folder check that fails returns at once with a status and a text for the user, so
 * the global state is left partly filled. On success the result can still report an existing but
 * unreadable settings file.
 */
#include "core/headless.hpp"

#include <QDir>
#include <QFileInfo>

#include "core/catalog.hpp"
#include "core/files.hpp"
#include "core/settings.hpp"
#include "core/startup.hpp"
#include "core/testi.hpp"
#include "units/units.hpp"

namespace soral {

HeadlessStart start_headless(const HeadlessOptions& o)
{
    HeadlessStart r;
    MessageSink& sink = o.sink ? *o.sink : messages();
    Global& s = g();
    // Starting from a fresh Global means a second call in the same process does not inherit the
    // settings or tables of an earlier run.
    s = Global{};
    s.start_dir = QDir::cleanPath(o.start_dir.isEmpty() ? QDir::currentPath() : o.start_dir);
    s.data_dir = o.data_dir.isEmpty() ? data_dir_of(s.start_dir) : QDir::cleanPath(o.data_dir);
    if (!QFileInfo(s.data_dir).isDir()) {
        r.status = HeadlessStart::Status::no_data_folder;
        r.error = QStringLiteral("no data folder ") + QDir::toNativeSeparators(s.data_dir);
        return r;
    }
    s.separators = o.separators ? *o.separators : locale_separators();
    s.custom_language = !find_path(s.start_dir, QStringLiteral("tal_lang.ini")).isEmpty();
    if (o.library) bridge().set_api(*o.library);

    s.listener = read_listener_settings(s.start_dir);
    const bool have_settings = settings_exist(s.start_dir);
    // An unreadable settings file does not stop the start: the record is reset to defaults, and
    // the flag lets the caller say so even on success.
    if (have_settings && !read_settings().ok) {
        s.settings = UserSettings{};
        r.settings_unreadable = true;
    }

    int language = o.language.value_or(s.settings.language);
    // Only a Custom language explicitly asked for without tal_lang.ini is an error. A stored 6
    // without the file, or any stored value outside 1..6, quietly becomes English below.
    if (language == 6 && !s.custom_language && o.language) {
        r.status = HeadlessStart::Status::no_custom_file;
        r.error = QStringLiteral("the Custom language needs tal_lang.ini beside the data folder");
        return r;
    }
    if (language < 1 || language > 6 || (language == 6 && !s.custom_language))
        language = 2;  // no usable setting: English, as the program's first start proposes
    s.settings.language = static_cast<qint16>(language);
    if (load_startup_labels(language, s.start_dir, sink) != LabelLoad::ok) {
        r.status = HeadlessStart::Status::no_texts;
        r.error = QStringLiteral("the texts of the language cannot be read");
        return r;
    }

    // An explicit system wins. With no settings file, value_or(0) gives metric and its default
    // units. Otherwise the stored system and units stay as read.
    if (o.measure_system || !have_settings) {
        const int system = o.measure_system.value_or(0);
        s.settings.measure_system = static_cast<qint16>(system);
        const auto units = talvero::units::default_units(system);
        for (std::size_t i = 0; i < units.size(); ++i) s.settings.default_units[i] = static_cast<qint16>(units[i]);
    }
    s.imperial = s.settings.measure_system == 1;

    ProductTables products = read_product_tables(s.data_dir);
    if (!products.ok) {
        r.status = HeadlessStart::Status::no_products;
        r.error = products.title + QStringLiteral(": ") + products.message;
        return r;
    }
    s.product_list = std::move(products.products);
    s.catalog = std::move(products.families);
    s.duty_defaults = default_duty();
    return r;
}

}  // namespace soral
