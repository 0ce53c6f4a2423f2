// Texts of the job a fan is chosen for (duty, working point, drive), of the
// reports' file names, of the explanations the windows give (what a figure
// rests on, why a field takes no more characters, what a mark means) and of
// the tools added to the windows (export, compare, the basket button), in the
// five built-in languages. The Custom language shows them in English.
#pragma once

#include <QString>

namespace soral {

enum class WorkText {
    duty,                // "Duty"
    working_point,       // "Working point"
    drive,               // "Drive"
    static_word,         // "static" (pressure)
    total_word,          // "total"
    custom_motor,        // "custom motor"
    to_basket,           // button: add the fan with its duty to the basket
    to_basket_tip,       // its tooltip
    basket_no_duty,      // a basket line added from the catalogue
    basket_job_caption,  // caption over the basket's duty box
    report_datasheet,    // report names, for the proposed PDF file name
    report_curves,
    report_belt,
    report_drawing,
    report_chart,
    belt_saved,          // status line after Save: %1 speed, %2 power, %3 power unit, %4 shaft, %5 length unit
    bush_missing_tip,    // tooltip of a red bush code 0
    below_speed_tip,     // tooltip of a drive speed below the required one: %1 required rpm
    belt_legend,         // line under the drive grid
    summary_title,       // one message after a selection run
    summary_intro,       // %1 series searched, %2 fans found
    all_series,          // button: tick every series
    no_series,           // button: untick every series
    eu_heading,          // grid heading of the EU grade
    eu_tip,              // its tooltip
    fei_heading,
    fei_tip,
    export_button,       // "Export…"
    export_title,
    export_filters,      // file dialog filters, ";;"-separated
    export_failed,       // %1 the file
    compare_button,
    compare_title,
    compare_tip,         // the button's tooltip
    compare_need_two,    // message when fewer than two rows are chosen
    calculate,           // button of the typed working point
    typed_point_tip,     // tooltip of the typed working point fields
    typed_point_bad,     // a typed flow or pressure that is not above 0
    sfp_tip,             // %1 typed motor efficiency
    electric_sfp,        // Energy frame row: SFP from the electric input at the working point
    electric_sfp_tip,    // %1 motor, %2 drive efficiency
    electric_input,      // Energy frame row: electric input at the working point
    max_power_tip,       // fan detail window, "Max. Power"
    strip_power_tip,     // explorer, maximum power column
    strip_size_tip,      // explorer, w h d columns
    drawing_letters_tip, // drawing window, the letter cells
    limit_reached,       // %1 characters, %2 the reason
    reason_header,
    reason_notes,
    reason_offer_note,
    reason_record,       // %1 characters of tal_def.ini
    reason_user_data,    // the user data form
    duties_title,        // the offer printout's table of duties
    duties_column,       // its column heading
    copy_with_units_tip, // curve table window, Copy
    chart_saved,         // status after an export: %1 the file
    sound_pressure,      // "Sound pressure level", the fan detail window's sound frame
    listener_distance,   // "Distance"
    directivity,         // "Directivity Q"
    room_constant,       // "Room constant R"
    free_field,          // "free field": no room constant
    room_field,          // "room R = %1 m²"
    sound_pressure_at,   // the data sheet's line: %1 distance, %2 its unit, %3 Q, %4 free field or room
    sound_pressure_tip,  // how the levels are found
    count
};

// The text in `language` (1..5); any other language gives English.
QString work_text(WorkText text, int language);
// The text in the language in force.
QString work_text(WorkText text);

}  // namespace soral
