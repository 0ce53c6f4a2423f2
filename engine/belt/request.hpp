// The belt exports' C++ side: the belt description, the fan lookup, the
// request checks and the translation of the drive computation's result into
// the 200-range error codes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "talvero/talvero.h"

namespace talvero::belt {

// The belt description: section name, then optionally a blank and the lowest
// belt count, then optionally a comma and the highest, ended by a NUL.
struct BeltDescription {
    std::string section;
    float low = 0;   // 0 and 0: every belt count
    float high = 0;
};

// Empty when the description has the wrong format (error 201).
std::optional<BeltDescription> parse_belt_description(const char field[TALVERO_BELT_DESCRIPTION_LEN]);

struct BeltAnswer {
    int code = 0;                    // 0 or 201..223
    std::vector<BeltResult> drives;  // filled when code is 0
    bool checking = false;           // mode 3: a drive record carries offsets 0 to 72 only
};

// Everything GET_CALCULATION_MULTI_BELT and GET_CALCULATION_BELT do before
// writing their outputs.
BeltAnswer calculate_belt(const BeltInput& input, const char designation[TALVERO_DESIGNATION_LEN],
                          const char belt[TALVERO_BELT_DESCRIPTION_LEN]);

// The error code of a result of the drive computation.
int belt_error_code(int result);

}  // namespace talvero::belt
