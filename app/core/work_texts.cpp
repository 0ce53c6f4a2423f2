/*
 * Holds the windows' extra wording as one constant table, with a row for each WorkText value and a
 * column for each built-in language, and hands out a single cell as a QString. The table is made
 * at compile time from plain UTF-8 string pointers, so nothing is allocated until a text is asked
 * for. work_text picks the row from the enumerator's position and the column from the language
 * number, and falls back to English for any language outside 1..5. The second overload takes the
 * language from the program's settings. Placeholders such as %1 stay in the text for the caller to
 * fill.
 */
#include "core/work_texts.hpp"

#include <array>

#include "core/global.hpp"

namespace soral {
namespace {

using Row = std::array<const char*, 5>;  // Deutsch, English, Español, Français, Italiano

// The rows must follow the enum's order, because work_text indexes by the enumerator's position.
// Inserting a row or an enumerator in one place but not the other shifts every later text onto the
// wrong key. The size comes from WorkText::count, so one row too many fails to compile, while one
// row too few would leave the last row's five pointers null. The group comments name only the
// first enumerator of a run: the five rows after "report names" are report_datasheet through
// report_chart, and the one after "drive" is static_word.
constexpr std::array<Row, static_cast<std::size_t>(WorkText::count)> kTexts{{
    // duty
    {"Auslegungspunkt", "Duty", "Punto de diseño", "Point demandé", "Punto di progetto"},
    // working_point
    {"Betriebspunkt", "Working point", "Punto de trabajo", "Point de fonctionnement", "Punto di lavoro"},
    // drive
    {"Antrieb", "Drive", "Transmisión", "Transmission", "Trasmissione"},
    {"statisch", "static", "estática", "statique", "statica"},
    {"total", "total", "total", "totale", "totale"},
    {"eigener Motor", "custom motor", "motor propio", "moteur personnalisé", "motore personalizzato"},
    // to_basket
    {"In den Warenkorb", "To basket", "A la cesta", "Au panier", "Nel carrello"},
    {"Den Ventilator mit seinem Auslegungspunkt, Betriebspunkt und (im Riemenfenster) dem gezeigten Antrieb in den "
     "Warenkorb der Angebotsanfrage legen.",
     "Put the fan into the offer request's basket with its duty, its working point and (from the belt window) the "
     "drive shown.",
     "Poner el ventilador en la cesta de la solicitud de oferta con su punto de diseño, su punto de trabajo y (desde "
     "la ventana de correas) la transmisión mostrada.",
     "Mettre le ventilateur dans le panier de la demande d'offre avec son point demandé, son point de "
     "fonctionnement et (depuis la fenêtre des courroies) la transmission affichée.",
     "Mettere il ventilatore nel carrello della richiesta d'offerta con il punto di progetto, il punto di lavoro e "
     "(dalla finestra delle cinghie) la trasmissione mostrata."},
    {"Ohne Auslegungspunkt: aus dem Katalog gewählt.", "No duty: chosen from the catalogue.",
     "Sin punto de diseño: elegido en el catálogo.", "Sans point demandé : choisi dans le catalogue.",
     "Senza punto di progetto: scelto dal catalogo."},
    {"Auslegung des gewählten Ventilators", "Duty of the chosen fan", "Diseño del ventilador elegido",
     "Point demandé du ventilateur choisi", "Progetto del ventilatore scelto"},
    // report names
    {"Datenblatt", "data sheet", "hoja de datos", "fiche technique", "scheda tecnica"},
    {"Kennlinientabelle", "curve table", "tabla de curvas", "tableau des courbes", "tabella curve"},
    {"Riementrieb", "belt drive", "transmisión por correas", "transmission par courroies", "trasmissione a cinghie"},
    {"Maßzeichnung", "dimension drawing", "dibujo acotado", "plan d'encombrement", "disegno dimensionale"},
    {"Kennlinienfeld", "performance chart", "curvas características", "courbes caractéristiques",
     "curve caratteristiche"},
    // belt_saved
    {"Motor für „Custom“ gespeichert: %1 rpm, %2 %3, Welle %4 %5. „Custom“ im Ventilatorfenster beginnt damit.",
     "Motor saved for Custom: %1 rpm, %2 %3, shaft %4 %5. Custom in the fan detail window starts with it.",
     "Motor guardado para «Custom»: %1 rpm, %2 %3, eje %4 %5. «Custom» en la ventana del ventilador empieza con él.",
     "Moteur enregistré pour « Custom » : %1 rpm, %2 %3, arbre %4 %5. « Custom » dans la fenêtre du ventilateur "
     "part de lui.",
     "Motore salvato per «Custom»: %1 rpm, %2 %3, albero %4 %5. «Custom» nella finestra del ventilatore parte da "
     "questo."},
    // bush_missing_tip
    {"Buchsencode 0: keine Normspannbuchse passt zu dieser Scheibe auf dieser Welle; die Scheibe braucht eine "
     "Fertigbohrung oder eine Sonderbuchse.",
     "Bush code 0: no standard taper bush fits this pulley on this shaft; the pulley needs a finished bore or a "
     "special bush.",
     "Código de casquillo 0: ningún casquillo cónico normalizado sirve para esta polea en este eje; la polea necesita "
     "un agujero acabado o un casquillo especial.",
     "Code de moyeu 0 : aucun moyeu amovible normalisé ne convient à cette poulie sur cet arbre ; la poulie demande "
     "un alésage fini ou un moyeu spécial.",
     "Codice bussola 0: nessuna bussola conica normalizzata va bene per questa puleggia su questo albero; la "
     "puleggia richiede un foro finito o una bussola speciale."},
    // below_speed_tip
    {"Unter der geforderten Drehzahl von %1 rpm: mit diesem Antrieb erreicht der Ventilator den Auslegungspunkt "
     "nicht ganz.",
     "Below the required %1 rpm: with this drive the fan falls a little short of the duty.",
     "Por debajo de las %1 rpm requeridas: con esta transmisión el ventilador no llega del todo al punto de diseño.",
     "En dessous des %1 rpm demandés : avec cette transmission le ventilateur n'atteint pas tout à fait le point "
     "demandé.",
     "Sotto i %1 rpm richiesti: con questa trasmissione il ventilatore non raggiunge del tutto il punto di "
     "progetto."},
    // belt_legend
    {"Rot: Buchsencode 0 = keine Normspannbuchse passt.   Drehzahl in Rot: unter der geforderten Drehzahl.",
     "Red: bush code 0 = no standard taper bush fits.   Speed in red: below the required speed.",
     "Rojo: código de casquillo 0 = no sirve ningún casquillo normalizado.   Velocidad en rojo: inferior a la "
     "requerida.",
     "Rouge : code de moyeu 0 = aucun moyeu normalisé ne convient.   Vitesse en rouge : inférieure à la vitesse "
     "demandée.",
     "Rosso: codice bussola 0 = nessuna bussola normalizzata va bene.   Velocità in rosso: inferiore a quella "
     "richiesta."},
    // summary_title
    {"Auswahl: Hinweise", "Selection: notes", "Selección: avisos", "Sélection : remarques", "Selezione: avvisi"},
    {"%1 Baureihen durchsucht, %2 Ventilatoren gefunden. Hinweise der Berechnung:",
     "%1 series searched, %2 fans found. Notes of the calculation:",
     "%1 series buscadas, %2 ventiladores encontrados. Avisos del cálculo:",
     "%1 séries parcourues, %2 ventilateurs trouvés. Remarques du calcul :",
     "%1 serie esaminate, %2 ventilatori trovati. Avvisi del calcolo:"},
    {"Alle", "All", "Todas", "Toutes", "Tutte"},
    {"Keine", "None", "Ninguna", "Aucune", "Nessuna"},
    // eu_heading
    {"EU N", "EU N", "UE N", "UE N", "UE N"},
    {"EU-Effizienzgrad N im Bestpunkt (Verordnung (EU) 2024/1834); rot: Mindestwert nicht erreicht",
     "EU efficiency grade N at the best-efficiency point (Regulation (EU) 2024/1834); red: below the minimum",
     "Grado de eficiencia UE N en el punto óptimo (Reglamento (UE) 2024/1834); rojo: por debajo del mínimo",
     "Niveau de rendement UE N au point optimal (Règlement (UE) 2024/1834) ; rouge : sous le minimum",
     "Grado di efficienza UE N nel punto ottimale (Regolamento (UE) 2024/1834); rosso: sotto il minimo"},
    {"FEI", "FEI", "FEI", "FEI", "FEI"},
    {"Fan Energy Index im Betriebspunkt (ANSI/AMCA 208, Totaldruck)",
     "Fan Energy Index at the working point (ANSI/AMCA 208, total pressure)",
     "Índice de energía FEI en el punto de trabajo (ANSI/AMCA 208, presión total)",
     "Indice énergétique FEI au point de fonctionnement (ANSI/AMCA 208, pression totale)",
     "Indice energetico FEI nel punto di lavoro (ANSI/AMCA 208, pressione totale)"},
    // export
    {"Exportieren…", "Export…", "Exportar…", "Exporter…", "Esporta…"},
    {"Kennlinienfeld exportieren", "Export the chart", "Exportar el gráfico", "Exporter le graphique",
     "Esporta il grafico"},
    {"PNG-Bild (*.png);;SVG-Zeichnung (*.svg);;CSV-Tabelle (*.csv)",
     "PNG picture (*.png);;SVG drawing (*.svg);;CSV table (*.csv)",
     "Imagen PNG (*.png);;Dibujo SVG (*.svg);;Tabla CSV (*.csv)",
     "Image PNG (*.png);;Dessin SVG (*.svg);;Tableau CSV (*.csv)",
     "Immagine PNG (*.png);;Disegno SVG (*.svg);;Tabella CSV (*.csv)"},
    {"Die Datei konnte nicht geschrieben werden; eine vorhandene bleibt unverändert: %1",
     "The file could not be written; an existing one is kept as it was: %1",
     "No se pudo escribir el archivo; uno existente queda como estaba: %1",
     "Le fichier n'a pas pu être écrit ; un fichier existant reste tel quel : %1",
     "Non è stato possibile scrivere il file; uno esistente resta invariato: %1"},
    // compare
    {"Vergleichen", "Compare", "Comparar", "Comparer", "Confronta"},
    {"Ventilatoren vergleichen", "Compare fans", "Comparar ventiladores", "Comparer des ventilateurs",
     "Confronta ventilatori"},
    {"Die markierten Zeilen (Strg+Klick) in einem Diagramm vergleichen",
     "Compare the marked rows (Ctrl+click) on one chart",
     "Comparar las filas marcadas (Ctrl+clic) en un gráfico",
     "Comparer les lignes marquées (Ctrl+clic) sur un graphique",
     "Confrontare le righe marcate (Ctrl+clic) in un grafico"},
    {"Zum Vergleichen zwei oder mehr Ventilatoren wählen: Strg gedrückt halten und ihre Zeilen anklicken.",
     "To compare, choose two or more fans: hold Ctrl and click their rows.",
     "Para comparar, elija dos o más ventiladores: mantenga Ctrl pulsado y haga clic en sus filas.",
     "Pour comparer, choisissez deux ventilateurs ou plus : maintenez Ctrl et cliquez sur leurs lignes.",
     "Per confrontare, scegliere due o più ventilatori: tenere premuto Ctrl e fare clic sulle righe."},
    // calculate
    {"Berechnen", "Calculate", "Calcular", "Calculer", "Calcola"},
    {"Volumenstrom und Druck eingeben und „Berechnen“ drücken: der Betriebspunkt wandert dorthin, wie bei einem "
     "Klick in das Diagramm.",
     "Type a volume flow and a pressure and press Calculate: the working point moves there, as a click in the chart "
     "moves it.",
     "Escriba un caudal y una presión y pulse Calcular: el punto de trabajo se desplaza allí, como con un clic en el "
     "gráfico.",
     "Saisissez un débit et une pression puis appuyez sur Calculer : le point de fonctionnement s'y déplace, comme "
     "par un clic dans le graphique.",
     "Inserire una portata e una pressione e premere Calcola: il punto di lavoro si sposta lì, come con un clic sul "
     "grafico."},
    {"Volumenstrom und Druck müssen größer als 0 sein.", "The volume flow and the pressure must be above 0.",
     "El caudal y la presión deben ser mayores que 0.", "Le débit et la pression doivent être supérieurs à 0.",
     "La portata e la pressione devono essere maggiori di 0."},
    // sfp_tip
    {"Wellenleistung ÷ Volumenstrom ÷ Motorwirkungsgrad der Auswahl (%1 %), ohne Riemenverluste. Der Rahmen "
     "„Energie“ zeigt die elektrische SFP mit Motor und Antrieb der Energiedaten.",
     "Shaft power ÷ volume flow ÷ the motor efficiency typed in the selection (%1 %), without drive losses. The "
     "Energy frame shows the electric SFP with the motor and drive of the energy data.",
     "Potencia en el eje ÷ caudal ÷ rendimiento del motor de la selección (%1 %), sin pérdidas de transmisión. El "
     "cuadro «Energía» muestra la SFP eléctrica con el motor y la transmisión de los datos energéticos.",
     "Puissance à l'arbre ÷ débit ÷ rendement moteur saisi dans la sélection (%1 %), sans pertes de transmission. "
     "Le cadre « Énergie » montre la SFP électrique avec le moteur et la transmission des données énergétiques.",
     "Potenza all'albero ÷ portata ÷ rendimento del motore della selezione (%1 %), senza perdite di trasmissione. "
     "Il riquadro «Energia» mostra la SFP elettrica con motore e trasmissione dei dati energetici."},
    {"SFP elektrisch im Betriebspunkt", "SFP, electric, at the working point", "SFP eléctrica en el punto de trabajo",
     "SFP électrique au point de fonctionnement", "SFP elettrica nel punto di lavoro"},
    {"Elektrische Leistungsaufnahme im Betriebspunkt ÷ Volumenstrom; Motor %1 %, Antrieb %2 % (Energiedaten). Die "
     "SFP unter „Betriebspunkt“ rechnet mit dem Motorwirkungsgrad der Auswahl und ohne Antriebsverluste.",
     "Electric input power at the working point ÷ volume flow; motor %1 %, drive %2 % (energy data). The SFP under "
     "Working Point Data uses the motor efficiency typed in the selection and no drive loss.",
     "Potencia eléctrica absorbida en el punto de trabajo ÷ caudal; motor %1 %, transmisión %2 % (datos "
     "energéticos). La SFP del punto de trabajo usa el rendimiento del motor de la selección y ninguna pérdida de "
     "transmisión.",
     "Puissance électrique absorbée au point de fonctionnement ÷ débit ; moteur %1 %, transmission %2 % (données "
     "énergétiques). La SFP du point de fonctionnement utilise le rendement moteur saisi dans la sélection, sans "
     "perte de transmission.",
     "Potenza elettrica assorbita nel punto di lavoro ÷ portata; motore %1 %, trasmissione %2 % (dati energetici). "
     "La SFP del punto di lavoro usa il rendimento del motore della selezione e nessuna perdita di trasmissione."},
    {"Elektrische Leistungsaufnahme im Betriebspunkt", "Electric input power at the working point",
     "Potencia eléctrica absorbida en el punto de trabajo", "Puissance électrique absorbée au point de "
     "fonctionnement",
     "Potenza elettrica assorbita nel punto di lavoro"},
    // max_power_tip
    {"Größte Motorleistung, mit der dieser Ventilator ausgerüstet werden darf; die Motorleistung des "
     "Betriebspunkts wird damit verglichen. Der Katalog zeigt dagegen die größte Wellenleistung bei Höchstdrehzahl.",
     "Largest motor power this fan may be fitted with; the motor power of the working point is checked against it. "
     "The catalogue's figure is the largest shaft power at the maximum speed.",
     "Mayor potencia de motor que puede llevar este ventilador; con ella se compara la potencia del motor del punto "
     "de trabajo. La cifra del catálogo es la mayor potencia en el eje a la velocidad máxima.",
     "Plus grande puissance de moteur dont ce ventilateur peut être équipé ; la puissance moteur du point de "
     "fonctionnement lui est comparée. Le chiffre du catalogue est la plus grande puissance à l'arbre à la vitesse "
     "maximale.",
     "Massima potenza del motore che questo ventilatore può montare; la potenza motore del punto di lavoro viene "
     "confrontata con essa. Il dato del catalogo è la massima potenza all'albero alla velocità massima."},
    {"Größte Wellenleistung bei Höchstdrehzahl (Normluft 1,2 kg/m³); die größte zulässige Motorleistung steht im "
     "Ventilatorfenster unter „Max. Leistung“.",
     "Largest shaft power at the maximum speed (standard air, 1.2 kg/m³); the largest motor allowed is the fan "
     "detail window's Max. Power.",
     "Mayor potencia en el eje a la velocidad máxima (aire normal, 1,2 kg/m³); el mayor motor admitido es la "
     "potencia máxima de la ventana del ventilador.",
     "Plus grande puissance à l'arbre à la vitesse maximale (air normal, 1,2 kg/m³) ; le plus gros moteur admis est "
     "la puissance maximale de la fenêtre du ventilateur.",
     "Massima potenza all'albero alla velocità massima (aria normale, 1,2 kg/m³); il motore più grande ammesso è la "
     "potenza massima della finestra del ventilatore."},
    {"Außenmaße des Ventilators (Hüllquader Breite × Höhe × Tiefe); die Buchstaben der Maßzeichnung sind "
     "Einzelmaße.",
     "Overall size of the fan (the outline box, width × height × depth); the letters of the dimension drawing are "
     "single dimensions.",
     "Dimensiones exteriores del ventilador (caja envolvente, ancho × alto × fondo); las letras del dibujo acotado "
     "son cotas individuales.",
     "Encombrement du ventilateur (boîte enveloppe largeur × hauteur × profondeur) ; les lettres du plan sont des "
     "cotes individuelles.",
     "Ingombro del ventilatore (scatola esterna larghezza × altezza × profondità); le lettere del disegno sono quote "
     "singole."},
    {"Einzelmaße, wie in der Zeichnung bezeichnet; die Außenmaße (w × h × d) stehen im Katalog.",
     "Single dimensions as marked on the drawing; the overall size (w × h × d) is in the catalogue.",
     "Cotas individuales según el dibujo; las dimensiones exteriores (w × h × d) están en el catálogo.",
     "Cotes individuelles repérées sur le plan ; l'encombrement (w × h × d) est dans le catalogue.",
     "Quote singole come indicate nel disegno; l'ingombro (w × h × d) è nel catalogo."},
    // limit_reached
    {"Höchstens %1 Zeichen: %2.", "At most %1 characters: %2.", "Como máximo %1 caracteres: %2.",
     "Au plus %1 caractères : %2.", "Al massimo %1 caratteri: %2."},
    {"mehr fasst der Kopf der gedruckten Blätter nicht", "the header of the printed sheets holds no more",
     "la cabecera de las hojas impresas no admite más", "l'en-tête des feuilles imprimées n'en contient pas plus",
     "l'intestazione dei fogli stampati non ne contiene di più"},
    {"mehr fasst das Notizfeld des Datenblatts nicht", "the notes box of the data sheet holds no more",
     "el cuadro de notas de la hoja de datos no admite más", "le cadre des notes de la fiche n'en contient pas plus",
     "il riquadro note della scheda non ne contiene di più"},
    {"mehr fasst die Spalte „Notizen“ der gedruckten Anfrage nicht",
     "the Notes column of the printed request holds no more",
     "la columna de notas de la solicitud impresa no admite más",
     "la colonne des notes de la demande imprimée n'en contient pas plus",
     "la colonna note della richiesta stampata non ne contiene di più"},
    {"tal_def.ini speichert dieses Feld mit %1 Zeichen", "tal_def.ini stores this field in %1 characters",
     "tal_def.ini guarda este campo con %1 caracteres", "tal_def.ini enregistre ce champ sur %1 caractères",
     "tal_def.ini memorizza questo campo in %1 caratteri"},
    {"so viel nimmt dieses Feld der Benutzerdaten auf", "this field of the user data takes no more",
     "este campo de los datos del usuario no admite más", "ce champ des données utilisateur n'en prend pas plus",
     "questo campo dei dati utente non ne accetta di più"},
    // duties_title
    {"Auslegung der angefragten Ventilatoren", "Duties of the requested fans",
     "Datos de diseño de los ventiladores solicitados", "Points demandés des ventilateurs",
     "Dati di progetto dei ventilatori richiesti"},
    {"Auslegungspunkt / Betriebspunkt / Antrieb", "Duty / working point / drive",
     "Punto de diseño / punto de trabajo / transmisión", "Point demandé / point de fonctionnement / transmission",
     "Punto di progetto / punto di lavoro / trasmissione"},
    {"Kopiert die Tabelle mit Überschriften und Einheiten (Strg+C im Raster: nur die Zahlen)",
     "Copies the table with its headings and units (Ctrl+C in the grid: the numbers only)",
     "Copia la tabla con encabezados y unidades (Ctrl+C en la cuadrícula: solo los números)",
     "Copie le tableau avec ses en-têtes et unités (Ctrl+C dans la grille : les nombres seuls)",
     "Copia la tabella con intestazioni e unità (Ctrl+C nella griglia: solo i numeri)"},
    {"Gespeichert: %1", "Saved: %1", "Guardado: %1", "Enregistré : %1", "Salvato: %1"},
    // sound_pressure
    {"Schalldruckpegel", "Sound pressure level", "Nivel de presión sonora", "Niveau de pression acoustique",
     "Livello di pressione sonora"},
    {"Abstand", "Distance", "Distancia", "Distance", "Distanza"},
    {"Richtfaktor Q", "Directivity Q", "Directividad Q", "Directivité Q", "Direttività Q"},
    {"Raumkonstante R", "Room constant R", "Constante de sala R", "Constante de salle R", "Costante d'ambiente R"},
    {"Freifeld", "free field", "campo libre", "champ libre", "campo libero"},
    {"Raum R = %1 m²", "room R = %1 m²", "sala R = %1 m²", "salle R = %1 m²", "ambiente R = %1 m²"},
    // sound_pressure_at
    {"Schalldruckpegel in %1 %2 Abstand (Q = %3, %4)", "Sound pressure level at %1 %2 (Q = %3, %4)",
     "Nivel de presión sonora a %1 %2 (Q = %3, %4)", "Niveau de pression acoustique à %1 %2 (Q = %3, %4)",
     "Livello di pressione sonora a %1 %2 (Q = %3, %4)"},
    {"Lp = Lw + 10 lg(Q / (4 π r²) + 4 / R) je Oktavband, gesamt und A-bewertet (dieselben Bandgewichte wie LwA). "
     "Q = 2 auf Boden oder Wand, 1 im freien Raum, 4 in einer Kante; R = 0: Freifeld.",
     "Lp = Lw + 10 lg(Q / (4 π r²) + 4 / R) per octave band, overall and A-weighted (the band weights of LwA). "
     "Q = 2 on a floor or wall, 1 in free space, 4 along an edge; R = 0: free field.",
     "Lp = Lw + 10 lg(Q / (4 π r²) + 4 / R) por banda de octava, global y ponderado A (los pesos de banda de LwA). "
     "Q = 2 sobre suelo o pared, 1 en espacio libre, 4 en una arista; R = 0: campo libre.",
     "Lp = Lw + 10 lg(Q / (4 π r²) + 4 / R) par bande d'octave, global et pondéré A (les pondérations de LwA). "
     "Q = 2 sur un sol ou un mur, 1 en espace libre, 4 dans une arête ; R = 0 : champ libre.",
     "Lp = Lw + 10 lg(Q / (4 π r²) + 4 / R) per banda d'ottava, globale e ponderato A (i pesi di banda di LwA). "
     "Q = 2 su pavimento o parete, 1 in campo aperto, 4 in uno spigolo; R = 0: campo libero."},
}};

}  // namespace

// Returns the stored text unchanged, with its placeholders still in it. Callers fill %1, %2 and so
// on with QString::arg, which matches them by number. Each language may therefore put them in its
// own order, but it must keep every one of them. For example, belt_saved carries %1 to %5 in all
// five languages. export_filters comes back as one string whose ";;"-separated "name (*.ext)"
// parts the file dialog splits itself, so each translation must keep the patterns in parentheses
// as they are.
QString work_text(WorkText text, int language)
{
    // The enumerators have no explicit values, so each cast gives the enumerator's position. duty
    // is 0, working_point is 1, and sound_pressure_tip, the last one before count, is 63.
    const auto row = static_cast<std::size_t>(text);
    // Guards against a key outside the table, such as WorkText::count itself or any other integer
    // cast to WorkText. Such a key yields an empty QString instead of a read past the end of
    // kTexts. A negative value converted to size_t becomes very large, so the same test catches
    // it.
    if (row >= kTexts.size()) return {};
    // Language numbers start at 1 and columns start at 0. So 1 picks German in column 0, 2
    // English, 3 Spanish, 4 French and 5 Italian. Any other number, such as 0, 6 or a negative
    // one, takes column 1, which is English. Example: language 4 with WorkText::duty gives column
    // 3, "Point demandé", and language 7 gives "Duty".
    const std::size_t column = language >= 1 && language <= 5 ? static_cast<std::size_t>(language - 1) : 1;
    // The literals hold characters outside ASCII, such as ß, é, the German quotes, ÷, ³ and the
    // ellipsis, so the bytes are decoded as UTF-8. Read as Latin-1, each of these would turn into
    // two or three wrong characters. A new QString is built on every call.
    return QString::fromUtf8(kTexts[row][column]);
}

// Reads g().settings.language at each call rather than once. After the language setting changes,
// the next text asked for comes out in the new language, while texts already placed in widgets
// keep the old one until they are fetched again.
QString work_text(WorkText text) { return work_text(text, g().settings.language); }

}  // namespace soral
