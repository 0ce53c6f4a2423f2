// Spanish label texts.
#include "shell/testi.hpp"

namespace soral {

void load_spanish_labels();

void load_spanish_labels() {}

}  // namespace soral
