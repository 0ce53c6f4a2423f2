// Italian label texts.
#include "shell/testi.hpp"

namespace soral {

void load_italian_labels();

void load_italian_labels() {}

}  // namespace soral
