// Texts of the program's own help for new users (legends, tooltips, status
// messages, the information browser's toolbar) in the five built-in
// languages. The label tables hold the texts every installation shares and
// a custom language file can replace; these come with the program, and the
// Custom language shows them in English.
#pragma once

#include <QString>

namespace soral {

enum class UiText {
    limits_legend,       // the line under the result grid that explains the marks
    mark_out_of_limits,  // tooltip of a "*" mark
    sfp_no_efficiency,   // tooltip of an SFP cell left empty for a motor efficiency of 0
    no_fan_detail,       // status bar: a fan was opened before the fan detail window exists
    sorted_ascending,    // tooltip addition of the sorted column
    sorted_descending,
    browser_back,        // the information browser's toolbar
    browser_forward,
    browser_stop,
    browser_refresh,
    browser_home,
    browser_search,
    archive_versions,    // About box: heading of the archive versions
    drawing_damaged,     // drawing window: the drawing file is damaged; the reason follows
    count
};

// The text in `language` (1..5); any other language gives English.
QString ui_text(UiText text, int language);
// The text in the language in force.
QString ui_text(UiText text);

}  // namespace soral
