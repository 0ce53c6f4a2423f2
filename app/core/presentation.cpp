/*
 * Switches the language, units and separators held in the global state for the life of a
 * PresentationScope. It saves the old display and a copy of the label table first, then restores
 * both on destruction.
 */
#include "core/presentation.hpp"

#include "core/testi.hpp"

namespace soral {

static_assert(kLabelCount == 345, "PresentationScope keeps one whole label table");

Presentation presentation_in_force()
{
    const Global& s = g();
    return {s.settings.language, s.imperial, s.separators};
}

PresentationScope::PresentationScope(const Presentation& display) : previous_(presentation_in_force()), labels_(label_table())
{
    Global& s = g();
    // An unchanged language, or one that use_language refuses, leaves the language and labels as
    // they are.
    if (display.language != previous_.language && use_language(display.language))
        s.settings.language = static_cast<qint16>(display.language);
    s.imperial = display.imperial;
    s.separators = display.separators;
}

PresentationScope::~PresentationScope()
{
    Global& s = g();
    set_label_table(labels_);
    s.settings.language = static_cast<qint16>(previous_.language);
    s.imperial = previous_.imperial;
    s.separators = previous_.separators;
}

}  // namespace soral
