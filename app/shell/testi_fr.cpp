// French label texts.
#include "shell/testi.hpp"

namespace soral {

void load_french_labels();

void load_french_labels() {}

}  // namespace soral
