// Application-wide state created at start-up and shared by every window:
// directories, the user settings, the product tables, the locale separators
// and the default duty. One instance for the whole run (see `g()`).
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "acoustics/sound_pressure.hpp"

namespace soral {

inline const QString kAppTitle = QStringLiteral("Soral");
int version_major();
int version_minor();
int version_revision();
QString build_comment();

// The record of tal_def.ini, as stored: text fields keep their trailing
// blanks, numbers are whatever the file holds.
struct UserSettings {
    qint16 language = 0;  // 1 Deutsch, 2 English, 3 Español, 4 Français, 5 Italiano, 6 Custom
    std::array<QString, 10> user_data;  // company, user name, address, town, state, country, ZIP, tel, fax, e-mail
    qint16 office_index = 0;
    qint16 measure_system = 0;  // 0 metric, 1 U.S. customary
    std::array<qint16, 5> default_units{};  // flow, pressure, temperature, altitude, density
};

struct ProductEntry {
    bool selected = false;
    QString code;  // family + "-" + series
};

struct SeriesEntry {
    QString name;
    QStringList models;  // "model name,model code", in file order
};

struct FamilyEntry {
    QString name;
    std::vector<SeriesEntry> series;
};

// Decimal and thousands separators of the user's locale.
struct Separators {
    QChar decimal = QLatin1Char('.');
    QChar thousands = QLatin1Char(',');
};

// Takes them from the locale's text of 1000.1 written as "#,###.#"
// (character 2 the thousands separator, character 6 the decimal one). A
// locale that writes no thousands separator, or a longer one, gives a text
// of another shape; then the decimal separator is the character before the
// last digit and the thousands separator the locale's own.
Separators separators_from(const QString& formatted, QChar locale_group);
Separators locale_separators();

// Indices of `duty_defaults`.
enum DutyIndex { kFlow = 0, kPressure, kTemperature, kAltitude, kDensity, kFlowReduction, kMotorEfficiency,
                 kPowerCorrection };

struct Global {
    QString start_dir;
    QString data_dir;
    bool custom_language = false;  // tal_lang.ini was found at start-up
    bool starting = false;         // the start-up procedure is running
    Separators separators;
    UserSettings settings;
    bool imperial = false;
    std::vector<ProductEntry> product_list;  // at most 100
    std::vector<FamilyEntry> catalog;        // families in order of first appearance
    std::array<double, 8> duty_defaults{};
    int basket_count = 0;
    // Where the listener of the sound pressure levels stands (soral.ini).
    talvero::acoustics::Listener listener;
};

Global& g();

// The default selection inputs in metric base units.
std::array<double, 8> default_duty();

// The data directory below `start_dir`: the existing folder named
// TALVERO_IT in any case, else start_dir + "/TALVERO_IT".
QString data_dir_of(const QString& start_dir);

// The general error message of the file readers.
struct ErrorInfo {
    int number = 0;  // 0: no number available
    QString source;
    QString description;
};
QString general_error_text(const ErrorInfo& error);
inline const QString kErrorTitle = QStringLiteral("Error");
inline const QString kFatalTitle = QStringLiteral("FATAL ERROR");

}  // namespace soral
