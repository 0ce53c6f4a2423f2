/*
 * Holds the program's own help texts as UTF-8 literals, with one row for each UiText value and one
 * column for each built-in language. A lookup picks the column from a language number and gives
 * English for anything other than 1..5. The one-argument overload reads the language in force from
 * the global settings at each call, so a language switch shows at the next call without any
 * reload.
 */
#include "core/ui_texts.hpp"

#include <array>

#include "core/global.hpp"

namespace soral {
namespace {

using Row = std::array<const char*, 5>;  // Deutsch, English, Español, Français, Italiano

// Row i belongs to the UiText value numbered i, so a new text needs its enum entry and its row at
// the same place. The columns follow language numbers 1..5 shifted down by one, and the %1 in the
// last row is left for the caller to fill.
constexpr std::array<Row, static_cast<std::size_t>(UiText::count)> kTexts{{
    {"+  links vom empfohlenen Bereich      -  rechts vom empfohlenen Bereich      *  außerhalb der Grenzen "
     "des Ventilators (Drehzahl, Motorleistung, Lufttemperatur)",
     "+  left of the recommended range      -  right of the recommended range      *  outside the fan's "
     "limits (speed, motor power, air temperature)",
     "+  a la izquierda del campo recomendado      -  a la derecha del campo recomendado      *  fuera de los "
     "límites del ventilador (velocidad, potencia del motor, temperatura del aire)",
     "+  à gauche de la plage recommandée      -  à droite de la plage recommandée      *  hors des limites du "
     "ventilateur (vitesse, puissance moteur, température de l'air)",
     "+  a sinistra del campo consigliato      -  a destra del campo consigliato      *  fuori dai limiti del "
     "ventilatore (velocità, potenza motore, temperatura dell'aria)"},
    {"Außerhalb der Betriebsgrenzen des Ventilators: Drehzahl, Motorleistung oder Lufttemperatur.",
     "Outside the fan's operating limits: speed, motor power or air temperature.",
     "Fuera de los límites de funcionamiento del ventilador: velocidad, potencia del motor o temperatura del aire.",
     "Hors des limites de fonctionnement du ventilateur : vitesse, puissance moteur ou température de l'air.",
     "Fuori dai limiti di funzionamento del ventilatore: velocità, potenza motore o temperatura dell'aria."},
    {"Keine spezifische Ventilatorleistung: der Motorwirkungsgrad ist 0 %.",
     "No specific fan power: the motor efficiency is 0 %.",
     "Sin potencia específica del ventilador: el rendimiento del motor es 0 %.",
     "Pas de puissance spécifique : le rendement du moteur est de 0 %.",
     "Nessuna potenza specifica: il rendimento del motore è 0 %."},
    {"Das Fenster mit den Ventilatordaten ist in dieser Version noch nicht verfügbar.",
     "The fan detail window is not available yet in this version.",
     "La ventana de datos del ventilador todavía no está disponible en esta versión.",
     "La fenêtre des données du ventilateur n'est pas encore disponible dans cette version.",
     "La finestra dei dati del ventilatore non è ancora disponibile in questa versione."},
    {"aufsteigend sortiert", "sorted ascending", "orden ascendente", "tri croissant", "ordine crescente"},
    {"absteigend sortiert", "sorted descending", "orden descendente", "tri décroissant", "ordine decrescente"},
    {"Zurück", "Back", "Atrás", "Précédent", "Indietro"},
    {"Vorwärts", "Forward", "Adelante", "Suivant", "Avanti"},
    {"Stopp", "Stop", "Detener", "Arrêter", "Interrompi"},
    {"Aktualisieren", "Refresh", "Actualizar", "Actualiser", "Aggiorna"},
    {"Startseite", "Home", "Inicio", "Accueil", "Home"},
    {"Suchen", "Search", "Buscar", "Rechercher", "Cerca"},
    {"Archivversionen", "Archive versions", "Versiones de los archivos", "Versions des archives",
     "Versioni degli archivi"},
    {"Die Zeichnung %1 ist beschädigt und wird nicht gezeigt:", "The drawing %1 is damaged and is not shown:",
     "El dibujo %1 está dañado y no se muestra:", "Le dessin %1 est endommagé et n'est pas affiché :",
     "Il disegno %1 è danneggiato e non viene mostrato:"},
}};

}  // namespace

QString ui_text(UiText text, int language)
{
    const auto row = static_cast<std::size_t>(text);
    // count, or any value cast beyond the table, gives an empty text instead of reading past the
    // end.
    if (row >= kTexts.size()) return {};
    // For example, French (4) reads column 3, while Custom (6), 0 or a damaged value reads column
    // 1, which is English.
    const std::size_t column = language >= 1 && language <= 5 ? static_cast<std::size_t>(language - 1) : 1;
    // The literals are decoded as UTF-8, which the accented texts need.
    return QString::fromUtf8(kTexts[row][column]);
}

// The language is taken at the moment of the call, so a text fetched before a language change
// stays in the old language.
QString ui_text(UiText text) { return ui_text(text, g().settings.language); }

}  // namespace soral
