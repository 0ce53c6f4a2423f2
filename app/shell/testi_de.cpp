// Deutsch label texts.
#include "shell/testi.hpp"

namespace soral {

void load_deutsch_labels();

void load_deutsch_labels() {}

}  // namespace soral
