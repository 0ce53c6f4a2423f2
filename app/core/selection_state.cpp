/*
 * Holds the program's single SelectionState, made on first use.
 */
#include "core/selection_state.hpp"

namespace soral {

SelectionState& selection_state()
{
    static SelectionState state;
    return state;
}

}  // namespace soral
