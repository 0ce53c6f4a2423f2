/*
 * Looks up the texts of the basket, the offer request and the print dialog that the label tables
 * lack. Each Extra value picks a row of a fixed table, and the language in the global settings
 * picks the column. Any language number outside 1..5 reads the English column.
 */
#include "core/offer_texts.hpp"

#include <array>

#include "core/global.hpp"

namespace soral::offer {

namespace {
// Deutsch, English, Español, Français, Italiano.
using Row = std::array<const char*, 5>;
// The rows follow the enum's order, because extra() indexes this table by the enumerator's number.
// A new enumerator needs its row at the same position, or the lookup reads past the table. Each
// row holds five UTF-8 texts in the column order noted above.
constexpr std::array<Row, 8> kTexts = {{
    {"Der Warenkorb enth\u00e4lt bereits 50 Ventilatoren: bitte zuerst einen entfernen",
     "The basket already holds 50 fans: remove one before adding another",
     "La cesta ya contiene 50 ventiladores: quite uno antes de a\u00f1adir otro",
     "Le panier contient d\u00e9j\u00e0 50 ventilateurs : retirez-en un avant d'en ajouter un autre",
     "Il carrello contiene gi\u00e0 50 ventilatori: toglierne uno prima di aggiungerne un altro"},
    {"Dieses Modell hat mehr als 10 Zubeh\u00f6rteile: nur die ersten 10 k\u00f6nnen gew\u00e4hlt werden",
     "This model has more than 10 accessories: only the first 10 can be chosen",
     "Este modelo tiene m\u00e1s de 10 accesorios: solo se pueden elegir los 10 primeros",
     "Ce mod\u00e8le a plus de 10 accessoires : seuls les 10 premiers peuvent \u00eatre choisis",
     "Questo modello ha pi\u00f9 di 10 accessori: si possono scegliere solo i primi 10"},
    {"Es ist kein Drucker eingerichtet. Der Bericht kann als PDF-Datei gespeichert werden.",
     "No printer is installed. The report can be saved as a PDF file.",
     "No hay ninguna impresora instalada. El informe se puede guardar como archivo PDF.",
     "Aucune imprimante n'est install\u00e9e. Le document peut \u00eatre enregistr\u00e9 en PDF.",
     "Nessuna stampante installata. La stampa pu\u00f2 essere salvata come file PDF."},
    {"Als PDF speichern\u2026", "Save as PDF\u2026", "Guardar como PDF\u2026", "Enregistrer en PDF\u2026",
     "Salva come PDF\u2026"},
    {"Seitenansicht", "Print Preview", "Vista previa", "Aper\u00e7u", "Anteprima"},
    {"PDF-Dateien (*.pdf)", "PDF files (*.pdf)", "Archivos PDF (*.pdf)", "Fichiers PDF (*.pdf)",
     "File PDF (*.pdf)"},
    {"Die PDF-Datei konnte nicht geschrieben werden: ", "The PDF file could not be written: ",
     "No se pudo escribir el archivo PDF: ", "Impossible d'\u00e9crire le fichier PDF : ",
     "Impossibile scrivere il file PDF: "},
    {"Das Fenster dieses Berichts ist nicht ge\u00f6ffnet.", "The window of this report is not open.",
     "La ventana de este informe no est\u00e1 abierta.", "La fen\u00eatre de ce document n'est pas ouverte.",
     "La finestra di questa stampa non \u00e8 aperta."},
}};
}  // namespace

QString extra(Extra which)
{
    const int language = g().settings.language;
    // Languages 1..5 map to columns 0..4, so 3 gives column 2 (Español). Any other number, such as
    // 6 for the custom file, gives column 1 (English).
    const std::size_t column = (language >= 1 && language <= 5) ? static_cast<std::size_t>(language - 1) : 1;
    return QString::fromUtf8(kTexts[static_cast<std::size_t>(which)][column]);
}

}  // namespace soral::offer
