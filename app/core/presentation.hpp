// How the core writes what it computes: the language of the texts, the unit
// system of the results and the user's number separators. The windows and
// the command-line tool use the display the program started with; a caller
// that serves several languages and unit systems (one request after another)
// switches it around each computation with PresentationScope.
//
// The core keeps its tables (labels, the display in force, the selection
// inputs, the chart and curve state, the library's fan list) in one place
// for the whole process and is used from one thread at a time: a server
// serialises its calls into it.
#pragma once

#include "core/global.hpp"

namespace soral {

struct Presentation {
    int language = 2;       // 1 Deutsch .. 5 Italiano, 6 the custom language file's texts
    bool imperial = false;  // U.S. customary result units (hp, fpm, in, lb)
    Separators separators;  // decimal and thousands separators of the numbers shown
};

// The display in force: the settings' language, the unit system and the separators.
Presentation presentation_in_force();

// Makes `display` the one in force until it is destroyed, then puts back
// what was in force before (labels included). Switching costs a copy of the
// label table: each language's table is made once. A language without
// texts (Custom without its file) keeps the texts in force.
class PresentationScope {
public:
    explicit PresentationScope(const Presentation& display);
    ~PresentationScope();
    PresentationScope(const PresentationScope&) = delete;
    PresentationScope& operator=(const PresentationScope&) = delete;

private:
    Presentation previous_;
    std::array<QString, 345> labels_;
};

}  // namespace soral
