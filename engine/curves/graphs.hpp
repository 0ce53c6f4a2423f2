// The raw chart tables of one fan, as the graph exports hand them out.
#pragma once

#include <array>
#include <cstddef>

namespace talvero {

// Which curve table of the fan record a graph export returns.
enum class GraphTable { Power = 0, Sound = 1, Speed = 2, Efficiency = 3 };

inline constexpr std::size_t kGraphLength = 137;

// Fills `result` the way the graph exports do: result[0] the outcome (0 table
// returned, 1 no fan archive, 2 fan not in it), result[1] the number of groups
// G and from index 2 the G groups of 9 values. Elements past what the outcome
// defines are left as they were.
void graph_table(const char* designation_field, GraphTable table, double* result);

}  // namespace talvero
