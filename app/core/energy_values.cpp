/*
 * Turns the library's energy figures into the texts of the Energy frame. kTexts holds every
 * caption, verdict and reason in five languages; energy_text picks one by index and language, and
 * t does so in the language in force. energy_values fills the frame: the EU ecodesign grade and
 * verdict when the library rated the fan, the best-point efficiency and input power whenever that
 * point is reported, and the FEI with its pressure basis. It writes a note line for each figure
 * that is missing. fixed formats every number with the same rounding and the program's decimal
 * separator.
 */
#include "core/energy_values.hpp"

#include <QStringList>
#include <cmath>

#include "core/global.hpp"
#include "core/units_ui.hpp"
#include "units/units.hpp"

namespace soral {

namespace {

// English, Deutsch, Español, Français, Italiano.
struct Text {
    const char* en;
    const char* de;
    const char* es;
    const char* fr;
    const char* it;
};

// An entry's position is its index in energy_text: 0 title, 1..6 captions, 7 total pressure, 8
// pass, 9 fail, 10 not available, 11..22 the reasons of the statuses 1..12, 23 the basis text, 24
// static pressure. New entries must keep these positions, since t(7), t(10), kReasons and the
// header's constants refer to them by number.
constexpr Text kTexts[] = {
    {"Energy", "Energie", "Energía", "Énergie", "Energia"},
    {"EU ecodesign (Regulation (EU) 2024/1834)", "EU-Ökodesign (Verordnung (EU) 2024/1834)",
     "Ecodiseño UE (Reglamento (UE) 2024/1834)", "Écoconception UE (Règlement (UE) 2024/1834)",
     "Ecodesign UE (Regolamento (UE) 2024/1834)"},
    {"Efficiency grade N", "Effizienzgrad N", "Grado de eficiencia N", "Niveau de rendement N",
     "Grado di efficienza N"},
    {"Overall efficiency at the best point", "Gesamtwirkungsgrad im Bestpunkt", "Rendimiento global en el punto óptimo",
     "Rendement global au point optimal", "Rendimento globale nel punto ottimale"},
    {"Minimum efficiency", "Mindesteffizienz", "Rendimiento mínimo", "Rendement minimal", "Rendimento minimo"},
    {"Electric input power at the best point", "Elektrische Leistungsaufnahme im Bestpunkt",
     "Potencia eléctrica absorbida en el punto óptimo", "Puissance électrique absorbée au point optimal",
     "Potenza elettrica assorbita nel punto ottimale"},
    {"Fan Energy Index FEI (ANSI/AMCA 208)", "Fan Energy Index FEI (ANSI/AMCA 208)",
     "Índice de energía FEI (ANSI/AMCA 208)", "Indice énergétique FEI (ANSI/AMCA 208)",
     "Indice energetico FEI (ANSI/AMCA 208)"},
    {"total pressure", "Totaldruck", "presión total", "pression totale", "pressione totale"},
    {"pass", "erfüllt", "cumple", "conforme", "conforme"},
    {"FAIL", "NICHT ERFÜLLT", "NO CUMPLE", "NON CONFORME", "NON CONFORME"},
    {"not available", "nicht verfügbar", "no disponible", "non disponible", "non disponibile"},
    // Reasons of the statuses 1..11.
    {"no energy data for this series", "keine Energiedaten für diese Baureihe",
     "sin datos energéticos para esta serie", "pas de données énergétiques pour cette série",
     "nessun dato energetico per questa serie"},
    {"the energy data of this series cannot be read", "die Energiedaten dieser Baureihe sind unlesbar",
     "los datos energéticos de esta serie son ilegibles", "les données énergétiques de cette série sont illisibles",
     "i dati energetici di questa serie sono illeggibili"},
    {"fan type missing from the energy data", "Ventilatortyp fehlt in den Energiedaten",
     "falta el tipo de ventilador en los datos energéticos", "type de ventilateur absent des données énergétiques",
     "tipo di ventilatore mancante nei dati energetici"},
    {"measurement category missing from the energy data", "Messkategorie fehlt in den Energiedaten",
     "falta la categoría de medición en los datos energéticos",
     "catégorie de mesure absente des données énergétiques", "categoria di misura mancante nei dati energetici"},
    {"drive missing from the energy data", "Antriebsart fehlt in den Energiedaten",
     "falta la transmisión en los datos energéticos", "entraînement absent des données énergétiques",
     "trasmissione mancante nei dati energetici"},
    {"motor missing from the energy data", "Motor fehlt in den Energiedaten", "falta el motor en los datos energéticos",
     "moteur absent des données énergétiques", "motore mancante nei dati energetici"},
    {"no efficiency curve for the motor class", "keine Wirkungsgradkurve für die Motorklasse",
     "sin curva de rendimiento para la clase de motor", "pas de courbe de rendement pour la classe du moteur",
     "nessuna curva di rendimento per la classe del motore"},
    {"electric input power outside 125 W to 500 kW", "elektrische Leistung außerhalb 125 W bis 500 kW",
     "potencia eléctrica fuera de 125 W a 500 kW", "puissance électrique hors de 125 W à 500 kW",
     "potenza elettrica fuori da 125 W a 500 kW"},
    {"no best-efficiency point on the fan curve", "kein Bestpunkt auf der Kennlinie", "sin punto óptimo en la curva",
     "pas de point optimal sur la courbe", "nessun punto ottimale sulla curva"},
    {"no requirement for this fan type and category", "keine Anforderung für diesen Typ und diese Kategorie",
     "sin requisito para este tipo y categoría", "aucune exigence pour ce type et cette catégorie",
     "nessun requisito per questo tipo e categoria"},
    {"no usable power or pressure at the working point", "keine verwendbare Leistung oder Druck im Betriebspunkt",
     "sin potencia o presión utilizable en el punto de trabajo",
     "pas de puissance ou de pression utilisable au point de fonctionnement",
     "nessuna potenza o pressione utilizzabile nel punto di lavoro"},
    {"unhoused fans are rated on the static-pressure basis, whose reference fan power is not available: no FEI is "
     "given",
     "Ventilatoren ohne Gehäuse werden auf Basis des statischen Drucks bewertet; dessen Referenzleistung liegt "
     "nicht vor, daher kein FEI",
     "los ventiladores sin voluta se evalúan sobre la presión estática, cuya potencia de referencia no está "
     "disponible: no se da FEI",
     "les ventilateurs sans volute sont évalués sur la pression statique, dont la puissance de référence n'est pas "
     "disponible : pas de FEI",
     "i ventilatori senza coclea si valutano sulla pressione statica, la cui potenza di riferimento non è "
     "disponibile: nessun FEI"},
    // What the figures rest on.
    {"Regulation (EU) 2024/1834, Annex II (from 24 July 2026): minimum efficiency at the best-efficiency point, "
     "without variable speed drive. ANSI/AMCA 208: FEI at the working point on the basis of the fan type: total "
     "pressure, static pressure for unhoused fans.",
     "Verordnung (EU) 2024/1834, Anhang II (ab 24. Juli 2026): Mindesteffizienz im Bestpunkt, "
     "ohne Drehzahlregelung. ANSI/AMCA 208: FEI im Betriebspunkt auf der Basis des Ventilatortyps: Totaldruck, "
     "statischer Druck für Ventilatoren ohne Gehäuse.",
     "Reglamento (UE) 2024/1834, anexo II (desde el 24 de julio de 2026): eficiencia mínima en el punto óptimo, "
     "sin variador de velocidad. ANSI/AMCA 208: FEI en el punto de trabajo sobre la base del tipo: presión total, "
     "presión estática para ventiladores sin voluta.",
     "Règlement (UE) 2024/1834, annexe II (à partir du 24 juillet 2026) : rendement minimal au point optimal, "
     "sans variateur de vitesse. ANSI/AMCA 208 : FEI au point de fonctionnement sur la base du type : pression "
     "totale, pression statique pour les ventilateurs sans volute.",
     "Regolamento (UE) 2024/1834, allegato II (dal 24 luglio 2026): efficienza minima nel punto ottimale, "
     "senza variatore di velocità. ANSI/AMCA 208: FEI nel punto di lavoro sulla base del tipo: pressione totale, "
     "pressione statica per i ventilatori senza coclea."},
    {"static pressure", "statischer Druck", "presión estática", "pression statique", "pressione statica"},
};
// Ties the table's length to kStaticPressureText, so adding or dropping an entry without moving
// the constants stops the build.
static_assert(std::size(kTexts) == kStaticPressureText + 1);

constexpr int kReasons = 11;  // index of the reason of status 1

// Every text of the frame goes through here, so a change of g().settings.language shows on the
// next call of energy_values.
QString t(int index) { return energy_text(index, g().settings.language); }

QString reason(int status)
{
    // Status s reads entry 10 + s: status 1 is entry 11, status 12 entry 22, the last reason; any
    // other status, 0 or negative included, reads "not available".
    if (status >= 1 && status <= 12) return t(kReasons + status - 1);
    return t(10);
}

// One quantity, one number of decimals: a grade of 63 reads 63.0 beside 62.5,
// in the grid's column as in the Energy frame.
QString fixed(double value, int decimals)
{
    // NaN and infinities read "0" rather than "nan" or "inf".
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Adding 0.0 turns a negative zero from the rounding into a positive one before formatting.
    QString text = QString::number(round_half_up(value, decimals) + 0.0, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0) text.remove(0, 1);
    // The point becomes the program's decimal separator: 62.5 reads "62,5" where that separator is
    // a comma.
    return text.replace(QLatin1Char('.'), g().separators.decimal);
}

}  // namespace

QString energy_text(int index, int language)
{
    // An index outside the table gives an empty string.
    if (index < 0 || index >= static_cast<int>(std::size(kTexts))) return {};
    const Text& x = kTexts[index];
    // Language 1 is German, 3 Spanish, 4 French, 5 Italian; 2, 0 and any other number give
    // English.
    switch (language) {
    case 1: return QString::fromUtf8(x.de);
    case 3: return QString::fromUtf8(x.es);
    case 4: return QString::fromUtf8(x.fr);
    case 5: return QString::fromUtf8(x.it);
    default: return QString::fromUtf8(x.en);
    }
}

EnergyValues energy_values(const EnergyFigures& f)
{
    EnergyValues e;
    e.title = t(0);
    e.basis = t(kEnergyBasisText);
    e.captions[0] = QLatin1Char(' ') + t(1);
    // Caption i is text i, each after a blank: caption 0, the verdict's, is the EU ecodesign line,
    // and caption i + 1 names values[i], from grade N at caption 1 to the FEI at caption 5.
    for (std::size_t i = 1; i < e.captions.size(); ++i) e.captions[i] = QLatin1Char(' ') + t(static_cast<int>(i) + 1);
    // Any nonzero code, such as -1 when the library has no figures, leaves only the title, basis
    // and captions with the verdict "not available"; verdict_kind stays none and no note is
    // written.
    if (f.code != 0) {
        e.verdict = t(10);
        return e;
    }
    const bool us = g().imperial;
    // The factor the kW input power is multiplied by when it is shown in hp with U.S. units.
    const double hp = talvero::units::imperial_factors()[3];
    QStringList notes;
    const bool eu = f.ecodesign_status == TALVERO_ENERGY_OK;
    // The best-point figures are shown when the fan was rated, and also for the statuses out of
    // scope and no tier, which give no verdict.
    const bool point = eu || f.ecodesign_status == TALVERO_ENERGY_OUT_OF_SCOPE ||
                       f.ecodesign_status == TALVERO_ENERGY_NO_TIER;
    if (eu) {
        // The verdict follows the library's passed flag; the required grade is shown after "≥ ",
        // e.g. "≥ 63" for a required grade of 63.
        e.verdict = f.passed ? t(8) : t(9);
        e.verdict_kind = f.passed ? EnergyValues::Verdict::pass : EnergyValues::Verdict::fail;
        e.values[0] = fixed(f.grade, 1);
        e.units[0] = QStringLiteral("≥ ") + QString::number(f.required_grade);
        e.values[2] = fixed(f.target_efficiency, 1);
        e.units[2] = QStringLiteral("%");
    } else {
        e.verdict = t(10);
        // The note names the regulation by the caption's text before " (": "EU ecodesign
        // (Regulation ...)" gives "EU ecodesign", so status 1 writes "EU ecodesign: no energy data
        // for this series".
        notes << t(1).section(QStringLiteral(" ("), 0, 0) + QStringLiteral(": ") + reason(f.ecodesign_status);
    }
    if (point) {
        e.values[1] = fixed(f.overall_efficiency, 1);
        e.units[1] = QStringLiteral("%");
        // Input power keeps three decimals, so 0.125 kW reads 0.125 rather than 0.1.
        e.values[3] = fixed(us ? f.bep_input_power * hp : f.bep_input_power, 3);
        e.units[3] = us ? QStringLiteral("hp") : QStringLiteral("kW");
    }
    // The basis beside the figure, or beside the gap where it would be.
    e.units[4] = f.fei_basis == TALVERO_FEI_STATIC ? t(kStaticPressureText) : t(7);
    if (f.fei_status == TALVERO_ENERGY_OK) {
        e.values[4] = fixed(f.fei, 2);
    } else {
        // Without an FEI the basis is cleared, except for the status NO_STATIC_REFERENCE, where it
        // stays beside the gap that the note explains.
        if (f.fei_status != TALVERO_ENERGY_NO_STATIC_REFERENCE) e.units[4].clear();
        notes << QStringLiteral("FEI: ") + reason(f.fei_status);
    }
    // One line per missing figure, the EU line first, then the FEI line; empty when both figures
    // are present.
    e.note = notes.join(QLatin1Char('\n'));
    return e;
}

}  // namespace soral
